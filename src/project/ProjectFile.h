#pragma once
// Project files (*.qvp): saving and loading a TProjectDocument, and the list
// of known projects in the Designer's settings file.
//
// A file reference written as a relative path in a project file is taken
// relative to the folder of the project file, so that a project and its
// media can move together (the bundled sample relies on it). The writer
// always stores full paths.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/FileSystem.h"
#include "gfx/Result.h"
#include "project/IniFile.h"
#include "project/Project.h"
#include "project/Prompt.h"

namespace qv::project {

inline constexpr std::string_view kAppIdentity = "Quorvel Builder";
inline constexpr std::string_view kFormatVersion = "2.0";
inline constexpr std::string_view kMsgNotProjectFile = "This file isn't a \"Quorvel Builder\" project file!";
inline constexpr std::string_view kMsgWrongVersion = "This file isn't a version 2.0 file!";

enum class LoadTask { ChangePrj, DistributePrj, DeletePrj };
// "ChangePrj", "DistributePrj", "DeletePrj"; nullopt for anything else.
std::optional<LoadTask> loadTaskFromName(std::string_view name);

// What the host provides to the file operations.
struct ProjectEnv {
    std::string programDir;                        // the Designer's folder, with a trailing separator
    gfx::Font captionFont = defaultCaptionFont();  // the caption font dialog's current font
    fs::path settingsFile;                         // known projects; empty: none kept
    // Lets pending window messages run during long loads.
    std::function<void()> processMessages;
    // The hourglass cursor on (true) and off (false).
    std::function<void(bool)> setBusy;
};

struct ProjectSaveReport {
    // Lines that had to be cut to fit a line of the file: their stored value
    // differs from the one in memory, so the user should hear of it.
    std::vector<CutLine> cuts;
    // Set when the project was saved but could not be added to the list of
    // known projects.
    std::string registerError;
};

// The project as the file holds it (sections and keys in the written order).
// counts() decides the derived keys.
IniFile projectToIni(const TProjectDocument& doc);

// Writes the project to path, stores the computed IsIncludeFlash, registers
// the path in the known projects and clears Modified. A write error is shown
// through the prompt and returned; the old file stays, Modified stays set and
// the list of known projects is not touched.
Result<ProjectSaveReport> saveProject(TProjectDocument& doc, const std::string& path, const ProjectEnv& env,
                                      Prompt& prompt);

enum class LoadOutcome { Loaded, Rejected };

struct ProjectLoadInfo {
    LoadOutcome outcome = LoadOutcome::Loaded;
    // Delete and distribute tasks: the author and description read.
    std::string Author;
    std::string AppDsp;
    // Distribute task: the path with its extension replaced by ".scr".
    std::string OutputFile;
};

// Reads path for a task. A file of another program or version shows its
// message and gives LoadOutcome::Rejected with nothing read. A bad colour or
// pattern string shows the error, stops the load and returns the error; what
// was read before it stays. Enumerations, effect styles, mask and shape
// indexes, speeds, opacity and display times outside their ranges take their
// missing-key values, so no table is indexed with a value from a file.
// Modified ends clear in every case. The caller resets the document before a
// change or distribute load.
Result<ProjectLoadInfo> loadProject(TProjectDocument& doc, const std::string& path, LoadTask task,
                                    const ProjectEnv& env, Prompt& prompt);

// The same for a file already read (a package INI, for example). path is the
// file's name: it decides ProjectFile, the folder of relative references and
// the output name.
Result<ProjectLoadInfo> loadProject(TProjectDocument& doc, const IniFile& ini, const std::string& path, LoadTask task,
                                    const ProjectEnv& env, Prompt& prompt);

// A pattern string: "name|r,g,b,R,G,B,F" with three operation indexes 0..40
// and four parameters.
struct PatternString {
    std::string name;
    int operations[3] = {0, 0, 0};
    int params[4] = {1, 1, 1, 1};
};
// nullopt (nothing to parse) without a "|"; an error when the part after it
// holds fewer than seven items, an item that is not an integer or an
// operation index outside 0..40.
Result<std::optional<PatternString>> parsePatternString(std::string_view s);

// Known projects, section [Projects] of the settings file.
// The media and sound counts of a project or package INI, bounded by the
// entries it holds: [PicN] (or [PicNCaption]) sections and SndFileNameN keys.
std::int32_t mediaCount(const IniFile& ini);
std::int32_t soundCount(const IniFile& ini);

std::vector<std::string> listProjects(const IniFile& settings);
Result<std::vector<std::string>> listProjects(const fs::path& settingsFile);
// Adds path unless a listed path equals it without regard to case. Returns
// whether it was added.
bool registerProject(IniFile& settings, std::string_view path);
Status registerProject(const fs::path& settingsFile, std::string_view path);
// Removes every entry equal to path and every gap; the list is renumbered.
void unlistProject(IniFile& settings, std::string_view path);
Status unlistProject(const fs::path& settingsFile, std::string_view path);

}  // namespace qv::project
