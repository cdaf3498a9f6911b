/*
 * Gives each test its own main window, context and temporary folder. SetUp() points the context's
 * paths into that folder, except resDir, which is the source tree's res, and then builds the
 * window on the context. Tests act through main and read the results from ctx.doc, from prompt or
 * from the files on disk. A derived SetUp() has to call this one before it touches main.
 */
#pragma once
// A main window on Qt's offscreen platform, with its files in a fresh
// folder and a recording prompt in place of the message boxes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "../support/TempDir.h"
#include "designer/CreatePrjPage.h"
#include "designer/DeletePrjPage.h"
#include "designer/FinishPage.h"
#include "designer/MainFrm.h"
#include "designer/SelectPrjPage.h"
#include "project/Prompt.h"

namespace qv::designer::testing {

inline QApplication& app() {
    // QApplication keeps references to argc and argv, so they are static and live as long as it
    // does. The application is made on the first call and shared by later ones.
    static int argc = 1;
    static char name[] = "qv_tests_designer";
    static char* argv[] = {name, nullptr};
    static QApplication* a = new QApplication(argc, argv);
    return *a;
}

inline std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void writeFile(const std::filesystem::path& p, const std::string& text) {
    std::filesystem::create_directories(p.parent_path());
    // The temporary stream is closed at the end of this statement, so the text is on file when the
    // function returns.
    std::ofstream(p, std::ios::binary) << text;
}

class DesignerTest : public ::testing::Test {
protected:
    void SetUp() override {
        app();
        ctx.prompt = &prompt;
        ctx.paths.programDir = dir.path() / "program";
        ctx.paths.resDir = std::filesystem::path(QV_SOURCE_DIR) / "res";
        ctx.paths.settingsFile = dir.path() / "config" / "quorvel-designer.ini";
        ctx.paths.projectsDir = dir.path() / "Documents" / "My Screen Savers";
        std::filesystem::create_directories(ctx.paths.settingsFile.parent_path());
        main = std::make_unique<TMainFrm>(ctx);
    }
    void TearDown() override { main.reset(); }

    // The known projects as the settings file lists them.
    std::vector<std::string> listed() const {
        // A list that could not be read comes back empty, just like a list without entries.
        auto l = project::listProjects(ctx.paths.settingsFile);
        return l ? *l : std::vector<std::string>{};
    }
    std::string page() const { return main->currentPage().toStdString(); }
    void chooseOnSelectPage(const std::string& path) {
        auto* box = main->pgeSelectPrj->edtSelSSName;
        const int i = box->findText(QString::fromStdString(path));
        ASSERT_GE(i, 0) << path;
        main->pgeSelectPrj->edtSelSSNameSelect(i);
    }

    qv::test::TempDir dir;
    RecordingPrompt prompt;
    DesignerContext ctx;
    // Declared last and so destroyed first: the window works on ctx, which in turn points to
    // prompt.
    std::unique_ptr<TMainFrm> main;
};

}  // namespace qv::designer::testing
