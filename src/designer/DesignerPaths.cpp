#include "designer/DesignerPaths.h"

#include <cstdlib>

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

fs::path newProjectFile(const DesignerPaths& paths) { return paths.projectsDir / "new project.qvp"; }

void ensureProjectsDirFor(const DesignerPaths& paths, const fs::path& file) {
    if (paths.projectsDir.empty() || file.parent_path() != paths.projectsDir) return;
    std::error_code ec;  // a failure shows when the file itself is written
    fs::create_directories(paths.projectsDir, ec);
}

}  // namespace qv::designer
