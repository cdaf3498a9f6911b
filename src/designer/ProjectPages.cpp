/*
 * Builds the create, select, delete and finish pages of the wizard and turns their controls into
 * changes of the open project in ctx_.doc. Text typed into the fields reaches ctx_.doc.Config
 * through textChanged handlers, while texts loaded from a project are put in with signals blocked,
 * so that showing a project does not write it back. Loading, saving, listing and moving through
 * the wizard are asked of main_. A save clears the way for leaving the finish page, and its
 * Distribute button reuses the select page: it starts the new task first, since selectProject
 * picks its way of loading from ctx_.task.
 */
#include "designer/ProjectPages.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>
#include <filesystem>
#include <functional>

#include "designer/DefaultPictures.h"
#include "designer/DesignerPaths.h"
#include "designer/MainFrm.h"
#include "designer/PreviewFrm.h"
#include "template/RunTempDir.h"

namespace qv::designer {

namespace fs = std::filesystem;

namespace {

constexpr const char* kProjectFilter = "All (*.qvp)|*.qvp|";

// The text is read as UTF-8, and the parent given here owns the label.
QLabel* label(const char* text, QWidget* parent) { return new QLabel(QString::fromUtf8(text), parent); }

template <class W>
W* named(W* w, const char* name) {
    // The widget is handed back, so a control can be created, named and stored in one expression.
    // The name must be plain Latin-1.
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// The name, author and description rows every project page shows.
struct ProjectFields {
    QGridLayout* grid;
    QLineEdit* author;
    QPlainTextEdit* description;
};

// Declared ahead of their bodies because the handlers in addAuthorAndDescription call them.
void setTextQuietly(QLineEdit* e, const QString& text);
void setTextQuietly(QPlainTextEdit* e, const QString& text);

// The author and description fields follow the project's Author and AppDsp
// while a project name is given; without one they are emptied instead.
ProjectFields addAuthorAndDescription(QGroupBox* box, QGridLayout* grid, int row, const char* authorLabel,
                                      const char* descriptionLabel, const char* authorName,
                                      const char* descriptionName, project::TSSConfig& config,
                                      std::function<bool()> hasName) {
    // Takes four grid rows from row on, across both columns: with row 2 the author label and field
    // land in rows 2 and 3, the description label and editor in rows 4 and 5.
    grid->addWidget(label(authorLabel, box), row, 0, 1, 2);
    auto* author = named(new QLineEdit(box), authorName);
    grid->addWidget(author, row + 1, 0, 1, 2);
    grid->addWidget(label(descriptionLabel, box), row + 2, 0, 1, 2);
    auto* description = named(new QPlainTextEdit(box), descriptionName);
    grid->addWidget(description, row + 3, 0, 1, 2);
    // The handler keeps a reference to config, so the config must outlive box; hasName is copied
    // and asked again at every change, so it follows the name field as it stands at that moment.
    // With box as the context object the connection ends when box is destroyed.
    QObject::connect(author, &QLineEdit::textChanged, box, [author, &config, hasName](const QString& t) {
        // Emptying the field must be quiet: a plain setText would emit textChanged again and come
        // back into this handler. Author in the config is left as it was.
        if (!hasName())
            setTextQuietly(author, QString());
        else
            config.Author = t.toStdString();
    });
    // The same rule as for the author, but this signal carries no text, so the editor is asked for
    // it. Its "\n" line ends become CR LF on the way into AppDsp.
    QObject::connect(description, &QPlainTextEdit::textChanged, box, [description, &config, hasName] {
        if (!hasName())
            setTextQuietly(description, QString());
        else
            config.AppDsp = textToRecord(description->toPlainText());
    });
    // The caller stores the two field pointers in its own members; the widgets themselves belong
    // to box.
    return {grid, author, description};
}

// Changes the field without running its textChanged handlers. The blocker restores the former
// signal state when it goes out of scope.
void setTextQuietly(QLineEdit* e, const QString& text) {
    QSignalBlocker block(e);
    e->setText(text);
}

void setTextQuietly(QPlainTextEdit* e, const QString& text) {
    QSignalBlocker block(e);
    e->setPlainText(text);
}

}  // namespace

// Makes a stored text fit for an editor: "a\r\nb" becomes "a\nb". A "\r" with no "\n" after it
// stays in the text.
QString textFromRecord(const std::string& s) {
    QString t = QString::fromStdString(s);
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return t;
}

// The reverse of textFromRecord: "a\nb" becomes "a\r\nb". The input must have bare "\n" line ends,
// as toPlainText gives them; a text already holding "\r\n" would come out with "\r\r\n".
std::string textToRecord(const QString& s) {
    // replace works in place, so it is given a copy.
    QString t = s;
    t.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return t.toStdString();
}

// ---------------------------------------------------------------- create

TCreatePrjPage::TCreatePrjPage(DesignerContext& ctx, TMainFrm& main)
    : TWizardPage(ctx, QStringLiteral("pgeCreatePrj")), main_(main) {
    auto* outer = new QVBoxLayout(this);
    gpbCreatePrj = named(new QGroupBox(
        QStringLiteral("Please enter the following information used by the new project. "), this), "gpbCreatePrj");
    outer->addWidget(gpbCreatePrj);
    auto* grid = new QGridLayout(gpbCreatePrj);
    grid->addWidget(label("Name of the new screen saver :", gpbCreatePrj), 0, 0, 1, 2);
    edtNewSSName = named(new QLineEdit(gpbCreatePrj), "edtNewSSName");
    grid->addWidget(edtNewSSName, 1, 0);
    btnSaveProjectFile = named(new QToolButton(gpbCreatePrj), "btnSaveProjectFile");
    btnSaveProjectFile->setText(QStringLiteral("..."));
    btnSaveProjectFile->setToolTip(QStringLiteral("Save the new project as ..."));
    grid->addWidget(btnSaveProjectFile, 1, 1);
    // Rows 0 and 1 hold the name, so the shared rows begin at 2. The last argument reads the name
    // field live: while it is empty, author and description cannot be filled in.
    auto f = addAuthorAndDescription(gpbCreatePrj, grid, 2,
                                     "Company, author, or orgranization of the new screen saver :",
                                     "A short description about the new screen saver :", "edtNewSSAuthor",
                                     "edtNewSSDescription", ctx_.doc.Config,
                                     [this] { return !edtNewSSName->text().isEmpty(); });
    edtNewSSAuthor = f.author;
    edtNewSSDescription = f.description;

    // Every change of the name, typed or set by btnSaveProjectFileClick, goes straight to
    // ProjectFile. An emptied name gives an empty ProjectFile.
    connect(edtNewSSName, &QLineEdit::textChanged, this,
            [this](const QString& t) { ctx_.doc.Config.ProjectFile = t.toStdString(); });
    connect(btnSaveProjectFile, &QToolButton::clicked, this, &TCreatePrjPage::btnSaveProjectFileClick);
    // The filter watches these two fields so that key presses in them mark the project as
    // modified.
    edtNewSSAuthor->installEventFilter(this);
    edtNewSSDescription->installEventFilter(this);
    // The keyboard goes from field to field; the dialog button comes last.
    setTabOrder(edtNewSSName, edtNewSSAuthor);
    setTabOrder(edtNewSSAuthor, edtNewSSDescription);
    setTabOrder(edtNewSSDescription, btnSaveProjectFile);
}

// Shows the project's name, author and description. All three are set quietly because c refers to
// the live config: the handlers would write to it while it is being read, and with an empty
// ProjectFile they would empty the other two fields.
void TCreatePrjPage::loadFromProject() {
    const auto& c = ctx_.doc.Config;
    setTextQuietly(edtNewSSName, QString::fromStdString(c.ProjectFile));
    setTextQuietly(edtNewSSAuthor, QString::fromStdString(c.Author));
    setTextQuietly(edtNewSSDescription, textFromRecord(c.AppDsp));
}

void TCreatePrjPage::enterPage() { edtNewSSName->setFocus(); }

// A key press in the author or description field marks the project as modified. The event is then
// passed on, not taken, so the typing itself goes ahead.
bool TCreatePrjPage::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) setModified();
    return TWizardPage::eventFilter(watched, event);
}

