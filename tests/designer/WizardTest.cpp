/*
 * Drives the designer's main window through its click handlers and checks the page in view, the
 * messages, the questions and the open document afterwards. The prompt is scripted: a test queues
 * answers and file choices before a click, and the prompt records what it was asked to show. A
 * table lists the transitions; for each row the fixture starts the task, presses Next up to the
 * wanted page, arranges the fields and presses the button under test. Window, document and prompt
 * are shared by all rows of one test, so records are cleared before the step that counts and each
 * row ends on the front cover.
 */
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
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
#include "designer/OutputPage.h"
#include "designer/PicturesPage.h"
#include "engine/qt/TrPicWidget.h"
#include "project/IniFile.h"

namespace qv::designer::testing {
namespace {

namespace fs = std::filesystem;

using wizard::Task;

// What a row arranges on its page before the button is pressed.
enum class Arrange {
    Ready,               // every guard satisfied: a new file name, a chosen project, a media
    NoName,              // the create or select page names nothing
    ExistingFile,        // the create page names a file that is there, typed by hand
    ConfirmedInDialog,   // the same file, its replacement confirmed in the save-as dialog
    ConfirmedThenTyped,  // confirmed in the dialog, then another existing file typed by hand
    NoMedia,             // the Medias page with an empty list
};

enum class Button { Next, Previous };

// The last three fields have defaults, so a row of five values expects neither a message nor a
// question. The answer is queued only when a question is given.
struct Transition {
    Task task;
    const char* from;
    Button button;
    Arrange setup;
    const char* to;                  // the page in view afterwards
    const char* message = nullptr;   // the one message shown, if any
    const char* question = nullptr;  // the one question asked, if any
    bool answer = false;             // the answer to it
};

// These texts are compared whole with what the prompt recorded, so a change of wording in the
// designer must be made here too.
constexpr const char* kNoName = "Please input project filename.";
constexpr const char* kNotChosen = "Please select project filename.";
constexpr const char* kNoMedia = "At least one media file need to be loaded to continue.";
// This is Next's own question. The save-as dialog asks "The file has existed, overwrite it?", and
// the difference in wording tells the two apart.
constexpr const char* kReplace = "The destination has existed, overwrite it?";
// Expected only where Next leaves the Finish page, because the media added on the way there is
// what makes the project modified.
constexpr const char* kSave = "The project has not been saved, save it?";

// Every task, every page of it, both buttons, and each guard's refusal.
const Transition kTransitions[] = {
    {Task::CreatePrj, "pgeCreatePrj", Button::Next, Arrange::Ready, "pgeBackground"},
    {Task::CreatePrj, "pgeCreatePrj", Button::Next, Arrange::NoName, "pgeCreatePrj", kNoName},
    {Task::CreatePrj, "pgeCreatePrj", Button::Next, Arrange::ExistingFile, "pgeCreatePrj", nullptr, kReplace, false},
    {Task::CreatePrj, "pgeCreatePrj", Button::Next, Arrange::ExistingFile, "pgeBackground", nullptr, kReplace, true},
    {Task::CreatePrj, "pgeCreatePrj", Button::Next, Arrange::ConfirmedInDialog, "pgeBackground"},
    {Task::CreatePrj, "pgeCreatePrj", Button::Next, Arrange::ConfirmedThenTyped, "pgeCreatePrj", nullptr, kReplace,
     false},
    {Task::CreatePrj, "pgeCreatePrj", Button::Previous, Arrange::Ready, "pgeBegin"},
    {Task::CreatePrj, "pgeBackground", Button::Next, Arrange::Ready, "pgePictures"},
    {Task::CreatePrj, "pgeBackground", Button::Previous, Arrange::Ready, "pgeCreatePrj"},
    {Task::CreatePrj, "pgePictures", Button::Next, Arrange::Ready, "pgeSound"},
    {Task::CreatePrj, "pgePictures", Button::Next, Arrange::NoMedia, "pgePictures", kNoMedia},
    {Task::CreatePrj, "pgePictures", Button::Previous, Arrange::Ready, "pgeBackground"},
    {Task::CreatePrj, "pgeSound", Button::Next, Arrange::Ready, "pgeSettings"},
    {Task::CreatePrj, "pgeSound", Button::Previous, Arrange::Ready, "pgePictures"},
    {Task::CreatePrj, "pgeSettings", Button::Next, Arrange::Ready, "pgeFinish"},
    {Task::CreatePrj, "pgeSettings", Button::Previous, Arrange::Ready, "pgeSound"},
    // The media added on the way left the project modified.
    {Task::CreatePrj, "pgeFinish", Button::Next, Arrange::Ready, "pgeBegin", nullptr, kSave, false},
    {Task::CreatePrj, "pgeFinish", Button::Previous, Arrange::Ready, "pgeSettings"},

    {Task::ChangePrj, "pgeSelectPrj", Button::Next, Arrange::Ready, "pgeBackground"},
    {Task::ChangePrj, "pgeSelectPrj", Button::Next, Arrange::NoName, "pgeSelectPrj", kNotChosen},
    {Task::ChangePrj, "pgeSelectPrj", Button::Previous, Arrange::Ready, "pgeBegin"},
    {Task::ChangePrj, "pgeBackground", Button::Next, Arrange::Ready, "pgePictures"},
    {Task::ChangePrj, "pgeBackground", Button::Previous, Arrange::Ready, "pgeSelectPrj"},
    {Task::ChangePrj, "pgePictures", Button::Next, Arrange::Ready, "pgeSound"},
    {Task::ChangePrj, "pgePictures", Button::Next, Arrange::NoMedia, "pgePictures", kNoMedia},
    {Task::ChangePrj, "pgePictures", Button::Previous, Arrange::Ready, "pgeBackground"},
    {Task::ChangePrj, "pgeSound", Button::Next, Arrange::Ready, "pgeSettings"},
    {Task::ChangePrj, "pgeSound", Button::Previous, Arrange::Ready, "pgePictures"},
    {Task::ChangePrj, "pgeSettings", Button::Next, Arrange::Ready, "pgeFinish"},
    {Task::ChangePrj, "pgeSettings", Button::Previous, Arrange::Ready, "pgeSound"},
    // The media added on the way left the project modified.
    {Task::ChangePrj, "pgeFinish", Button::Next, Arrange::Ready, "pgeBegin", nullptr, kSave, false},
    {Task::ChangePrj, "pgeFinish", Button::Previous, Arrange::Ready, "pgeSettings"},

    {Task::DistributePrj, "pgeSelectPrj", Button::Next, Arrange::Ready, "pgeOutput"},
    {Task::DistributePrj, "pgeSelectPrj", Button::Next, Arrange::NoName, "pgeSelectPrj", kNotChosen},
    {Task::DistributePrj, "pgeSelectPrj", Button::Previous, Arrange::Ready, "pgeBegin"},
    {Task::DistributePrj, "pgeOutput", Button::Next, Arrange::Ready, "pgeBegin"},
    {Task::DistributePrj, "pgeOutput", Button::Previous, Arrange::Ready, "pgeSelectPrj"},

    {Task::DeletePrj, "pgeDeletePrj", Button::Next, Arrange::Ready, "pgeBegin"},
    {Task::DeletePrj, "pgeDeletePrj", Button::Previous, Arrange::Ready, "pgeBegin"},
};

// Adds navigation to the shared fixture. The helpers are used in the order reach, then arrange,
// then the click under test, since arrange looks at the page in view and reach clears the prompt's
// records.
class WizardTest : public DesignerTest {
protected:
    // Calls the handlers directly, so no mouse event or visible icon is needed.
    void start(Task task) {
        switch (task) {
            case Task::CreatePrj: main->icoCreatPrjClick(); break;
            case Task::ChangePrj: main->icoChangePrjClick(); break;
            case Task::DistributePrj: main->icoDistributePrjClick(); break;
            case Task::DeletePrj: main->icoDeletePrjClick(); break;
        }
    }
    // Starts the task and goes on with Next, every guard satisfied, until
    // the page is in view.
    void reach(Task task, const std::string& target) {
        start(task);
        // Both names are set whatever the task is, so the create and the select page alike let
        // Next through. Neither file is written, so the create page finds nothing to replace and
        // asks nothing.
        main->pgeCreatePrj->edtNewSSName->setText(QString::fromStdString((dir.path() / "new.qvp").string()));
        // setEditText fills the box's line edit without choosing one of its entries.
        main->pgeSelectPrj->edtSelSSName->setEditText(QString::fromStdString((dir.path() / "chosen.qvp").string()));
        // The last page of the longest task, pgeFinish, is five presses away, so eight are enough.
        // The limit ends the loop if a guard holds the page, and the check below then names the
        // page it stuck on.
        for (int i = 0; page() != target && i < 8; ++i) {
            // The Medias page lets Next pass only with an entry in the list. When that page is
            // itself the target the loop ends before this line, which leaves the list empty for
            // arrange to decide.
            if (page() == "pgePictures") addMedia();
            main->btnNextClick();
        }
        // A fatal failure here ends only this helper, not the test that called it, so the clearing
        // below is then skipped.
        ASSERT_EQ(page(), target);
        // Drops what was shown on the way, so the caller's expectations count only its own step.
        prompt.messages.clear();
        prompt.questions.clear();
    }
    void addMedia() {
        // Adds at most one entry however often the page is passed. The record is made straight in
        // the document, so the path need not name a real file.
        if (ctx.doc.Medias.empty()) ctx.doc.addMedia("/pictures/a.jpg", project::defaultCaptionFont());
    }
    // Expects the row's page to be in view already, so it runs after reach.
    void arrange(Arrange setup) {
        const fs::path existing = dir.path() / "old.qvp";
        switch (setup) {
            case Arrange::Ready:
                // The other pages were made ready by reach, which set both file names; only the
                // Medias page can still lack something.
                if (page() == "pgePictures") addMedia();
                break;
            case Arrange::NoName:
                // Both pages are emptied without asking which one is in view, so the create and
                // the change task share this setup.
                main->pgeCreatePrj->edtNewSSName->clear();
                main->pgeSelectPrj->clearFields();
                break;
            case Arrange::ExistingFile:
                // The file has to exist before Next is pressed, or there would be nothing to ask
                // about. Setting the text goes past the save-as dialog, so no confirmation is on
                // record.
                writeFile(existing, "old");
                main->pgeCreatePrj->edtNewSSName->setText(QString::fromStdString(existing.string()));
                break;
            case Arrange::ConfirmedInDialog:
            case Arrange::ConfirmedThenTyped:
                writeFile(existing, "old");
                // The dialog handler takes both: the path as the chosen file, then the answer Yes
                // to its question about replacing it.
                prompt.files.push_back(existing.string());
                prompt.answers = {true};
                main->pgeCreatePrj->btnSaveProjectFileClick();
                // Makes sure the dialog's choice was taken; without it the confirmation would
                // belong to no file and the row would test something else.
                ASSERT_EQ(ctx.doc.Config.ProjectFile, existing.string());
                // The dialog's own question is dropped so that the row counts only what Next asks.
                prompt.questions.clear();
                if (setup == Arrange::ConfirmedThenTyped) {
                    // The confirmation was for the other file.
                    const fs::path typed = dir.path() / "typed.qvp";
                    // This file exists as well, so only the confirmation can make a difference: if
                    // the Yes given for old.qvp also covered it, Next would go on without asking.
                    writeFile(typed, "kept");
                    main->pgeCreatePrj->edtNewSSName->setText(QString::fromStdString(typed.string()));
                }
                break;
            // Nothing to do: reach stops on the Medias page before it adds an entry.
            case Arrange::NoMedia: break;
        }
    }
};

// Turns a null text into an empty list, so "nothing shown" and "exactly this one shown" are the
// same comparison.
std::vector<std::string> one(const char* text) {
    return text ? std::vector<std::string>{text} : std::vector<std::string>{};
}

TEST_F(WizardTest, EveryTaskAndPageTransition) {
    // The front cover's buttons do nothing.
    main->btnNextClick();
    main->btnPreviousClick();
    EXPECT_EQ(page(), "pgeBegin");
    // The panel that holds the pages is hidden while the front cover is in view.
    EXPECT_TRUE(main->panMain->isHidden());
    EXPECT_TRUE(prompt.messages.empty());

    // Given whenever no answer is queued, which covers the save questions that come up when a row
    // with a modified project is left.
    prompt.defaultAnswer = false;  // no saving on the way
    for (const Transition& t : kTransitions) {
        SCOPED_TRACE(std::string(wizard::taskName(t.task)) + " " + t.from +
                     (t.button == Button::Next ? " Next" : " Previous") + " setup " +
                     std::to_string(static_cast<int>(t.setup)));
        reach(t.task, t.from);
        arrange(t.setup);
        // Assigning replaces anything still queued, so the button under test meets this row's
        // answer and no older one.
        if (t.question) prompt.answers = {t.answer};
        if (t.button == Button::Next)
            main->btnNextClick();
        else
            main->btnPreviousClick();
        EXPECT_EQ(page(), t.to);
        EXPECT_EQ(main->panMain->isHidden(), std::string(t.to) == "pgeBegin");
        // On the front cover the tabs are hidden and their current page says nothing, so it is
        // compared only while the panel shows.
        if (!main->panMain->isHidden()) {
            EXPECT_EQ(main->tabMain->currentWidget()->objectName().toStdString(), t.to);
        }
        // Whole lists are compared, so a second message or a question the row does not name fails
        // it as well.
        EXPECT_EQ(prompt.texts(), one(t.message));
        EXPECT_EQ(prompt.questions, one(t.question));
        // Closing the project on the way empties the media list.
        if (std::string(t.to) == "pgeBegin") {
            // This matters for the two Finish rows, where a media was added and saving was
            // declined; the other rows that end here never had one.
            EXPECT_TRUE(ctx.doc.Medias.empty());
        }
        // Leaves the task even where the row stayed on its page, such as a refused Next, so the
        // next row starts from the front cover. Unused answers are dropped only after this, since
        // the click may ask about saving.
        main->btnFirstClick();
        prompt.answers.clear();
    }
}

TEST_F(WizardTest, FrontCoverFromEveryPageOfEveryTask) {
    prompt.defaultAnswer = false;
    for (const Task task : {Task::CreatePrj, Task::ChangePrj, Task::DistributePrj, Task::DeletePrj}) {
        for (const wizard::Page p : wizard::taskInfo(task).pages) {
            const std::string name(wizard::pageInfo(p).name);
            SCOPED_TRACE(std::string(wizard::taskName(task)) + " " + name);
            // Starts a new task each time, which works because the previous turn ended on the
            // front cover.
            reach(task, name);
            main->btnFirstClick();
            EXPECT_EQ(page(), "pgeBegin");
            EXPECT_TRUE(main->panMain->isHidden());
            // From the Medias page's successors onward the list holds an entry and saving is
            // declined, so this shows that leaving discards it.
            EXPECT_TRUE(ctx.doc.Medias.empty());
            // Only messages are checked here; a modified project may rightly have asked whether to
            // save.
            EXPECT_TRUE(prompt.messages.empty());
        }
    }
}

TEST_F(WizardTest, EnteringTheOutputPageShowsItReady) {
    reach(Task::DistributePrj, "pgeOutput");
    // The cast is not checked at run time, so it relies on the main window having built its output
    // page as this type.
    TOutputPage& out = *static_cast<TOutputPage*>(main->pgeOutput);
    // Puts the page in the state that a finished run would leave, so the values checked below can
    // only come from entering it again.
    out.prgAllFile->setValue(40);
    out.labAllFiles->setText(QStringLiteral("Created..."));
    out.labAddedFilesInfo->setText(QStringLiteral("Total size 1 KB."));
    // Goes back to the project choice and forward again. The name set by reach is still there, so
    // Next is let through.
    main->btnPreviousClick();
    main->btnNextClick();
    ASSERT_EQ(page(), "pgeOutput");
    EXPECT_EQ(out.prgAllFile->value(), 0);
    EXPECT_EQ(out.labAllFiles->text(), QStringLiteral("Ready..."));
    EXPECT_TRUE(out.labAddedFilesInfo->text().isEmpty());
}

TEST_F(DesignerTest, TasksShowTheirTabsAndStartOnTheirFirstPage) {
    struct Case {
        // The handlers are held as member pointers, so one table can start the tasks in turn on
        // the same window.
        void (TMainFrm::*start)();
        const char* first;
        std::vector<const char*> tabs;
    };
    const Case cases[] = {
        {&TMainFrm::icoCreatPrjClick,
         "pgeCreatePrj",
         {"pgeCreatePrj", "pgeBackground", "pgePictures", "pgeSound", "pgeSettings", "pgeFinish"}},
        {&TMainFrm::icoChangePrjClick,
         "pgeSelectPrj",
         {"pgeSelectPrj", "pgeBackground", "pgePictures", "pgeSound", "pgeSettings", "pgeFinish"}},
        {&TMainFrm::icoDistributePrjClick, "pgeSelectPrj", {"pgeSelectPrj", "pgeOutput"}},
        {&TMainFrm::icoDeletePrjClick, "pgeDeletePrj", {"pgeDeletePrj"}},
    };
    for (const auto& c : cases) {
        (main.get()->*c.start)();
        EXPECT_EQ(page(), c.first);
        std::vector<std::string> shown;
        // Pages of other tasks stay in the tab widget and are only hidden, so the visible ones are
        // picked out. They are taken in tab order, so the order is checked along with the choice.
        for (int i = 0; i < main->tabMain->count(); ++i)
            if (main->tabMain->isTabVisible(i)) shown.push_back(main->tabMain->widget(i)->objectName().toStdString());
        EXPECT_EQ(shown, std::vector<std::string>(c.tabs.begin(), c.tabs.end())) << c.first;
        // Opening a task must not count as an edit, or leaving it at once would ask to save.
        EXPECT_FALSE(ctx.doc.Modified);
        main->btnFirstClick();
    }
}

TEST_F(DesignerTest, DeleteButtonWaitsForAChosenProject) {
    main->icoDeletePrjClick();
    EXPECT_FALSE(main->pgeDeletePrj->btnDeletePrj->isEnabled());
    // Called directly, which goes round the disabled button and shows that the handler checks the
    // choice for itself.
    main->pgeDeletePrj->btnDeletePrjClick();
    // Worded a little differently from the refusal of Next on the select page, which says "Please
    // select project filename."
    EXPECT_EQ(prompt.texts(), std::vector<std::string>{"Please select a project filename."});
    EXPECT_TRUE(prompt.questions.empty());
}

TEST_F(DesignerTest, AnExistingTargetIsConfirmedOnceInTheDialogOrAtNext) {
    const fs::path existing = dir.path() / "old.qvp";
    writeFile(existing, "old");

    // Confirmed in the save-as dialog: Next does not ask again.
    main->icoCreatPrjClick();
    // The chosen path and the answer are queued first, because the click uses both before it
    // returns.
    prompt.files.push_back(existing.string());
    prompt.answers = {true};
    main->pgeCreatePrj->btnSaveProjectFileClick();
    // Fatal, since the next line takes the first request without looking.
    ASSERT_EQ(prompt.fileRequests.size(), 1u);
    // Refers into the recorded requests, so it is read here, before a later dialog adds another
    // one.
    const auto& r = prompt.fileRequests[0];
    EXPECT_EQ(r.mode, FileDialogRequest::Mode::Save);
    EXPECT_EQ(r.title, "Save the new project as ...");
    EXPECT_EQ(r.fileName, "new project");
    EXPECT_EQ(r.defaultExt, "qvp");
    EXPECT_EQ(r.folder, ctx.paths.projectsDir.string());
    // The folder offered to the dialog must really be there by the time it opens.
    EXPECT_TRUE(fs::is_directory(ctx.paths.projectsDir));
    EXPECT_EQ(prompt.questions, std::vector<std::string>{"The file has existed, overwrite it?"});
    EXPECT_EQ(prompt.questionDefaults, std::vector<DefaultButton>{DefaultButton::No});
    EXPECT_EQ(ctx.doc.Config.ProjectFile, existing.string());
    main->btnNextClick();
    EXPECT_EQ(page(), "pgeBackground");
    // Still one, the dialog's own: Next added none.
    EXPECT_EQ(prompt.questions.size(), 1u);
    // The confirmation served once: coming back and going on asks.
    main->btnPreviousClick();
    // The name and the file are unchanged since the first pass, so the new question shows that the
    // confirmation was used up and not kept with the name.
    prompt.answers = {false};
    main->btnNextClick();
    EXPECT_EQ(page(), "pgeCreatePrj");
    EXPECT_EQ(prompt.questions.back(), "The destination has existed, overwrite it?");
    EXPECT_EQ(prompt.questionDefaults.back(), DefaultButton::No);

    // Declined in the dialog: the name stays as it was.
    prompt.questions.clear();
    // A name that differs from the dialog's choice, so a declined choice that was taken anyway
    // would show.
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
    // Setting the text sends no key event, so nothing objects yet; the release sent below is what
    // triggers the check.
    edit->setText(QStringLiteral("/typed/by/hand.qvp"));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_D, Qt::NoModifier, QStringLiteral("d"));
    QApplication::sendEvent(edit, &release);
    // The box goes back to the name the document holds, so the typed text is lost and not merely
    // complained about.
    EXPECT_EQ(edit->text().toStdString(), ctx.doc.Config.ProjectFile);
    EXPECT_EQ(prompt.texts(), std::vector<std::string>{"Don't input it, please select or open a project file."});
}

TEST_F(DesignerTest, TabClicksAreRefused) {
    main->icoChangePrjClick();
    QTabBar* bar = main->tabMain->tabBar();
    const int background = main->tabMain->indexOf(main->pgeBackground);
    // Tried both with a real click and from code, since the two reach the tab widget by different
    // ways. The background tab belongs to this task and is visible, so it is refused for being
    // clicked and not for being hidden.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(background).center());
    main->tabMain->setCurrentIndex(background);
    EXPECT_EQ(page(), "pgeSelectPrj");
    EXPECT_EQ(main->tabMain->currentWidget()->objectName(), QStringLiteral("pgeSelectPrj"));
}

TEST_F(DesignerTest, HelpOpensTheTopicOfThePage) {
    const std::pair<const char*, const char*> topics[] = {
        {"pgeBegin", "TheMainWindow"}, {"pgeCreatePrj", "Step1"},    {"pgeSelectPrj", "Step7"},
        {"pgeDeletePrj", "Step12"},    {"pgeBackground", "Step2"},   {"pgePictures", "ToolsBar"},
        {"pgeSound", "Step4"},         {"pgeSettings", "Step5"},     {"pgeFinish", "Step6"},
        {"pgeOutput", "Step10"},       {"pgeElsewhere", "Overview"},
    };
    for (const auto& [pageName, topic] : topics) {
        EXPECT_EQ(TMainFrm::helpTopic(QString::fromLatin1(pageName)), QString::fromLatin1(topic));
        // Every topic has a page of its own in the help set.
        EXPECT_TRUE(fs::exists(ctx.paths.resDir / "help" / (std::string(topic) + ".html"))) << topic;
    }
    main->icoCreatPrjClick();
    // No name is typed here, so this relies on the create page starting with one that lets Next
    // through.
    main->btnNextClick();
    main->btnHelpClick();
    ASSERT_NE(main->helpWindow(), nullptr);
    // "Step2" is the topic of pgeBackground, so help follows the page in view and not the first
    // page of the task.
    EXPECT_EQ(main->helpWindow()->topic(), QStringLiteral("Step2"));
    EXPECT_FALSE(main->helpWindow()->memHelp->toPlainText().isEmpty());
}

TEST_F(DesignerTest, DeleteTaskRemovesTheFileAndCompactsTheList) {
    const fs::path media = dir.path() / "media" / "a.jpg";
    writeFile(media, "picture");
    const fs::path keep = dir.path() / "keep.qvp";
    const fs::path gone = dir.path() / "gone.qvp";
    // Both projects name the same picture, so the checks below can show that deleting one project
    // leaves the media the other still uses.
    for (const auto& p : {keep, gone})
        writeFile(p,
                  "[AppInfo]\r\nApp=Quorvel Builder\r\nVer=2.0\r\nAuthor=Someone\r\nPicCount=1\r\n\r\n"
                  "[AppDsp]\r\nLine one\r\n\r\n[Pic1]\r\nPicFileName=" +
                      media.string() + "\r\n\r\n");
    // A list with a gap.
    writeFile(ctx.paths.settingsFile,
              "[Projects]\r\nPrjCount=3\r\nProject1=" + keep.string() + "\r\nProject3=" + gone.string() + "\r\n\r\n");
    // Entered only after the settings file is written, because entering the task is what fills the
    // box.
    main->icoDeletePrjClick();
    auto* box = main->pgeDeletePrj->edtDelSSName;
    // PrjCount says 3 but Project2 is missing, so the gap is skipped and shows no empty entry.
    ASSERT_EQ(box->count(), 2);
    main->pgeDeletePrj->edtDelSSNameSelect(box->findText(QString::fromStdString(gone.string())));
    EXPECT_EQ(main->pgeDeletePrj->edtDelSSAuthor->text(), QStringLiteral("Someone"));
    EXPECT_TRUE(main->pgeDeletePrj->btnDeletePrj->isEnabled());

    // No: nothing goes.
    prompt.answers = {false};
    main->pgeDeletePrj->btnDeletePrjClick();
    EXPECT_TRUE(fs::exists(gone));
    EXPECT_EQ(listed().size(), 2u);

    // The project is chosen again before the second try, this time through the box itself.
    box->setCurrentIndex(box->findText(QString::fromStdString(gone.string())));
    prompt.answers = {true};
    main->pgeDeletePrj->btnDeletePrjClick();
    EXPECT_EQ(prompt.questions.back(), "Are you sure you want to delete the selected project file?");
    EXPECT_EQ(prompt.questionDefaults.back(), DefaultButton::No);
    EXPECT_FALSE(fs::exists(gone));
    // Only the chosen project file goes; the other project and the shared picture stay.
    EXPECT_TRUE(fs::exists(keep));
    EXPECT_TRUE(fs::exists(media));
    EXPECT_EQ(listed(), std::vector<std::string>{keep.string()});
    auto ini = project::IniFile::load(ctx.paths.settingsFile);
    ASSERT_TRUE(ini);
    // The file is read back: the gap is closed and the count fits the one entry left. The default
    // of -1 makes a missing key fail.
    EXPECT_EQ(ini->readInteger("Projects", "PrjCount", -1), 1);
    EXPECT_EQ(box->count(), 1);
    EXPECT_FALSE(main->pgeDeletePrj->btnDeletePrj->isEnabled());
    EXPECT_TRUE(main->pgeDeletePrj->edtDelSSAuthor->text().isEmpty());
    EXPECT_EQ(page(), "pgeDeletePrj");
}

TEST_F(DesignerTest, LeavingTheMediasPageInRunModeReturnsToEditModeFirst) {
    const fs::path picture = dir.path() / "a.png";
    // A real picture is needed because the preview has to load it before a transition can run.
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(QString::fromStdString(picture.string())));
    struct Case {
        void (TMainFrm::*act)();
        // The refused case empties the list while in run mode, so Next has to return to edit mode
        // even though the page stays.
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
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        // Starts over from whatever page the last case ended on; the project it left modified is
        // dropped by the default No.
        main->icoCreatPrjClick();
        main->pgeCreatePrj->edtNewSSName->setText(QString::fromStdString((dir.path() / "a.qvp").string()));
        main->btnNextClick();
        ctx.doc.addMedia(picture.string(), project::defaultCaptionFont());
        ctx.doc.Medias.back().Data->ShowInStyle = 1;  // a transition with steps
        main->btnNextClick();
        ASSERT_EQ(page(), "pgePictures");
        TMediaPanel& m = *main->pgePictures->medias;
        // Selected before run mode is switched on, so the switch itself starts playing this entry.
        m.lstPicture->topLevelItem(0)->setSelected(true);
        m.btnRunOrEditPicClick();
        ASSERT_TRUE(m.RunMode);
        // The transition has to be still running when the button is pressed, because leaving in
        // its middle is what is tested.
        ASSERT_TRUE(m.preview().Showing());
        if (c.deleteAll) QTest::keyClick(m.lstPicture, Qt::Key_Delete);
        // Keeps only what the wizard's button says.
        prompt.messages.clear();
        (main.get()->*c.act)();
        // The same state is expected in all three cases, whether the page was left or not: run
        // mode off, transition stopped, and the property pages and multiple selection back.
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
