/*
 * Drives the designer's main window through its tasks by calling its click handlers directly, then
 * checks the page in view, the messages and questions raised and the files on disk. The fixture
 * supplies the window, the document context and a recording prompt that answers dialogs from
 * queues, so a reply has to be queued before the click that needs it. Longer walks are tables of
 * steps that run plays on one window, each step starting from the page where the last one ended.
 * Where the state between two clicks matters, the tests call the handlers one by one instead.
 */
#include <QImage>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTreeWidget>

#include "DesignerFixture.h"
#include "designer/BackgroundPage.h"
#include "designer/HelpFrm.h"
#include "designer/MediaPanel.h"
#include "designer/PicturesPage.h"
#include "engine/qt/TrPicWidget.h"
#include "project/IniFile.h"

namespace qv::designer::testing {
namespace {

namespace fs = std::filesystem;

// AddMedia is the one action that is no button: it changes the document behind the window, so the
// page in view stays as it was.
enum class Act { Next, Previous, First, AddMedia };

// One row of a walk: what is done and what must be seen right after it. Nothing is reset between
// rows, so moving or removing one changes the starting page of those that follow.
struct Step {
    Act act;
    const char* page;     // the page in view afterwards
    const char* message;  // the message shown, or nullptr for none
};

// Plays the steps in order and checks page, messages and main panel after each. Questions are not
// looked at here; a test that cares reads prompt.questions itself. The ASSERT below ends this
// function alone, so the calling test goes on after a walk that stopped early.
void run(TMainFrm& m, DesignerContext& ctx, RecordingPrompt& prompt, const std::vector<Step>& steps) {
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& s = steps[i];
        // Emptied before the action, so that a message from an earlier step or from the test's own
        // preparation is not counted for this one.
        prompt.messages.clear();
        switch (s.act) {
            case Act::Next: m.btnNextClick(); break;
            case Act::Previous: m.btnPreviousClick(); break;
            case Act::First: m.btnFirstClick(); break;
            // The test creates no such file. The step merely has to make the media list non-empty,
            // which is what Next on pgePictures asks for.
            case Act::AddMedia: ctx.doc.addMedia("/pictures/a.jpg", project::defaultCaptionFont()); break;
        }
        EXPECT_EQ(m.currentPage().toStdString(), s.page) << "step " << i;
        if (s.message) {
            // The count is asserted first because the next line reads element 0.
            ASSERT_EQ(prompt.texts().size(), 1u) << "step " << i;
            EXPECT_EQ(prompt.texts()[0], s.message) << "step " << i;
        } else {
            // The streamed text is evaluated only on failure, so front() is not called while the
            // list is empty.
            EXPECT_TRUE(prompt.messages.empty()) << "step " << i << ": " << prompt.texts().front();
        }
        // The main panel is hidden on pgeBegin and shown on the other pages. The std::string makes
        // this a comparison of text; two plain char pointers would be compared by address.
        EXPECT_EQ(m.panMain->isHidden(), std::string(s.page) == "pgeBegin") << "step " << i;
    }
}

TEST_F(DesignerTest, CreateTaskFollowsTheNextAndPreviousTable) {
    EXPECT_EQ(page(), "pgeBegin");
    EXPECT_TRUE(main->panMain->isHidden());
    // With no task chosen, Next and Previous have nowhere to go and leave pgeBegin in view.
    main->btnNextClick();
    main->btnPreviousClick();
    EXPECT_EQ(page(), "pgeBegin");

    main->icoCreatPrjClick();
    ASSERT_EQ(page(), "pgeCreatePrj");
    main->pgeCreatePrj->edtNewSSName->clear();
    prompt.defaultAnswer = false;  // no saving on the way
    run(*main, ctx, prompt,
        {
            {Act::Next, "pgeCreatePrj", "Please input project filename."},
        });
    // The path names a file that does not exist yet. An existing one would raise the overwrite
    // question, and the default answer of No set above would hold the walk on pgeCreatePrj.
    main->pgeCreatePrj->edtNewSSName->setText(QString::fromStdString((dir.path() / "a.qvp").string()));
    run(*main, ctx, prompt,
        {
            {Act::Next, "pgeBackground", nullptr},
            {Act::Previous, "pgeCreatePrj", nullptr},
            {Act::Next, "pgeBackground", nullptr},
            {Act::Next, "pgePictures", nullptr},
            {Act::Next, "pgePictures", "At least one media file need to be loaded to continue."},
            {Act::Previous, "pgeBackground", nullptr},
            {Act::Next, "pgePictures", nullptr},
            {Act::AddMedia, "pgePictures", nullptr},
            {Act::Next, "pgeSound", nullptr},
            {Act::Previous, "pgePictures", nullptr},
            {Act::Next, "pgeSound", nullptr},
            {Act::Next, "pgeSettings", nullptr},
            {Act::Previous, "pgeSound", nullptr},
            {Act::Next, "pgeSettings", nullptr},
            {Act::Next, "pgeFinish", nullptr},
            {Act::Previous, "pgeSettings", nullptr},
            {Act::Next, "pgeFinish", nullptr},
            {Act::Next, "pgeBegin", nullptr},
        });
    // Closing the project empties the media list.
    EXPECT_TRUE(ctx.doc.Medias.empty());
    // Go to front cover works from any page.
    main->icoCreatPrjClick();
    // The page reached by this Next is not checked: First has to lead to pgeBegin from wherever
    // the window now stands.
    main->btnNextClick();
    run(*main, ctx, prompt, {{Act::First, "pgeBegin", nullptr}});
}

TEST_F(DesignerTest, TasksShowTheirTabsAndStartOnTheirFirstPage) {
    // A task as data: the handler that starts it, its first page, and the tabs it shows from left
    // to right.
    struct Case {
        void (TMainFrm::*start)();
        const char* first;
        std::vector<const char*> tabs;
    };
    const Case cases[] = {
        {&TMainFrm::icoCreatPrjClick, "pgeCreatePrj",
         {"pgeCreatePrj", "pgeBackground", "pgePictures", "pgeSound", "pgeSettings", "pgeFinish"}},
        {&TMainFrm::icoChangePrjClick, "pgeSelectPrj",
         {"pgeSelectPrj", "pgeBackground", "pgePictures", "pgeSound", "pgeSettings", "pgeFinish"}},
        {&TMainFrm::icoDistributePrjClick, "pgeSelectPrj", {"pgeSelectPrj", "pgeOutput"}},
        {&TMainFrm::icoDeletePrjClick, "pgeDeletePrj", {"pgeDeletePrj"}},
    };
    for (const auto& c : cases) {
        (main.get()->*c.start)();
        EXPECT_EQ(page(), c.first);
        std::vector<std::string> shown;
        // Hidden tabs keep their place in the tab widget, so the loop asks about visibility by
        // index. The names are collected in tab order, which makes the comparison below check the
        // order as well as the set.
        for (int i = 0; i < main->tabMain->count(); ++i)
            if (main->tabMain->isTabVisible(i)) shown.push_back(main->tabMain->widget(i)->objectName().toStdString());
        EXPECT_EQ(shown, std::vector<std::string>(c.tabs.begin(), c.tabs.end())) << c.first;
        // Starting a task must not by itself mark the document as changed.
        EXPECT_FALSE(ctx.doc.Modified);
        // Goes back to pgeBegin, so that the next case starts its task from there on the same
        // window.
        main->btnFirstClick();
    }
}

TEST_F(DesignerTest, SelectAndDeletePagesGuardEmptyNames) {
    main->icoChangePrjClick();
    run(*main, ctx, prompt, {{Act::Next, "pgeSelectPrj", "Please select project filename."},
                             {Act::Previous, "pgeBegin", nullptr}});
    main->icoDistributePrjClick();
    run(*main, ctx, prompt, {{Act::Next, "pgeSelectPrj", "Please select project filename."}});
    main->icoDeletePrjClick();
    EXPECT_FALSE(main->pgeDeletePrj->btnDeletePrj->isEnabled());
    prompt.messages.clear();
    // Called directly although the button is disabled, so the handler's own guard against an empty
    // name is checked apart from the button's state.
    main->pgeDeletePrj->btnDeletePrjClick();
    EXPECT_EQ(prompt.texts(), std::vector<std::string>{"Please select a project filename."});
    run(*main, ctx, prompt, {{Act::Previous, "pgeBegin", nullptr}});
    main->icoDeletePrjClick();
    // pgeDeletePrj is the single page of its task, so Next ends the task just as Previous did
    // above.
    run(*main, ctx, prompt, {{Act::Next, "pgeBegin", nullptr}});
}

TEST_F(DesignerTest, AnExistingTargetIsConfirmedOnceInTheDialogOrAtNext) {
    const fs::path existing = dir.path() / "old.qvp";
    writeFile(existing, "old");

    // Confirmed in the save-as dialog: Next does not ask again.
    main->icoCreatPrjClick();
    // Both replies are queued before the click: the file the dialog hands back, then Yes to the
    // overwrite question that an existing file raises.
    prompt.files.push_back(existing.string());
    prompt.answers = {true};
    main->pgeCreatePrj->btnSaveProjectFileClick();
    ASSERT_EQ(prompt.fileRequests.size(), 1u);
    const auto& r = prompt.fileRequests[0];
    EXPECT_EQ(r.mode, FileDialogRequest::Mode::Save);
    EXPECT_EQ(r.title, "Save the new project as ...");
    EXPECT_EQ(r.fileName, "new project");
    EXPECT_EQ(r.defaultExt, "qvp");
    EXPECT_EQ(r.folder, ctx.paths.projectsDir.string());
    EXPECT_TRUE(fs::is_directory(ctx.paths.projectsDir));
    EXPECT_EQ(prompt.questions, std::vector<std::string>{"The file has existed, overwrite it?"});
    EXPECT_EQ(ctx.doc.Config.ProjectFile, existing.string());
    main->btnNextClick();
    EXPECT_EQ(page(), "pgeBackground");
    // Still the one question from the dialog, so this Next added none.
    EXPECT_EQ(prompt.questions.size(), 1u);
    // The confirmation served once: coming back and going on asks.
    main->btnPreviousClick();
    prompt.answers = {false};
    main->btnNextClick();
    EXPECT_EQ(page(), "pgeCreatePrj");
    // The wording tells who asked: "The file has existed" comes from the save-as button, "The
    // destination has existed" from Next.
    EXPECT_EQ(prompt.questions.back(), "The destination has existed, overwrite it?");

    // Declined in the dialog: the name stays as it was.
    prompt.questions.clear();
    // A name different from the one the dialog returns, so that a declined choice written into the
    // box anyway would show.
    main->pgeCreatePrj->edtNewSSName->setText(QStringLiteral("/elsewhere/x.qvp"));
    prompt.files.push_back(existing.string());
    prompt.answers = {false};
    main->pgeCreatePrj->btnSaveProjectFileClick();
    EXPECT_EQ(main->pgeCreatePrj->edtNewSSName->text(), QStringLiteral("/elsewhere/x.qvp"));

    // Typed by hand: Next asks, Yes goes on.
    main->pgeCreatePrj->edtNewSSName->setText(QString::fromStdString(existing.string()));
    prompt.questions.clear();
    prompt.answers = {true};
    main->btnNextClick();
    EXPECT_EQ(prompt.questions, std::vector<std::string>{"The destination has existed, overwrite it?"});
    EXPECT_EQ(page(), "pgeBackground");
    EXPECT_EQ(readFile(existing), "old");  // nothing is written before a save
}

TEST_F(DesignerTest, TypingIntoTheProjectChoiceIsRefused) {
    main->icoChangePrjClick();
    QLineEdit* edit = main->pgeSelectPrj->edtSelSSName->lineEdit();
    // setText produces no key events, so the box can hold foreign text until the key release sent
    // below makes the page react. The page then puts back the project file of the document,
    // whatever was typed.
    edit->setText(QStringLiteral("/typed/by/hand.qvp"));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_D, Qt::NoModifier, QStringLiteral("d"));
    QApplication::sendEvent(edit, &release);
    EXPECT_EQ(edit->text().toStdString(), ctx.doc.Config.ProjectFile);
    EXPECT_EQ(prompt.texts(), std::vector<std::string>{"Don't input it, please select or open a project file."});
}