// Lets the user choose the new project's file. Cancelling the dialog, or answering No to the
// overwrite question, leaves the name field and the project as they were.
void TCreatePrjPage::btnSaveProjectFileClick() {
    FileDialogRequest r;
    r.mode = FileDialogRequest::Mode::Save;
    r.title = "Save the new project as ...";
    // The path passed is that of a file inside projectsDir; "x" is just a name to complete it.
    // This comes before the dialog is given the folder to open in.
    ensureProjectsDirFor(ctx_.paths, ctx_.paths.projectsDir / "x");
    r.folder = ctx_.paths.projectsDir.string();
    r.fileName = "new project";
    r.filter = kProjectFilter;
    r.defaultExt = "qvp";
    const auto chosen = ctx_.prompt->chooseFile(r);
    if (!chosen) return;
    std::error_code ec;
    // With the error code a path that cannot be checked does not throw; it counts as not existing
    // and is accepted as a new name.
    if (fs::exists(*chosen, ec)) {
        if (!ctx_.prompt->ask("The file has existed, overwrite it?")) return;
        // Set with signals on, unlike in loadFromProject, because the textChanged handler is what
        // carries the chosen path into ProjectFile.
        edtNewSSName->setText(QString::fromStdString(*chosen));
        overwriteConfirmed = true;
        return;
    }
    edtNewSSName->setText(QString::fromStdString(*chosen));
}

