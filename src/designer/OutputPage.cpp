/*
 * Lets the user choose a name, kind and platform for a screen saver, builds it from the current
 * project, and then installs or starts the result if asked. The choices are read from the widgets
 * when needed: the name always passes through outputPathForKind with the chosen kind, so the two
 * stay in step. A click on Create fills a request, runs it on a worker thread while a local event
 * loop keeps the window alive, and turns the outcome into a status text. Prompts and progress from
 * the worker are passed back to the GUI thread, the first waiting for an answer, the second not.
 */
#include "designer/OutputPage.h"

#include <algorithm>

#include <QApplication>
#include <QCheckBox>
#include <QEventLoop>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>

#include "designer/DefaultPictures.h"
#include "designer/Named.h"
#include "qtcommon/UserFolders.h"
#include "template/Installer.h"
#include "template/XScreensaverList.h"

namespace qv::designer {

namespace fs = std::filesystem;

namespace {

constexpr const char* kReady = "Ready...";
constexpr const char* kCreating = "Creating...";
constexpr const char* kCreated = "Created...";
constexpr const char* kFailed = "Fail to create...";

// The build runs on a worker thread; its question and messages are shown on
// the GUI thread, which waits in an event loop meanwhile.
class GuiThreadPrompt : public Prompt {
public:
    // Neither pointer is owned. inner may be null; guiObject must live on the GUI thread, since
    // its thread is the one that runs the calls.
    GuiThreadPrompt(Prompt* inner, QObject* guiObject) : inner_(inner), gui_(guiObject) {}
    void message(MessageKind kind, const std::string& text) override {
        if (!inner_) return;
        // The worker sleeps until the GUI thread has run the lambda, so capturing the arguments by
        // reference is sound. Called on the GUI thread itself, this would wait for itself forever.
        QMetaObject::invokeMethod(
            gui_, [&] { inner_->message(kind, text); }, Qt::BlockingQueuedConnection);
    }
    bool ask(const std::string& question, DefaultButton byDefault) override {
        // With nobody to ask, the answer is no, whatever byDefault says.
        if (!inner_) return false;
        bool yes = false;
        QMetaObject::invokeMethod(
            gui_, [&] { yes = inner_->ask(question, byDefault); }, Qt::BlockingQueuedConnection);
        return yes;
    }

private:
    Prompt* inner_;
    QObject* gui_;
};

QString qpath(const fs::path& p) { return QString::fromStdString(p.string()); }

}  // namespace

TOutputPage::TOutputPage(DesignerContext& ctx, QWidget* parent)
    : TWizardPage(ctx, QStringLiteral("pgeOutput"), parent) {
    // These three are callables, so the folder and the settings file are looked up at each use and
    // not fixed when the page is made.
    saverFolder = [] { return qtcommon::saverInstallDir(); };
    daemonSettingsFile = [] { return qtcommon::xscreensaverSettingsFile(); };
    // Detached: the call returns once the program has started or failed to start, without waiting
    // for it to end, and the program may outlive the designer.
    startProgram = [](const fs::path& program) { return QProcess::startDetached(qpath(program), {}); };

    auto* root = new QVBoxLayout(this);
    buildNameRow(root);
    buildKindRows(root);
    buildTargetRow(root);
    buildStatus(root);
    // clicked comes from the user, not from setChecked, so code that changes the kind has to call
    // kindChanged itself, as showStart does.
    connect(radCreateAsStandard, &QRadioButton::clicked, this, [this] { radCreateAsStandardClick(); });
    connect(radCreateAsSelfInstallation, &QRadioButton::clicked, this,
            [this] { radCreateAsSelfInstallationClick(); });
    connect(btnSaveOutputFile, &QToolButton::clicked, this, [this] { btnSaveOutputFileClick(); });
    connect(btnCreate, &QPushButton::clicked, this, [this] { btnCreateClick(); });
    // Must follow the build functions, because it writes to widgets that they create.
    showStart();
}

void TOutputPage::buildNameRow(QVBoxLayout* root) {
    Label23 = named(new QLabel(QStringLiteral("Create the screen saver as...")), "Label23");
    root->addWidget(Label23);
    auto* nameRow = new QHBoxLayout;
    cbxOutputSSName = named(new TOutputNameBox, "cbxOutputSSName");
    cbxOutputSSName->setEditable(true);
    // Pressing Enter in the edit field does not add the typed name to the list, which
    // cbxOutputSSNameDropDown fills.
    cbxOutputSSName->setInsertPolicy(QComboBox::NoInsert);
    cbxOutputSSName->onDropDown = [this] { cbxOutputSSNameDropDown(); };
    btnSaveOutputFile = named(new QToolButton, "btnSaveOutputFile");
    btnSaveOutputFile->setText(QStringLiteral("..."));
    btnSaveOutputFile->setToolTip(QStringLiteral("Create the screen saver as ..."));
    nameRow->addWidget(cbxOutputSSName, 1);
    nameRow->addWidget(btnSaveOutputFile);
    root->addLayout(nameRow);
}

void TOutputPage::buildKindRows(QVBoxLayout* root) {
    auto* kinds = new QGridLayout;
    radCreateAsStandard = named(new QRadioButton(QStringLiteral("Standard (.scr)")), "radCreateAsStandard");
    radCreateAsSelfInstallation = named(new QRadioButton(QStringLiteral("Self Installation (.exe)")),
                                        "radCreateAsSelfInstallation");
    chkSetSSDefault = named(new QCheckBox(QStringLiteral("Set it as your default screen saver.")), "chkSetSSDefault");
    chkTestSelfInstallation = named(new QCheckBox(QStringLiteral("Test run. ")), "chkTestSelfInstallation");
    kinds->addWidget(radCreateAsStandard, 0, 0);
    kinds->addWidget(chkSetSSDefault, 0, 1);
    kinds->addWidget(radCreateAsSelfInstallation, 1, 0);
    kinds->addWidget(chkTestSelfInstallation, 1, 1);
    root->addLayout(kinds);
}

void TOutputPage::buildTargetRow(QVBoxLayout* root) {
    auto* targetRow = new QHBoxLayout;
    targetRow->addWidget(new QLabel(QStringLiteral("Build for:")));
    cbxTargetPlatform = named(new QComboBox, "cbxTargetPlatform");
    // The platform is kept as item data and target() reads it from there, so texts and order may
    // change freely. The first item added becomes the current one, which makes Linux the initial
    // choice.
    cbxTargetPlatform->addItem(QStringLiteral("Linux"), static_cast<int>(package::BuildTarget::Linux));
    cbxTargetPlatform->addItem(QStringLiteral("Windows"), static_cast<int>(package::BuildTarget::Windows));
    targetRow->addWidget(cbxTargetPlatform);
    targetRow->addStretch();
    root->addLayout(targetRow);
}

void TOutputPage::buildStatus(QVBoxLayout* root) {
    btnCreate = named(new QPushButton(QStringLiteral("&Create")), "btnCreate");
    auto* createRow = new QHBoxLayout;
    createRow->addStretch();
    createRow->addWidget(btnCreate);
    root->addLayout(createRow);
    prgAllFile = named(new QProgressBar, "prgAllFile");
    prgAllFile->setValue(0);
    root->addWidget(prgAllFile);
    labAllFiles = named(new QLabel(QString::fromLatin1(kReady)), "labAllFiles");
    root->addWidget(labAllFiles);
    auto* panel = new QFrame;
    panel->setFrameShape(QFrame::StyledPanel);
    auto* panelLayout = new QVBoxLayout(panel);
    labAddedFilesInfo = named(new QLabel, "labAddedFilesInfo");
    labAddedFilesInfo->setMinimumHeight(40);
    panelLayout->addWidget(labAddedFilesInfo);
    root->addWidget(panel);
    root->addStretch();
}

package::InstallKind TOutputPage::kind() const {
    return radCreateAsSelfInstallation->isChecked() ? package::InstallKind::SelfInstalling
                                                    : package::InstallKind::Standard;
}

package::BuildTarget TOutputPage::target() const {
    return static_cast<package::BuildTarget>(cbxTargetPlatform->currentData().toInt());
}

fs::path TOutputPage::outputPath() const {
    // Works on whatever text the box holds, typed names included, so callers get a path that fits
    // the kind even if the user entered another extension.
    return package::outputPathForKind(cbxOutputSSName->currentText().toStdString(), kind());
}

// Coming back to the page resets name, kind, check boxes and status, and drops a name typed
// earlier. The platform is not touched and keeps its last choice.
void TOutputPage::enterPage() { showStart(); }

void TOutputPage::showStart() {
    const std::string& project = ctx_.doc.Config.ProjectFile;
    // A project without a file has no path to derive a name from, so the box stays empty.
    cbxOutputSSName->setCurrentText(
        project.empty() ? QString() : qpath(package::outputPathForKind(project, package::InstallKind::Standard)));
    radCreateAsStandard->setChecked(true);
    chkSetSSDefault->setChecked(true);
    chkTestSelfInstallation->setChecked(true);
    // Needed after setChecked, which emits no clicked signal; it brings the enabled state of the
    // two check boxes in line with the kind.
    kindChanged();
    prgAllFile->setValue(0);
    labAllFiles->setText(QString::fromLatin1(kReady));
    labAddedFilesInfo->clear();
}

void TOutputPage::kindChanged() {
    const bool standard = kind() == package::InstallKind::Standard;
    // Each option belongs to one kind. The other is greyed but keeps its tick, so a disabled box
    // can still be checked and afterBuild has to test the kind as well.
    chkSetSSDefault->setEnabled(standard);
    chkTestSelfInstallation->setEnabled(!standard);
    // Rewrites the name for the new kind; an empty box is left empty.
    if (!cbxOutputSSName->currentText().isEmpty()) cbxOutputSSName->setCurrentText(qpath(outputPath()));
}

void TOutputPage::radCreateAsStandardClick() { kindChanged(); }
void TOutputPage::radCreateAsSelfInstallationClick() { kindChanged(); }

void TOutputPage::cbxOutputSSNameDropDown() {
    // The user's saver folder and the project's own folder, with the
    // project's name and the kind's extension.
    const fs::path name = package::outputPathForKind(fs::path(ctx_.doc.Config.ProjectFile).filename(), kind());
    // clear() and the first addItem both change the edit text, so what the user typed is saved
    // here and put back after the list is refilled.
    const QString current = cbxOutputSSName->currentText();
    cbxOutputSSName->clear();
    cbxOutputSSName->addItem(qpath(saverFolder() / name));
    cbxOutputSSName->addItem(qpath(fs::path(ctx_.doc.Config.ProjectFile).parent_path() / name));
    cbxOutputSSName->setCurrentText(current);
}

void TOutputPage::btnSaveOutputFileClick() {
    if (!ctx_.prompt) return;
    const fs::path project = ctx_.doc.Config.ProjectFile;
    const std::string ext = kind() == package::InstallKind::SelfInstalling ? ".exe" : ".scr";
    FileDialogRequest rq;
    rq.mode = FileDialogRequest::Mode::Save;
    rq.title = "Create the screen saver as ...";
    rq.folder = project.parent_path().string();
    rq.fileName = package::outputPathForKind(project, kind()).string();
    // For the standard kind this gives "All (*.scr)|*.scr|".
    rq.filter = "All (*" + ext + ")|*" + ext + "|";
    // If no file comes back, the name stays as it was.
    if (auto chosen = ctx_.prompt->chooseFile(rq)) cbxOutputSSName->setCurrentText(QString::fromStdString(*chosen));
}

package::BuildResult TOutputPage::runBuild(const package::BuildRequest& request) {
    // prompt, cb and result live on this stack frame and the worker uses them by reference, so the
    // function must not return before the thread has ended.
    GuiThreadPrompt prompt(ctx_.prompt, this);
    package::BuildCallbacks cb;
    cb.prompt = &prompt;
    cb.progress = [this](int maximum, int position) {
        // Queued, so the build does not wait for the bar to be drawn. The numbers are captured by
        // value because the worker has moved on by the time the lambda runs.
        QMetaObject::invokeMethod(
            this,
            [this, maximum, position] {
                // A maximum of 0 would turn the bar into a busy indicator, and a value above the
                // maximum would be ignored. So maximum 0 with position 3 shows 1 of 1, and maximum
                // 10 with position 12 shows 10 of 10.
                prgAllFile->setMaximum(std::max(1, maximum));
                prgAllFile->setValue(std::min(position, prgAllFile->maximum()));
            },
            Qt::QueuedConnection);
    };
    package::BuildResult result;
    // This loop runs the blocking calls of GuiThreadPrompt; a plain wait() in its place would
    // deadlock at the first question. finished is emitted on the worker thread and reaches the
    // loop as a queued event, so a build that ends before exec() still stops it.
    QEventLoop loop;
    QThread* worker = QThread::create([&] { result = package::buildScreenSaver(request, cb); });
    connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    loop.exec();
    // finished is emitted shortly before the thread really ends; a QThread must not be deleted
    // while it runs, and result may be read only after this.
    worker->wait();
    delete worker;
    QCoreApplication::processEvents();  // the last progress step
    return result;
}

void TOutputPage::btnCreateClick() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    labAllFiles->setText(QString::fromLatin1(kCreating));
    labAddedFilesInfo->clear();
    labAllFiles->repaint();
    labAddedFilesInfo->repaint();
    // Events are handled during the build, so an enabled button could start a second one inside
    // the first.
    btnCreate->setEnabled(false);
    QCoreApplication::processEvents();

