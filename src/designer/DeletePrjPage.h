#pragma once
// The delete task's page (pgeDeletePrj): a known project chosen from the
// list, its author and description shown, and the file deleted on request.
// The project's media and sound files are not touched.
#include "designer/WizardPage.h"

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace qv::designer {

class TDeletePrjPage : public TWizardPage {
    Q_OBJECT
public:
    TDeletePrjPage(DesignerContext& ctx, TWizardHost& host);
    void loadFromProject() override;
    void knownProjectsListed(const std::vector<std::string>& names) override;

    void clearFields();
    void edtDelSSNameSelect(int index);
    void btnDeletePrjClick();

    QGroupBox* gpbDeletePrj = nullptr;
    QComboBox* edtDelSSName = nullptr;
    QLineEdit* edtDelSSAuthor = nullptr;
    QPlainTextEdit* edtDelSSDescription = nullptr;
    QPushButton* btnDeletePrj = nullptr;

private:
    void buildFields();

    TWizardHost& host_;
};

}  // namespace qv::designer
