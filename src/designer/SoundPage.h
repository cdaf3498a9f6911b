#pragma once
// The wizard page "Sounds": the project's background sounds, a preview
// player for the selected one, and how the finished screen saver plays them.
#include <memory>

#include "designer/WizardPage.h"
#include "media/MediaPlayer.h"

class QCheckBox;
class QGroupBox;
class QHBoxLayout;
class QRadioButton;
class QSlider;
class QTimer;
class QToolButton;
class QTreeWidget;

namespace qv::designer {

class TSoundPage : public TWizardPage {
    Q_OBJECT
public:
    // player: the preview player (mdaPlay); a Qt Multimedia player when null.
    explicit TSoundPage(DesignerContext& ctx, std::unique_ptr<media::MediaPlayer> player = nullptr,
                        QWidget* parent = nullptr);
    ~TSoundPage() override;

    void loadFromProject() override;
    void leavePage() override;

    // Handlers, named as the form names them.
    void btnOpenSndClick();
    void btnDeleteAllSndClick();
    void btnDeleteSndClick();
    void btnMoveSndUpClick();
    void btnMoveSndDownClick();
    void lstSoundSelectItem();
    void btnPlaySndClick();
    void timPlaySndTimer();
    void trkPlaySoundProgressPressed();
    void trkPlaySoundProgressReleased();

    // True while the play button shows the pause glyph.
    bool showsPauseGlyph() const { return pauseGlyph_; }
    media::MediaPlayer& player();

    QTreeWidget* lstSound = nullptr;
    QToolButton* btnOpenSnd = nullptr;
    QToolButton* btnDeleteAllSnd = nullptr;
    QToolButton* btnDeleteSnd = nullptr;
    QToolButton* btnMoveSndUp = nullptr;
    QToolButton* btnMoveSndDown = nullptr;
    QToolButton* btnPlaySnd = nullptr;
    QSlider* trkPlaySoundProgress = nullptr;
    QTimer* timPlaySnd = nullptr;
    QRadioButton* rbnSndPlayAll = nullptr;
    QRadioButton* rbnSndSequential = nullptr;
    QRadioButton* rbnSndRandomly = nullptr;
    QRadioButton* rbnSndPlayOne = nullptr;
    QCheckBox* chkSndLoopOne = nullptr;
    QCheckBox* chkSndMute = nullptr;

private:
    QHBoxLayout* buildToolBar();
    QTreeWidget* buildList();
    QGroupBox* buildOptions();
    void connectList();
    void connectOptions();
    // The records on the controls (the constructor and every load).
    void showProject();
    void showGlyph(bool pause);
    // Closes the player unless it is not ready, forgets its file, disables
    // Play (play glyph) and the bar at 0.
    void resetPlayer();
    void closePlayer();
    // The list shows the project's sound list.
    void fillList();
    int selectedRow() const;
    void selectRow(int row);
    void moveSelected(int delta);
    std::string selectedPath() const;
    void rbnSndPlayAllClick();
    void rbnSndPlayOneClick();

    std::unique_ptr<media::MediaPlayer> mdaPlay;
    bool pauseGlyph_ = false;
    bool progressDragging_ = false;
};

}  // namespace qv::designer
