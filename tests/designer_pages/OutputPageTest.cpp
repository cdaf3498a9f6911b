// The Output page: building a copy of the sample project from the Designer,
// its summary against the command-line builder, installing the result as the
// user's screen saver, the self-installing test run, and the ways a build
// stops.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <cstdlib>

#include "PagesSupport.h"
#include "designer/OutputPage.h"
#include "template/XScreensaverList.h"

namespace qv::designer {
namespace {

using namespace qvtest;

// Runs the command-line tool; its standard output.
std::string quorvel(const QStringList& args) {
    QProcess p;
    p.start(QString::fromLatin1(QV_BINARY_DIR) + "/bin/quorvel", args);
    EXPECT_TRUE(p.waitForFinished(60000));
    return p.readAllStandardOutput().toStdString();
}

// A copy of the sample project in the scratch folder, opened as the project.
struct SampleDesigner : Designer {
    fs::path project = scratch / "sample" / "sample.qvp";
    fs::path home = scratch / "home";
    SampleDesigner() {
        fs::copy(fs::path(QV_SOURCE_DIR) / "res/sample", scratch / "sample", fs::copy_options::recursive);
        ctx.doc.Config.ProjectFile = project.string();
        fs::create_directories(home);
        setenv("HOME", home.c_str(), 1);
        unsetenv("XDG_DATA_HOME");
    }
    // The programs the page starts, instead of starting them.
    std::vector<fs::path> started;
    const std::vector<fs::path>& recordStarts(TOutputPage& page) {
        page.startProgram = [this](const fs::path& p) {
            started.push_back(p);
            return true;
        };
        return started;
    }
};

TEST(OutputPage, EnteringAndKindSwitch) {
    SampleDesigner d;
    TOutputPage page(d.ctx);
    page.enterPage();
    EXPECT_EQ(page.cbxOutputSSName->currentText().toStdString(), (d.scratch / "sample" / "sample.scr").string());
    EXPECT_TRUE(page.radCreateAsStandard->isChecked());
    EXPECT_TRUE(page.chkSetSSDefault->isEnabled() && page.chkSetSSDefault->isChecked());
    EXPECT_TRUE(!page.chkTestSelfInstallation->isEnabled() && page.chkTestSelfInstallation->isChecked());
    EXPECT_EQ(page.labAllFiles->text(), "Ready...");

    page.radCreateAsSelfInstallation->click();
    EXPECT_TRUE(page.cbxOutputSSName->currentText().endsWith("sample.exe"));
    EXPECT_FALSE(page.chkSetSSDefault->isEnabled());
    EXPECT_TRUE(page.chkTestSelfInstallation->isEnabled());

    // The two suggestions: the user's saver folder and the project's folder.
    page.cbxOutputSSNameDropDown();
    ASSERT_EQ(page.cbxOutputSSName->count(), 2);
    EXPECT_EQ(page.cbxOutputSSName->itemText(0).toStdString(),
              (d.home / ".local/share/quorvel/savers/sample.exe").string());
    EXPECT_EQ(page.cbxOutputSSName->itemText(1).toStdString(), (d.scratch / "sample" / "sample.exe").string());
    EXPECT_TRUE(page.cbxOutputSSName->currentText().endsWith("sample.exe"));
}

TEST(OutputPage, BuildSummaryInstallAsDefaultAndTestRun) {
    SampleDesigner d;
    const std::string daemonFile =
        "timeout:\t0:10:00\nmode:\t\trandom\nselected:\t-1\n"
        "programs:\t\t\t\t\t\t\\\n  maze -root\t\t\t\t    \\n\\\n"
        "  xflame -root\t\t\t\t    \\n\n\n";
    writeFile(d.home / ".xscreensaver", daemonFile);
    TOutputPage page(d.ctx);
    page.enterPage();
    const auto& started = d.recordStarts(page);

    page.btnCreateClick();
    EXPECT_EQ(page.labAllFiles->text(), "Created...");
    EXPECT_TRUE(page.btnCreate->isEnabled());
    EXPECT_EQ(page.prgAllFile->value(), page.prgAllFile->maximum());
    EXPECT_EQ(d.prompt.texts(), std::vector<std::string>{"The screen saver was created successfully!"});
    const fs::path saver = d.scratch / "sample" / "sample.scr";

    // The same summary as the command-line builder, which prints the
    // success message first.
    const std::string cli = quorvel({"build", QString::fromStdString(d.project.string()), "-o",
                                     QString::fromStdString((d.scratch / "cli.scr").string())});
    EXPECT_EQ(cli,
              "The screen saver was created successfully!\n" + page.labAddedFilesInfo->text().toStdString() + "\n");
    // Byte for byte the saver the command line builds, which the runtime's
    // end-to-end tests play under Xvfb.
    EXPECT_EQ(readFile(saver), readFile(d.scratch / "cli.scr"));
    EXPECT_NE(quorvel({"info", QString::fromStdString(saver.string())}).find("InstallKind=0"), std::string::npos);

    // Installed as the default: a byte-identical copy, selected in the daemon's list.
    const fs::path installed = d.home / ".local/share/quorvel/savers/sample.scr";
    ASSERT_TRUE(fs::exists(installed));
    EXPECT_EQ(readFile(installed), readFile(saver));
    const std::string list = readFile(d.home / ".xscreensaver");
    // The new entry goes last, so the user's entries keep their indexes.
    EXPECT_EQ(tmpl::xscreensaverPrograms(list).back().find(*tmpl::xscreensaverCommand(installed)) !=
                  std::string::npos,
              true);
    EXPECT_NE(list.find("mode:\t\tone\n"), std::string::npos);
    EXPECT_NE(list.find("selected:\t2\n"), std::string::npos);
    EXPECT_TRUE(started.empty());

    // Again: both overwrite questions; No to the installed copy keeps it.
    writeFile(installed, "older");
    d.prompt.answers = {true, false};
    page.btnCreateClick();
    ASSERT_EQ(d.prompt.questions.size(), 2u);
    EXPECT_EQ(d.prompt.questions[0], "The destination has existed, overwrite it?");
    EXPECT_EQ(d.prompt.questions[1].rfind("When application try to set this screen saver as your ", 0), 0u);
    // Both replace a file: Enter keeps it.
    EXPECT_EQ(d.prompt.questionDefaults, std::vector<DefaultButton>(2, DefaultButton::No));
    EXPECT_EQ(readFile(installed), "older");
    EXPECT_EQ(page.labAllFiles->text(), "Created...");

    // Self-installing: the program is started, nothing installed.
    page.radCreateAsSelfInstallation->click();
    page.btnCreateClick();
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0], d.scratch / "sample" / "sample.exe");
    EXPECT_NE(quorvel({"info", QString::fromStdString(started[0].string())}).find("InstallKind=1"),
              std::string::npos);
    EXPECT_EQ(page.labAllFiles->text(), "Created...");
}