// ---------------------------------------------------------------- select

TSelectPrjPage::TSelectPrjPage(DesignerContext& ctx, TMainFrm& main)
    : TWizardPage(ctx, QStringLiteral("pgeSelectPrj")), main_(main) {
    auto* outer = new QVBoxLayout(this);
    gpbSelectPrj = named(new QGroupBox(this), "gpbSelectPrj");
    outer->addWidget(gpbSelectPrj);
    auto* grid = new QGridLayout(gpbSelectPrj);
    grid->addWidget(label("Name of the existing screen saver :", gpbSelectPrj), 0, 0, 1, 2);
    edtSelSSName = named(new QComboBox(gpbSelectPrj), "edtSelSSName");
    // Needed for the event filter below as well: a combo box has a line edit only while it is
    // editable, and lineEdit() would otherwise be null.
    edtSelSSName->setEditable(true);
    // Keeps Enter from adding the edited text to the list, which is to hold listed projects.
    edtSelSSName->setInsertPolicy(QComboBox::NoInsert);
    edtSelSSName->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    grid->addWidget(edtSelSSName, 1, 0);
    btnOpenProjectFile = named(new QToolButton(gpbSelectPrj), "btnOpenProjectFile");
    btnOpenProjectFile->setText(QStringLiteral("..."));
    btnOpenProjectFile->setToolTip(QStringLiteral("Open a project file"));
    grid->addWidget(btnOpenProjectFile, 1, 1);
    // The name is read with currentText, which in an editable box is the text of the line edit and
    // not necessarily an item of the list.
    auto f = addAuthorAndDescription(gpbSelectPrj, grid, 2,
                                     "Company, author, or orgranization of the existing screen saver :",
                                     "A short description about the existing screen saver :", "edtSelSSAuthor",
                                     "edtSelSSDescription", ctx_.doc.Config,
                                     [this] { return !edtSelSSName->currentText().isEmpty(); });
    edtSelSSAuthor = f.author;
    edtSelSSDescription = f.description;

    // activated comes from a choice made by the user, so filling the list or setting the text from
    // code does not load a project.
    connect(edtSelSSName, &QComboBox::activated, this, &TSelectPrjPage::edtSelSSNameSelect);
    connect(btnOpenProjectFile, &QToolButton::clicked, this, &TSelectPrjPage::btnOpenProjectFileClick);
    setTabOrder(edtSelSSName, edtSelSSAuthor);
    setTabOrder(edtSelSSAuthor, edtSelSSDescription);
    setTabOrder(edtSelSSDescription, btnOpenProjectFile);
    // The name's inner line edit is watched, not the combo box, since that is where the keys
    // arrive. eventFilter treats it differently from the other two fields.
    edtSelSSName->lineEdit()->installEventFilter(this);
    edtSelSSAuthor->installEventFilter(this);
    edtSelSSDescription->installEventFilter(this);
}

