/*
 * Lets the user pick an existing project and shows its author and description. A choice from the
 * list and one from the open dialog both end in selectProject, which resets the project, loads the
 * file through the host and fills the fields from the result. Code fills the fields with signals
 * blocked, so showing a project does not write back into the shared document; the user's own edits
 * do reach it, through the handlers of addProjectFields.
 */
#include "designer/SelectPrjPage.h"

#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include "designer/Named.h"
#include "designer/ProjectFields.h"

namespace qv::designer {

TSelectPrjPage::TSelectPrjPage(DesignerContext& ctx, TWizardHost& host)
    : TWizardPage(ctx, QStringLiteral("pgeSelectPrj")), host_(host) {
    // The widgets must exist before connectFields wires them.
    buildFields();
    connectFields();
}

void TSelectPrjPage::buildFields() {
    auto* outer = new QVBoxLayout(this);
    gpbSelectPrj = named(new QGroupBox(this), "gpbSelectPrj");
    outer->addWidget(gpbSelectPrj);
    edtSelSSName = named(new QComboBox(gpbSelectPrj), "edtSelSSName");
    // Being editable gives the box its lineEdit(), which connectFields and eventFilter rely on;
    // without it that pointer is null.
    edtSelSSName->setEditable(true);
    edtSelSSName->setInsertPolicy(QComboBox::NoInsert);
    edtSelSSName->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    btnOpenProjectFile = named(new QToolButton(gpbSelectPrj), "btnOpenProjectFile");
    btnOpenProjectFile->setText(QStringLiteral("..."));
    btnOpenProjectFile->setToolTip(QStringLiteral("Open a project file"));
    const ProjectFieldsSpec spec{
        "Name of the existing screen saver :", "Company, author, or orgranization of the existing screen saver :",
        "A short description about the existing screen saver :", "edtSelSSAuthor", "edtSelSSDescription"};
    // Both fields count as usable while the name box has text. With an empty name, whatever is
    // typed in them is emptied again instead of reaching Config.
    const auto f = addProjectFields(gpbSelectPrj, edtSelSSName, btnOpenProjectFile, spec, ctx_.doc.Config,
                                    [this] { return !edtSelSSName->currentText().isEmpty(); });
    edtSelSSAuthor = f.author;
    edtSelSSDescription = f.description;
}

void TSelectPrjPage::connectFields() {
    // activated is sent for a user's choice and not for changes made in code, so setting the name
    // from code loads no project.
    connect(edtSelSSName, &QComboBox::activated, this, &TSelectPrjPage::edtSelSSNameSelect);
    connect(btnOpenProjectFile, &QToolButton::clicked, this, &TSelectPrjPage::btnOpenProjectFileClick);
    setTabOrder(edtSelSSName, edtSelSSAuthor);
    setTabOrder(edtSelSSAuthor, edtSelSSDescription);
    setTabOrder(edtSelSSDescription, btnOpenProjectFile);
    edtSelSSName->lineEdit()->installEventFilter(this);
    edtSelSSAuthor->installEventFilter(this);
    edtSelSSDescription->installEventFilter(this);
}

// Only the display is emptied: the signals are blocked, so Config keeps its author and
// description.
void TSelectPrjPage::clearFields() {
    QSignalBlocker block(edtSelSSName);
    edtSelSSName->setEditText(QString());
    setTextQuietly(edtSelSSAuthor, QString());
    setTextQuietly(edtSelSSDescription, QString());
}

QString TSelectPrjPage::chosenProject() const { return edtSelSSName->currentText(); }

void TSelectPrjPage::taskStarted(wizard::Task task) {
    // Other tasks leave the title and the read-only state as they were.
    if (task != wizard::Task::ChangePrj && task != wizard::Task::DistributePrj) return;
    const bool change = task == wizard::Task::ChangePrj;
    gpbSelectPrj->setTitle(change ? QStringLiteral("Please select an existing Screen Saver project you would like "
                                                   "to make changes to.")
                                  : QStringLiteral("Please select an existing Screen Saver project you would like "
                                                   "to Distribute."));
    // For DistributePrj, change is false and both fields become read-only. That stops typing only;
    // selectProject can still fill them.
    edtSelSSAuthor->setReadOnly(!change);
    edtSelSSDescription->setReadOnly(!change);
}

void TSelectPrjPage::knownProjectsListed(const std::vector<std::string>& names) {
    // The name typed or chosen stays while the list is filled again.
    const QString text = edtSelSSName->currentText();
    QSignalBlocker block(edtSelSSName);
    // clear() also empties the edit text, and the first name added becomes the current one, so the
    // kept text has to be put back last.
    edtSelSSName->clear();
    for (const auto& n : names) edtSelSSName->addItem(QString::fromStdString(n));
    edtSelSSName->setEditText(text);
}

bool TSelectPrjPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edtSelSSName->lineEdit()) {
        // The name comes from the list or the open dialog only: anything
        // typed is taken back.
        if (event->type() == QEvent::KeyRelease) {
            // Goes back to the project file held in the document, which is empty text when none is
            // set. Returning true ends the handling of this key release here.
            QSignalBlocker block(edtSelSSName);
            edtSelSSName->setEditText(QString::fromStdString(ctx_.doc.Config.ProjectFile));
            ctx_.prompt->message(MessageKind::Information, "Don't input it, please select or open a project file.");
            return true;
        }
    } else if (event->type() == QEvent::KeyPress) {
        // Typing changes the project only while it is being changed; the
        // distribute task shows the fields read-only.
        ctx_.doc.Modified = ctx_.task == wizard::Task::ChangePrj;
    }
    return TWizardPage::eventFilter(watched, event);
}

