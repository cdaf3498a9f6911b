#pragma once
// Where the Designer's files live on this platform: its read-only data
// beside the program, the list of known projects under the user's
// configuration folder, new projects under the user's documents. Nothing is
// ever written into the program's folder.
#include <filesystem>
#include <optional>
#include <string>

#include "designer/WizardPage.h"

namespace qv::designer {

// programFile is the Designer's own file. The environment decides the user's
// folders: XDG_CONFIG_HOME (else HOME/.config) and HOME.
DesignerPaths designerPaths(const std::filesystem::path& programFile);

// The new project's default file: "new project.qvp" in the projects folder.
std::filesystem::path newProjectFile(const DesignerPaths& paths);

// Makes the settings file's folder and tells why the list of known projects
// cannot be kept there (the folder cannot be made or written, or the file
// cannot be read), or nothing when it can. The Designer says so at start
// instead of showing an empty list and forgetting every project in silence.
std::optional<std::string> settingsProblem(const DesignerPaths& paths);

// Creates the projects folder (and its parents) when a file is about to go
// into it; other folders are left alone.
void ensureProjectsDirFor(const DesignerPaths& paths, const std::filesystem::path& file);

}  // namespace qv::designer
