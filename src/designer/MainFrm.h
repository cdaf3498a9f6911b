#pragma once
// TMainFrm: the Designer's main window. A fixed, borderless skin with the
// front cover's four tasks, the navigation buttons, and the wizard panel
// panMain holding the page control tabMain. The window owns the open
// project (through the DesignerContext it is given) and runs the wizard:
// tasks, Next and Previous, the save prompt, the front cover, help and exit.
// Which pages a task shows and where each move leads is WizardFlow's table;
// the window carries out what it decides.
#include <QPointer>
#include <QWidget>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "designer/WizardPage.h"
#include "project/ProjectFile.h"

class QFrame;
class QTabWidget;
class QToolButton;

namespace qv::designer {

class TExImage;
class TCreatePrjPage;
class TSelectPrjPage;
class TDeletePrjPage;
class TBackgroundPage;
class TPicturesPage;
class TFinishPage;
class THelpFrm;

class TMainFrm final : public QWidget, public TWizardHost {
    Q_OBJECT
public:
    explicit TMainFrm(DesignerContext& ctx, QWidget* parent = nullptr);
    ~TMainFrm() override;

    // The page in view: "pgeBegin" (front cover) or a page's objectName.
    const QString& currentPage() const { return currentPage_; }
    DesignerContext& context() { return ctx_; }

    // Tasks, as the front cover starts them.
    void icoCreatPrjClick();
    void icoChangePrjClick();
    void icoDistributePrjClick();
    void icoDeletePrjClick();
    void startTask(wizard::Task task);

    // Navigation buttons.
    void btnFirstClick();
    void btnPreviousClick();
    void btnNextClick() override;
    void btnHelpClick();
    void btnExitClick();

    // Project operations the pages share (TWizardHost).
    void resetProject() override;
    project::ProjectLoadInfo loadProject(const std::string& path, project::LoadTask task) override;
    // Fills the select and delete pages' choice lists from the known projects.
    void listProjects() override;
    bool saveProject() override;
    void stopAll() override;
    void distributeProject(const std::string& file) override;
    // Asks "The project has not been saved, save it?" when Modified; false
    // when the user chose to save and the save did not happen.
    bool savePrompt();
    void closeProject();
    // Moves to a page by name, leaving the current one.
    void goToPage(const QString& name);
    // Help at the topic of the current page.
    static QString helpTopic(const QString& page);
    THelpFrm* helpWindow() const;
    // Makes the wizard's pages, once; a task calls it before it shows one.
    // Until then the page members are null.
    void ensurePages();

    // Controls, named as the window names them.
    QWidget* imgBack = nullptr;
    TExImage* icoCreatPrj = nullptr;
    TExImage* icoChangePrj = nullptr;
    TExImage* icoDistributePrj = nullptr;
    TExImage* icoDeletePrj = nullptr;
    TExImage* imgCreatePrj = nullptr;
    TExImage* imgChangePrj = nullptr;
    TExImage* imgDistributePrj = nullptr;
    TExImage* imgDeletePrj = nullptr;
    QToolButton* btnFirst = nullptr;
    QToolButton* btnPrevious = nullptr;
    QToolButton* btnNext = nullptr;
    QToolButton* btnHelp = nullptr;
    QToolButton* btnExit = nullptr;
    TExImage* imgMinimized = nullptr;
    TExImage* imgWelcome = nullptr;
    QFrame* panMain = nullptr;
    QTabWidget* tabMain = nullptr;

    TCreatePrjPage* pgeCreatePrj = nullptr;
    TSelectPrjPage* pgeSelectPrj = nullptr;
    TDeletePrjPage* pgeDeletePrj = nullptr;
    TBackgroundPage* pgeBackground = nullptr;
    TPicturesPage* pgePictures = nullptr;
    TWizardPage* pgeSound = nullptr;
    TWizardPage* pgeSettings = nullptr;
    TFinishPage* pgeFinish = nullptr;
    TWizardPage* pgeOutput = nullptr;

protected:
    void closeEvent(QCloseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildSkin();
    void buildWizard();
    TWizardPage* page(const QString& name) const;
    void setTabShown(TWizardPage* page, bool shown);
    project::ProjectEnv projectEnv() const;
    // A new project's values on every page made so far.
    void showNewProject();
    // Next or Previous, as the wizard's table says for the page in view.
    void moveWizard(wizard::Direction direction);
    wizard::Facts moveFacts() const;

    DesignerContext& ctx_;
    QString currentPage_ = QStringLiteral("pgeBegin");
    std::vector<TWizardPage*> pages_;
    std::string rejectedPath_;  // a file that was refused at load
    QPointer<THelpFrm> help_;
    QPoint dragOffset_;
    bool dragging_ = false;
    bool switching_ = false;  // the wizard itself changes tabMain's page
};

}  // namespace qv::designer