void TSelectPrjPage::selectProject(const std::string& path) {
    host_.resetProject();
    ctx_.doc.Config.ProjectFile = path;
    // With no current task the name looked up is empty. Whenever the lookup gives no result, the
    // project is loaded as for ChangePrj.
    const auto task = project::loadTaskFromName(ctx_.task ? wizard::taskName(*ctx_.task) : std::string_view())
                          .value_or(project::LoadTask::ChangePrj);
    const auto info = host_.loadProject(path, task);
    {
        QSignalBlocker block(edtSelSSName);
        edtSelSSName->setEditText(QString::fromStdString(path));
    }
    if (info.outcome == project::LoadOutcome::Loaded) {
        // When changing, the values come from the open document, so this must follow loadProject;
        // for another task they come from the info that the load returned.
        const bool change = task == project::LoadTask::ChangePrj;
        setTextQuietly(edtSelSSAuthor, QString::fromStdString(change ? ctx_.doc.Config.Author : info.Author));
        setTextQuietly(edtSelSSDescription, textFromRecord(change ? ctx_.doc.Config.AppDsp : info.AppDsp));
    } else {
        // After a failed load the path stays in the name box, but no author or description of an
        // earlier project remains beside it.
        setTextQuietly(edtSelSSAuthor, QString());
        setTextQuietly(edtSelSSDescription, QString());
    }
    ctx_.doc.Modified = false;
}

void TSelectPrjPage::edtSelSSNameSelect(int index) {
    // A negative index means no item; going on would load an empty path.
    if (index < 0) return;
    selectProject(edtSelSSName->itemText(index).toStdString());
}

void TSelectPrjPage::btnOpenProjectFileClick() {
    FileDialogRequest r;
    r.mode = FileDialogRequest::Mode::Open;
    r.title = "Open";
    r.folder = ctx_.paths.projectsDir.string();
    r.mustExist = true;
    r.filter = "All (*.qvp)|*.qvp|Quorvel builder project (*.qvp)|*.qvp|";
    r.filterIndex = 1;
    const auto chosen = ctx_.prompt->chooseFile(r);
    // A cancelled dialog returns before selectProject, so the open project is not reset.
    if (!chosen) return;
    selectProject(*chosen);
}

}  // namespace qv::designer
