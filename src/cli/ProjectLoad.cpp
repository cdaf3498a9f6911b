/*
 * Resets the caller's document, then fills it through the project loader.
 */
#include "cli/ProjectLoad.h"

#include <ostream>

namespace qv::cli {

using namespace qv::project;

ProjectEnv commandEnv(const Context& ctx) {
    ProjectEnv env;
    // ctx.programDir comes without a trailing separator.
    env.programDir = ctx.programDir + pathSeparator();
    return env;
}

bool loadProjectFile(Context& ctx, const std::string& path, TProjectDocument& doc) {
    StreamPrompt prompt(ctx.err);
    const auto env = commandEnv(ctx);
    doc.reset(env.programDir);
    doc.Config.ProjectFile = path;
    const auto loaded = loadProject(doc, path, LoadTask::ChangePrj, env, prompt);
    // A load without an error can still end in another outcome, which also gives false.
    return loaded.ok() && loaded->outcome == LoadOutcome::Loaded;
}

}  // namespace qv::cli
