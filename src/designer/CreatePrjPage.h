#pragma once
// The create task's first page (pgeCreatePrj): the new project's file name,
// author and description. Nothing is written here; the first save writes
// the file.
#include "designer/WizardPage.h"

class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

namespace qv::designer {

class TCreatePrjPage : public TWizardPage {
    Q_OBJECT
public:
    explicit TCreatePrjPage(DesignerContext& ctx);
    void loadFromProject() override;
    void enterPage() override;

    // The save-as dialog; replacing an existing file is confirmed here once.
    void btnSaveProjectFileClick();

    QGroupBox* gpbCreatePrj = nullptr;
    QLineEdit* edtNewSSName = nullptr;
    QToolButton* btnSaveProjectFile = nullptr;
    QLineEdit* edtNewSSAuthor = nullptr;
    QPlainTextEdit* edtNewSSDescription = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildFields();
    void connectFields();
};

}  // namespace qv::designer
