#include "media/qt/QtMediaPlayer.h"

#include <QAudioOutput>
#include <QCoreApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMediaMetaData>
#include <QMediaPlayer>
#include <QTimer>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>
#include <chrono>
#include <filesystem>

#include "media/LocalMedia.h"
#include "media/qt/QtPictureDecoder.h"

namespace qv::media::qt {
namespace {
// How long Open waits for the backend to read the file's header.
constexpr int kOpenTimeoutMs = 10000;
// How long Open waits for a first frame when the container gives no size.
constexpr int kFirstFrameTimeoutMs = 5000;

// GStreamer, under Qt Multimedia, chooses its demuxer by content and follows
// what a playlist names: HLS, DASH and Smooth Streaming demuxers fetch their
// segments over HTTP, an SDP description opens RTP sockets. Our clips and
// sounds are local files, so those elements are ranked out of automatic
// choice before GStreamer starts (it reads GST_PLUGIN_FEATURE_RANK once, in
// its initialisation, which Qt runs with the first player). Network sources
// are ranked out too, should anything still ask for one. A rank set by the
// user for the same element comes later in the list and wins.
void prepareGStreamer() {
    static const bool done = [] {
        static constexpr const char* kNetworkElements[] = {"hlsdemux",    "hlsdemux2", "dashdemux",    "dashdemux2",
                                                           "mssdemux",    "mssdemux2", "sdpdemux",     "souphttpsrc",
                                                           "curlhttpsrc", "rtspsrc",   "rtmpsrc",      "rtmp2src",
                                                           "srtsrc",      "udpsrc",    "tcpclientsrc", "ristsrc"};
        QByteArray ranks;
        for (const char* name : kNetworkElements) ranks += QByteArray(name) + ":NONE,";
        ranks += qgetenv("GST_PLUGIN_FEATURE_RANK");
        if (ranks.endsWith(',')) ranks.chop(1);
        qputenv("GST_PLUGIN_FEATURE_RANK", ranks);
        // GStreamer's converters compile their inner loops with liborc into
        // a file it maps from the runtime folder. On a full tmpfs the file is
        // made and sized, and the first write into the mapping kills the
        // program with SIGBUS. With little room left, liborc runs its
        // portable C loops instead, which need no file.
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        if (!runtime.isEmpty() && !qEnvironmentVariableIsSet("ORC_CODE")) {
            std::error_code ec;
            const auto room = std::filesystem::space(runtime.toStdString(), ec);
            constexpr std::uintmax_t kOrcRoom = 4 * 1024 * 1024;
            if (!ec && room.available < kOrcRoom) qputenv("ORC_CODE", "backup");
        }
        return true;
    }();
    (void)done;
}
}  // namespace

QtMediaPlayer::QtMediaPlayer()
    : context_((prepareGStreamer(), std::make_unique<QObject>())),
      player_(std::make_unique<QMediaPlayer>()),
      audio_(std::make_unique<QAudioOutput>()),
      sink_(std::make_unique<QVideoSink>()) {
    player_->setAudioOutput(audio_.get());
    player_->setVideoSink(sink_.get());
    // Frames may be announced from the pipeline's thread; handle them here.
    QObject::connect(
        sink_.get(), &QVideoSink::videoFrameChanged, context_.get(), [this](const QVideoFrame& f) { onFrame(f); },
        Qt::QueuedConnection);
    QObject::connect(player_.get(), &QMediaPlayer::mediaStatusChanged, context_.get(),
                     [this](QMediaPlayer::MediaStatus s) { onStatus(static_cast<int>(s)); });
    QObject::connect(player_.get(), &QMediaPlayer::errorOccurred, context_.get(), [this] {
        if (mode_ == TMPModes::mpPlaying || mode_ == TMPModes::mpPaused) mode_ = TMPModes::mpStopped;
        finishPending(TMPNotifyValues::nvFailure);
    });
}

// The handlers and context_ go before stop(), because stopping can emit status changes and frames
// that would otherwise call into an object being destroyed.
QtMediaPlayer::~QtMediaPlayer() {
    OnFrame = nullptr;
    OnNotify = nullptr;
    context_.reset();  // no more callbacks
    player_->stop();
}

// Any format other than milliseconds counts frames, rounded down: at 25 frames per second, 2000 ms
// is 50 and 1999 ms is 49.
std::int64_t QtMediaPlayer::toUnits(std::int64_t ms) const {
    if (format_ == TMPTimeFormats::tfMilliseconds) return ms;
    return static_cast<std::int64_t>(static_cast<double>(ms) * frameRate_ / 1000.0);
}

// Both conversions truncate, so a round trip can lose a frame: frame 7 at 30 frames per second
// becomes 233 ms, which toUnits turns back into 6.
std::int64_t QtMediaPlayer::toMs(std::int64_t units) const {
    if (format_ == TMPTimeFormats::tfMilliseconds) return units;
    return static_cast<std::int64_t>(static_cast<double>(units) * 1000.0 / frameRate_);
}

// The flag is cleared before the call, so a handler that issues another command cannot receive the
// same notice twice.
void QtMediaPlayer::finishPending(TMPNotifyValues value) {
    if (!pendingNotify_) return;
    pendingNotify_ = false;
    if (OnNotify) OnNotify(value);
}

// notify_ is good for one command: it is cleared here and must be set again before the next
// command that should report.
void QtMediaPlayer::notifyNow() {
    if (!notify_) return;
    notify_ = false;
    // Delivered from the event loop, as a command's completion is.
    QTimer::singleShot(0, context_.get(), [this] {
        if (OnNotify) OnNotify(TMPNotifyValues::nvSuccessful);
    });
}

Status QtMediaPlayer::Open() {
    if (open_) Close();
    if (fileName_.empty()) return Error{"no file name to open"};
    const QString path = QString::fromStdString(fileName_);
    // Only a regular file (a link only to one): a FIFO or device handed to
    // the pipeline would hold its start, and with it the caller, for good;
    // and only one that does not open as a playlist or other text.
    if (Status local = checkLocalMediaFile(fs::path(fileName_)); !local) return local;

    ended_ = false;
    startPosition_.reset();
    frame_.clear();
    lastImage_.reset();
    QEventLoop loop;
    bool failed = false;
    auto done = QObject::connect(player_.get(), &QMediaPlayer::mediaStatusChanged, &loop,
                                 [&](QMediaPlayer::MediaStatus s) {
                                     if (s == QMediaPlayer::LoadedMedia || s == QMediaPlayer::BufferedMedia)
                                         loop.quit();
                                     if (s == QMediaPlayer::InvalidMedia) {
                                         failed = true;
                                         loop.quit();
                                     }
                                 });
    auto error = QObject::connect(player_.get(), &QMediaPlayer::errorOccurred, &loop, [&] {
        failed = true;
        loop.quit();
    });
    QTimer::singleShot(kOpenTimeoutMs, &loop, [&] {
        failed = true;
        loop.quit();
    });
    player_->setSource(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
    const auto status = player_->mediaStatus();
    if (status == QMediaPlayer::InvalidMedia)
        failed = true;
    else if (status != QMediaPlayer::LoadedMedia && status != QMediaPlayer::BufferedMedia)
        loop.exec();
    QObject::disconnect(done);
    QObject::disconnect(error);
    if (failed || player_->error() != QMediaPlayer::NoError) {
        const std::string why = player_->errorString().toStdString();
        player_->setSource(QUrl());
        return Error{"cannot open " + fileName_ + (why.empty() ? "" : ": " + why)};
    }

    const QMediaMetaData meta = player_->metaData();
    QSize natural = meta.value(QMediaMetaData::Resolution).toSize();
    const auto tracks = player_->videoTracks();
    if (!natural.isValid() && !tracks.isEmpty()) natural = tracks.front().value(QMediaMetaData::Resolution).toSize();
    double rate = meta.value(QMediaMetaData::VideoFrameRate).toDouble();
    if (rate <= 0 && !tracks.isEmpty()) rate = tracks.front().value(QMediaMetaData::VideoFrameRate).toDouble();
    frameRate_ = rate > 0 ? rate : 25.0;
    if (!natural.isValid() && player_->hasVideo()) natural = firstFrameSize();
    if (natural.isValid() && !videoSizeAllowed(natural.width(), natural.height())) {
        player_->stop();
        player_->setSource(QUrl());
        return Error{"cannot open " + fileName_ + ": video frames of " + std::to_string(natural.width()) + " x " +
                     std::to_string(natural.height()) + " are too large"};
    }
    displayRect_ = natural.isValid() ? gfx::Rect{0, 0, natural.width(), natural.height()} : gfx::Rect{};
    open_ = true;
    // A freshly opened device says "open" until its first command, as the
    // sound preview's play logic expects (open or paused: play).
    mode_ = TMPModes::mpOpen;
    notifyNow();
    return {};
}

QSize QtMediaPlayer::firstFrameSize() {
    // MPEG program streams, AVI and QuickTime Motion-JPEG and the like only
    // tell their picture size once a frame is decoded. Pausing prerolls the
    // pipeline, which hands the first frame to the sink without playing.
    QEventLoop loop;
    QSize size;
    auto frames = QObject::connect(sink_.get(), &QVideoSink::videoFrameChanged, &loop, [&](const QVideoFrame& f) {
        if (!f.isValid() || f.size().isEmpty()) return;
        size = f.size();
        loop.quit();
    });
    auto error = QObject::connect(player_.get(), &QMediaPlayer::errorOccurred, &loop, [&] { loop.quit(); });
    QTimer::singleShot(kFirstFrameTimeoutMs, &loop, [&] { loop.quit(); });
    player_->pause();
    loop.exec();
    QObject::disconnect(frames);
    QObject::disconnect(error);
    player_->stop();
    player_->setPosition(0);
    return size;
}

Status QtMediaPlayer::Close() {
    if (!open_) return Error{"the player is not open"};
    // A handler called from here still finds the clip open; the state is cleared afterwards.
    finishPending(TMPNotifyValues::nvAborted);
    player_->stop();
    player_->setSource(QUrl());
    open_ = false;
    ended_ = false;
    mode_ = TMPModes::mpNotReady;
    frame_.clear();
    lastImage_.reset();
    notifyNow();
    return {};
}

// Starts from the stored start position if there is one, which serves a single Play, and otherwise
// from the current place. A play still waiting for its notice is reported as superseded first.
Status QtMediaPlayer::Play() {
    if (!open_) return Error{"the player is not open"};
    finishPending(TMPNotifyValues::nvSuperseded);
    if (startPosition_) {
        player_->setPosition(toMs(*startPosition_));
        startPosition_.reset();
        ended_ = false;
    }
    const bool wantNotice = notify_;
    notify_ = false;
    if (ended_) {
        // At the end there is nothing to play: the command completes at once
        // and the clip stays on its last frame.
        mode_ = TMPModes::mpStopped;
        if (wantNotice) {
            // notifyNow acts only while notify_ is set, so the flag taken above is put back for
            // it.
            notify_ = true;
            notifyNow();
        }
        return {};
    }
    // Both fields are set before play(), so that an error or end signalled from inside that call
    // finds the notice waiting and the mode to reset.
    pendingNotify_ = wantNotice;
    mode_ = TMPModes::mpPlaying;
    player_->play();
    return {};
}

// Works as a toggle: a second call resumes. In other modes it changes nothing but still completes.
// The notice of a running play stays pending across the pause.
Status QtMediaPlayer::Pause() {
    if (!open_) return Error{"the player is not open"};
    if (mode_ == TMPModes::mpPlaying) {
        player_->pause();
        mode_ = TMPModes::mpPaused;
    } else if (mode_ == TMPModes::mpPaused) {
        player_->play();
        mode_ = TMPModes::mpPlaying;
    }
    notifyNow();
    return {};
}

Status QtMediaPlayer::Stop() {
    if (!open_) return Error{"the player is not open"};
    finishPending(TMPNotifyValues::nvAborted);
    // QMediaPlayer::stop() would go back to the start; a stop keeps the place.
    if (mode_ == TMPModes::mpPlaying) player_->pause();
    // After this, Pause no longer resumes the clip; Play continues from the kept place.
    mode_ = TMPModes::mpStopped;
    notifyNow();
    return {};
}

Status QtMediaPlayer::Rewind() {
    if (!open_) return Error{"the player is not open"};
    finishPending(TMPNotifyValues::nvAborted);
    if (mode_ == TMPModes::mpPlaying) player_->pause();
    player_->setPosition(0);
    // A start position set earlier is dropped, and clearing ended_ lets Play run again after the
    // clip has reached its end.
    startPosition_.reset();
    ended_ = false;
    mode_ = TMPModes::mpStopped;
    notifyNow();
    return {};
}

std::int64_t QtMediaPlayer::Length() const { return open_ ? toUnits(player_->duration()) : 0; }

std::int64_t QtMediaPlayer::Position() const {
    if (!open_) return 0;
    // At the end the full length is reported, whatever position the backend gives then; before it,
    // the position is capped at the length.
    if (ended_) return Length();
    return std::min(toUnits(player_->position()), Length());
}

// Moves at once and keeps the mode, unlike SetStartPosition, which waits for the next Play.
// Leaving the end makes the clip playable again.
void QtMediaPlayer::SetPosition(std::int64_t position) {
    if (!open_) return;
    ended_ = false;
    player_->setPosition(toMs(position));
}

// Refits the last picture immediately, so a paused clip follows a resize without a new frame.
// OnFrame is not called.
void QtMediaPlayer::SetDisplayRect(const gfx::Rect& rect) {
    displayRect_ = rect;
    rescaleFrame();
}

// Takes an int because the header only forward-declares QMediaPlayer and cannot name its nested
// enum. The end state is set before the notice, so a handler must rewind or seek before Play has
// any effect.
void QtMediaPlayer::onStatus(int status) {
    if (status == QMediaPlayer::EndOfMedia) {
        ended_ = true;
        mode_ = TMPModes::mpStopped;
        finishPending(TMPNotifyValues::nvSuccessful);
    }
}

void QtMediaPlayer::rescaleFrame() {
    if (!lastImage_ || lastImage_->isNull()) return;
    const int w = displayRect_.width();
    const int h = displayRect_.height();
    // The frame bitmap keeps its memory from frame to frame.
    if (w <= 0 || h <= 0 || lastImage_->size() == QSize(w, h))
        copyImageToBitmap(*lastImage_, frame_);
    else
        copyImageToBitmap(lastImage_->scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), frame_);
}

void QtMediaPlayer::onFrame(const QVideoFrame& frame) {
    // An empty frame comes when the pipeline stops: the last picture stays.
    if (!open_ || !frame.isValid()) return;
    // A stream may change its size midway: frames past the limit are not
    // converted (the last picture stays).
    if (!videoSizeAllowed(frame.width(), frame.height())) return;
    QImage image = frame.toImage();
    if (image.isNull()) return;
    if (displayRect_.isEmpty() && displayRect_.width() == 0 && displayRect_.height() == 0)
        displayRect_ = {0, 0, image.width(), image.height()};
    lastImage_ = std::make_shared<QImage>(std::move(image));
    rescaleFrame();
    if (OnFrame) OnFrame();
}

QtMediaTimer::QtMediaTimer() : timer_(std::make_unique<QTimer>()) {
    timer_->setInterval(100);
    QObject::connect(timer_.get(), &QTimer::timeout, [this] {
        if (OnTimer) OnTimer();
    });
}
QtMediaTimer::~QtMediaTimer() = default;
void QtMediaTimer::SetInterval(int ms) { timer_->setInterval(ms); }
int QtMediaTimer::Interval() const { return timer_->interval(); }
void QtMediaTimer::SetEnabled(bool enabled) {
    if (enabled)
        timer_->start();
    else
        timer_->stop();
}
bool QtMediaTimer::Enabled() const { return timer_->isActive(); }

std::unique_ptr<MediaPlayer> QtMediaService::CreatePlayer() { return std::make_unique<QtMediaPlayer>(); }
std::unique_ptr<TMediaTimer> QtMediaService::CreateTimer() { return std::make_unique<QtMediaTimer>(); }
void QtMediaService::ProcessMessages() { QCoreApplication::processEvents(); }

void QtMediaService::SetScreenCursor(TCursor cursor) {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    if (cursor == TCursor::crHourGlass) {
        if (!overrideCursor_) QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        overrideCursor_ = true;
    } else if (overrideCursor_) {
        QGuiApplication::restoreOverrideCursor();
        overrideCursor_ = false;
    }
}

std::int64_t QtMediaService::TickCount() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace qv::media::qt
