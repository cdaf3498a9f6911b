#pragma once
// The select page (pgeSelectPrj) of the change and distribute tasks: a known
// project chosen from the list or a project file opened, with its author and
// description (editable while changing, read-only while distributing).
#include "designer/WizardPage.h"

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

namespace qv::designer {

class TSelectPrjPage : public TWizardPage {
    Q_OBJECT
public:
    TSelectPrjPage(DesignerContext& ctx, TWizardHost& host);

    // Change task: editable fields; distribute task: read-only ones.
    void taskStarted(wizard::Task task) override;
    void knownProjectsListed(const std::vector<std::string>& names) override;

    // Empties the name, author and description fields.
    void clearFields();
    // The project the page names; empty while none is chosen.
    QString chosenProject() const;
    // Loads path for the current task and shows what it read.
    void selectProject(const std::string& path);
    void edtSelSSNameSelect(int index);
    void btnOpenProjectFileClick();

    QGroupBox* gpbSelectPrj = nullptr;
    QComboBox* edtSelSSName = nullptr;
    QToolButton* btnOpenProjectFile = nullptr;
    QLineEdit* edtSelSSAuthor = nullptr;
    QPlainTextEdit* edtSelSSDescription = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildFields();
    void connectFields();

    TWizardHost& host_;
};

}  // namespace qv::designer
