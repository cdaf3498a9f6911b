/*
 * Builds the new project's form and ties it to ctx_.doc.Config. Each change of the name's text,
 * typed or set after the save-as dialog, goes straight into Config.ProjectFile, while
 * loadFromProject fills the fields the other way round. Key presses in the author and description
 * fields pass through eventFilter, which marks the project as modified.
 */
#include "designer/CreatePrjPage.h"

#include <QEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <filesystem>

#include "designer/DesignerPaths.h"
#include "designer/Named.h"
#include "designer/ProjectFields.h"

namespace qv::designer {

namespace fs = std::filesystem;

TCreatePrjPage::TCreatePrjPage(DesignerContext& ctx) : TWizardPage(ctx, QStringLiteral("pgeCreatePrj")) {
    buildFields();
    connectFields();
}

void TCreatePrjPage::buildFields() {
    auto* outer = new QVBoxLayout(this);
    gpbCreatePrj =
        named(new QGroupBox(QStringLiteral("Please enter the following information used by the new project. "), this),
              "gpbCreatePrj");
    outer->addWidget(gpbCreatePrj);
    edtNewSSName = named(new QLineEdit(gpbCreatePrj), "edtNewSSName");
    btnSaveProjectFile = named(new QToolButton(gpbCreatePrj), "btnSaveProjectFile");
    btnSaveProjectFile->setText(QStringLiteral("..."));
    btnSaveProjectFile->setToolTip(QStringLiteral("Save the new project as ..."));
    const ProjectFieldsSpec spec{
        "Name of the new screen saver :", "Company, author, or orgranization of the new screen saver :",
        "A short description about the new screen saver :", "edtNewSSAuthor", "edtNewSSDescription"};
    // The lambda reads the name box when it is called, not now, so its answer follows what the box
    // holds at that moment.
    const auto f = addProjectFields(gpbCreatePrj, edtNewSSName, btnSaveProjectFile, spec, ctx_.doc.Config,
                                    [this] { return !edtNewSSName->text().isEmpty(); });
    edtNewSSAuthor = f.author;
    edtNewSSDescription = f.description;
}

void TCreatePrjPage::connectFields() {
    // setText also emits textChanged, so btnSaveProjectFileClick need not store the path in the
    // config itself.
    connect(edtNewSSName, &QLineEdit::textChanged, this,
            [this](const QString& t) { ctx_.doc.Config.ProjectFile = t.toStdString(); });
    connect(btnSaveProjectFile, &QToolButton::clicked, this, &TCreatePrjPage::btnSaveProjectFileClick);
    // Only these two fields are watched by eventFilter; the name box reports through textChanged
    // instead.
    edtNewSSAuthor->installEventFilter(this);
    edtNewSSDescription->installEventFilter(this);
    // The keyboard goes from field to field; the dialog button comes last.
    setTabOrder(edtNewSSName, edtNewSSAuthor);
    setTabOrder(edtNewSSAuthor, edtNewSSDescription);
    setTabOrder(edtNewSSDescription, btnSaveProjectFile);
}

void TCreatePrjPage::loadFromProject() {
    const auto& c = ctx_.doc.Config;
    setTextQuietly(edtNewSSName, QString::fromStdString(c.ProjectFile));
    setTextQuietly(edtNewSSAuthor, QString::fromStdString(c.Author));
    setTextQuietly(edtNewSSDescription, textFromRecord(c.AppDsp));
}

void TCreatePrjPage::enterPage() { edtNewSSName->setFocus(); }

// Every key press counts, even an arrow key that changes no text. The event still goes on to the
// base class, so that the field can handle it.
bool TCreatePrjPage::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) setModified();
    return TWizardPage::eventFilter(watched, event);
}

void TCreatePrjPage::btnSaveProjectFileClick() {
    FileDialogRequest r;
    r.mode = FileDialogRequest::Mode::Save;
    r.title = "Save the new project as ...";
    // The "x" is only a placeholder and no such file is made: ensureProjectsDirFor looks at the
    // parent folder, and creates it when it is the projects folder. This comes before the dialog,
    // which starts in that folder.
    ensureProjectsDirFor(ctx_.paths, ctx_.paths.projectsDir / "x");
    r.folder = ctx_.paths.projectsDir.string();
    r.fileName = "new project";
    r.filter = "All (*.qvp)|*.qvp|";
    r.defaultExt = "qvp";
    const auto chosen = ctx_.prompt->chooseFile(r);
    if (!chosen) return;
    std::error_code ec;
    // The error_code form does not throw; a path that cannot be checked counts as not existing and
    // is taken without a question.
    if (fs::exists(*chosen, ec)) {
        if (!ctx_.prompt->ask("The file has existed, overwrite it?", DefaultButton::No)) return;
        edtNewSSName->setText(QString::fromStdString(*chosen));
        // Set only after a yes, and to the very path agreed to. Choosing a file that does not
        // exist yet leaves the earlier value alone.
        ctx_.overwriteConfirmedFile = *chosen;
        return;
    }
    edtNewSSName->setText(QString::fromStdString(*chosen));
}

}  // namespace qv::designer
