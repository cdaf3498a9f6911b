#pragma once
// TMediaPanel: the media editing column of the "Medias" page, the tool bar
// tbrMedias, the list lstPicture and the property pages tabPicProperty,
// working on the project's media records and on a preview TTrPic it is
// given. The main window's page is one instance; the full-screen edit
// mode's floating panel is another, so the few points where the two differ
// are a TMediaPanelPolicy rather than code of their own.
//
// Records. The project's media list (TProjectDocument::Medias) owns every
// TPicData; the list view only shows it, row i being Medias[i]. Adding,
// deleting and moving change both together, and every instance works on the
// same records, so no record is ever owned twice or left behind.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "designer/WizardPage.h"
#include "gfx/Font.h"
#include "gfx/Geometry.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QItemSelectionModel;
class QAction;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QSpinBox;
class QTabWidget;
class QToolBar;
class QToolButton;
class QTreeWidget;

namespace qv::media {
class MediaPlayer;
}
namespace qv::gfx {
class Bitmap;
}
namespace qv::media {
class TTextService;
class TMediaService;
}
namespace qv::engine {
class TCustomTrPic;
}
namespace qv::engine::qt {
class TTrPicWidget;
}
namespace qv::project {
struct TPicData;
}

namespace qv::designer {

class TEditBoxConv;

// Where the main window's panel and the full-screen panel differ.
struct TMediaPanelPolicy {
    // The selection handler shows the hourglass.
    bool hourglass = true;
    // With nothing selected, the combo boxes, numeric boxes and
    // chkClsBeforeNext say "You must select a media file." too (the main
    // window says it only for Apply, Font and the moves).
    bool editorsAskForSelection = false;
    // What the preview's OnShowInBegin and OnAdjustPicComplete say when
    // nothing is selected.
    std::string noSelectionPreviewMessage = "You must select a media file.";
    // Move up/down with several entries selected moves the first of them.
    bool moveFirstOfSeveral = false;
    // The outline buttons act with any selection (and ask for one when there
    // is none) instead of with exactly one entry.
    bool outlineWithAnySelection = false;
    std::string flashMouseCaption = "Flash movie can be controled by user.";
    // A movie that reached its end is rewound before it plays again.
    bool rewindAtMovieEnd = true;
    // The editors come and go with panPicProperty (holding tabPicProperty)
    // rather than with tabPicProperty itself.
    bool editorsInPanel = false;
    // The tool bar is two rows: the modes, then the list's commands.
    bool twoRowToolBar = false;

    static TMediaPanelPolicy mainWindow() { return {}; }
    static TMediaPanelPolicy fullScreenPanel();
};

class TMediaPanel : public QWidget {
    Q_OBJECT
public:
    TMediaPanel(DesignerContext& ctx, engine::qt::TTrPicWidget* preview, TMediaPanelPolicy policy,
                QWidget* parent = nullptr);
    ~TMediaPanel() override;

    const TMediaPanelPolicy& policy() const { return policy_; }
    engine::qt::TTrPicWidget* previewWidget() const { return preview_; }
    engine::TCustomTrPic& preview();
    // The panel works on this preview from now on (none before the first).
    // A detached preview keeps nothing of the panel: the full-screen
    // panel outlives each full-screen window it serves.
    void attachPreview(engine::qt::TTrPicWidget* preview);
    void detachPreview();

    // How a clip's display size is measured: true and the size when the
    // player could open it. The default opens it with the panel's own
    // hidden player (mdaPlay).
    std::function<bool(const std::string& file, gfx::Size& size)> clipMeter;
    // The caption font dialog; nullopt when cancelled. The default is
    // TCapFontDialog.
    std::function<std::optional<gfx::Font>(const gfx::Font& current)> fontChooser;

    // The records were replaced as a whole (project reset or load): empty
    // state, editors cleared, the list showing the records.
    void resetPage();
    // The list shows the project's records again (order included).
    void fillList();
    // The list shows nothing (the records stay).
    void emptyList();
    // The page is left: run mode ends, the preview's media goes, nothing
    // stays selected.
    void leavePage();
    // Back to edit mode if the panel is in run mode.
    void leaveRunMode();
    // Edit mode again; with keepSelection false nothing stays selected and
    // the editors are cleared.
    void toEditMode(bool keepSelection);

    // What btnWinOrScrPic does: the page enters full-screen edit mode with
    // it, the full-screen panel leaves that mode.
    std::function<void()> onWinOrScrPic;

    // Page state.
    bool RunMode = false;
    project::TPicData* CurrentMedia = nullptr;
    // Run mode: a movie waits for the show-out of the picture before it.
    bool VideoAwaitsShowOut = false;
    // The user holds the video progress bar.
    bool ProgressDragging = false;
    // The font the caption font dialog holds (dlgFont).
    gfx::Font dlgFont;