// Empties the page without touching the project: signals are blocked, so Author and AppDsp keep
// their values. The entries of the list stay too; only the edit text goes.
void TSelectPrjPage::clearFields() {
    QSignalBlocker block(edtSelSSName);
    edtSelSSName->setEditText(QString());
    setTextQuietly(edtSelSSAuthor, QString());
    setTextQuietly(edtSelSSDescription, QString());
}

void TSelectPrjPage::setTask(const std::string& task) {
    // Any task other than "ChangePrj" gets the distribute title and read-only fields.
    const bool change = task == "ChangePrj";
    gpbSelectPrj->setTitle(change ? QStringLiteral("Please select an existing Screen Saver project you would like "
                                                   "to make changes to.")
                                  : QStringLiteral("Please select an existing Screen Saver project you would like "
                                                   "to Distribute."));
    edtSelSSAuthor->setReadOnly(!change);
    edtSelSSDescription->setReadOnly(!change);
}

bool TSelectPrjPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edtSelSSName->lineEdit()) {
        // The name comes from the list or the open dialog only: anything
        // typed is taken back.
        if (event->type() == QEvent::KeyRelease) {
            // The text goes back to ProjectFile, the last project selected. The press has already
            // put the character in by the time the key is released, so the whole text is replaced;
            // true then ends the handling of the release.
            QSignalBlocker block(edtSelSSName);
            edtSelSSName->setEditText(QString::fromStdString(ctx_.doc.Config.ProjectFile));
            ctx_.prompt->message(MessageKind::Information, "Don't input it, please select or open a project file.");
            return true;
        }
    } else if (event->type() == QEvent::KeyPress) {
        // Typing changes the project only while it is being changed; the
        // distribute task shows the fields read-only.
        ctx_.doc.Modified = ctx_.task == "ChangePrj";
    }
    return TWizardPage::eventFilter(watched, event);
}

// The one way a project enters this page, from the list, the open dialog or the finish page. The
// order matters: the old project is reset, the path is set, then the file is loaded. Since path is
// still read after the reset, callers pass a string of their own and not a reference to
// Config.ProjectFile.
void TSelectPrjPage::selectProject(const std::string& path) {
    main_.resetProject();
    ctx_.doc.Config.ProjectFile = path;
    // A task name that loadTaskFromName does not know is loaded as ChangePrj.
    const auto task = project::loadTaskFromName(ctx_.task).value_or(project::LoadTask::ChangePrj);
    const auto info = main_.loadProject(path, task);
    {
        // The path is shown whether or not the load succeeded, so the user sees which file was
        // meant.
        QSignalBlocker block(edtSelSSName);
        edtSelSSName->setEditText(QString::fromStdString(path));
    }
    // When changing a project the fields show the open document, the very values that later edits
    // replace. For other tasks they show what the load returned in info. After a failed load they
    // are emptied.
    if (info.outcome == project::LoadOutcome::Loaded) {
        const bool change = task == project::LoadTask::ChangePrj;
        setTextQuietly(edtSelSSAuthor, QString::fromStdString(change ? ctx_.doc.Config.Author : info.Author));
        setTextQuietly(edtSelSSDescription, textFromRecord(change ? ctx_.doc.Config.AppDsp : info.AppDsp));
    } else {
        setTextQuietly(edtSelSSAuthor, QString());
        setTextQuietly(edtSelSSDescription, QString());
    }
    // Comes last, so that nothing done while loading counts as a change by the user.
    ctx_.doc.Modified = false;
}

void TSelectPrjPage::edtSelSSNameSelect(int index) {
    // A negative index means that no item is chosen.
    if (index < 0) return;
    selectProject(edtSelSSName->itemText(index).toStdString());
}

// Opens a project from outside the list. A cancelled dialog returns before selectProject, so the
// current project is not reset.
void TSelectPrjPage::btnOpenProjectFileClick() {
    FileDialogRequest r;
    r.mode = FileDialogRequest::Mode::Open;
    r.title = "Open";
    r.folder = ctx_.paths.projectsDir.string();
    r.mustExist = true;
    r.filter = "All (*.qvp)|*.qvp|Quorvel builder project (*.qvp)|*.qvp|";
    r.filterIndex = 1;
    const auto chosen = ctx_.prompt->chooseFile(r);
    if (!chosen) return;
    selectProject(*chosen);
}

