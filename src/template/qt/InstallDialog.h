/*
 * Declares a dialog that holds two paths and two borrowed services until Install is clicked, and
 * reports the outcome as its QDialog result: accepted after a successful installation, rejected on
 * Exit.
 */
#pragma once
// TInstallFrm: the dialog a self-installing saver shows when it is started
// without arguments.
#include <QDialog>
#include <filesystem>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace qv {
class Prompt;
}
namespace qv::tmpl {
class SaverRegistry;
}

namespace qv::tmpl::qt {

class TInstallFrm : public QDialog {
public:
    TInstallFrm(std::filesystem::path program, std::filesystem::path installDir, Prompt& prompt,
                SaverRegistry& registry, QWidget* parent = nullptr);

    void btnInstallClick();
    void btnExitClick() { reject(); }

    QLabel* Label1 = nullptr;
    QLabel* Image1 = nullptr;
    QProgressBar* prgInstalling = nullptr;
    QCheckBox* chkSetSSDefault = nullptr;
    QPushButton* btnInstall = nullptr;
    QPushButton* btnExit = nullptr;

private:
    std::filesystem::path program_;
    std::filesystem::path installDir_;
    // Not owned: the creator keeps the prompt and the registry alive for as long as the dialog
    // exists.
    Prompt& prompt_;
    SaverRegistry& registry_;
};

}  // namespace qv::tmpl::qt
