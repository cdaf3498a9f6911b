#pragma once
// The wizard's project pages: create (pgeCreatePrj), select (pgeSelectPrj)
// and delete (pgeDeletePrj), and the finish page (pgeFinish). They work on
// the open project through the main window, which owns the wizard.
#include <QPointer>

#include "designer/WizardPage.h"

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace qv::designer {

class TMainFrm;
class TPreviewFrm;

// Multi-line texts are kept with CR LF line ends; editors use "\n".
QString textFromRecord(const std::string& s);
std::string textToRecord(const QString& s);

class TCreatePrjPage : public TWizardPage {
    Q_OBJECT
public:
    TCreatePrjPage(DesignerContext& ctx, TMainFrm& main);
    void loadFromProject() override;
    void enterPage() override;

    void btnSaveProjectFileClick();

    QGroupBox* gpbCreatePrj = nullptr;
    QLineEdit* edtNewSSName = nullptr;
    QToolButton* btnSaveProjectFile = nullptr;
    QLineEdit* edtNewSSAuthor = nullptr;
    QPlainTextEdit* edtNewSSDescription = nullptr;

    // Set when the save-as dialog's overwrite question was answered Yes; the
    // next successful Next clears it.
    bool overwriteConfirmed = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TMainFrm& main_;
};

class TSelectPrjPage : public TWizardPage {
    Q_OBJECT
public:
    TSelectPrjPage(DesignerContext& ctx, TMainFrm& main);

    // Empties the name, author and description fields.
    void clearFields();
    // Change task: editable fields; distribute task: read-only ones.
    void setTask(const std::string& task);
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
    TMainFrm& main_;
};

class TDeletePrjPage : public TWizardPage {
    Q_OBJECT
public:
    TDeletePrjPage(DesignerContext& ctx, TMainFrm& main);
    void loadFromProject() override;

    void clearFields();
    void edtDelSSNameSelect(int index);
    void btnDeletePrjClick();

    QGroupBox* gpbDeletePrj = nullptr;
    QComboBox* edtDelSSName = nullptr;
    QLineEdit* edtDelSSAuthor = nullptr;
    QPlainTextEdit* edtDelSSDescription = nullptr;
    QPushButton* btnDeletePrj = nullptr;

private:
    TMainFrm& main_;
};

class TFinishPage : public TWizardPage {
    Q_OBJECT
public:
    TFinishPage(DesignerContext& ctx, TMainFrm& main);

    void btnFinishClick();
    void btnPreviewClick();
    void btnOutputClick();

    QPushButton* btnFinish = nullptr;
    QPushButton* btnPreview = nullptr;
    QPushButton* btnOutput = nullptr;

    // The project preview while it runs; it frees itself when it closes.
    TPreviewFrm* preview() const;

private:
    TMainFrm& main_;
    QPointer<TPreviewFrm> preview_;
};

}  // namespace qv::designer
