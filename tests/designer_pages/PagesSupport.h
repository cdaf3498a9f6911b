#pragma once
// Shared by the page tests: one QApplication, waiting on the event loop, a
// scratch folder, a Designer context around it, and a prompt that scripts
// several-file choices.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "../support/TempDir.h"
#include "designer/WizardPage.h"
#include "engine/qt/QtDispatcher.h"
#include "project/ProjectFile.h"

namespace qvtest {

namespace fs = std::filesystem;

inline void ensureApp() {
    if (QCoreApplication::instance()) return;
    static int argc = 1;
    static char name[] = "qv_tests_designer_pages";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
    // Transition frames reach the GUI thread through its event loop, as in
    // the Designer.
    new qv::engine::QtDispatcher;
}

inline bool waitFor(const std::function<bool()>& pred, int ms) {
    QElapsedTimer t;
    t.start();
    while (!pred()) {
        if (t.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

inline void pressKey(QWidget* w, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}

inline std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void writeFile(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

class ScriptPrompt : public qv::RecordingPrompt {
public:
    std::deque<std::vector<std::string>> multiFiles;
    std::vector<std::string> chooseFiles(const qv::FileDialogRequest& r) override {
        fileRequests.push_back(r);
        if (multiFiles.empty()) return {};
        auto f = std::move(multiFiles.front());
        multiFiles.pop_front();
        return f;
    }
};

// A Designer context over a scratch folder: the program's res/ is the one the
// build made (the runtime program beside the command-line tool).
struct Designer {
    qv::test::TempDir scratch;
    ScriptPrompt prompt;
    qv::designer::DesignerContext ctx;
    Designer() {
        ensureApp();
        ctx.prompt = &prompt;
        ctx.paths.programDir = scratch.path();
        ctx.paths.resDir = fs::path(QV_BINARY_DIR) / "bin" / "res";
        ctx.paths.settingsFile = scratch / "designer.ini";
        ctx.paths.projectsDir = scratch.path();
        ctx.doc.reset(scratch.path().string() + "/");
        ctx.doc.Config.ProjectFile = (scratch / "p.qvp").string();
        ctx.doc.Modified = false;
    }
    qv::project::IniFile save() {
        qv::project::ProjectEnv env;
        env.programDir = scratch.path().string() + "/";
        env.settingsFile = ctx.paths.settingsFile;
        qv::RecordingPrompt quiet;
        auto saved = qv::project::saveProject(ctx.doc, ctx.doc.Config.ProjectFile, env, quiet);
        EXPECT_TRUE(saved.ok());
        return qv::project::IniFile::load(ctx.doc.Config.ProjectFile).value();
    }
};

}  // namespace qvtest