TEST_F(DesignerTest, TabClicksAreRefused) {
    main->icoChangePrjClick();
    QTabBar* bar = main->tabMain->tabBar();
    const int background = main->tabMain->indexOf(main->pgeBackground);
    // Two ways to change a tab are tried, a click on the tab bar and a call that sets the index.
    // Neither may move the wizard, whose pages change through the buttons and their checks.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(background).center());
    main->tabMain->setCurrentIndex(background);
    EXPECT_EQ(page(), "pgeSelectPrj");
    // The window's own idea of the page and the tab widget's current page are compared separately,
    // because a refused change must leave the two in agreement.
    EXPECT_EQ(main->tabMain->currentWidget()->objectName(), QStringLiteral("pgeSelectPrj"));
}

TEST_F(DesignerTest, HelpOpensTheTopicOfThePage) {
    // The last pair is a page name the table of topics does not know; it falls back to the general
    // topic instead of giving an empty one.
    const std::pair<const char*, const char*> topics[] = {
        {"pgeBegin", "TheMainWindow"}, {"pgeCreatePrj", "Step1"},  {"pgeSelectPrj", "Step7"},
        {"pgeDeletePrj", "Step12"},    {"pgeBackground", "Step2"}, {"pgePictures", "ToolsBar"},
        {"pgeSound", "Step4"},         {"pgeSettings", "Step5"},   {"pgeFinish", "Step6"},
        {"pgeOutput", "Step10"},       {"pgeElsewhere", "Overview"},
    };
    for (const auto& [pageName, topic] : topics) {
        EXPECT_EQ(TMainFrm::helpTopic(QString::fromLatin1(pageName)), QString::fromLatin1(topic));
        // Every topic has a page of its own in the help set.
        EXPECT_TRUE(fs::exists(ctx.paths.resDir / "help" / (std::string(topic) + ".html"))) << topic;
    }
    // No project name is typed here, yet Next must reach pgeBackground for Step2 to be the topic.
    // The create page therefore has to offer a name of its own.
    main->icoCreatPrjClick();
    main->btnNextClick();
    main->btnHelpClick();
    ASSERT_NE(main->helpWindow(), nullptr);
    EXPECT_EQ(main->helpWindow()->topic(), QStringLiteral("Step2"));
    EXPECT_FALSE(main->helpWindow()->memHelp->toPlainText().isEmpty());
}