// ---------------------------------------------------------------- delete

TDeletePrjPage::TDeletePrjPage(DesignerContext& ctx, TMainFrm& main)
    : TWizardPage(ctx, QStringLiteral("pgeDeletePrj")), main_(main) {
    auto* outer = new QVBoxLayout(this);
    gpbDeletePrj = named(new QGroupBox(QStringLiteral("Please select an existing project you would like to delete. "),
                                       this),
                         "gpbDeletePrj");
    outer->addWidget(gpbDeletePrj);
    auto* grid = new QGridLayout(gpbDeletePrj);
    grid->addWidget(label("Name of the existing screen saver :", gpbDeletePrj), 0, 0, 1, 2);
    // Not made editable, so the name can only be one of the listed items.
    edtDelSSName = named(new QComboBox(gpbDeletePrj), "edtDelSSName");
    edtDelSSName->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    grid->addWidget(edtDelSSName, 1, 0);
    btnDeletePrj = named(new QPushButton(QStringLiteral("&Delete"), gpbDeletePrj), "btnDeletePrj");
    // Stays disabled until edtDelSSNameSelect has a project, and loadFromProject disables it
    // again.
    btnDeletePrj->setEnabled(false);
    grid->addWidget(btnDeletePrj, 1, 1);
    // The name test is always false here, so the handlers can never write to the config: a change
    // that does signal is emptied at once. The page therefore has to fill both fields with
    // setTextQuietly.
    auto f = addAuthorAndDescription(gpbDeletePrj, grid, 2,
                                     "Company, author, or orgranization of the existing screen saver :",
                                     "A short description about the existing screen saver :", "edtDelSSAuthor",
                                     "edtDelSSDescription", ctx_.doc.Config, [] { return false; });
    edtDelSSAuthor = f.author;
    edtDelSSDescription = f.description;
    edtDelSSAuthor->setReadOnly(true);
    edtDelSSDescription->setReadOnly(true);
    connect(edtDelSSName, &QComboBox::activated, this, &TDeletePrjPage::edtDelSSNameSelect);
    connect(btnDeletePrj, &QPushButton::clicked, this, &TDeletePrjPage::btnDeletePrjClick);
}

void TDeletePrjPage::loadFromProject() {
    // A new project has nothing chosen to delete.
    btnDeletePrj->setEnabled(false);
}

void TDeletePrjPage::clearFields() {
    setTextQuietly(edtDelSSAuthor, QString());
    setTextQuietly(edtDelSSDescription, QString());
}

// Shows the author and description of the chosen project before it is deleted. A negative index or
// an empty item changes nothing.
void TDeletePrjPage::edtDelSSNameSelect(int index) {
    const QString name = index >= 0 ? edtDelSSName->itemText(index) : QString();
    if (name.isEmpty()) return;
    // The outcome is not tested: the fields show whatever info holds and the button is enabled in
    // any case, so a project that does not load can still be deleted.
    const auto info = main_.loadProject(name.toStdString(), project::LoadTask::DeletePrj);
    setTextQuietly(edtDelSSAuthor, QString::fromStdString(info.Author));
    setTextQuietly(edtDelSSDescription, textFromRecord(info.AppDsp));
    btnDeletePrj->setEnabled(true);
}

void TDeletePrjPage::btnDeletePrjClick() {
    // Copied out before anything is reset, because listProjects comes later and the box may then
    // show another name.
    const std::string name = edtDelSSName->currentText().toStdString();
    if (name.empty()) {
        ctx_.prompt->message(MessageKind::Information, "Please select a project filename.");
        return;
    }
    if (ctx_.prompt->ask("Are you sure you want to delete the selected project file?")) {
        // The list is put right first, so that a file that cannot be deleted
        // is not listed any more either.
        if (auto st = project::unlistProject(ctx_.paths.settingsFile, name); !st)
            ctx_.prompt->message(MessageKind::Error, st.error());
        // With the error code a failed removal does not throw.
        std::error_code ec;
        fs::remove(name, ec);
    }
    // Runs after a No as well: the open project is reset, the list is read again and the fields
    // are emptied.
    main_.resetProject();
    main_.listProjects();
    clearFields();
}

// ---------------------------------------------------------------- finish

