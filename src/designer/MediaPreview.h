#pragma once
// TMediaPreview: the "Medias" page's hold on its preview TTrPic (the
// page's trpWinPreview, or the full-screen window's while that mode lasts)
// and the movie's progress bar. PreviewMedia shows one record there: still
// at its size and position in edit mode, brought in with its transitions
// (and a movie played) in run mode. The preview's events come back here;
// a change made with the mouse goes on to the editors (pictureAdjusted).
//
// The preview may outlive the page or the page the preview: attach and
// detach leave nothing in the one that points into the other.
#include <QObject>

#include <memory>

#include "designer/MediaPage.h"
#include "engine/TrPic.h"

class QLabel;
class QSlider;

namespace qv::media {
class TTextService;
class TMediaService;
}  // namespace qv::media
namespace qv::engine::qt {
class TTrPicWidget;
}

namespace qv::designer {

// The controls, named as the form names them: run mode only, the movie's
// progress, and the word that a Flash movie cannot be played here.
struct TMediaPreviewControls {
    QWidget* panPlayVideoProgress = nullptr;
    QSlider* trkPlayVideoProgress = nullptr;
    QLabel* labMovieUnavailable = nullptr;
};

class TMediaPreview : public QObject {
    Q_OBJECT
public:
    TMediaPreview(TMediaPage& page, TMediaPreviewControls& ui);
    ~TMediaPreview() override;

    // The preview worked on from now on (none before the first).
    void attach(engine::qt::TTrPicWidget* preview);
    void detach();
    engine::qt::TTrPicWidget* widget() const { return preview_; }
    engine::TCustomTrPic& pic();
    // A show-in or show-out runs: the list refuses another selection.
    bool transitionRunning() const;

    // Shows a record, still in edit mode, played with its transitions in
    // run mode; false after a message.
    bool PreviewMedia(project::TPicData& r);
    // The preview's caption and layout from a record.
    void captionFromRecord(const project::TPicData& r);
    void layoutFromRecord(const project::TPicData& r);
    void repaint();
    // Transitions, float and movie end.
    void stopAll();
    // The editors were cleared: no caption, no media, no outlines.
    void showNothing();
    // The preview's side of the mode switch.
    void enterRunMode();
    void enterEditMode();

    void btnAddPicToBgClick();
    void btnClearBgClick();
    void trpWinPreviewShowInBegin();
    void trpWinPreviewShowOutComplete();
    void trpWinPreviewPlayVideoProgress(bool complete, int percent);
    void trkPlayVideoProgressMouseDown();
    void trkPlayVideoProgressMouseUp();
    // The selection handler starts every record at the beginning of the bar.
    void rewindProgressBar();
    // The word that a movie cannot be played, in place of the progress bar.
    void showMovieUnavailable(bool on);

signals:
    // The user changed the preview with the mouse (OnAdjustPicComplete).
    void pictureAdjusted(int src);

private:
    void buildProgressPanel();
    void connectEvents();
    // Run mode: the media on screen makes way for the next one, leaving with
    // its show-out or staying painted on the background.
    void makeWay(bool clearScreen);
    bool previewMovieRunning(project::TPicData& r);
    // Loads and plays a record's movie in the preview.
    void movieStart(const project::TPicData& r);
    void maskFromRecord(const project::TPicData& r);
    // The record's picture, or a movie's stand-in, into the preview; false
    // after a message. The one place where a record's picture is decoded.
    bool pictureFromRecord(const project::TPicData& r);
    // The still picture that stands for a movie in edit mode.
    engine::TPicture movieStandIn(int width, int height) const;
    // Brings the picture in (run mode) or lays it out (edit mode).
    bool presentPicture(const project::TPicData& r);
    bool outlineMayChange();

    TMediaPage& page_;
    TMediaPreviewControls& ui_;
    engine::qt::TTrPicWidget* preview_ = nullptr;
    std::unique_ptr<media::TTextService> textService_;
    std::unique_ptr<media::TMediaService> mediaService_;
};

}  // namespace qv::designer
