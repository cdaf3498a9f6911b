#pragma once
// The wizard page "Settings": the finished screen saver's own options
// (website and readme, internet banner, desktop preview picture, splash
// picture), each with a use switch and a sheet of its own.
#include <QImage>
#include <array>

#include "designer/WizardPage.h"

class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace qv::designer {

class TSettingsPage : public TWizardPage {
    Q_OBJECT
public:
    explicit TSettingsPage(DesignerContext& ctx, QWidget* parent = nullptr);

    void loadFromProject() override;

    // Handlers, named as the form names them.
    void settingsButtonClick(QToolButton* button);
    void btnImportReadmeFileClick();
    void btnSelectBannerFileClick();
    void btnSelectDesktopPreviewFileClick();
    void btnSelectSplashFileClick();
    void TransparentButton1Click();

    // The pictures each preview shows when no file is chosen (PictureBak);
    // the builder stores the same ones.
    const QImage& bannerPictureBak() const { return bak_[0]; }
    const QImage& previewPictureBak() const { return bak_[1]; }
    const QImage& splashPictureBak() const { return bak_[2]; }

    QCheckBox* chkSettingsGeneral = nullptr;
    QCheckBox* chkSettingsBanner = nullptr;
    QCheckBox* chkSettingsPreview = nullptr;
    QCheckBox* chkSettingsSplash = nullptr;
    QToolButton* btnSettingsGeneral = nullptr;
    QToolButton* btnSettingsBanner = nullptr;
    QToolButton* btnSettingsPreview = nullptr;
    QToolButton* btnSettingsSplash = nullptr;
    QPushButton* TransparentButton1 = nullptr;
    QTabWidget* tabSettings = nullptr;
    QWidget* pgeSettingsGeneral = nullptr;
    QWidget* pgeSettingsBanner = nullptr;
    QWidget* pgeSettingsPreview = nullptr;
    QWidget* pgeSettingsSplash = nullptr;
    QLineEdit* edtYourURL = nullptr;
    QPushButton* btnTestURL = nullptr;
    QPushButton* btnImportReadmeFile = nullptr;
    QPlainTextEdit* memReadmeFile = nullptr;
    QLineEdit* edtBannerFile = nullptr;
    QPushButton* btnSelectBannerFile = nullptr;
    QLabel* imgBannerFile = nullptr;
    QLineEdit* edtBannerTips = nullptr;
    QLineEdit* edtBannerURL = nullptr;
    QPushButton* btnTestBannerURL = nullptr;
    QLabel* imgDesktopPreviewFile = nullptr;
    QLineEdit* edtDesktopPreviewFile = nullptr;
    QPushButton* btnSelectDesktopPreviewFile = nullptr;
    QLabel* imgSplashFile = nullptr;
    QLineEdit* edtSplashFile = nullptr;
    QPushButton* btnSelectSplashFile = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct PictureSheetNames {
        const char* sheet;
        const char* label;
        const char* picture;
        const char* box;
        const char* select;
    };
    QWidget* buildGeneralSheet();
    QWidget* buildBannerSheet();
    QWidget* buildPictureSheet(const PictureSheetNames& names, QLabel*& img, QLineEdit*& box, QPushButton*& select);
    QGridLayout* buildOptionColumn();
    void connectTexts();
    void connectButtons();
    // The records on the controls (the constructor and every load).
    void showProject();

    // One of the three picture options: its box, preview, field and PictureBak.
    struct PictureOption {
        QLineEdit* box;
        QLabel* preview;
        std::string project::TSSConfig::*field;
        int bak;
    };
    std::array<PictureOption, 3> pictureOptions() const;
    void showPicture(const PictureOption& o, const QImage& picture);
    // Shows the file's picture, or PictureBak for an empty or unreadable file.
    void showPictureFile(const PictureOption& o);
    // The picture dialog; empty when cancelled.
    std::string choosePicture();
    // Desktop preview and splash: an unreadable file falls back to the
    // shipped default picture file, silently.
    void selectPictureWithDefault(const PictureOption& o, const char* defaultFile);
    void clearPicture(const PictureOption& o);

    std::array<QImage, 3> bak_;
    bool filling_ = false;  // showProject is writing the controls
};

}  // namespace qv::designer
