#pragma once
// The wizard page "Output": builds the finished screen saver from the saved
// project (standard or self-installing, for Linux or Windows), shows the
// build's progress and summary, and installs the result as the user's
// screen saver or test-runs the self-installing program.
#include <QComboBox>
#include <filesystem>
#include <functional>

#include "designer/WizardPage.h"
#include "package/PackageBuilder.h"

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QToolButton;
class QVBoxLayout;

namespace qv::designer {

// The output name box: its drop-down is refilled each time it opens.
class TOutputNameBox : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    std::function<void()> onDropDown;
    void showPopup() override {
        if (onDropDown) onDropDown();
        QComboBox::showPopup();
    }
};

class TOutputPage : public TWizardPage {
    Q_OBJECT
public:
    explicit TOutputPage(DesignerContext& ctx, QWidget* parent = nullptr);

    // Entering the page: the output name from the project, the standard kind,
    // the status reset.
    void enterPage() override;

    void radCreateAsStandardClick();
    void radCreateAsSelfInstallationClick();
    void cbxOutputSSNameDropDown();
    void btnSaveOutputFileClick();
    void btnCreateClick();

    package::InstallKind kind() const;
    package::BuildTarget target() const;

    // Where a standard saver is installed as the default, and the daemon's
    // list; the user's own folders unless a test says otherwise.
    std::function<std::filesystem::path()> saverFolder;
    std::function<std::filesystem::path()> daemonSettingsFile;
    // Starts the self-installing program as its own process.
    std::function<bool(const std::filesystem::path&)> startProgram;

    TOutputNameBox* cbxOutputSSName = nullptr;
    QToolButton* btnSaveOutputFile = nullptr;
    QRadioButton* radCreateAsStandard = nullptr;
    QRadioButton* radCreateAsSelfInstallation = nullptr;
    QComboBox* cbxTargetPlatform = nullptr;
    QCheckBox* chkSetSSDefault = nullptr;
    QCheckBox* chkTestSelfInstallation = nullptr;
    QPushButton* btnCreate = nullptr;
    QProgressBar* prgAllFile = nullptr;
    QLabel* labAllFiles = nullptr;
    QLabel* labAddedFilesInfo = nullptr;
    QLabel* Label23 = nullptr;

private:
    void buildNameRow(QVBoxLayout* root);
    void buildKindRows(QVBoxLayout* root);
    void buildTargetRow(QVBoxLayout* root);
    void buildStatus(QVBoxLayout* root);
    // The output name from the project, the standard kind, the status reset.
    void showStart();
    void kindChanged();
    // The output path from the box with the kind's extension.
    std::filesystem::path outputPath() const;
    package::BuildResult runBuild(const package::BuildRequest& request);
    // After a successful build: install it or test-run it. False on failure.
    bool afterBuild(const package::BuildSummary& summary);
};

}  // namespace qv::designer
