/*
 * Lets the user pick a known project, loads it through the host to show its author and
 * description, and on confirmation takes it off the list and removes the file. The Delete button
 * starts disabled, is enabled by a pick, and is disabled again by loadFromProject. Once the
 * question has been answered, yes or no, the project is reset, the list is asked for again and the
 * fields are emptied.
 */
#include "designer/DeletePrjPage.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <filesystem>

#include "designer/Named.h"
#include "designer/ProjectFields.h"

namespace qv::designer {

namespace fs = std::filesystem;

TDeletePrjPage::TDeletePrjPage(DesignerContext& ctx, TWizardHost& host)
    : TWizardPage(ctx, QStringLiteral("pgeDeletePrj")), host_(host) {
    buildFields();
    // activated is emitted only for the user's own choice, so refilling the list from code does
    // not load a project.
    connect(edtDelSSName, &QComboBox::activated, this, &TDeletePrjPage::edtDelSSNameSelect);
    connect(btnDeletePrj, &QPushButton::clicked, this, &TDeletePrjPage::btnDeletePrjClick);
}

void TDeletePrjPage::buildFields() {
    auto* outer = new QVBoxLayout(this);
    gpbDeletePrj = named(new QGroupBox(QStringLiteral("Please select an existing project you would like to delete. "),
                                       this),
                         "gpbDeletePrj");
    outer->addWidget(gpbDeletePrj);
    edtDelSSName = named(new QComboBox(gpbDeletePrj), "edtDelSSName");
    edtDelSSName->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    btnDeletePrj = named(new QPushButton(QStringLiteral("&Delete"), gpbDeletePrj), "btnDeletePrj");
    btnDeletePrj->setEnabled(false);
    const ProjectFieldsSpec spec{
        "Name of the existing screen saver :", "Company, author, or orgranization of the existing screen saver :",
        "A short description about the existing screen saver :", "edtDelSSAuthor", "edtDelSSDescription"};
    const auto f = addProjectFields(gpbDeletePrj, edtDelSSName, btnDeletePrj, spec, ctx_.doc.Config,
                                    [] { return false; });
    edtDelSSAuthor = f.author;
    edtDelSSDescription = f.description;
    // The fields only show what the chosen file holds, so the user cannot type into them.
    edtDelSSAuthor->setReadOnly(true);
    edtDelSSDescription->setReadOnly(true);
}

void TDeletePrjPage::loadFromProject() {
    // A new project has nothing chosen to delete.
    btnDeletePrj->setEnabled(false);
}

void TDeletePrjPage::knownProjectsListed(const std::vector<std::string>& names) {
    // A drop-down list: after filling it again, nothing is chosen.
    QSignalBlocker block(edtDelSSName);
    edtDelSSName->clear();
    for (const auto& n : names) edtDelSSName->addItem(QString::fromStdString(n));
    // Adding the first item to an empty combo box makes it current, so the index must be put back
    // to -1 after the loop, not before it.
    edtDelSSName->setCurrentIndex(-1);
}

void TDeletePrjPage::clearFields() {
    setTextQuietly(edtDelSSAuthor, QString());
    setTextQuietly(edtDelSSDescription, QString());
}

void TDeletePrjPage::edtDelSSNameSelect(int index) {
    // Index -1 gives an empty name, and the return below then leaves fields and button as they
    // were.
    const QString name = index >= 0 ? edtDelSSName->itemText(index) : QString();
    if (name.isEmpty()) return;
    const auto info = host_.loadProject(name.toStdString(), project::LoadTask::DeletePrj);
    setTextQuietly(edtDelSSAuthor, QString::fromStdString(info.Author));
    setTextQuietly(edtDelSSDescription, textFromRecord(info.AppDsp));
    // Stays after loadProject: loadFromProject on this page disables the button, so enabling it
    // earlier could be undone.
    btnDeletePrj->setEnabled(true);
}

void TDeletePrjPage::btnDeletePrjClick() {
    // The name is copied before anything can refill the combo box; with nothing chosen it is
    // empty.
    const std::string name = edtDelSSName->currentText().toStdString();
    if (name.empty()) {
        ctx_.prompt->message(MessageKind::Information, "Please select a project filename.");
        return;
    }
    if (ctx_.prompt->ask("Are you sure you want to delete the selected project file?", DefaultButton::No)) {
        // The list is put right first, so that a file that cannot be deleted
        // is not listed any more either.
        if (auto st = project::unlistProject(ctx_.paths.settingsFile, name); !st)
            ctx_.prompt->message(MessageKind::Error, st.error());
        std::error_code ec;
        // Does not throw: a file that is already gone or cannot be removed still lets the steps
        // below run.
        fs::remove(name, ec);
    }
    // Reached after a No as well. The list is asked for after unlistProject has run, so that it
    // can reflect the removal.
    host_.resetProject();
    host_.listProjects();
    clearFields();
}

}  // namespace qv::designer
