#pragma once
// The Designer's wizard as data: which pages each task shows, and where Next
// and Previous lead from each page, with the check that may keep the user
// where they are. Plain code without widgets, so the whole flow is tested
// without a screen; TMainFrm only carries out what these tables decide.
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "project/Prompt.h"

namespace qv::designer::wizard {

// The four tasks of the front cover, by the names the project load knows.
enum class Task { CreatePrj, ChangePrj, DistributePrj, DeletePrj };

// The wizard's states: the front cover and the nine pages of tabMain, in the
// order of its tabs.
enum class Page { Begin, CreatePrj, SelectPrj, DeletePrj, Background, Pictures, Sound, Settings, Finish, Output };

enum class Direction { Next, Previous };

// "CreatePrj", "ChangePrj", ...
std::string_view taskName(Task task);
std::optional<Task> taskFromName(std::string_view name);

// What the wizard knows of a page.
struct PageInfo {
    Page page;
    std::string_view name;     // its objectName: "pgeBegin", "pgeCreatePrj", ...
    std::string_view caption;  // its tab's caption; empty for the front cover
    std::string_view helpTopic;
};
const PageInfo& pageInfo(Page page);
std::optional<Page> pageFromName(std::string_view name);
// The topic for a page name; "Overview" for a name the wizard does not know.
std::string_view helpTopic(std::string_view pageName);
// The nine pages of tabMain, in the order of its tabs.
std::span<const Page> tabPages();

// A task's pages: the tabs it shows, the first of which it starts on.
struct TaskInfo {
    Task task;
    std::span<const Page> pages;
    bool resetsProject;  // starts from a new project's values
};
const TaskInfo& taskInfo(Task task);
bool showsPage(Task task, Page page);

// The check a move makes before it happens.
enum class Guard {
    None,
    NewProjectNamed,  // the create page names a file, and an existing one may be replaced
    ProjectChosen,    // the select page names a project
    HasMedia,         // the project holds at least one media
};

// Where a move leads: a page, or the front cover. Closing the project on the
// way asks whether to save it first and empties the media list.
struct Target {
    Page page;
    bool closesProject = false;
};

struct Move {
    Page from;
    std::optional<Task> task;  // only in this task; every task when empty
    Direction direction;
    Guard guard;
    Target to;
};
// Every move there is; the first that fits the page, task and direction wins.
std::span<const Move> moves();
// The move Next or Previous makes from a page in a task; none where the
// buttons do nothing (the front cover).
const Move* findMove(Page from, std::optional<Task> task, Direction direction);

// What the guards look at, as the wizard sees it when a button is pressed.
struct Facts {
    std::string projectFile;          // the create page's file name (ProjectFile)
    bool projectFileExists = false;   // a file is at that name
    bool overwriteConfirmed = false;  // the save-as dialog was told to replace this very file
    bool projectChosen = false;       // the select page names a project
    std::size_t mediaCount = 0;
};

// The guard's answer: go, stay with a message, or ask first and go on Yes.
struct Verdict {
    enum class Kind { Go, Refuse, Ask } kind = Kind::Go;
    std::string_view text;         // the message (Refuse) or the question (Ask)
    bool clearsOverwrite = false;  // a move made clears "overwrite confirmed"
    // Ask: the default button. The questions of the moves replace a file.
    DefaultButton byDefault = DefaultButton::No;
};
Verdict check(Guard guard, const Facts& facts);

}  // namespace qv::designer::wizard
