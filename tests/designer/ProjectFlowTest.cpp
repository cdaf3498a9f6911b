/*
 * Walks whole wizard tasks, from the first page to saving, closing or output, and checks the
 * questions asked, the bytes written and the list of known projects. Answers are queued in
 * prompt.answers before the action that asks and are used in order. Pages share ctx.doc, so a
 * value set on one page or directly in the document is what a later save writes. Existing projects
 * have to be registered in the settings file before the Change task starts, as the select page
 * offers what is listed there.
 */
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "DesignerFixture.h"
#include "designer/BackgroundPage.h"
#include "designer/ColorPickers.h"
#include "project/IniFile.h"

namespace qv::designer::testing {
namespace {

namespace fs = std::filesystem;

TEST_F(DesignerTest, CreateTaskToExitWritesTheProjectOnceListed) {
    main->show();
    main->icoCreatPrjClick();
    // The new project's default file is in the user's projects folder.
    EXPECT_EQ(ctx.doc.Config.ProjectFile, (ctx.paths.projectsDir / "new project.qvp").string());
    const fs::path file = ctx.paths.projectsDir / "mine.qvp";
    main->pgeCreatePrj->edtNewSSName->setText(QString::fromStdString(file.string()));
    main->pgeCreatePrj->edtNewSSAuthor->setText(QStringLiteral("Ann Author"));
    main->pgeCreatePrj->edtNewSSDescription->setPlainText(QStringLiteral("first\nsecond"));
    ctx.doc.Modified = true;  // as the key presses would
    main->btnNextClick();
    ASSERT_EQ(page(), "pgeBackground");
    // A solid colour chosen but not applied: the colour is kept, the kind is not.
    main->pgeBackground->rbnSolidBG->click();
    main->pgeBackground->clSolidFCChoose(0x00123456);

    prompt.answers = {true};
    main->btnExitClick();
    EXPECT_EQ(prompt.questions, std::vector<std::string>{"The project has not been saved, save it?"});
    EXPECT_EQ(prompt.questionDefaults, std::vector<DefaultButton>{DefaultButton::Yes});  // Yes keeps the edits
    EXPECT_FALSE(main->isVisible());
    auto ini = project::IniFile::load(file);
    ASSERT_TRUE(ini);
    EXPECT_EQ(ini->readString("AppInfo", "App", ""), "Quorvel Builder");
    EXPECT_EQ(ini->readString("AppInfo", "Ver", ""), "2.0");
    EXPECT_EQ(ini->readString("AppInfo", "Author", ""), "Ann Author");
    EXPECT_EQ(ini->readInteger("AppInfo", "PicCount", -1), 0);
    // 1 is the gradient a new project starts with. The click on the solid kind was not applied, so
    // it does not reach the file, while the colour below does.
    EXPECT_EQ(ini->readInteger("Background", "BgStyle", -1), 1);
    // Colours are stored as eight hex digits without a prefix: 0x00123456 becomes 00123456.
    EXPECT_EQ(ini->readString("Background", "BgSolidColor", ""), "00123456");
    EXPECT_EQ(ini->readString("Background", "BgGradientFromColor", ""), "008B8B00");
    EXPECT_EQ(ini->readString("Background", "BgPatternString", ""), "User Define|0,0,0,1,1,1,1");
    // The description was typed with a bare \n. readFile() reads in binary mode, so this also
    // proves that the file has \r\n line ends.
    EXPECT_NE(readFile(file).find("[AppDsp]\r\nfirst\r\nsecond\r\n"), std::string::npos);
    EXPECT_EQ(listed(), std::vector<std::string>{file.string()});

    // Saving the same project again keeps one entry.
    ctx.doc.Modified = true;
    EXPECT_TRUE(main->saveProject());
    EXPECT_EQ(listed(), std::vector<std::string>{file.string()});
}

TEST_F(DesignerTest, ClosingWithUnsavedChangesAndNoWritesNothing) {
    main->show();
    main->icoCreatPrjClick();
    ctx.doc.Modified = true;
    prompt.answers = {false};
    main->close();
    EXPECT_FALSE(main->isVisible());
    // The path was not edited, so this is still the default file in the projects folder.
    EXPECT_FALSE(fs::exists(ctx.doc.Config.ProjectFile));
    EXPECT_TRUE(listed().empty());
}

TEST_F(DesignerTest, ChangeTaskWithoutEditsAsksNothingAndKeepsTheFile) {
    const fs::path sampleDir = dir.path() / "sample";
    // Works on a copy, so that a save by mistake would not alter the sample in the source tree.
    fs::copy(fs::path(QV_SOURCE_DIR) / "res" / "sample", sampleDir);
    const fs::path file = sampleDir / "sample.qvp";
    const std::string before = readFile(file);
    // Has to come before the Change task, because chooseOnSelectPage() fails if the path is not
    // among the entries.
    ASSERT_TRUE(project::registerProject(ctx.paths.settingsFile, file.string()));

    main->show();
    main->icoChangePrjClick();
    chooseOnSelectPage(file.string());
    EXPECT_EQ(main->pgeSelectPrj->edtSelSSAuthor->text(), QStringLiteral("Quorvel Samples"));
    EXPECT_EQ(ctx.doc.Medias.size(), 4u);
    // The background page shows what was loaded.
    EXPECT_TRUE(main->pgeBackground->rbnGradientBG->isChecked());
    EXPECT_TRUE(main->pgeBackground->rbnGradientBGEffect[1]->isChecked());
    // Five steps lead from the select page to Finish, and five back. The create task has the same
    // length: one step to the background page and four more to Finish.
    for (int i = 0; i < 5; ++i) main->btnNextClick();
    EXPECT_EQ(page(), "pgeFinish");
    for (int i = 0; i < 5; ++i) main->btnPreviousClick();
    EXPECT_EQ(page(), "pgeSelectPrj");
    main->btnFirstClick();
    main->close();
    EXPECT_TRUE(prompt.questions.empty());
    // front() is evaluated only if the check fails, which means that there is at least one message
    // to show.
    EXPECT_TRUE(prompt.messages.empty()) << prompt.texts().front();
    EXPECT_EQ(readFile(file), before);
}

TEST_F(DesignerTest, DistributeFromFinishSavesFirstAndGoesToOutput) {
    main->icoCreatPrjClick();
    const fs::path file = dir.path() / "dist.qvp";
    main->pgeCreatePrj->edtNewSSName->setText(QString::fromStdString(file.string()));
    main->btnNextClick();
    ctx.doc.addMedia("/pictures/a.jpg", project::defaultCaptionFont());
    for (int i = 0; i < 4; ++i) main->btnNextClick();
    ASSERT_EQ(page(), "pgeFinish");
    // Set last, so that the project counts as changed when Output is clicked. The save happens
    // without a question and clears the flag again.
    ctx.doc.Modified = true;
    main->pgeFinish->btnOutputClick();
    EXPECT_TRUE(fs::exists(file));
    EXPECT_TRUE(prompt.questions.empty());
    EXPECT_EQ(page(), "pgeOutput");
    EXPECT_EQ(ctx.task, wizard::Task::DistributePrj);
    EXPECT_EQ(main->pgeSelectPrj->edtSelSSName->currentText().toStdString(), file.string());
    EXPECT_TRUE(main->pgeSelectPrj->edtSelSSAuthor->isReadOnly());
    EXPECT_FALSE(ctx.doc.Modified);
}

TEST_F(DesignerTest, ARejectedFileIsNotSavedOverWithoutConsent) {
    const fs::path file = dir.path() / "other.qvp";
    // The version matches the one the Designer writes, so the program name is what gets the file
    // refused.
    const std::string foreign = "[AppInfo]\r\nApp=Another Program\r\nVer=2.0\r\n\r\n";
    writeFile(file, foreign);
    ASSERT_TRUE(project::registerProject(ctx.paths.settingsFile, file.string()));
    main->show();
    main->icoChangePrjClick();
    chooseOnSelectPage(file.string());
    EXPECT_EQ(prompt.texts(), std::vector<std::string>{"This file isn't a \"Quorvel Builder\" project file!"});
    // The refused path stays the project's file, so a later save aims at it. That is why closing
    // leads to a second question, about overwriting.
    EXPECT_EQ(ctx.doc.Config.ProjectFile, file.string());
    main->btnNextClick();
    ASSERT_EQ(page(), "pgeBackground");
    // Choosing a colour is an edit and makes closing ask about saving.
    main->pgeBackground->clSolidFCChoose(0x000000FF);

    // Save? Yes. Replace the refused file? No: nothing is written and the
    // window stays.
    prompt.answers = {true, false};
    main->close();
    EXPECT_EQ(prompt.questions, (std::vector<std::string>{"The project has not been saved, save it?",
                                                          "The destination has existed, overwrite it?"}));
    EXPECT_EQ(readFile(file), foreign);
    EXPECT_TRUE(main->isVisible());

    // Yes to both: the user chose to replace it.
    prompt.answers = {true, true};
    main->close();
    EXPECT_NE(readFile(file), foreign);
    EXPECT_FALSE(main->isVisible());
}

}  // namespace
}  // namespace qv::designer::testing