TEST_F(DesignerTest, DeleteTaskRemovesTheFileAndCompactsTheList) {
    // A real file that the project refers to, so that the end of the test can show that deleting a
    // project leaves its media alone.
    const fs::path media = dir.path() / "media" / "a.jpg";
    writeFile(media, "picture");
    const fs::path keep = dir.path() / "keep.qvp";
    const fs::path gone = dir.path() / "gone.qvp";
    for (const auto& p : {keep, gone})
        writeFile(p, "[AppInfo]\r\nApp=Quorvel Builder\r\nVer=2.0\r\nAuthor=Someone\r\nPicCount=1\r\n\r\n"
                     "[AppDsp]\r\nLine one\r\n\r\n[Pic1]\r\nPicFileName=" + media.string() + "\r\n\r\n");
    // A list with a gap.
    writeFile(ctx.paths.settingsFile, "[Projects]\r\nPrjCount=3\r\nProject1=" + keep.string() +
                                          "\r\nProject3=" + gone.string() + "\r\n\r\n");
    main->icoDeletePrjClick();
    auto* box = main->pgeDeletePrj->edtDelSSName;
    // The list claims three projects but has no Project2. The box shows the two entries that
    // exist, so the gap produces no empty row.
    ASSERT_EQ(box->count(), 2);
    // The handler is called with the row itself. It reads the chosen project file, whose Author
    // line fills the author box, and enables the delete button.
    main->pgeDeletePrj->edtDelSSNameSelect(box->findText(QString::fromStdString(gone.string())));
    EXPECT_EQ(main->pgeDeletePrj->edtDelSSAuthor->text(), QStringLiteral("Someone"));
    EXPECT_TRUE(main->pgeDeletePrj->btnDeletePrj->isEnabled());

    // No: nothing goes.
    prompt.answers = {false};
    main->pgeDeletePrj->btnDeletePrjClick();
    EXPECT_TRUE(fs::exists(gone));
    EXPECT_EQ(listed().size(), 2u);

    // The doomed file is put into the box again before the second attempt, which is answered with
    // Yes.
    box->setCurrentIndex(box->findText(QString::fromStdString(gone.string())));
    prompt.answers = {true};
    main->pgeDeletePrj->btnDeletePrjClick();
    EXPECT_EQ(prompt.questions.back(), "Are you sure you want to delete the selected project file?");
    EXPECT_FALSE(fs::exists(gone));
    EXPECT_TRUE(fs::exists(keep));
    EXPECT_TRUE(fs::exists(media));
    EXPECT_EQ(listed(), std::vector<std::string>{keep.string()});
    // Read again from disk, so the check covers what was written: keep.qvp has moved up and the
    // count has dropped from 3 to 1.
    auto ini = project::IniFile::load(ctx.paths.settingsFile);
    ASSERT_TRUE(ini);
    EXPECT_EQ(ini->readInteger("Projects", "PrjCount", -1), 1);
    EXPECT_EQ(box->count(), 1);
    EXPECT_FALSE(main->pgeDeletePrj->btnDeletePrj->isEnabled());
    EXPECT_TRUE(main->pgeDeletePrj->edtDelSSAuthor->text().isEmpty());
    EXPECT_EQ(page(), "pgeDeletePrj");
}