    // ---- list and tool bar ------------------------------------------------
    void btnAddPicClick();
    void btnDeletePicClick();
    void btnMovePicUpClick();
    void btnMovePicDownClick();
    void Selectallpictures1Click();
    void Selectallvideoflash1Click();
    void btnRandomPicClick();
    void btnAddPicToBgClick();
    void btnClearBgClick();
    void lstPictureSelectItem();
    // Edit mode <-> run mode; with an empty list nothing happens.
    void btnRunOrEditPicClick();
    void trkPlayVideoProgressMouseDown();
    void trkPlayVideoProgressMouseUp();

    // ---- editors ----------------------------------------------------------
    void LoadMediaEditors(const project::TPicData& r);
    void ClearMediaEditors();
    void SetPagesForKinds(bool pictures, bool movies);
    void memCaptionKeyDown();
    void memCaptionExit();
    void btnApplyCapClick();
    void btnCapFontClick();
    void cbxCapPosClick();
    void cbxPicSizeClick();
    void edtPicSizeApply(TEditBoxConv* box);
    void cbxPicSizeRefClick();
    void cbxPicPosClick();
    void edtPicPosApply(TEditBoxConv* box);
    void cbxShowStyleClick(QComboBox* box);
    void trkShowSpeedChange();
    void chkClsBeforeNextClick(QCheckBox* box);
    void chkPicFloatClick();
    void trkFloatSpeedChange();
    void spePicIntervalChange();
    void chkSuspendBgMusicClick();
    void chkFlashMouseClick();
    void speRepeatTimesChange();
    // Mask and shape.
    void cbxPresetMaskClick();
    void btnOpenUserMaskClick();
    void trkOpacityMaskRelease();
    void cbxPresetShapeClick();
    void btnOpenUserShapeClick();

    // ---- preview ----------------------------------------------------------
    // Shows a record in the preview, still in edit mode, played with its
    // transitions in run mode; false after a message.
    bool PreviewMedia(project::TPicData& r);
    void trpWinPreviewAdjustPicComplete(int src);
    void trpWinPreviewShowInBegin();
    void trpWinPreviewShowOutComplete();
    void trpWinPreviewPlayVideoProgress(bool complete, int percent);

    // The selected rows, in list order, and their records.
    std::vector<int> selectedRows() const;
    std::vector<project::TPicData*> selectedRecords() const;
    project::TPicData& record(int row) const;
    // Whether a page of tabPicProperty is shown.
    bool pageShown(QWidget* page) const;

    // Controls, named as the form names them.
    QToolBar* tbrMedias = nullptr;
    QToolButton* btnRunOrEditPic = nullptr;
    // Run mode only: the movie's progress, and the word that a Flash movie
    // cannot be played here.
    QWidget* panPlayVideoProgress = nullptr;
    QSlider* trkPlayVideoProgress = nullptr;
    QLabel* labMovieUnavailable = nullptr;
    QToolButton* btnWinOrScrPic = nullptr;
    QToolButton* btnAddPic = nullptr;
    QToolButton* btnDeletePic = nullptr;
    QToolButton* btnMovePicUp = nullptr;
    QToolButton* btnMovePicDown = nullptr;
    QToolButton* btnSelectAllPic = nullptr;
    QMenu* pmSelectAllPic = nullptr;
    QAction* Selectallpictures1 = nullptr;
    QAction* Selectallvideoflash1 = nullptr;
    QToolButton* btnAddPicToBg = nullptr;
    QToolButton* btnClearBg = nullptr;
    QToolButton* btnRandomPic = nullptr;
    QTreeWidget* lstPicture = nullptr;
    QTabWidget* tabPicProperty = nullptr;
    QWidget* panPicProperty = nullptr;
    QWidget* pgePicCap = nullptr;
    QWidget* pgePicSize = nullptr;
    QWidget* pgePicPos = nullptr;
    QWidget* pgePicMask = nullptr;
    QWidget* pgePicEffects = nullptr;
    QWidget* pgePicMisc = nullptr;
    QWidget* pgePicShape = nullptr;
    QWidget* pgePicVideo = nullptr;
    // Caption.
    QComboBox* cbxCapPos = nullptr;
    QPlainTextEdit* memCaption = nullptr;
    QPushButton* btnCapFont = nullptr;
    QPushButton* btnApplyCap = nullptr;
    // Size.
    QComboBox* cbxPicSize = nullptr;
    TEditBoxConv* edtPicSizeHor = nullptr;
    TEditBoxConv* edtPicSizeVer = nullptr;
    QComboBox* cbxPicSizeRef = nullptr;
    QLabel* labPicSizeHor1 = nullptr;
    QLabel* labPicSizeHor2 = nullptr;
    QLabel* labPicSizeVer1 = nullptr;
    QLabel* labPicSizeVer2 = nullptr;
    // Position.
    QComboBox* cbxPicPos = nullptr;
    TEditBoxConv* edtPicPosHor = nullptr;
    TEditBoxConv* edtPicPosVer = nullptr;
    QLabel* labPicPosHor1 = nullptr;
    QLabel* labPicPosHor2 = nullptr;
    QLabel* labPicPosVer1 = nullptr;
    QLabel* labPicPosVer2 = nullptr;
    // Mask.
    QComboBox* cbxPresetMask = nullptr;
    QLabel* labUserMask = nullptr;
    QLineEdit* edtUserMask = nullptr;
    QToolButton* btnOpenUserMask = nullptr;
    QSlider* trkOpacityMask = nullptr;
    QLabel* labOpacityMask1 = nullptr;
    QLabel* labOpacityMask2 = nullptr;
    // Effects.
    QComboBox* cbxShowInStyle = nullptr;
    QComboBox* cbxShowOutStyle = nullptr;
    QSlider* trkShowSpeed = nullptr;
    // Misc.
    QCheckBox* chkClsBeforeNext = nullptr;
    QCheckBox* chkPicFloat = nullptr;
    QLabel* labPicFloatFast = nullptr;
    QSlider* trkFloatSpeed = nullptr;
    QLabel* labPicFloatSlow = nullptr;
    QSpinBox* spePicInterval = nullptr;
    // Shape.
    QComboBox* cbxPresetShape = nullptr;
    QLabel* labUserShape = nullptr;
    QLineEdit* edtUserShape = nullptr;
    QToolButton* btnOpenUserShape = nullptr;
    // Video/Flash.
    QCheckBox* chkClsBeforeNext1 = nullptr;
    QCheckBox* chkSuspendBgMusic = nullptr;
    QCheckBox* chkFlashMouse = nullptr;
    QSpinBox* speRepeatTimes = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildToolBar();
    QWidget* buildCaptionPage();
    QWidget* buildSizePage();
    QWidget* buildPositionPage();
    QWidget* buildMaskPage();
    QWidget* buildEffectsPage();
    QWidget* buildMiscPage();
    QWidget* buildShapePage();
    QWidget* buildVideoPage();
    void connectEditors();

