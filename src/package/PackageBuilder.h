#pragma once
// Turns a saved project into a finished screen saver: a copy of the runtime
// program with the package appended (one block per distinct file the project
// uses, the package INI, the trailer). Used by the Designer's Output page and
// by the command-line builder.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/Bitmap.h"
#include "gfx/FileSystem.h"
#include "gfx/Result.h"
#include "package/PackageFormat.h"
#include "project/Prompt.h"

namespace qv::package {

// How the build talks to its host: progress, and the prompt for the
// overwrite question and the missing Flash control warning. Without a prompt
// nothing is shown and the question is answered No. The build shows no
// other message: the host tells the user the outcome (BuildResult).
struct BuildCallbacks {
    std::function<void(int maximum, int position)> progress;
    Prompt* prompt = nullptr;
};

struct BuildRequest {
    fs::path projectPath;   // the saved project file
    fs::path outputPath;    // its extension is replaced by the kind's
    fs::path templatePath;  // the runtime program, res/Template.res
    InstallKind kind = InstallKind::Standard;
    // The Flash control file: the first candidate that exists is stored.
    std::vector<fs::path> flashControlCandidates;
    // Pictures stored when a switch is on but no file was chosen.
    gfx::Bitmap defaultBanner;
    gfx::Bitmap defaultPreview;
    gfx::Bitmap defaultSplash;
    // Folder of the temporary INI copy; the system's temporary folder when empty.
    fs::path tempDir;
    // Blocks compressed at once; 0 picks the number of processors.
    unsigned threads = 0;
};

struct BuildSummary {
    fs::path outputPath;
    InstallKind kind = InstallKind::Standard;
    int mediaBlocks = 0;
    int soundBlocks = 0;
    int supportBlocks = 0;
    int configBlocks = 0;
    std::uint64_t totalBytes = 0;
    bool packaged = false;  // false for a project without media: the bare program copy
    // Source files that could not be stored, each "path: reason"; their
    // references are -1 / 0 and the build went on.
    std::vector<std::string> refusedFiles;

    // "Total size N KB." line break "a media, b sound, c support and d config files were added."
    std::string text() const;
};

// Why a build produced no screen saver, so that each host can answer in its
// own way (the Designer's status line, the command line's exit message).
enum class BuildFailure {
    None,             // built
    Refused,          // the user kept the existing output file
    TemplateMissing,  // the runtime program is not where the request says
    Failed,           // anything else; the message says what
};

struct BuildResult {
    BuildFailure failure = BuildFailure::None;
    std::string message;  // what went wrong (for TemplateMissing, the message to show)
    BuildSummary summary;

    bool ok() const { return failure == BuildFailure::None; }
    explicit operator bool() const { return ok(); }
    const BuildSummary* operator->() const { return &summary; }
    const std::string& error() const { return message; }
};

inline constexpr const char* kTemplateLostMessage = "The file ''Template.res'' had lost, please check it.";
inline constexpr const char* kOverwriteQuestion = "The destination has existed, overwrite it?";
inline constexpr const char* kFlashLostMessage = "Lost Shockwave Flash Ocx file, please check it!";
inline constexpr const char* kCreatedMessage = "The screen saver was created successfully!";

// The platforms a screen saver can be built for, each from its own runtime
// program in the res folder.
enum class BuildTarget { Linux, Windows };
std::optional<BuildTarget> buildTargetFromName(std::string_view name);  // "linux", "windows"
// The runtime program of a target in a res folder ("Template.res" for Linux,
// "TemplateWin.res" for Windows).
fs::path templateFileFor(const fs::path& resDir, BuildTarget target);
// The message for a missing runtime program, naming its file.
std::string templateLostMessage(const fs::path& templatePath);

// The output path with the extension of the kind (".scr" or ".exe").
fs::path outputPathForKind(const fs::path& output, InstallKind kind);

// Builds the screen saver. The output is written to a temporary file beside
// it and renamed over it only when everything was written, so a failed or
// refused build leaves an existing output untouched; the temporary INI copy
// is removed on every path. A source file that cannot be read is stored as
// absent (-1 / 0, extension kept) and the build goes on.
BuildResult buildScreenSaver(const BuildRequest& request, const BuildCallbacks& callbacks = {});

}  // namespace qv::package
