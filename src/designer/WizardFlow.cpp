/*
 * Holds the wizard's pages, tasks and moves as constant tables, with small lookups over them. A
 * button press is meant to run in two steps: findMove picks the row for the page, task and
 * direction, then check judges that row's guard against the given Facts. Nothing here keeps state
 * or carries out a move; the caller acts on the Verdict and the Target.
 */
#include "designer/WizardFlow.h"

#include <algorithm>
#include <array>

namespace qv::designer::wizard {

namespace {

using P = Page;
using T = Task;
constexpr auto kNext = Direction::Next;
constexpr auto kPrevious = Direction::Previous;
// An empty task in a row matches whatever task is running, and also no task at all.
constexpr std::optional<Task> kAnyTask;

// pageInfo indexes this by the enum's value, so the rows must stay in the order of Page: Pictures
// has the value 5 and is the sixth row.
constexpr std::array<PageInfo, 10> kPages{{
    {P::Begin, "pgeBegin", "", "TheMainWindow"},
    {P::CreatePrj, "pgeCreatePrj", "Create Project", "Step1"},
    {P::SelectPrj, "pgeSelectPrj", "Select Project", "Step7"},
    {P::DeletePrj, "pgeDeletePrj", "Delete Project", "Step12"},
    {P::Background, "pgeBackground", "Background", "Step2"},
    {P::Pictures, "pgePictures", "Medias", "ToolsBar"},
    {P::Sound, "pgeSound", "Sounds", "Step4"},
    {P::Settings, "pgeSettings", "Settings", "Step5"},
    {P::Finish, "pgeFinish", "Finish", "Step6"},
    {P::Output, "pgeOutput", "Output", "Step10"},
}};

constexpr std::array<Page, 9> kTabPages{P::CreatePrj, P::SelectPrj, P::DeletePrj, P::Background, P::Pictures,
                                        P::Sound,     P::Settings,  P::Finish,    P::Output};

constexpr std::array<Page, 6> kCreatePages{P::CreatePrj, P::Background, P::Pictures,
                                           P::Sound,     P::Settings,   P::Finish};
constexpr std::array<Page, 6> kChangePages{P::SelectPrj, P::Background, P::Pictures,
                                           P::Sound,     P::Settings,   P::Finish};
constexpr std::array<Page, 2> kDistributePages{P::SelectPrj, P::Output};
constexpr std::array<Page, 1> kDeletePages{P::DeletePrj};

// Indexed by the value of Task, so the order must match that enum. The spans point at the constant
// arrays above, which live as long as the program.
const std::array<TaskInfo, 4> kTasks{{
    {T::CreatePrj, kCreatePages, true},
    {T::ChangePrj, kChangePages, false},
    {T::DistributePrj, kDistributePages, false},
    {T::DeletePrj, kDeletePages, false},
}};

// Both targets lead to the cover, but only kClose also closes the project on the way.
constexpr Target kCover{P::Begin};
constexpr Target kClose{P::Begin, true};

// The create and change tasks run CreatePrj or SelectPrj, Background,
// Pictures, Sound, Settings, Finish; distribute runs SelectPrj, Output; the
// delete task stays on its page until either button returns to the cover.
constexpr std::array<Move, 20> kMoves{{
    {P::CreatePrj, kAnyTask, kNext, Guard::NewProjectNamed, {P::Background}},
    {P::CreatePrj, kAnyTask, kPrevious, Guard::None, kClose},
    {P::SelectPrj, T::DistributePrj, kNext, Guard::ProjectChosen, {P::Output}},
    {P::SelectPrj, kAnyTask, kNext, Guard::ProjectChosen, {P::Background}},
    {P::SelectPrj, kAnyTask, kPrevious, Guard::None, kClose},
    {P::DeletePrj, kAnyTask, kNext, Guard::None, kCover},
    {P::DeletePrj, kAnyTask, kPrevious, Guard::None, kCover},
    {P::Background, kAnyTask, kNext, Guard::None, {P::Pictures}},
    {P::Background, T::CreatePrj, kPrevious, Guard::None, {P::CreatePrj}},
    {P::Background, kAnyTask, kPrevious, Guard::None, {P::SelectPrj}},
    {P::Pictures, kAnyTask, kNext, Guard::HasMedia, {P::Sound}},
    {P::Pictures, kAnyTask, kPrevious, Guard::None, {P::Background}},
    {P::Sound, kAnyTask, kNext, Guard::None, {P::Settings}},
    {P::Sound, kAnyTask, kPrevious, Guard::None, {P::Pictures}},
    {P::Settings, kAnyTask, kNext, Guard::None, {P::Finish}},
    {P::Settings, kAnyTask, kPrevious, Guard::None, {P::Sound}},
    {P::Finish, kAnyTask, kNext, Guard::None, kClose},
    {P::Finish, kAnyTask, kPrevious, Guard::None, {P::Settings}},
    {P::Output, kAnyTask, kNext, Guard::None, kCover},
    {P::Output, kAnyTask, kPrevious, Guard::None, {P::SelectPrj}},
}};

// In the order of Task as well, because taskName and taskFromName convert between position and
// enum value.
constexpr std::array<std::string_view, 4> kTaskNames{"CreatePrj", "ChangePrj", "DistributePrj", "DeletePrj"};

}  // namespace

std::string_view taskName(Task task) { return kTaskNames[static_cast<std::size_t>(task)]; }

// The match is exact, including case. "DistributePrj" is found at offset 2, which is the value of
// Task::DistributePrj; an unknown name gives nullopt.
std::optional<Task> taskFromName(std::string_view name) {
    const auto* it = std::find(kTaskNames.begin(), kTaskNames.end(), name);
    if (it == kTaskNames.end()) return std::nullopt;
    return static_cast<Task>(it - kTaskNames.begin());
}

const PageInfo& pageInfo(Page page) { return kPages[static_cast<std::size_t>(page)]; }

std::optional<Page> pageFromName(std::string_view name) {
    for (const auto& p : kPages)
        if (p.name == name) return p.page;
    return std::nullopt;
}

std::string_view helpTopic(std::string_view pageName) {
    const auto page = pageFromName(pageName);
    return page ? pageInfo(*page).helpTopic : std::string_view("Overview");
}

std::span<const Page> tabPages() { return kTabPages; }

const TaskInfo& taskInfo(Task task) { return kTasks[static_cast<std::size_t>(task)]; }

bool showsPage(Task task, Page page) {
    const auto pages = taskInfo(task).pages;
    return std::find(pages.begin(), pages.end(), page) != pages.end();
}

std::span<const Move> moves() { return kMoves; }

// The first fitting row wins, so a row for one task must stand before the general row for the same
// page and direction. Next from SelectPrj leads to Output in the distribute task, while the change
// task skips that row and reaches Background. Begin has no rows, so the result there is null.
const Move* findMove(Page from, std::optional<Task> task, Direction direction) {
    for (const auto& m : kMoves)
        if (m.from == from && m.direction == direction && (!m.task || m.task == task)) return &m;
    return nullptr;
}

// Depends on its arguments alone, so the caller must gather fresh Facts for each press. Guards
// that leave the switch by break return the default Verdict, which is Go and leaves the overwrite
// confirmation as it is.
Verdict check(Guard guard, const Facts& facts) {
    using K = Verdict::Kind;
    switch (guard) {
        case Guard::None: break;
        case Guard::NewProjectNamed:
            // The one confirmation the save-as dialog gave serves this move
            // only; a file put there by hand is confirmed here.
            if (facts.projectFile.empty()) return {K::Refuse, "Please input project filename."};
            // Asked only when the file exists and its replacement was not confirmed yet; the
            // default button stays No, as set in Verdict. Both this answer and the Go below carry
            // clearsOverwrite, so one confirmation does not cover a later move.
            if (facts.projectFileExists && !facts.overwriteConfirmed)
                return {K::Ask, "The destination has existed, overwrite it?", true};
            return {K::Go, {}, true};
        case Guard::ProjectChosen:
            // An empty choice is refused with a message, and the user stays on the page.
            if (!facts.projectChosen) return {K::Refuse, "Please select project filename."};
            break;
        case Guard::HasMedia:
            if (facts.mediaCount == 0) return {K::Refuse, "At least one media file need to be loaded to continue."};
            break;
    }
    return {};
}

}  // namespace qv::designer::wizard
