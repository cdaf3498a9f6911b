#pragma once
// Loading a project file for a command, as the Designer's change task loads
// it: every command that reads a project accepts and refuses the same files,
// with the loader's own messages on standard error.
#include <string>

#include "cli/Command.h"
#include "project/ProjectFile.h"

namespace qv::cli {

// The project environment of the command line: the program's folder, and no
// list of known projects.
project::ProjectEnv commandEnv(const Context& ctx);

// Loads path into doc; false (the reason already written to ctx.err) when
// the loader refuses the file.
bool loadProjectFile(Context& ctx, const std::string& path, project::TProjectDocument& doc);

}  // namespace qv::cli
