#pragma once
// What every page of the Designer's wizard shares: the open project, the
// prompt through which it talks to the user, and where the program's files
// live. The main window owns one DesignerContext and hands it to each page;
// pages write their values straight into the project's records and set
// Modified, as the rest of the Designer does.
//
// The pages talk to the wizard that holds them through TWizardHost, and the
// wizard talks to its pages through TWizardPage's hooks: no page looks into
// another.
#include <QWidget>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "designer/WizardFlow.h"
#include "project/Project.h"
#include "project/ProjectFile.h"
#include "project/Prompt.h"

namespace qv::designer {

struct DesignerPaths {
    std::filesystem::path programDir;    // the folder of the Designer's program
    std::filesystem::path resDir;        // read-only data shipped beside it (res/)
    std::filesystem::path settingsFile;  // the known-projects INI file
    std::filesystem::path projectsDir;   // where new projects go by default
};

struct DesignerContext {
    project::TProjectDocument doc;
    qv::Prompt* prompt = nullptr;
    DesignerPaths paths;
    std::optional<wizard::Task> task;  // none until the first task starts
    // The file the create page's save-as dialog was told to replace; the
    // next Next that leaves the create page uses the confirmation up. It
    // serves that file only, not one typed over it afterwards.
    std::string overwriteConfirmedFile;
};

// What the pages ask of the wizard: the project operations that concern
// every page, and the moves a page's own buttons make.
class TWizardHost {
public:
    // A new project's values, shown on every page.
    virtual void resetProject() = 0;
    // Loads path for a task; the project keeps new-project values when the
    // file is rejected. Modified ends clear.
    virtual project::ProjectLoadInfo loadProject(const std::string& path, project::LoadTask task) = 0;
    // Hands the known projects to the pages that offer them.
    virtual void listProjects() = 0;
    // Saves to ProjectFile. False when the save failed or was declined.
    virtual bool saveProject() = 0;
    // Stops everything that plays or previews on any page.
    virtual void stopAll() = 0;
    // As the Next button.
    virtual void btnNextClick() = 0;
    // Goes from the finish page into the distribute task for the saved file.
    virtual void distributeProject(const std::string& file) = 0;

protected:
    ~TWizardHost() = default;
};

class TWizardPage : public QWidget {
    Q_OBJECT
public:
    // pageName is the page's objectName ("pgeSound", "pgeOutput", ...).
    TWizardPage(DesignerContext& ctx, const QString& pageName, QWidget* parent = nullptr)
        : QWidget(parent), ctx_(ctx) {
        setObjectName(pageName);
    }

    // The records were replaced as a whole (reset or load): show them.
    virtual void loadFromProject() {}
    // The wizard has made this page the current one.
    virtual void enterPage() {}
    // The wizard leaves the page (Next, Previous, front cover, exit): stop
    // whatever the page plays or previews.
    virtual void leavePage() {}
    // Next or Previous was pressed on this page: finish what would stand in
    // the way of a move, also when the move is then refused.
    virtual void beforeMove() {}
    // A task starts; every page hears it before the first one is entered.
    virtual void taskStarted(wizard::Task) {}
    // The known projects, for the pages that offer a choice of them.
    virtual void knownProjectsListed(const std::vector<std::string>&) {}

protected:
    DesignerContext& ctx_;
    void setModified() { ctx_.doc.Modified = true; }
};

}  // namespace qv::designer