TEST_F(DesignerTest, LeavingTheMediasPageInRunModeReturnsToEditModeFirst) {
    const fs::path picture = dir.path() / "a.png";
    // A real picture is needed here, since run mode loads and shows it; the made-up path of the
    // walks above would not do.
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(QString::fromStdString(picture.string())));
    struct Case {
        void (TMainFrm::*act)();
        bool deleteAll;  // with the Delete key, which works in run mode
        const char* page;
        const char* message;
    };
    const Case cases[] = {
        {&TMainFrm::btnNextClick, false, "pgeSound", nullptr},
        {&TMainFrm::btnPreviousClick, false, "pgeBackground", nullptr},
        {&TMainFrm::btnNextClick, true, "pgePictures", "At least one media file need to be loaded to continue."},
    };
    prompt.defaultAnswer = false;
    // Each case starts a new create task on the same window, from whatever page the previous case
    // ended on.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        main->icoCreatPrjClick();
        main->pgeCreatePrj->edtNewSSName->setText(QString::fromStdString((dir.path() / "a.qvp").string()));
        main->btnNextClick();
        ctx.doc.addMedia(picture.string(), project::defaultCaptionFont());
        ctx.doc.Medias.back().Data->ShowInStyle = 1;  // a transition with steps
        main->btnNextClick();
        ASSERT_EQ(page(), "pgePictures");
        TMediaPanel& m = *main->pgePictures->medias;
        m.lstPicture->topLevelItem(0)->setSelected(true);
        m.btnRunOrEditPicClick();
        ASSERT_TRUE(m.RunMode);
        // The transition must still be running at this point. Leaving the page has to stop it as
        // well as end run mode, and a finished transition would prove nothing.
        ASSERT_TRUE(m.preview().Showing());
        // With the list empty, Next is refused. The checks below then show that run mode ends even
        // when the page does not change.
        if (c.deleteAll) QTest::keyClick(m.lstPicture, Qt::Key_Delete);
        prompt.messages.clear();
        (main.get()->*c.act)();
        EXPECT_FALSE(m.RunMode);
        EXPECT_FALSE(m.preview().Showing());
        EXPECT_FALSE(m.tabPicProperty->isHidden());
        EXPECT_EQ(m.lstPicture->selectionMode(), QAbstractItemView::ExtendedSelection);
        EXPECT_TRUE(m.preview().MediaEditMode());
        EXPECT_EQ(page(), c.page);
        if (c.message)
            EXPECT_EQ(prompt.texts(), std::vector<std::string>{c.message});
        else
            EXPECT_TRUE(prompt.messages.empty()) << prompt.texts().front();
    }
}

}  // namespace
}  // namespace qv::designer::testing
