#pragma once
// TConfigFrm, the screen saver's settings dialog, and TReadmeFrm, the
// window that shows the author's readme text.
#include <QDialog>
#include <QMainWindow>
#include <filesystem>
#include <string>

#include "template/ConfigModel.h"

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

class TConfigFrm : public QDialog {
public:
    TConfigFrm(PackageAccess& package, std::filesystem::path configFile, Prompt& prompt,
               QWidget* parent = nullptr);

    // FormShow: fills the dialog. False when the package INI cannot be read
    // (the message was shown and the dialog is closed).
    bool formShow();
    // Opens an address through the desktop, when it is a web or mail address.
    static void openAddress(const std::string& address);

    void btnOKClick();
    void btnCancelClick() { reject(); }
    void btnReadmeClick();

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

    const ConfigInfo& info() const { return info_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PackageAccess& package_;
    std::filesystem::path configFile_;
    Prompt& prompt_;
    ConfigInfo info_;
    AppConfig app_;
};

}  // namespace qv::tmpl::qt
