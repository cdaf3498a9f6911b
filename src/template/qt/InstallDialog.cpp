/*
 * Asks the user to confirm the installation, then runs it with a progress bar. The install call
 * runs on the GUI thread inside the click handler, and its progress callback keeps the window
 * alive by processing events. Success accepts the dialog; failure shows a message and leaves it
 * open for another try. The prompt and the registry are held by reference and must outlive the
 * dialog.
 */
#include "template/qt/InstallDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <exception>

#include "project/Prompt.h"
#include "template/Installer.h"

namespace qv::tmpl::qt {

TInstallFrm::TInstallFrm(std::filesystem::path program, std::filesystem::path installDir, Prompt& prompt,
                         SaverRegistry& registry, QWidget* parent)
    : QDialog(parent),
      program_(std::move(program)),
      installDir_(std::move(installDir)),
      prompt_(prompt),
      registry_(registry) {
    setWindowTitle(QStringLiteral("Install Screen Saver"));
    auto* root = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    Image1 = new QLabel;
    Image1->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(32, 32));
    Image1->setFixedSize(32, 32);
    Label1 = new QLabel(QStringLiteral("Now, the screen saver will be install to your computer, continue?"));
    top->addWidget(Image1);
    top->addWidget(Label1, 1);
    root->addLayout(top);
    prgInstalling = new QProgressBar;
    prgInstalling->setTextVisible(false);
    root->addWidget(prgInstalling);
    chkSetSSDefault = new QCheckBox(QStringLiteral("Set as windows default screen saver."));
    chkSetSSDefault->setChecked(true);
    root->addWidget(chkSetSSDefault);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btnInstall = new QPushButton(QStringLiteral("&Install"));
    btnExit = new QPushButton(QStringLiteral("&Exit"));
    buttons->addWidget(btnInstall);
    buttons->addWidget(btnExit);
    root->addLayout(buttons);
    root->setSizeConstraint(QLayout::SetFixedSize);
    connect(btnInstall, &QPushButton::clicked, this, [this] { btnInstallClick(); });
    connect(btnExit, &QPushButton::clicked, this, [this] { btnExitClick(); });
}

void TInstallFrm::btnInstallClick() {
    // The progress callback processes events while install is still running, so an enabled button
    // could start a second installation inside the first.
    btnInstall->setEnabled(false);
    btnExit->setEnabled(false);
    bool ok = false;
    try {
        InstallRequest req;
        req.setDefault = chkSetSSDefault->isChecked();
        // The added 1 keeps the maximum above 0, since a range of 0 to 0 would turn the bar into a
        // busy indicator. A total of 5000 bytes gives a maximum of 5 and a last value of 4.
        req.progress = [this](std::uint64_t done, std::uint64_t total) {
            // The bar counts in kilobytes so that large files fit its range.
            prgInstalling->setMaximum(static_cast<int>(total / 1024 + 1));
            prgInstalling->setValue(static_cast<int>(done / 1024));
            QApplication::processEvents();
        };
        ok = install(program_, installDir_, req, prompt_, registry_);
    } catch (const std::exception&) {
        // An exception must not leave a slot called by Qt's event loop, so it takes the same path
        // as a false result.
        ok = false;
    }
    if (ok) {
        accept();
        return;
    }
    prompt_.message(MessageKind::Information, kInstallFailed);
    btnInstall->setEnabled(true);
    btnExit->setEnabled(true);
}

}  // namespace qv::tmpl::qt
