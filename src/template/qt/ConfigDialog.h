#pragma once
// TConfigFrm, the screen saver's settings dialog, and TReadmeFrm, the
// window that shows the author's readme text.
#include <QDialog>
#include <QMainWindow>
#include <filesystem>
#include <string>

#include "template/ConfigForm.h"

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QWidget;

namespace qv {
class Prompt;
}
namespace qv::tmpl {
class PackageAccess;
}

namespace qv::tmpl::qt {

class TReadmeFrm : public QMainWindow {
public:
    explicit TReadmeFrm(const QString& text, QWidget* parent = nullptr);
    QPlainTextEdit* memReadme = nullptr;
};

// The settings dialog's layout, captions and fonts, and nothing of where its
// values come from or go to: TConfigFrm fills it from the saver's package
// and stores the user's choices; the Designer's preview fills it from the
// open project and stores nothing. The click handlers are the filler's.
class TConfigFrmLayout : public QDialog {
public:
    explicit TConfigFrmLayout(QWidget* parent = nullptr);

    // Opens an address through the desktop, when it is a web or mail address.
    static void openAddress(const std::string& address);

    virtual void btnOKClick() = 0;
    virtual void btnCancelClick() { reject(); }
    virtual void btnReadmeClick() = 0;
    virtual void imgBannerClick() = 0;
    virtual void labWebsiteClick() = 0;

    // Controls, named as the form names them.
    QWidget* panBanner = nullptr;
    QLabel* imgBanner = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QCheckBox* chkMouseMove = nullptr;
    QCheckBox* chkMouseClick = nullptr;
    QCheckBox* chkAnyKey = nullptr;
    QCheckBox* chkEscKey = nullptr;
    QCheckBox* chkMuteSound = nullptr;
    QCheckBox* chkShowCursor = nullptr;
    QLabel* labAuthor = nullptr;
    QLabel* labWebsite = nullptr;
    QPlainTextEdit* memDescription = nullptr;
    QPushButton* btnReadme = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Stored texts end their lines with CR LF; the dialog's boxes take LF.
QString plainText(const std::string& text);

class TConfigFrm : public TConfigFrmLayout, public ConfigView {
public:
    TConfigFrm(PackageAccess& package, std::filesystem::path configFile, Prompt& prompt, QWidget* parent = nullptr);

    // FormShow: fills the dialog. False when the package INI cannot be read
    // (the message was shown and the dialog is closed).
    bool formShow();

    void btnOKClick() override;
    void btnReadmeClick() override;
    void imgBannerClick() override { openAddress(info().bannerUrl); }
    void labWebsiteClick() override { openAddress(info().yourUrl); }

    const ConfigInfo& info() const { return form_.info(); }

    // ConfigView
    void setChecked(ConfigCheck box, bool on) override;
    bool isChecked(ConfigCheck box) const override;
    void showBanner(const gfx::Bitmap* picture, const std::string& tips) override;
    void showAbout(const ConfigInfo& info) override;

private:
    QCheckBox* check(ConfigCheck box) const;

    ConfigForm form_;
};

}  // namespace qv::tmpl::qt
