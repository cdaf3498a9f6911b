#include "designer/DesignerPaths.h"

#include <cstdlib>

#include "project/AtomicFile.h"
#include "project/ProjectFile.h"

namespace qv::designer {

namespace fs = std::filesystem;

namespace {

fs::path homeDir() {
    const char* home = std::getenv("HOME");
    return home && *home ? fs::path(home) : fs::current_path();
}

}  // namespace

DesignerPaths designerPaths(const fs::path& programFile) {
    DesignerPaths p;
    p.programDir = programFile.parent_path();
    p.resDir = p.programDir / "res";
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const fs::path configDir = config && *config ? fs::path(config) : homeDir() / ".config";
    // The settings file keeps the program's name with ".ini", as everywhere.
    p.settingsFile = configDir / "quorvel" / (programFile.stem().string() + ".ini");
    p.projectsDir = homeDir() / "Documents" / "My Screen Savers";
    return p;
}

std::optional<std::string> settingsProblem(const DesignerPaths& paths) {
    const fs::path& file = paths.settingsFile;
    const std::string lost = "The list of known projects cannot be kept in " + file.parent_path().string() +
                             ": projects you create or open will not be listed next time.\n";
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    if (!fs::is_directory(file.parent_path(), ec))
        return lost + "The folder cannot be made" + (ec ? ": " + ec.message() : std::string()) + ".";
    if (auto listed = project::listProjects(file); !listed) return lost + listed.error();
    // What a save of the list does first; the unnamed file it opens is
    // dropped again without a trace.
    if (auto probe = project::AtomicFile::create(file); !probe) return lost + probe.error();
    return std::nullopt;
}

fs::path newProjectFile(const DesignerPaths& paths) { return paths.projectsDir / "new project.qvp"; }

void ensureProjectsDirFor(const DesignerPaths& paths, const fs::path& file) {
    if (paths.projectsDir.empty() || file.parent_path() != paths.projectsDir) return;
    std::error_code ec;  // a failure shows when the file itself is written
    fs::create_directories(paths.projectsDir, ec);
}

}  // namespace qv::designer
