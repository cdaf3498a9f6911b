// The wizard's tables on their own, without a window: each task walks its
// pages in order and back, every move stays inside its task, and the guards
// answer as the pages' messages say.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "designer/WizardFlow.h"

namespace qv::designer::wizard {
namespace {

// Written out by hand, so a task added to the enum is walked by these tests only once it is listed
// here too. The order does not matter, since each loop treats a task on its own.
const Task kTasks[] = {Task::CreatePrj, Task::ChangePrj, Task::DistributePrj, Task::DeletePrj};

// Facts under which no guard holds a move back.
Facts allClear() {
    // The fields left at their defaults matter as well: the "a new file" row below gets Go from
    // these same facts, so they must not say that the project file exists.
    Facts f;
    f.projectFile = "/new/project.qvp";
    f.projectChosen = true;
    f.mediaCount = 1;
    return f;
}

// Where Next or Previous leads when every guard lets it pass.
Page follow(Page from, Task task, Direction d) {
    // With no move the starting page comes back, so a caller that loops on this needs its own
    // bound.
    const Move* m = findMove(from, task, d);
    if (!m) return from;
    // A function that returns a value can only use the non-fatal EXPECT form; the page is returned
    // even when the guard does not say Go.
    EXPECT_EQ(check(m->guard, allClear()).kind, Verdict::Kind::Go);
    return m->to.page;
}

TEST(WizardFlow, NextWalksEachTaskThroughItsPagesAndPreviousWalksBack) {
    for (const Task task : kTasks) {
        SCOPED_TRACE(std::string(taskName(task)));
        const auto pages = taskInfo(task).pages;
        // The first page is put in by hand because the loop records only pages that a Next has
        // reached.
        std::vector<Page> walked{pages.front()};
        // The step is taken in the loop condition, so the body never sees the front cover. For the
        // delete task, with its single page, the first Next already ends the loop.
        for (Page p = pages.front(); (p = follow(p, task, Direction::Next)) != Page::Begin;) {
            walked.push_back(p);
            // Ends the test when a wrong table leads in a circle, or when a missing move makes
            // follow return the same page again and again.
            ASSERT_LE(walked.size(), pages.size());
        }
        EXPECT_EQ(walked, std::vector<Page>(pages.begin(), pages.end()));
        // Starts at 1 because the first page's Previous leaves the task and is checked separately
        // below.
        for (std::size_t i = 1; i < pages.size(); ++i)
            EXPECT_EQ(follow(pages[i], task, Direction::Previous), pages[i - 1]) << pageInfo(pages[i]).name;
        // The first page's Previous, and the last page's Next, lead to the
        // front cover.
        const Move* back = findMove(pages.front(), task, Direction::Previous);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->to.page, Page::Begin);
    }
}

TEST(WizardFlow, EveryPageOfATaskHasBothMovesAndTheyStayInTheTask) {
    for (const Task task : kTasks) {
        for (const Page from : taskInfo(task).pages) {
            for (const Direction d : {Direction::Next, Direction::Previous}) {
                const Move* m = findMove(from, task, d);
                // Fatal, because the lines after it read through the pointer.
                ASSERT_NE(m, nullptr) << taskName(task) << " " << pageInfo(from).name;
                EXPECT_TRUE(m->to.page == Page::Begin || showsPage(task, m->to.page))
                    << taskName(task) << " " << pageInfo(from).name << " -> " << pageInfo(m->to.page).name;
                // Only the front cover is reached by closing the project.
                if (m->to.closesProject) {
                    EXPECT_EQ(m->to.page, Page::Begin);
                }
            }
        }
    }
    // The front cover's buttons do nothing.
    EXPECT_EQ(findMove(Page::Begin, std::nullopt, Direction::Next), nullptr);
    // The front cover has no moves whether or not a task is given, so both forms of the call are
    // tried.
    EXPECT_EQ(findMove(Page::Begin, Task::CreatePrj, Direction::Previous), nullptr);
}

TEST(WizardFlow, ClosingTheProjectIsWhatLeavesAnEditingTask) {
    // Leaving a task that may have changed the project asks to save it;
    // the delete and output pages leave without a question.
    struct Case {
        // Each row ends on the front cover; what differs is only whether the move closes the
        // project on the way.
        Page from;
        Task task;
        Direction d;
        bool closes;
    };
    const Case cases[] = {
        {Page::CreatePrj, Task::CreatePrj, Direction::Previous, true},
        {Page::SelectPrj, Task::ChangePrj, Direction::Previous, true},
        {Page::SelectPrj, Task::DistributePrj, Direction::Previous, true},
        {Page::Finish, Task::ChangePrj, Direction::Next, true},
        {Page::DeletePrj, Task::DeletePrj, Direction::Next, false},
        {Page::DeletePrj, Task::DeletePrj, Direction::Previous, false},
        {Page::Output, Task::DistributePrj, Direction::Next, false},
    };
    for (const auto& c : cases) {
        const Move* m = findMove(c.from, c.task, c.d);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->to.page, Page::Begin);
        EXPECT_EQ(m->to.closesProject, c.closes) << pageInfo(c.from).name;
    }
}