TEST(OutputPage, MissingTemplateRefusedOverwriteAndNoMedia) {
    SampleDesigner d;
    TOutputPage page(d.ctx);
    page.enterPage();
    const auto& started = d.recordStarts(page);
    const fs::path saver = d.scratch / "sample" / "sample.scr";

    // Windows template absent from this res folder: named in the message.
    const fs::path res = d.scratch / "res";
    fs::create_directories(res);
    d.ctx.paths.resDir = res;
    page.cbxTargetPlatform->setCurrentIndex(1);
    page.btnCreateClick();
    EXPECT_EQ(d.prompt.texts(), std::vector<std::string>{"The file ''TemplateWin.res'' had lost, please check it."});
    EXPECT_FALSE(fs::exists(saver));
    EXPECT_TRUE(page.btnCreate->isEnabled());
    EXPECT_EQ(page.labAllFiles->text(), "Ready...");

    // A refused overwrite keeps the file.
    d.ctx.paths.resDir = fs::path(QV_BINARY_DIR) / "bin" / "res";
    page.cbxTargetPlatform->setCurrentIndex(0);
    writeFile(saver, "mine");
    d.prompt.messages.clear();
    d.prompt.answers = {false};
    page.btnCreateClick();
    EXPECT_EQ(readFile(saver), "mine");
    EXPECT_TRUE(d.prompt.messages.empty());
    EXPECT_EQ(page.labAllFiles->text(), "Ready...");

    // A project without media: the bare runtime copy, reported as created,
    // neither installed nor run.
    writeFile(d.project, "[AppInfo]\r\nApp=Quorvel Builder\r\nVer=2.0\r\nPicCount=0\r\n");
    fs::remove(saver);
    page.btnCreateClick();
    EXPECT_EQ(readFile(saver), readFile(d.ctx.paths.resDir / "Template.res"));
    EXPECT_EQ(page.labAllFiles->text(), "Created...");
    EXPECT_EQ(d.prompt.texts().back(), "The screen saver was created successfully!");
    EXPECT_FALSE(fs::exists(d.home / ".local/share/quorvel/savers/sample.scr"));

    // A build that fails: the status says so, no message box.
    d.prompt.messages.clear();
    d.prompt.answers = {true};
    fs::remove(d.project);
    page.btnCreateClick();
    EXPECT_EQ(page.labAllFiles->text(), "Fail to create...");
    EXPECT_TRUE(d.prompt.messages.empty());
    EXPECT_TRUE(started.empty());
}

}  // namespace
}  // namespace qv::designer
