#pragma once
// The background page (pgeBackground): the kind of background, its colours,
// gradient direction, pattern (a preset or the user's own, built from three
// channel operations and four parameters), picture and its placing. Every
// edit shows at once in trpBackground and is stored in the project; the kind
// itself is stored by "&Apply", which also hands the background to the
// media preview.
#include <string>

#include "designer/WizardPage.h"
#include "engine/TrPic.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSlider;
class QTabWidget;
class QToolButton;
class QVBoxLayout;
class QWidget;

namespace qv::engine::qt {
class TTrPicWidget;
}

namespace qv::designer {

class TColorGrid;
class TColorDropDown;

// The user's own pattern: three channel operations and four parameters.
struct UserPattern {
    int operations[3] = {0, 0, 0};
    int params[4] = {1, 1, 1, 1};
    // Clamps operations to at least 0 and parameters to at least 1, and
    // gives "User Define|r,g,b,R,G,B,F".
    std::string build();
};

class TBackgroundPage : public TWizardPage {
    Q_OBJECT
public:
    explicit TBackgroundPage(DesignerContext& ctx, QWidget* parent = nullptr);
    ~TBackgroundPage() override;

    // The media preview that "&Apply" updates (the Medias page's).
    void setMediaPreview(engine::TTrPic* preview) { mediaPreview_ = preview; }
    void loadFromProject() override;

    // Handlers.
    void kindClick(int style);
    void clSolidFCChoose(TColor c);
    void clGradientFromFCChoose(TColor c);
    void clGradientToFCChoose(TColor c);
    void directionClick(int direction);
    void qbPresetsSelect(int index);
    void channelClick(int channel);
    void QBListClick(int index);
    void trackChange(int which, int position);
    void btnOpenBGPictureClick();
    void pictureModeClick(int mode);
    void cbxCenterBGStyleSelect(int index);
    void chkSmartTileBGFixHorClick();
    void chkSmartTileBGFixVerClick();
    void btnApplyBGClick();

    // The sheet in view: "pgeSolidBG", "pgeGradientBG", ...
    QString sheetInView() const { return sheet_; }
    const UserPattern& userPattern() const { return user_; }

    engine::qt::TTrPicWidget* trpBackground = nullptr;
    QRadioButton* rbnSolidBG = nullptr;
    QRadioButton* rbnGradientBG = nullptr;
    QRadioButton* rbnPatternBG = nullptr;
    QRadioButton* rbnPictureBG = nullptr;
    QRadioButton* rbnDesktopBg = nullptr;
    QPushButton* btnApplyBG = nullptr;
    QTabWidget* BGTab = nullptr;
    QWidget* pgeSolidBG = nullptr;
    QWidget* pgeGradientBG = nullptr;
    QWidget* pgePatternBG = nullptr;
    QWidget* pgePictureBG = nullptr;
    QWidget* pgeDesktopBG = nullptr;
    TColorGrid* clSolidFC = nullptr;
    TColorDropDown* clGradientFromFC = nullptr;
    TColorDropDown* clGradientToFC = nullptr;
    QRadioButton* rbnGradientBGEffect[8] = {};
    QComboBox* qbPresets = nullptr;
    QWidget* panUserPatternBG = nullptr;
    QSlider* trkRed = nullptr;
    QSlider* trkGreen = nullptr;
    QSlider* trkBlue = nullptr;
    QSlider* trkFactor = nullptr;
    QRadioButton* rbnRed = nullptr;
    QRadioButton* rbnGreen = nullptr;
    QRadioButton* rbnBlue = nullptr;
    QListWidget* QBList = nullptr;
    QToolButton* btnOpenBGPicture = nullptr;
    QLineEdit* edtBGPictureName = nullptr;
    QRadioButton* rbnBGPicCenter = nullptr;
    QRadioButton* rbnBGPicTile = nullptr;
    QRadioButton* rbnBGPicSmartTile = nullptr;
    QRadioButton* rbnBGPicFullScreen = nullptr;
    QComboBox* cbxCenterBGStyle = nullptr;
    QCheckBox* chkSmartTileBGFixHor = nullptr;
    QCheckBox* chkSmartTileBGFixVer = nullptr;

private:
    // The preview with the kind buttons and "&Apply" under it; the sheets.
    QVBoxLayout* buildPreviewAndKinds();
    QTabWidget* buildSheets();
    QWidget* buildSolidSheet();
    QWidget* buildGradientSheet();
    QWidget* buildPatternSheet();
    QWidget* buildPictureSheet();
    QWidget* buildDesktopSheet();
    void showSheet(QWidget* sheet);
    // Shows a pattern string in the user controls; false (and the error
    // shown) when it is malformed.
    bool parseIntoUserControls(const std::string& pattern);
    void buildUserPattern();
    void updateChannelCaptions();
    void enablePictureOptions(int mode);
    QSlider* track(int which) const;

    engine::TTrPic* mediaPreview_ = nullptr;
    QButtonGroup* kinds_ = nullptr;
    QButtonGroup* directions_ = nullptr;
    QButtonGroup* channels_ = nullptr;
    QButtonGroup* pictureModes_ = nullptr;
    QString sheet_;
    UserPattern user_;
};

}  // namespace qv::designer