TEST(WizardFlow, GuardsRefuseAskOrLetThrough) {
    using K = Verdict::Kind;
    struct Case {
        const char* what;
        Guard guard;
        // Changes one thing in the facts of allClear, so a row shows only what matters to its
        // guard. A plain function pointer is enough because the lambdas capture nothing.
        void (*facts)(Facts&);
        K kind;
        const char* text;
        // Expected true for every outcome of NewProjectNamed except the refusal for a missing
        // name, so a confirmation is used up even when the guard asks again.
        bool clearsOverwrite;
    };
    const Case cases[] = {
        {"no file name", Guard::NewProjectNamed, [](Facts& f) { f.projectFile.clear(); }, K::Refuse,
         "Please input project filename.", false},
        {"a new file", Guard::NewProjectNamed, [](Facts&) {}, K::Go, "", true},
        {"an existing file", Guard::NewProjectNamed, [](Facts& f) { f.projectFileExists = true; }, K::Ask,
         "The destination has existed, overwrite it?", true},
        {"an existing file confirmed in the dialog", Guard::NewProjectNamed,
         [](Facts& f) { f.projectFileExists = f.overwriteConfirmed = true; }, K::Go, "", true},
        {"no project chosen", Guard::ProjectChosen, [](Facts& f) { f.projectChosen = false; }, K::Refuse,
         "Please select project filename.", false},
        {"a project chosen", Guard::ProjectChosen, [](Facts&) {}, K::Go, "", false},
        {"no media", Guard::HasMedia, [](Facts& f) { f.mediaCount = 0; }, K::Refuse,
         "At least one media file need to be loaded to continue.", false},
        {"one media", Guard::HasMedia, [](Facts&) {}, K::Go, "", false},
        {"no guard, nothing at all", Guard::None, [](Facts& f) { f = Facts{}; }, K::Go, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Made afresh for each row, so a change made by one row cannot reach the next.
        Facts f = allClear();
        c.facts(f);
        const Verdict v = check(c.guard, f);
        EXPECT_EQ(v.kind, c.kind);
        EXPECT_EQ(v.text, c.text);
        EXPECT_EQ(v.clearsOverwrite, c.clearsOverwrite);
    }
}

TEST(WizardFlow, NamesAndTopicsRoundTrip) {
    for (const Task task : kTasks) EXPECT_EQ(taskFromName(taskName(task)), task);
    EXPECT_FALSE(taskFromName("").has_value());
    // The six pages of the create task plus the select, delete and output pages make nine.
    EXPECT_EQ(tabPages().size(), 9u);
    for (const Page p : tabPages()) {
        EXPECT_EQ(pageFromName(pageInfo(p).name), p);
        EXPECT_FALSE(pageInfo(p).caption.empty());
    }
    EXPECT_EQ(helpTopic("pgeBegin"), "TheMainWindow");
    // A page name the table does not know falls back to the general topic instead of giving an
    // empty one.
    EXPECT_EQ(helpTopic("pgeSomewhereElse"), "Overview");
}

}  // namespace
}  // namespace qv::designer::wizard
