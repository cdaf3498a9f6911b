// Video clips and Flash movies: child windows laid over the control at the
// movie rectangle, optionally cut to a shape, with a progress timer. The
// movie host window is composed here (shape frame, then the movie through
// its region) and drawn by the host above the surface, below the caption.
#include <algorithm>
#include <optional>

#include "engine/TrPic.h"
#include "gfx/Region.h"
#include "gfx/Resample.h"
#include "media/FlashSize.h"
#include "media/MediaService.h"

namespace qv::engine {

using media::TFlashMovie;
using media::TMediaService;
using media::TMediaTimer;

struct TCustomTrPic::TMediaState {
    std::unique_ptr<TMediaTimer> ProgressTimer;
    // The children of HostPanel, in HostPanel coordinates. Created on demand.
    std::optional<TChildPanel> FlashPanel, VideoPanel, ShapeImage;
    bool HostPanelCreated = false;
    std::unique_ptr<media::MediaPlayer> Player;
    std::unique_ptr<TFlashMovie> Flash;
    bool FlashVisible = false;
    // R1: everything not black (the host window); R2: the white part (the movie).
    gfx::Region HostRegion, MovieRegion;
    bool VideoShaped = false, FlashShaped = false;
    // HostPanel's image holds the black panels and the shape frame for the
    // current bounds and shape; a new frame then only redraws the movie.
    bool HostComposed = false;
    // A frame of another size than the panel, stretched; kept from frame to
    // frame so that playing allocates nothing.
    gfx::Bitmap Stretched;
};

namespace {

// A region as a child panel's region bitmap: black inside, white outside.
gfx::Bitmap regionBitmap(const gfx::Region& r, int w, int h) {
    gfx::Bitmap b(w, h, kOpaque | 0xFFFFFF);
    for (const auto& band : r.bands()) {
        const auto xs = r.spansOf(band);
        for (int y = std::max(band.top, 0); y < std::min(band.bottom, h); ++y)
            for (std::size_t i = 0; i + 1 < xs.size(); i += 2) b.fillRect({xs[i], y, xs[i + 1], y + 1}, kOpaque);
    }
    return b;
}

struct CursorGuard {
    TMediaService* service;
    explicit CursorGuard(TMediaService* s) : service(s) {
        if (service) service->SetScreenCursor(TCursor::crHourGlass);
    }
    ~CursorGuard() {
        if (service) service->SetScreenCursor(TCursor::crDefault);
    }
};

}  // namespace

TSender TCustomTrPic::VideoPanelSender() const {
    return Media_ && Media_->VideoPanel ? static_cast<TSender>(&*Media_->VideoPanel) : nullptr;
}
TSender TCustomTrPic::ShapeImageSender() const {
    return Media_ && Media_->ShapeImage ? static_cast<TSender>(&*Media_->ShapeImage) : nullptr;
}
TSender TCustomTrPic::FlashSender() const { return Media_ && Media_->Flash ? Media_->Flash.get() : nullptr; }

void TCustomTrPic::ComposeHostPanel(bool frameOnly) {
    if (!Media_ || !Media_->HostPanelCreated) return;
    TMediaState& m = *Media_;
    const int w = std::max(HostPanel_.Bounds.width(), 0), h = std::max(HostPanel_.Bounds.height(), 0);
    gfx::Bitmap& img = HostPanel_.Image;
    if (!frameOnly || !m.HostComposed || img.width() != w || img.height() != h) {
        img.reset(w, h, kOpaque);  // the panels are black
        if (m.ShapeImage && m.ShapeImage->Visible && !m.ShapeImage->Image.empty())
            img.blit(m.ShapeImage->Image, 0, 0);
        m.HostComposed = true;
    }
    if (img.empty()) return;
    const gfx::Bitmap* frame = nullptr;
    bool shaped = false;
    if (MediaKind_ == 0 && m.VideoPanel && m.VideoPanel->Visible) {
        frame = m.Player ? &m.Player->Frame() : nullptr;
        shaped = m.VideoShaped;
    } else if (MediaKind_ == 1 && m.FlashPanel && m.FlashPanel->Visible && m.Flash && m.FlashVisible) {
        frame = &m.Flash->Frame();
        shaped = m.FlashShaped;
    }
    // The movie's panel stays black until the first frame arrives.
    if (!frame || frame->empty()) return;
    if (frame->width() != w || frame->height() != h) {
        m.Stretched.resize(w, h);
        gfx::stretchBitmap(*frame, m.Stretched);
        frame = &m.Stretched;
    }
    if (shaped)
        gfx::blitThroughRegion(img, *frame, 0, 0, m.MovieRegion);
    else
        img.blit(*frame, 0, 0);
}

bool TCustomTrPic::PrepareMedia(int kind, bool previewMsg) {
    if (!MediaService_) return false;
    try {
        if (!Media_) Media_ = std::make_shared<TMediaState>();
        TMediaState& m = *Media_;
        MediaKind_ = kind;
        if (!m.ProgressTimer) {
            m.ProgressTimer = MediaService_->CreateTimer();
            if (!m.ProgressTimer) return false;
            m.ProgressTimer->OnTimer = [this] { MediaProgressTick(); };
        }
        m.ProgressTimer->SetEnabled(false);
        MediaService_->ProcessMessages();
        m.ProgressTimer->SetInterval(100);

        const TChildPanel fresh{false, gfx::Rect{0, 0, 1, 1}, clBlack, {}, TCursor::crDefault, {}};
        if (!m.HostPanelCreated) {
            HostPanel_ = fresh;
            m.HostPanelCreated = true;
        }
        if (!m.FlashPanel) m.FlashPanel = fresh;
        if (!m.ShapeImage) m.ShapeImage = fresh;
        HostPanel_.Visible = false;
        m.FlashPanel->Visible = false;
        m.ShapeImage->Visible = false;

        if (kind == 0) {
            if (m.Flash) {
                m.FlashVisible = false;
                m.Flash->SetMovie(" ");
            }
            if (!m.VideoPanel) m.VideoPanel = fresh;
            m.VideoPanel->Visible = false;
            if (m.Player) {
                (void)m.Player->Close();
            } else {
                m.Player = MediaService_->CreatePlayer();
                if (!m.Player) return false;
            }
            m.VideoPanel->Bounds = {0, 0, 1, 1};
            m.Player->SetTimeFormat(media::TMPTimeFormats::tfFrames);
            m.Player->OnFrame = [this] {
                // Only the movie changed: the caption and the shape are
                // neither rebuilt nor redrawn.
                ComposeHostPanel(true);
                if (HostPanel_.Visible) Host_.MovieFrameChanged();
            };
        } else if (kind == 1) {
            if (m.Player) (void)m.Player->Close();
            if (m.VideoPanel) m.VideoPanel->Visible = false;
            m.Flash.reset();
            m.FlashVisible = false;
            m.Flash = MediaService_->CreateFlashMovie();
            // No Flash player on this platform: the movie cannot be shown.
            if (!m.Flash) return false;
            m.Flash->SetScaleMode(2);
            m.Flash->StopPlay();
            m.Flash->SetLoop(false);
            m.Flash->PreviewMsg = previewMsg;
        }
        ChildrenChanged();
        return true;
    } catch (...) {
        return false;
    }
}

bool TCustomTrPic::LoadMedia(const std::string& fileName, TPicSize picSize, float picSizeHor, float picSizeVer,
                             TPicSizeRef picSizeRef, TPicPos picPos, float picPosHor, float picPosVer,
                             const std::string& shapeFile) {
    CursorGuard cursor(MediaService_);
    try {
        if (!Media_) return false;
        TMediaState& m = *Media_;
        int w = 0, h = 0;
        if (MediaKind_ == 1) {
            if (!m.Flash) return false;
            GetFlashSize(fileName, w, h);
            m.Flash->SetMovie(fileName);
            m.Flash->Rewind();
        } else if (MediaKind_ == 0) {
            if (!m.VideoPanel || !m.Player) return false;
            m.Player->SetFileName(fileName);
            if (!m.Player->Open()) return false;
            const gfx::Rect d = m.Player->DisplayRect();
            w = d.width();
            h = d.height();
        } else {
            return true;
        }

        const gfx::Rect r = ComputeMovieRect(w, h, picSize, picSizeHor, picSizeVer, picSizeRef, picPos, picPosHor,
                                             picPosVer);
        const gfx::Rect inner{0, 0, r.width(), r.height()};
        HostPanel_.Bounds = r;
        if (m.ShapeImage) m.ShapeImage->Bounds = inner;
        TChildPanel& moviePanel = MediaKind_ == 1 ? *m.FlashPanel : *m.VideoPanel;
        moviePanel.Bounds = inner;
        if (MediaKind_ == 0) {
            m.Player->SetDisplayRect(inner);
            m.Player->SetNotify(true);
        }

        bool& shaped = MediaKind_ == 1 ? m.FlashShaped : m.VideoShaped;
        // "&" stands for the shape picture already set; when none is set
        // there is no shape, as with no shape file at all.
        const bool shapeGiven = shapeFile == "&" ? hasGraphic(PicShapedPicture_) && !PicShapedPicture_->empty()
                                                 : !shapeFile.empty();
        if (shapeGiven) {
            gfx::Bitmap s;
            if (shapeFile == "&") {
                s = *PicShapedPicture_;
            } else {
                auto loaded = Host_.LoadPicture(shapeFile);
                if (!loaded) return false;
                s = std::move(*loaded);
            }
            // Each pixel keeps one of the shape's own colours: a smoothing
            // stretch would put grey between black and white, which shows as
            // a frame around the movie.
            gfx::Bitmap b = gfx::stretchedNearest(s, r.width(), r.height());
            // Black cuts the window away, white lets the movie through, any
            // other colour frames it.
            gfx::Region r1 = gfx::BitmapToRegion(b, clBlack);
            const Pixel white = kOpaque | 0xFFFFFF;
            for (int y = 0; y < b.height(); ++y) {
                Pixel* row = b.row(y);
                for (int x = 0; x < b.width(); ++x)
                    if ((row[x] | kOpaque) == white) row[x] = kOpaque;
            }
            gfx::Region r2 = gfx::BitmapToRegion(b, clBlack);
            r2 = r1 ^ r2;
            if (!r1.isEmpty()) {
                m.ShapeImage->Image = std::move(b);
                moviePanel.Region = regionBitmap(r2, r.width(), r.height());
                HostPanel_.Region = regionBitmap(r1, r.width(), r.height());
                m.HostRegion = std::move(r1);
                m.MovieRegion = std::move(r2);
                shaped = true;
            }
        } else if (m.VideoShaped || m.FlashShaped) {
            if (m.ShapeImage) {
                m.ShapeImage->Visible = false;
                m.ShapeImage->Image.clear();
            }
            HostPanel_.Region.clear();
            m.HostRegion.setRect(inner);
            if (shaped) {
                moviePanel.Region.clear();
                m.MovieRegion.setRect(inner);
                shaped = false;
            }
        }
        ComposeHostPanel();
        ChildrenChanged();
        return true;
    } catch (...) {
        return false;
    }
}

void TCustomTrPic::PlayMedia(int interval) {
    if (!Media_) return;
    TMediaState& m = *Media_;
    try {
        if (MediaKind_ == 0 && m.Player) {
            (void)m.Player->Play();
            if (MediaService_) MediaService_->ProcessMessages();
            if (m.ShapeImage) m.ShapeImage->Visible = true;
            if (m.VideoPanel) m.VideoPanel->Visible = true;
            HostPanel_.Visible = true;
        } else if (MediaKind_ == 1 && m.Flash) {
            m.Flash->SetFrameNum(m.Flash->TotalFrames() / 100);
            m.Flash->Play();
            m.FlashVisible = true;
            m.FlashPanel->Visible = true;
            if (m.ShapeImage) m.ShapeImage->Visible = true;
            HostPanel_.Visible = true;
        }
        if (m.ProgressTimer) {
            if (interval > 0) m.ProgressTimer->SetInterval(interval);
            m.ProgressTimer->SetEnabled(true);
        }
        ComposeHostPanel();
        ChildrenChanged();
    } catch (...) {
        // Player errors are ignored; the progress timer reports what happens.
    }
}

void TCustomTrPic::MediaProgressTick() {
    if (!Media_) return;
    TMediaState& m = *Media_;
    TSender timer = m.ProgressTimer.get();
    try {
        if (MediaKind_ == 0 && (m.VideoPanel || m.Player)) {
            if (!m.Player) return;
            const std::int64_t length = m.Player->Length();
            const std::int64_t position = m.Player->Position();
            if (length <= 0) {
                // A clip that never tells its length (some containers, or
                // bytes a decoder took for a raw stream) has no progress to
                // report; it is complete once the player has stopped by
                // itself or given up, and until then it plays on. Waiting for
                // a length alone would hold the show on it for good.
                const media::TMPModes mode = m.Player->Mode();
                if (mode != media::TMPModes::mpStopped && mode != media::TMPModes::mpNotReady) return;
            }
            if (length <= 0 || position >= length) {
                m.ProgressTimer->SetEnabled(false);
                if (OnPlayVideoProgress) OnPlayVideoProgress(timer, 0, true, 100);
            } else if (OnPlayVideoProgress) {
                OnPlayVideoProgress(timer, 0, false, static_cast<int>(position * 100 / length));
            }
        } else if (MediaKind_ == 1 && m.Flash) {
            const int last = m.Flash->TotalFrames() - 1;
            if (last <= 0) return;  // a one-frame movie has no progress to report
            const int p = m.Flash->FrameNum() * 100 / last;
            if (p > 98) {
                m.ProgressTimer->SetEnabled(false);
                if (OnPlayVideoProgress) OnPlayVideoProgress(timer, 0, true, 100);
            } else if (OnPlayVideoProgress) {
                OnPlayVideoProgress(timer, 0, false, p);
            }
        }
    } catch (...) {}
}

void TCustomTrPic::RewindMedia() {
    if (!Media_) return;
    try {
        if (MediaKind_ == 0 && Media_->Player)
            (void)Media_->Player->Rewind();
        else if (MediaKind_ == 1 && Media_->Flash)
            Media_->Flash->Rewind();
    } catch (...) {}
}

void TCustomTrPic::SeekMedia(int percent) {
    if (!Media_) return;
    TMediaState& m = *Media_;
    try {
        if (MediaKind_ == 1 && m.Flash) {
            const int n = m.Flash->TotalFrames();
            if (m.Flash->Playing()) m.Flash->StopPlay();
            m.Flash->SetFrameNum(static_cast<int>(static_cast<std::int64_t>(percent) * n / 100));
            m.Flash->Play();
        } else if (MediaKind_ == 0 && m.Player) {
            const std::int64_t n = m.Player->Length();
            if (m.Player->Mode() == media::TMPModes::mpPlaying) (void)m.Player->Stop();
            m.Player->SetStartPosition(percent * n / 100);
            (void)m.Player->Play();
        }
    } catch (...) {}
}

void TCustomTrPic::StopMedia() {
    if (!Media_) return;
    TMediaState& m = *Media_;
    try {
        if (m.ProgressTimer) m.ProgressTimer->SetEnabled(false);
        if (MediaKind_ == 0) {
            if (m.HostPanelCreated) {
                HostPanel_.Visible = false;
                if (m.Player) (void)m.Player->Close();
            }
        } else if (MediaKind_ == 1 && m.Flash) {
            HostPanel_.Visible = false;
            const std::int64_t start = MediaService_ ? MediaService_->TickCount() : 0;
            // A movie gets at most a second to stop.
            while (m.Flash->Playing() && MediaService_ && MediaService_->TickCount() - start < 1000) {
                m.Flash->StopPlay();
                MediaService_->ProcessMessages();
            }
            m.Flash->SetMovie(" ");
        }
    } catch (...) {}
    ChildrenChanged();
}

void TCustomTrPic::FreeMedia() {
    if (!Media_) return;
    TMediaState& m = *Media_;
    auto guarded = [](auto&& step) {
        try {
            step();
        } catch (...) {}
    };
    guarded([&] {
        if (m.ProgressTimer) m.ProgressTimer->SetEnabled(false);
        m.ProgressTimer.reset();
    });
    guarded([&] {
        if (m.Player) {
            m.Player->OnFrame = nullptr;
            (void)m.Player->Close();
        }
        m.Player.reset();
    });
    guarded([&] { m.VideoPanel.reset(); });
    guarded([&] { m.Flash.reset(); });
    guarded([&] { m.ShapeImage.reset(); });
    guarded([&] { m.FlashPanel.reset(); });
    guarded([&] {
        m.HostPanelCreated = false;
        m.VideoShaped = m.FlashShaped = false;
        HostPanel_ = TChildPanel{};
    });
    Media_.reset();
    if (!Destroying) ChildrenChanged();
}

void TCustomTrPic::GetFlashSize(const std::string& fileName, int& width, int& height) {
    auto head = media::readFileHead(fileName, 4096);
    if (!head) return;  // no file: the values stay as they were
    const auto& bytes = *head;
    gfx::Size s;
    if (media::flashCompression(bytes) == media::FlashCompression::Zlib ||
        media::flashCompression(bytes) == media::FlashCompression::Lzma) {
        auto r = media::flashSizeFromBytes(bytes);
        if (!r) return;
        s = *r;
    } else {
        // The frame rectangle at offset 8, read as it stands.
        if (bytes.size() < 8 + 9) return;
        s = media::flashRectSize(std::span<const std::uint8_t>(bytes).subspan(8));
    }
    width = s.width;
    height = s.height;
}

// ---- mouse input on the movie windows -------------------------------------------

TSender TCustomTrPic::MovieChildAt(int x, int y, bool& outside) const {
    outside = false;
    if (!Media_) return nullptr;
    const TMediaState& m = *Media_;
    const bool shaped = MediaKind_ == 1 ? m.FlashShaped : m.VideoShaped;
    if (shaped && !m.HostRegion.contains(x, y)) {
        outside = true;  // cut away: the control itself is under the mouse
        return nullptr;
    }
    if (shaped && !m.MovieRegion.contains(x, y)) return ShapeImageSender();
    if (MediaKind_ == 1) return FlashSender();
    return VideoPanelSender() ? VideoPanelSender() : ShapeImageSender();
}

void TCustomTrPic::MovieMouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    bool outside = false;
    const TSender child = MovieChildAt(x, y, outside);
    if (outside) return MouseDown(button, shift, x + HostPanel_.Bounds.left, y + HostPanel_.Bounds.top);
    if (child && child == FlashSender()) {
        // Left clicks belong to the movie unless the host previews; the other
        // buttons never reach it (so its own menu never opens).
        if (button == TMouseButton::mbLeft && !Media_->Flash->PreviewMsg) return;
    }
    if (OnMouseDown) OnMouseDown(child, button, shift, x, y);
}

void TCustomTrPic::MovieMouseMove(TShiftState shift, int x, int y) {
    bool outside = false;
    const TSender child = MovieChildAt(x, y, outside);
    if (outside) return MouseMove(shift, x + HostPanel_.Bounds.left, y + HostPanel_.Bounds.top);
    // The Flash object reports moves without shift keys.
    if (OnMouseMove) OnMouseMove(child, child && child == FlashSender() ? TShiftState{0} : shift, x, y);
}

void TCustomTrPic::MovieMouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    bool outside = false;
    const TSender child = MovieChildAt(x, y, outside);
    if (outside) return MouseUp(button, shift, x + HostPanel_.Bounds.left, y + HostPanel_.Bounds.top);
    if (child && child == FlashSender() && button == TMouseButton::mbLeft && !Media_->Flash->PreviewMsg) return;
    if (OnMouseUp) OnMouseUp(child, button, shift, x, y);
}

void TCustomTrPic::MovieDblClick(TMouseButton button, int x, int y) {
    bool outside = false;
    const TSender child = MovieChildAt(x, y, outside);
    if (child && child == FlashSender() && button == TMouseButton::mbLeft && OnDblClick) OnDblClick(child);
}

}  // namespace qv::engine