    // The common first steps of an editor: false when the list is empty
    // (resetting the combo boxes given) or nothing is selected.
    bool editorMayWrite(std::initializer_list<QComboBox*> resetOnEmpty, bool asksForSelection = false);
    // Exactly one entry is selected.
    bool oneSelected() const;
    // Writes into every selected record; true when some value changed.
    template <typename F>
    bool forSelected(F&& write);
    void enableSizeEditors(bool on);
    void enablePositionEditors(bool on);
    void enableOpacityBar(bool on);
    void enableFloatSpeed(bool on);
    void moveSelected(int delta);
    // The tool bar's edit-mode buttons, the property pages and the progress
    // panel as the mode wants them.
    void showModeControls(bool run);
    void showTool(QWidget* tool, bool on);
    void toRunMode();
    // What hides and shows with the editors (tabPicProperty or panPicProperty).
    QWidget* editorsBox() const;
    // Run mode: the media on screen makes way for the next one, leaving with
    // its show-out or staying painted on the background.
    void makeWay(bool clearScreen);
    bool previewMovieRunning(project::TPicData& r);
    // The word that a movie cannot be played, in place of the progress bar.
    void showMovieUnavailable(bool on);
    // Loads and plays a record's movie in the preview.
    void movieStart(const project::TPicData& r);
    void selectByKind(int mediaStyle);
    // The preview's caption and layout from a record.
    void captionFromRecord(const project::TPicData& r);
    void layoutFromRecord(const project::TPicData& r);
    void repaintPreview();
    // The still picture that stands for a movie in edit mode.
    std::shared_ptr<const gfx::Bitmap> movieStandIn(int width, int height) const;
    // Sets a control's value as code, without running its handler.
    template <typename F>
    void quietly(F&& set);
    // A preset mask or shape file for a combo index; false after the
    // "had lost" message.
    bool presetFile(bool mask, int index, std::string& path);
    void userFileChosen(bool mask);
    void setWidgetsEnabled(std::initializer_list<QWidget*> widgets, bool on);

    DesignerContext& ctx_;
    engine::qt::TTrPicWidget* preview_ = nullptr;
    std::vector<QToolBar*> bars_;  // tbrMedias, and its second row if any
    TMediaPanelPolicy policy_;
    std::unique_ptr<media::TTextService> textService_;
    std::unique_ptr<media::TMediaService> mediaService_;
    std::unique_ptr<media::MediaPlayer> mdaPlay;
    int loading_ = 0;  // editors are being filled by code
    struct QuietList;
    int listQuiet_ = 0;
    // lstPicture's selection model, which refuses changes under a transition.
    QItemSelectionModel* vetoModel_ = nullptr;
};

}  // namespace qv::designer
