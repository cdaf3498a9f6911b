// The project loader on arbitrary project files, for every task, and the
// writer on whatever the loader accepted.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "project/ProjectFile.h"

using namespace qv;
using namespace qv::project;

namespace {
void require(bool ok) {
    if (!ok) std::abort();
}

std::string saveText(const TProjectDocument& doc) { return projectToIni(doc).serialize(); }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto ini = IniFile::parse(text);
    RecordingPrompt prompt;
    ProjectEnv env;
    env.programDir = "/prog/";
    const std::string path = "/projects/fuzz.qvp";

    for (auto task : {LoadTask::DeletePrj, LoadTask::DistributePrj}) {
        TProjectDocument doc;
        doc.reset(env.programDir);
        (void)loadProject(doc, ini, path, task, env, prompt);
        require(doc.Medias.empty() && !doc.Modified);
    }

    TProjectDocument doc;
    doc.reset(env.programDir);
    const auto loaded = loadProject(doc, ini, path, LoadTask::ChangePrj, env, prompt);
    require(!doc.Modified);
    // One entry per index up to the highest present (gaps take defaults),
    // within the loaders' bound.
    require(doc.Medias.size() <= static_cast<std::size_t>(mediaCount(ini)));
    if (!loaded || loaded->outcome != LoadOutcome::Loaded) return 0;

    // Whatever was loaded can be written and read again; after one round
    // the text is stable (fonts with odd pixels-per-inch values may settle
    // their height over more rounds, so those are left out).
    const auto first = saveText(doc);
    TProjectDocument again;
    again.reset(env.programDir);
    const auto reloaded = loadProject(again, IniFile::parse(first), path, LoadTask::ChangePrj, env, prompt);
    require(reloaded.ok() && reloaded->outcome == LoadOutcome::Loaded);
    require(again.Medias.size() == doc.Medias.size() && again.Sounds.size() == doc.Sounds.size());
    bool plainFonts = true;
    for (const auto& m : again.Medias) plainFonts = plainFonts && m.Data->CapFont.pixelsPerInch > 72;
    const auto second = saveText(again);
    if (plainFonts) {
        TProjectDocument third;
        third.reset(env.programDir);
        require(loadProject(third, IniFile::parse(second), path, LoadTask::ChangePrj, env, prompt).ok());
        require(saveText(third) == second);
    }
    return 0;
}