TFinishPage::TFinishPage(DesignerContext& ctx, TMainFrm& main)
    : TWizardPage(ctx, QStringLiteral("pgeFinish")), main_(main) {
    auto* v = new QVBoxLayout(this);
    auto* title = label("Congratulations!", this);
    QFont f = title->font();
    f.setBold(true);
    // pixelSize is -1 for a font set in points, and then 18 is used. Otherwise the title is half
    // as large again, rounded down: 12 gives 18 and 13 gives 19.
    f.setPixelSize(f.pixelSize() > 0 ? f.pixelSize() * 3 / 2 : 18);
    title->setFont(f);
    v->addWidget(title);
    v->addWidget(label("All of steps required to design your screen saver have been completed. ", this));
    // button is a reference to the page's member pointer, so one call both builds the row and
    // fills the member. That has to happen before the connects below use the buttons.
    auto row = [this, v](const char* text, QPushButton*& button, const char* caption, const char* name) {
        auto* h = new QHBoxLayout;
        button = named(new QPushButton(QString::fromUtf8(caption), this), name);
        button->setMinimumWidth(120);
        h->addWidget(button);
        h->addWidget(label(text, this), 1);
        v->addLayout(h);
    };
    row("Click \"Preview\" to preview the screen saver.", btnPreview, "&Preview >>", "btnPreview");
    row("Click \"Finish\" to save the project then return.", btnFinish, "&Finish >>", "btnFinish");
    row("Click \"Distribute\" to distribute the screen saver.", btnOutput, "&Distribute >>", "btnOutput");
    v->addStretch(1);
    connect(btnFinish, &QPushButton::clicked, this, &TFinishPage::btnFinishClick);
    connect(btnPreview, &QPushButton::clicked, this, &TFinishPage::btnPreviewClick);
    connect(btnOutput, &QPushButton::clicked, this, &TFinishPage::btnOutputClick);
}

void TFinishPage::btnFinishClick() {
    // An unmodified project is not saved. When saveProject returns false the page stays, so the
    // changes are not left behind.
    if (ctx_.doc.Modified && !main_.saveProject()) return;
    main_.btnNextClick();
}

void TFinishPage::btnPreviewClick() {
    // The full-screen run of the project starts from a quiet Designer: no
    // sound, no media playing in the previews.
    main_.stopAll();
    // Without media nothing is shown, and one preview at a time covers the
    // screen.
    if (ctx_.doc.Medias.empty() || preview_) return;
    // The settings go to a file of the runtime's kind, in a folder of this
    // user's alone: they may name private files.
    auto base = tmpl::runFolderBase();
    // A failed base is turned into the same Result type as a failed make, so that a single test
    // and message serve both.
    auto temp = base ? tmpl::RunTempDir::make(*base) : Result<tmpl::RunTempDir>(Error{base.error()});
    if (!temp) {
        ctx_.prompt->message(MessageKind::Error, "The preview cannot start: " + temp.error());
        return;
    }
    // The temporary folder is moved into the form, which holds it from here on. preview_ is a
    // QPointer and turns null when the form is destroyed; that is what lets a later click start
    // another preview.
    preview_ = new TPreviewFrm(ctx_.doc, std::move(*temp), loadDefaultPictures(ctx_.paths.resDir).splash,
                               *ctx_.prompt, window());
    preview_->formShow();
}

// Null before the first preview and again once the form is gone.
TPreviewFrm* TFinishPage::preview() const { return preview_.data(); }

// Goes from the finished project to distributing it, through the select page.
void TFinishPage::btnOutputClick() {
    // A copy, because selectProject still needs the path after it has reset the project.
    const std::string file = ctx_.doc.Config.ProjectFile;
    // Saved first, since selectProject reads the project back from its file. If the save fails,
    // the task does not change.
    if (ctx_.doc.Modified && !main_.saveProject()) return;
    main_.pgeSelectPrj->clearFields();
    main_.listProjects();
    // Must precede selectProject, which reads ctx_.task to choose how to load and which values to
    // show.
    main_.startTask("DistributePrj");
    main_.pgeSelectPrj->selectProject(file);
    ctx_.doc.Modified = false;
    main_.btnNextClick();
}

}  // namespace qv::designer