    const fs::path output = outputPath();
    // Shows the path that is really written, which may differ from the typed one in its extension.
    cbxOutputSSName->setCurrentText(qpath(output));
    const DefaultPictures defaults = loadDefaultPictures(ctx_.paths.resDir);
    package::BuildRequest rq;
    rq.projectPath = ctx_.doc.Config.ProjectFile;
    rq.outputPath = output;
    rq.templatePath = package::templateFileFor(ctx_.paths.resDir, target());
    rq.kind = kind();
    rq.flashControlCandidates = {ctx_.paths.resDir / "swflash.res"};
    rq.defaultBanner = defaults.banner;
    rq.defaultPreview = defaults.preview;
    rq.defaultSplash = defaults.splash;
    const package::BuildResult result = runBuild(rq);
    // Restored before the messages below, so that they do not appear under the wait cursor.
    QApplication::restoreOverrideCursor();
    btnCreate->setEnabled(true);

    switch (result.failure) {
        case package::BuildFailure::Refused:
            // Nothing was built: the page is ready for another try.
            labAllFiles->setText(QString::fromLatin1(kReady));
            return;
        case package::BuildFailure::TemplateMissing:
            if (ctx_.prompt) ctx_.prompt->message(MessageKind::Error, result.error());
            labAllFiles->setText(QString::fromLatin1(kReady));
            return;
        case package::BuildFailure::Failed: labAllFiles->setText(QString::fromLatin1(kFailed)); return;
        case package::BuildFailure::None: break;
    }
    // Reached when failure is None; the other cases have returned.
    labAddedFilesInfo->setText(QString::fromStdString(result->text()));
    if (ctx_.prompt) ctx_.prompt->message(MessageKind::Information, package::kCreatedMessage);
    labAllFiles->setText(QString::fromLatin1(kCreated));
    // The saver has been built and announced by now; the failure text here means that installing
    // or starting it did not work.
    if (!afterBuild(result.summary)) labAllFiles->setText(QString::fromLatin1(kFailed));
}

bool TOutputPage::afterBuild(const package::BuildSummary& summary) {
    // A saver for another platform can be neither installed nor run here.
    if (!summary.packaged || target() != package::BuildTarget::Linux) return true;
    if (summary.kind == package::InstallKind::Standard && chkSetSSDefault->isChecked()) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        tmpl::XScreensaverRegistry registry(daemonSettingsFile());
        // installAsDefault takes the prompt by reference, so without one nothing is installed and
        // the step counts as failed.
        auto installed = ctx_.prompt
                             ? tmpl::installAsDefault(summary.outputPath, saverFolder(), *ctx_.prompt, registry)
                             : Result<bool>(Error{"no prompt"});
        QApplication::restoreOverrideCursor();
        return installed.ok();
    }
    if (summary.kind == package::InstallKind::SelfInstalling && chkTestSelfInstallation->isChecked())
        return startProgram(summary.outputPath);
    return true;
}

}  // namespace qv::designer
