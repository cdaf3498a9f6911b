#pragma once
// What every page of the Designer's wizard shares: the open project, the
// prompt through which it talks to the user, and where the program's files
// live. The main window owns one DesignerContext and hands it to each page;
// pages write their values straight into the project's records and set
// Modified, as the rest of the Designer does.
#include <QWidget>

#include <filesystem>
#include <string>

#include "project/Project.h"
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
    std::string task;  // "CreatePrj", "ChangePrj", "DistributePrj", "DeletePrj" or empty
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

protected:
    DesignerContext& ctx_;
    void setModified() { ctx_.doc.Modified = true; }
};

}  // namespace qv::designer
