/*
 * Shows a media record in the attached preview, as a still for editing or with its effects in run
 * mode, and answers the events the preview sends back. PreviewMedia is the way in: it makes room
 * for the new record, copies caption, layout and mask from it, then loads and presents the
 * picture. A movie in run mode takes a path of its own and may have to wait until the previous
 * picture's show-out ends; that wait is a flag in the page state, which the show-out event picks
 * up. A preview must be attached before pic() is used, and detach cuts its links to this object.
 */
#include "designer/MediaPreview.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <algorithm>
#include <exception>
#include <filesystem>

#include "designer/MediaEditing.h"
#include "designer/MediaList.h"
#include "designer/MediaWidgets.h"
#include "engine/qt/TrPicWidget.h"
#include "gfx/Resample.h"
#include "media/PictureLoader.h"
#include "media/qt/QtMediaPlayer.h"
#include "media/qt/QtTextService.h"
#include "project/Project.h"

namespace qv::designer {

namespace fs = std::filesystem;
using namespace engine;
using project::TPicData;
namespace me = media_editing;

namespace {

constexpr const char* kPictureMissing = "Current picture file does not exist.";
constexpr const char* kPictureBad = "Unknown picture file type or corrupted picture file.";
constexpr const char* kLayoutFailed = "Set current picture properties errors.";
constexpr const char* kShowInFailed = "Showing in or floating current picture file errors.";
constexpr const char* kShowOutFailed = "Showing out current picture errors.";
// There is no Flash player on this system: the movie is named unplayable in
// place of the progress bar, where it stops nobody.
constexpr const char* kFlashUnavailable = "Flash movies cannot be played here.";

// A track bar that reports the mouse going down on it and, once it has
// taken the position the release leaves, coming up again.
class TMousebar : public QSlider {
public:
    using QSlider::QSlider;
    std::function<void()> onMouseDown, onMouseUp;

protected:
    // The hook runs before the slider handles the press, so ProgressDragging is already set when
    // the handle moves and a progress event cannot pull it back.
    void mousePressEvent(QMouseEvent* e) override {
        if (onMouseDown) onMouseDown();
        QSlider::mousePressEvent(e);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        QSlider::mouseReleaseEvent(e);
        if (onMouseUp) onMouseUp();
    }
};

}  // namespace

// The text and media services belong to this object and are only lent to a preview. They must
// outlive the attachment, which is why detach takes them back.
TMediaPreview::TMediaPreview(TMediaPage& page, TMediaPreviewControls& ui)
    : page_(page),
      ui_(ui),
      textService_(std::make_unique<media::qt::QtTextService>()),
      mediaService_(std::make_unique<media::qt::QtMediaService>()) {
    buildProgressPanel();
}

// Does nothing if the panel has already detached, since detach returns at once without a preview.
TMediaPreview::~TMediaPreview() { detach(); }

void TMediaPreview::buildProgressPanel() {
    ui_.panPlayVideoProgress = new QWidget;
    ui_.panPlayVideoProgress->setObjectName(QStringLiteral("panPlayVideoProgress"));
    auto* progress = new QHBoxLayout(ui_.panPlayVideoProgress);
    progress->setContentsMargins(2, 0, 2, 0);
    auto* bar = new TMousebar(Qt::Horizontal);
    bar->setObjectName(QStringLiteral("trkPlayVideoProgress"));
    // The range is in percent: progress events write their percentage straight into the bar, and
    // its value goes unchanged to SeekMedia on release.
    bar->setRange(0, 100);
    bar->setPageStep(10);
    bar->setValue(0);
    bar->setMinimumWidth(100);
    // Stays disabled until movieStart has loaded a movie, so there is no seeking without one.
    bar->setEnabled(false);
    bar->onMouseDown = [this] { trkPlayVideoProgressMouseDown(); };
    bar->onMouseUp = [this] { trkPlayVideoProgressMouseUp(); };
    ui_.trkPlayVideoProgress = bar;
    ui_.labMovieUnavailable = media_widgets::label("labMovieUnavailable", kFlashUnavailable);
    showMovieUnavailable(false);
    progress->addWidget(ui_.trkPlayVideoProgress, 1);
    progress->addWidget(ui_.labMovieUnavailable);
}

// ============================================================ attaching

void TMediaPreview::attach(engine::qt::TTrPicWidget* preview) {
    // Lets go of an earlier preview first; otherwise its handlers would go on calling this object.
    // The new preview must not be null, as it is dereferenced at once.
    detach();
    preview_ = preview;
    TTrPic& pic = preview_->trPic();
    pic.SetTextService(textService_.get());
    pic.SetMediaService(mediaService_.get());
    pic.SetAsScreen(true);
    pic.SetCanShow(true);
    pic.SetCanFloat(true);
    pic.SetPicOpacity(255);
    connectEvents();
    preview_->pictureLoader = [](const std::string& file) { return media::loadPicture(file); };
    preview_->messageHandler = [this](const QString& text) {
        page_.ctx.prompt->message(MessageKind::Warning, text.toStdString());
    };
}

void TMediaPreview::connectEvents() {
    TTrPic& pic = preview_->trPic();
    pic.OnAdjustPicComplete = [this](TSender, int src) { emit pictureAdjusted(src); };
    pic.OnShowInBegin = [this](TSender) { trpWinPreviewShowInBegin(); };
    pic.OnShowOutComplete = [this](TSender) { trpWinPreviewShowOutComplete(); };
    pic.OnPlayVideoProgress = [this](TSender, int, bool complete, int percent) {
        trpWinPreviewPlayVideoProgress(complete, percent);
    };
}

void TMediaPreview::detach() {
    if (!preview_) return;
    TTrPic& pic = preview_->trPic();
    // Stopping comes before the handlers are removed, so events raised by the stop still arrive
    // here and the other parts must exist. Handlers and services are then cleared because they
    // point into this object. pictureLoader can stay, as it captures nothing.
    pic.StopShow();
    pic.StopFloat();
    pic.StopMedia();
    pic.OnAdjustPicComplete = nullptr;
    pic.OnShowInBegin = nullptr;
    pic.OnShowOutComplete = nullptr;
    pic.OnPlayVideoProgress = nullptr;
    pic.SetTextService(nullptr);
    pic.SetMediaService(nullptr);
    preview_->messageHandler = nullptr;
    preview_ = nullptr;
}

TCustomTrPic& TMediaPreview::pic() { return preview_->trPic(); }

// May be called without a preview and then returns false, unlike pic(), which needs one.
bool TMediaPreview::transitionRunning() const { return preview_ && preview_->trPic().Showing(); }

void TMediaPreview::repaint() { pic().Repaint(); }

void TMediaPreview::stopAll() {
    TTrPic& p = preview_->trPic();
    p.StopShow();
    p.StopFloat();
    p.StopMedia();
}

void TMediaPreview::showNothing() {
    if (!preview_) return;
    TCustomTrPic& p = pic();
    p.SetCapVisible(false);
    p.Clear(true, true);
    p.SetPicture(nullptr);
}

void TMediaPreview::enterRunMode() {
    TCustomTrPic& p = pic();
    p.SetCaptionEditMode(false);
    p.SetMediaEditMode(false);
    p.Clear(true, false);
}

void TMediaPreview::enterEditMode() {
    TCustomTrPic& p = pic();
    // A transition or float still running ends here, without its events.
    p.StopShow();
    p.StopFloat();
    p.SetPicture(nullptr);
    p.SetCapVisible(false);
    p.StopMedia();
    p.Clear(true, true);
    p.SetCaptionEditMode(true);
    p.SetMediaEditMode(true);
    p.Repaint();
}

// ============================================================ a record in the preview

void TMediaPreview::captionFromRecord(const TPicData& r) {
    TCustomTrPic& p = pic();
    // An empty caption is hidden and the old text and font are left in the preview, so visibility
    // alone decides whether a caption is seen. A record with a caption turns it on again below.
    if (r.Caption.empty()) {
        p.SetCapVisible(false);
        return;
    }
    p.SetCapFont(r.CapFont);
    p.SetCapPos(r.CapPos);
    p.SetCapPosHor(r.CapPosHor);
    p.SetCapPosVer(r.CapPosVer);
    p.SetCaption(me::captionLines(r.Caption));
    if (!p.CapVisible()) p.SetCapVisible(true);
}

void TMediaPreview::layoutFromRecord(const TPicData& r) {
    TCustomTrPic& p = pic();
    p.SetPicSize(r.PicSize);
    p.SetPicSizeHor(r.PicSizeHor);
    p.SetPicSizeVer(r.PicSizeVer);
    p.SetPicSizeRef(r.PicSizeRef);
    p.SetPicPos(r.PicPos);
    p.SetPicPosHor(r.PicPosHor);
    p.SetPicPosVer(r.PicPosVer);
}

void TMediaPreview::maskFromRecord(const TPicData& r) {
    TCustomTrPic& p = pic();
    // Pictures use the Masked fields and movies the Shaped ones, both through the preview's single
    // mask. A mask file is read only for an index above zero. A picture's opacity is passed on
    // only when it is masked, a movie's in either case.
    if (r.MediaStyle != project::kMediaVideo) {
        if (r.Masked) {
            p.SetPicOpacity(r.Opacity);
            if (r.MaskedIndex > 0) p.LoadMaskFromFile(r.MaskedFileName);
        }
        p.SetPicMasked(r.Masked);
    } else {
        // In edit mode the shape is seen cut out of the placeholder.
        p.SetPicOpacity(r.Opacity);
        if (r.Shaped && r.ShapedIndex > 0) p.LoadMaskFromFile(r.ShapedFileName);
        p.SetPicMasked(r.Shaped);
    }
}

TPicture TMediaPreview::movieStandIn(int width, int height) const {
    // A still stand-in of the movie's size: the placeholder picture
    // stretched, or a framed white box when it is missing.
    const int w = std::max(0, width), h = std::max(0, height);
    // Negative sizes count as zero, and a zero side gives no picture at all, so no empty bitmap is
    // allocated.
    if (w == 0 || h == 0) return nullptr;
    gfx::Bitmap still(w, h);
    if (auto placeholder = media::loadPicture(page_.ctx.paths.resDir / "video.bmp")) {
        gfx::stretchBitmap(*placeholder, still);
    } else {
        still.fill(kOpaque);  // black: the frame
        // Leaves a black frame two pixels wide: for 320 by 240 the white area runs from 2,2 to
        // 318,238.
        still.fillRect({2, 2, w - 2, h - 2}, kOpaque | 0xFFFFFFu);
    }
    return makePicture(std::move(still));
}

bool TMediaPreview::pictureFromRecord(const TPicData& r) {
    const bool movie = r.MediaStyle == project::kMediaVideo;
    if (!movie) {
        std::error_code ec;
        if (!fs::exists(r.PicFileName, ec)) {
            page_.ctx.prompt->message(MessageKind::Warning, kPictureMissing);
            return false;
        }
    }
    // Sizes come from the project file: a stand-in too large to allocate
    // fails like a picture that cannot be read, never ends the program.
    try {
        if (!movie) {
            auto loaded = media::loadPicture(r.PicFileName);
            if (!loaded) {
                page_.ctx.prompt->message(MessageKind::Warning, kPictureBad);
                return false;
            }
            pic().SetPicture(makePicture(std::move(loaded).value()));
        } else {
            pic().SetPicture(movieStandIn(r.VideoOW, r.VideoOH));
        }
    } catch (const std::exception&) {
        page_.ctx.prompt->message(MessageKind::Warning, kPictureBad);
        return false;
    }
    return true;
}

bool TMediaPreview::presentPicture(const TPicData& r) {
    TCustomTrPic& p = pic();
    if (page_.state.RunMode) {
        // A show-out still running queues this show-in behind it.
        try {
            // Show(1) is the show-in, where makeWay's Show(2) is the show-out. Its effects and
            // speeds are not set here but in trpWinPreviewShowInBegin, which reads them from the
            // first selected record, so the record must be selected before this call.
            p.Show(1);
            if (r.IsPicFloat) p.StartFloat();
        } catch (...) {
            page_.ctx.prompt->message(MessageKind::Warning, kShowInFailed);
            return false;
        }
        return true;
    }
    try {
        p.Adjust(true, true, true, true);
    } catch (const std::exception&) {
        page_.ctx.prompt->message(MessageKind::Warning, kLayoutFailed);
        return false;
    }
    return true;
}

bool TMediaPreview::PreviewMedia(TPicData& r) {
    // Movies leave for their own path before StopMedia, because what happens to the old picture or
    // movie depends there on the previous record.
    if (page_.state.RunMode && r.MediaStyle == project::kMediaVideo) return previewMovieRunning(r);
    pic().StopMedia();
    ui_.trkPlayVideoProgress->setEnabled(false);
    showMovieUnavailable(false);
    // Has to precede the caption, layout and mask calls, so that the outgoing picture's show-out
    // or outline is started with its own settings and not with those of the new record.
    if (page_.state.RunMode) makeWay(r.IsClsBeforeNext);
    captionFromRecord(r);
    layoutFromRecord(r);
    maskFromRecord(r);
    // A picture that fails to load is not presented. The false result makes showSelected clear the
    // preview and the editors.
    return pictureFromRecord(r) && presentPicture(r);
}

// ============================================================ run mode

void TMediaPreview::makeWay(bool clearScreen) {
    TCustomTrPic& p = pic();
    // Without clearing, the old picture leaves its outline in the background and is removed at
    // once. With clearing, outlines gathered so far go first and the picture then leaves through
    // its show-out. If that fails the user is warned, but the new record is still shown.
    if (!clearScreen) {
        p.AddOutlineToBackground();
        p.Clear(true, false);
        return;
    }
    if (p.OutlineAdded()) p.Clear(false, true);
    try {
        p.Show(2);
    } catch (...) {
        page_.ctx.prompt->message(MessageKind::Warning, kShowOutFailed);
    }
}

bool TMediaPreview::previewMovieRunning(TPicData& r) {
    TCustomTrPic& p = pic();
    showMovieUnavailable(false);
    const TPicData* previous = page_.state.CurrentMedia;
    // The previous record decides the transition. After a movie, that movie is just stopped. After
    // a picture, IsClsBeforeNext of the new record chooses between a show-out, which delays the
    // movie, and an outline. With no previous record the movie starts directly.
    if (previous && previous->MediaStyle == project::kMediaVideo) {
        p.StopMedia();
        captionFromRecord(r);
        p.Adjust(true, true, false, false);
    } else if (previous && r.IsClsBeforeNext) {
        page_.state.VideoAwaitsShowOut = true;
        makeWay(true);
        // With nothing on screen there is no show-out, and so no end of one
        // to start the movie: it starts now, or it would never start.
        if (!p.Showing()) {
            page_.state.VideoAwaitsShowOut = false;
            captionFromRecord(r);
            p.Adjust(true, true, false, false);
        }
    } else if (previous) {
        makeWay(false);
        captionFromRecord(r);
        p.Adjust(true, true, false, false);
    }
    const bool flash = project::isFlashFile(r.PicFileName);
    // The movie's mouse goes to the preview unless the user may control it.
    p.PrepareMedia(flash ? 1 : 0, !r.IsFlashMouse);
    // While a show-out runs, the movie is held back here and trpWinPreviewShowOutComplete starts
    // it.
    if (!page_.state.VideoAwaitsShowOut) movieStart(r);
    // True even when the movie could not be loaded: movieStart has dealt with that, and the caller
    // treats the record as shown.
    return true;
}

void TMediaPreview::movieStart(const TPicData& r) {
    TCustomTrPic& p = pic();
    const bool loaded = p.LoadMedia(r.PicFileName, r.PicSize, r.PicSizeHor, r.PicSizeVer, r.PicSizeRef, r.PicPos,
                                    r.PicPosHor, r.PicPosVer, r.Shaped ? r.ShapedFileName : std::string());
    if (!loaded) {
        // Nothing plays: the bar stays idle, and a Flash movie says why.
        if (project::isFlashFile(r.PicFileName)) showMovieUnavailable(true);
        return;
    }
    // Enabled only after a successful load, so a failed movie leaves the bar as it was.
    ui_.trkPlayVideoProgress->setEnabled(true);
    p.PlayMedia(0);
}

// ============================================================ the preview's events

void TMediaPreview::trpWinPreviewShowInBegin() {
    if (page_.list->empty()) return;
    // The records come in list order, so with several selected the first one supplies the effects.
    const std::vector<TPicData*> records = page_.list->selectedRecords();
    if (records.empty()) {
        page_.ctx.prompt->message(MessageKind::Information, page_.policy.noSelectionPreviewMessage);
        return;
    }
    // The coming show-in, the float and the later show-out use the
    // record's own effects and speeds.
    const TPicData& r = *records.front();
    TCustomTrPic& p = pic();
    p.Adjust(true, true, false, false);
    p.SetShowInStyle(r.ShowInStyle);
    p.SetShowOutStyle(r.ShowOutStyle);
    p.SetShowSpeed(r.ShowSpeed);
    p.SetFloatSpeed(r.FloatSpeed);
}

void TMediaPreview::trpWinPreviewShowOutComplete() {
    TMediaPageState& state = page_.state;
    // Pictures also end their show-outs here, and only a waiting movie has more to do. By now
    // showSelected has made that movie CurrentMedia. Its caption was held back until this point to
    // keep it off the outgoing picture.
    if (!state.VideoAwaitsShowOut) return;
    state.VideoAwaitsShowOut = false;
    if (!state.CurrentMedia) return;
    captionFromRecord(*state.CurrentMedia);
    pic().Adjust(true, true, false, false);
    movieStart(*state.CurrentMedia);
}

void TMediaPreview::trpWinPreviewPlayVideoProgress(bool complete, int percent) {
    // The bar follows the movie except while the user holds it: dragged to 70, it ignores a report
    // of 40. The change is made quietly because it is not the user's.
    if (!page_.state.ProgressDragging) page_.quietly([&] { ui_.trkPlayVideoProgress->setValue(percent); });
    if (!complete) return;
    // The preview plays a movie again and again.
    if (page_.policy.rewindAtMovieEnd) pic().RewindMedia();
    pic().PlayMedia(0);
}

// ============================================================ the controls

void TMediaPreview::rewindProgressBar() {
    page_.quietly([&] { ui_.trkPlayVideoProgress->setValue(0); });
}

// The notice and the bar share one place in the panel, so exactly one of them is switched on.
void TMediaPreview::showMovieUnavailable(bool on) {
    ui_.labMovieUnavailable->setVisible(on);
    ui_.trkPlayVideoProgress->setVisible(!on);
}

void TMediaPreview::trkPlayVideoProgressMouseDown() { page_.state.ProgressDragging = true; }

void TMediaPreview::trkPlayVideoProgressMouseUp() {
    // The seek reads the bar before the flag is cleared; in the other order a progress event
    // arriving in between could move the bar away from the chosen position.
    pic().SeekMedia(ui_.trkPlayVideoProgress->value());
    page_.state.ProgressDragging = false;
}

bool TMediaPreview::outlineMayChange() {
    if (page_.list->empty()) return false;
    const std::size_t n = page_.list->selectedRows().size();
    // With three entries selected the main window refuses silently and the full-screen panel goes
    // ahead. With none selected both refuse, but only the full-screen panel asks for a selection.
    if (page_.policy.outlineWithAnySelection ? n == 0 : n != 1) {
        if (page_.policy.outlineWithAnySelection) page_.ctx.prompt->message(MessageKind::Information, kSelectMedia);
        return false;
    }
    return true;
}

void TMediaPreview::btnAddPicToBgClick() {
    if (outlineMayChange()) pic().AddOutlineToBackground();
}

void TMediaPreview::btnClearBgClick() {
    // The flags are the reverse of those used to remove a picture: the outlines go and the picture
    // shown stays.
    if (outlineMayChange()) pic().Clear(false, true);
}

}  // namespace qv::designer
