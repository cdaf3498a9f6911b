/*
 * Builds a finished program file by copying a runtime program and appending compressed blocks, the
 * project's INI text and a trailer. The work runs in two passes over one in-memory INI: planning
 * lists the blocks, records which keys name them and cuts file names down to extensions; appending
 * then writes the blocks and fills their positions into those keys. The INI goes out after both
 * passes because it has to carry the final positions, and the trailer follows because it points at
 * the INI. A public wrapper turns errors and exceptions from this sequence into a result value.
 */
#include "package/PackageBuilder.h"

#include "project/ProjectFile.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>

#include "package/BlockAppender.h"
#include "package/BlockCodec.h"
#include "package/ExtractBlock.h"
#include "project/AtomicFile.h"
#include "project/IniFile.h"
#include "project/ProjectFile.h"
#include "project/SettingsSchema.h"

namespace qv::package {

using project::IniFile;
namespace schema = project::schema;

// The size is whole kilobytes, rounded down: 2047 bytes reads as 1 KB. The totals are filled in as
// blocks land, so the text is meaningful only after a build.
std::string BuildSummary::text() const {
    return "Total size " + std::to_string(totalBytes / 1024) + " KB.\n" + std::to_string(mediaBlocks) + " media, " +
           std::to_string(soundBlocks) + " sound, " + std::to_string(supportBlocks) + " support and " +
           std::to_string(configBlocks) + " config files were added.";
}

// The match is exact and case-sensitive, so "Windows" gives nothing, and the caller must deal with
// the empty result.
std::optional<BuildTarget> buildTargetFromName(std::string_view name) {
    if (name == "linux") return BuildTarget::Linux;
    if (name == "windows") return BuildTarget::Windows;
    return std::nullopt;
}

fs::path templateFileFor(const fs::path& resDir, BuildTarget target) {
    return resDir / (target == BuildTarget::Windows ? "TemplateWin.res" : "Template.res");
}

std::string templateLostMessage(const fs::path& templatePath) {
    return "The file ''" + templatePath.filename().string() + "'' had lost, please check it.";
}

// Only the last extension is replaced, and a name without one gains it: "my.show" becomes
// "my.scr", and "demo" becomes "demo.scr".
fs::path outputPathForKind(const fs::path& output, InstallKind kind) {
    fs::path p = output;
    p.replace_extension(kind == InstallKind::SelfInstalling ? ".exe" : ".scr");
    return p;
}

namespace {

// The INI block has no kind here: it is never part of the plan and is counted where it is written.
enum class BlockKind { Media, Sound, Support };

// Everything the build appends before the INI block, worked out from the
// INI copy first so that the blocks can be compressed side by side.
class BuildPlan {
public:
    // Holds the INI by reference and edits it while planning, so the INI must outlive the plan.
    // The project folder is copied.
    BuildPlan(IniFile& ini, const fs::path& projectDir) : ini_(ini), projectDir_(projectDir) {}

    struct KeyPair {
        // Kept as an address, so the key passed to refer() must live until the references are
        // written.
        const schema::Key* key;  // a file reference
        int n;
        std::ptrdiff_t block;  // index into sources, -1 for nothing stored
    };

    // sources and kinds grow together and share one index; the references that come back from
    // appending are read with that same index. Add to both or the counts go to the wrong kind.
    std::vector<BlockSource> sources;
    std::vector<BlockKind> kinds;
    std::vector<KeyPair> keys;
    // Progress steps: (blocks that must be written first, steps).
    std::vector<std::pair<std::size_t, int>> ticks;

    // A file block, shared with an earlier one of the same path string.
    std::ptrdiff_t file(const std::string& name, BlockKind kind, bool share = true) {
        // Sharing compares the name as written in the project, before it is made absolute, so
        // "a.bmp" and "./a.bmp" are stored as two blocks. A shared block keeps the kind of its
        // first use.
        if (share) {
            auto it = shared_.find(name);
            if (it != shared_.end()) return it->second;
        }
        fs::path p(name);
        // A relative name is taken from the project's folder, so the result does not depend on the
        // process's current directory.
        if (p.is_relative()) p = projectDir_ / p;
        sources.push_back(BlockSource{true, p, {}});
        kinds.push_back(kind);
        const auto index = static_cast<std::ptrdiff_t>(sources.size() - 1);
        if (share) shared_.emplace(name, index);
        return index;
    }
    std::ptrdiff_t picture(const gfx::Bitmap& bmp) {
        sources.push_back(BlockSource{false, {}, savePictureAsBitmap(bmp)});
        kinds.push_back(BlockKind::Media);
        return static_cast<std::ptrdiff_t>(sources.size() - 1);
    }
    void refer(const schema::Key& key, int n, std::ptrdiff_t block) { keys.push_back({&key, n, block}); }
    // Records how many blocks are planned so far. Called after three sources were added it stores
    // (3, 1): one step, due once three blocks are written. An item that added no block becomes due
    // together with the one before it.
    void tick(int steps = 1) { ticks.emplace_back(sources.size(), steps); }

    // Stores a source file named by key: the key keeps only the extension.
    void fileKey(const schema::Key& key, int n, BlockKind kind) {
        // The full name must be read before the write below replaces it. The extension is what
        // remains because extraction needs it to name the temporary file and choose a decoder.
        const std::string name = schema::readText(ini_, key, n);
        const auto block = file(name, kind);
        schema::write(ini_, key, n, fileExtension(name));
        refer(key, n, block);
    }

private:
    IniFile& ini_;
    fs::path projectDir_;
    std::map<std::string, std::ptrdiff_t> shared_;
};

// What the project stores: its counts and the blocks it names, planned in
// the order the runtime expects them, with the progress bar's maximum.
struct PlannedBuild {
    int picCount = 0;
    std::int64_t maximum = 0;
};

// Edits the INI as it goes, so it can run only once on a given copy: afterwards the keys hold
// extensions instead of paths.
PlannedBuild planBlocks(IniFile& ini, BuildPlan& plan, const BuildRequest& rq,
                        const std::function<void(MessageKind, const std::string&)>& say) {
    // Counts are bounded by the entries the project holds, so a forged count
    // cannot keep the build looping over sections that are not there.
    PlannedBuild planned;
    const int picCount = planned.picCount = project::mediaCount(ini);
    const int sndCount = project::soundCount(ini);
    // Masks and shapes belong to media entries, so neither count may exceed the number of entries:
    // 5 entries with a stated mask count of 900 give 5.
    const int mskCount = std::min(picCount, schema::readInteger(ini, schema::MskCount));
    const int shpCount = std::min(picCount, schema::readInteger(ini, schema::ShpCount));
    const bool includeFlash = schema::readBool(ini, schema::IsIncludeFlash);
    const bool useBanner = schema::readBool(ini, schema::IsUseBanner);
    const bool usePreview = schema::readBool(ini, schema::IsUsePreview);
    const bool useSplash = schema::readBool(ini, schema::IsUseSplash);

    // A reference into the returned value, so the increments further down reach the caller too.
    std::int64_t& maximum = planned.maximum;
    // For example 10 media, 2 sounds, 3 masks and no shapes give 15 before the single pictures are
    // added. The sum is 64-bit so that adding large counts cannot overflow an int.
    maximum = std::int64_t{std::max(0, picCount)} + std::max(0, sndCount) + std::max(0, mskCount) +
              std::max(0, shpCount);
    if (includeFlash) ++maximum;
    if (useBanner && !schema::readText(ini, schema::BannerFile).empty()) ++maximum;
    if (usePreview && !schema::readText(ini, schema::DesktopPreviewFile).empty()) ++maximum;
    if (useSplash && !schema::readText(ini, schema::SplashFile).empty()) ++maximum;

    // The INI block is written only for a project with media; without it nothing could point at a
    // stored picture. The same test guards the banner, preview, splash and Flash control below.
    if (!schema::readText(ini, schema::BgPicture).empty() &&
        schema::readEnum<engine::TBgStyle>(ini, schema::BgStyle) == engine::bsPicture && picCount > 0) {
        ++maximum;
        plan.fileKey(schema::BgPicture, 0, BlockKind::Media);
        plan.tick();
    }
    struct Extra {
        bool use;
        const schema::Key& key;
        const gfx::Bitmap* fallback;
    };
    for (const Extra& x : {Extra{useBanner, schema::BannerFile, &rq.defaultBanner},
                           Extra{usePreview, schema::DesktopPreviewFile, &rq.defaultPreview},
                           Extra{useSplash, schema::SplashFile, &rq.defaultSplash}}) {
        if (!x.use || picCount <= 0) continue;
        if (!schema::readText(ini, x.key).empty()) {
            plan.fileKey(x.key, 0, BlockKind::Media);
        } else {
            // The built-in picture is stored as a bitmap file image. Its key has no extension,
            // which is how extraction recognises a block it can decode as a bitmap straight from
            // memory.
            plan.refer(x.key, 0, plan.picture(*x.fallback));
            schema::write(ini, x.key, 0, std::string_view());
        }
        plan.tick();
    }
    // Media and sound entries are numbered from 1; keys that occur once use 0.
    for (int i = 1; i <= picCount; ++i) {
        const int style = schema::readInteger(ini, schema::MediaStyle, i);
        if (!schema::readText(ini, schema::PicFileName, i).empty())
            plan.fileKey(schema::PicFileName, i, BlockKind::Media);
        // The style decides which companion file counts: a mask for pictures, a shape for videos.
        // One left over in the project under a different style is not stored.
        const schema::Key* extra = nullptr;
        if (style == project::kMediaPicture && schema::readBool(ini, schema::Masked, i))
            extra = &schema::MaskedFileName;
        if (style == project::kMediaVideo && schema::readBool(ini, schema::Shaped, i))
            extra = &schema::ShapedFileName;
        if (extra && !schema::readText(ini, *extra, i).empty()) {
            plan.fileKey(*extra, i, BlockKind::Media);
            // This step is for the companion file and comes on top of the entry's own step below,
            // so a masked picture moves the bar by two.
            plan.tick();
        }
        plan.tick();
    }
    for (int i = 1; i <= sndCount; ++i) {
        if (!schema::readText(ini, schema::SndFileName, i).empty())
            plan.fileKey(schema::SndFileName, i, BlockKind::Sound);
        // Counted even when the entry names no file, because the maximum counts entries and not
        // blocks.
        plan.tick();
    }
    if (includeFlash && picCount > 0) {
        std::ptrdiff_t block = -1;
        std::error_code ec;
        for (const auto& candidate : rq.flashControlCandidates) {
            // The error code overload keeps an unreadable candidate from throwing; it is passed
            // over like a missing one.
            if (fs::is_regular_file(candidate, ec)) {
                // Sharing is off so that the control gets a block of its own, counted as support,
                // even when a media entry names the same path.
                block = plan.file(candidate.string(), BlockKind::Support, false);
                break;
            }
        }
        if (block < 0) say(MessageKind::Warning, kFlashLostMessage);
        // With no candidate found the index is -1, which later writes the "no block" reference
        // over whatever the key held. The build carries on after the warning.
        plan.refer(schema::FlashOcx, 0, block);
        plan.tick();
    }
    return planned;
}

// Appends the planned blocks in plan order, reporting progress as they
// land, and writes their references into the INI copy.
Status appendPlannedBlocks(File& out, std::int64_t templateSize, IniFile& ini, BuildPlan& plan,
                           const PlannedBuild& planned, const BuildRequest& rq, const BuildCallbacks& cb,
                           BuildSummary& summary) {
    std::int64_t position = 0;
    std::size_t nextTick = 0;
    auto report = [&](std::size_t blocksDone) {
        // Ticks are in rising order because sources only grow, so one forward index is enough.
        // With ticks (0,1), (1,1), (1,1), (2,1) the position is 1 before any block, 3 after the
        // first and 4 after the second. It never moves back.
        while (nextTick < plan.ticks.size() && plan.ticks[nextTick].first <= blocksDone)
            position += plan.ticks[nextTick++].second;
        // The callback takes int, so larger values are capped instead of wrapping to negative.
        const auto clamp = [](std::int64_t v) { return static_cast<int>(std::min<std::int64_t>(v, INT32_MAX)); };
        if (cb.progress) cb.progress(clamp(planned.maximum), clamp(position));
    };
    report(0);
    // The callback gets the index of a block, while report() wants a number of blocks, hence the
    // plus one.
    auto refs = appendBlocks(out, templateSize, plan.sources, rq.threads, [&](std::size_t i) { report(i + 1); });
    if (!refs) return Error{refs.error()};
    report(plan.sources.size());

    for (std::size_t i = 0; i < refs->size(); ++i) {
        const BlockRef& r = (*refs)[i];
        if (!plan.sources[i].refused.empty())
            summary.refusedFiles.push_back(plan.sources[i].file.string() + ": " + plan.sources[i].refused);
        // An absent block has no size to add and must not be counted as an added file.
        if (!r.present()) continue;
        summary.totalBytes += static_cast<std::uint64_t>(r.FileSize);
        switch (plan.kinds[i]) {
            case BlockKind::Media: ++summary.mediaBlocks; break;
            case BlockKind::Sound: ++summary.soundBlocks; break;
            case BlockKind::Support: ++summary.supportBlocks; break;
        }
    }
    // Positions are known only now. Keys that share a block all receive the same position and
    // size.
    for (const auto& k : plan.keys) {
        const BlockRef r = k.block >= 0 ? (*refs)[static_cast<std::size_t>(k.block)] : kNoBlock;
        schema::writeBlock(ini, *k.key, k.n, r.FilePos, r.FileSize);
    }
    return {};
}

// Closes the package: the INI block with every reference in it, then the
// trailer that points at it.
Status appendIniAndTrailer(File& out, const IniFile& ini, std::int64_t templateSize, InstallKind kind,
                           BuildSummary& summary) {
    // Serialize only after the block references were written into the INI; text taken earlier
    // would carry old positions.
    const std::string iniText = ini.serialize();
    const std::vector<std::uint8_t> iniBytes(iniText.begin(), iniText.end());
    // Relies on the write position standing at the end of the last block, or of the program copy
    // when no block was stored.
    const std::int64_t iniPos = out.tell();
    auto iniRef = appendBlock(out, iniPos, compressBlock(iniBytes));
    if (!iniRef) return Error{iniRef.error()};
    ++summary.configBlocks;
    summary.totalBytes += static_cast<std::uint64_t>(iniRef->FileSize);

    TPackageTrailer trailer;
    trailer.Reserved = kTrailerReserved;
    trailer.InstallKind = static_cast<std::uint32_t>(kind);
    trailer.IniFilePos = iniRef->FilePos;
    trailer.IniFileSize = iniRef->FileSize;
    const auto bytes = encodeTrailer(trailer);
    if (!out.write(bytes.data(), bytes.size())) return Error{"cannot write the output file"};
    // Blocks and INI were added as they were written; the program copy and trailer are added here,
    // making the total the size of the whole file. A project without media does not come through
    // here and keeps packaged false.
    summary.totalBytes += kTrailerSize + static_cast<std::uint64_t>(templateSize);
    summary.packaged = true;
    return {};
}

Result<BuildSummary> build(const BuildRequest& rq, const BuildCallbacks& cb) {
    auto say = [&](MessageKind kind, const std::string& text) {
        if (cb.prompt) cb.prompt->message(kind, text);
    };
    BuildSummary summary;
    // Settled first, because the overwrite question must concern the file really written: a
    // request for "show.txt" of the ".scr" kind asks about "show.scr".
    summary.outputPath = outputPathForKind(rq.outputPath, rq.kind);
    summary.kind = rq.kind;
    const fs::path& output = summary.outputPath;

    std::error_code ec;
    if (fs::exists(output, ec)) {
        if (!cb.prompt || !cb.prompt->ask(kOverwriteQuestion, DefaultButton::No))
            return Error{"the output file exists and was kept"};
    }

    // The INI copy is kept in memory: the project file is never changed,
    // and nothing is left in the temporary folder by a build that is killed.
    if (!fs::is_regular_file(rq.projectPath, ec))
        return Error{"cannot copy the project file " + rq.projectPath.string()};
    auto loaded = IniFile::load(rq.projectPath);
    if (!loaded) return Error{loaded.error()};
    IniFile& ini = *loaded;

    // The output is an unnamed file beside its final place, put in place
    // whole at the end: a failed or killed build leaves the old file and no
    // partial one.
    auto part = project::AtomicFile::create(output);
    if (!part) return Error{part.error()};
    File& out = part->file();
    std::int64_t templateSize = 0;
    {
        // The program goes in first, at offset 0, so it still starts as a program; its length is
        // where the first block begins.
        auto program = readFileBytes(rq.templatePath);
        if (!program || !out || !out.write(*program)) return Error{"cannot copy " + rq.templatePath.string()};
        templateSize = static_cast<std::int64_t>(program->size());
    }

    BuildPlan plan(ini, rq.projectPath.parent_path());
    const PlannedBuild planned = planBlocks(ini, plan, rq, say);
    // Must come before the INI is written, since this step fills in the references the INI has to
    // contain.
    if (Status appended = appendPlannedBlocks(out, templateSize, ini, plan, planned, rq, cb, summary); !appended)
        return Error{appended.error()};
    if (planned.picCount > 0) {
        if (Status closed = appendIniAndTrailer(out, ini, templateSize, rq.kind, summary); !closed)
            return Error{closed.error()};
    }
    // A last look at the stream's state before the commit, so that a failed write cannot replace
    // an existing output.
    if (!out) return Error{"cannot write the output file"};
    // The saver is a program like its template: it keeps the template's
    // permission bits.
    const auto perms = fs::status(rq.templatePath, ec).permissions();
    // If the template's status could not be read, no permission bits are passed on.
    auto placed = part->commit(ec ? std::nullopt : std::optional<fs::perms>(perms));
    if (!placed) return Error{placed.error()};
    return summary;
}

}  // namespace

// The summary is filled in only on success; after a failure it keeps its defaults. The template is
// checked before anything else, so the user is not asked to overwrite a file for a build that
// cannot start.
BuildResult buildScreenSaver(const BuildRequest& request, const BuildCallbacks& callbacks) {
    BuildResult result;
    std::error_code ec;
    if (!fs::is_regular_file(request.templatePath, ec)) {
        result.failure = BuildFailure::TemplateMissing;
        result.message = templateLostMessage(request.templatePath);
        return result;
    }
    // The only question of the build; remember its answer to tell a refusal
    // apart from a failure.
    struct AnswerWatch : Prompt {
        Prompt* inner;
        bool refused = false;
        explicit AnswerWatch(Prompt* p) : inner(p) {}
        void message(MessageKind kind, const std::string& text) override {
            if (inner) inner->message(kind, text);
        }
        bool ask(const std::string& question, DefaultButton byDefault) override {
            // Without a host prompt the answer is no, so an existing output then ends as Refused,
            // not Failed.
            const bool yes = inner && inner->ask(question, byDefault);
            refused = !yes;
            return yes;
        }
    } watch(callbacks.prompt);
    // A copy, because the caller's callbacks are const and the prompt has to be swapped for the
    // watcher.
    BuildCallbacks cb = callbacks;
    cb.prompt = &watch;
    try {
        auto built = build(request, cb);
        if (built) {
            result.summary = std::move(*built);
            return result;
        }
        result.message = built.error();
    } catch (const std::exception& e) {
        result.message = std::string("build failed: ") + e.what();
    }
    // If the question was never asked, or was answered yes, the flag is false and any later error
    // counts as Failed.
    result.failure = watch.refused ? BuildFailure::Refused : BuildFailure::Failed;
    return result;
}

}  // namespace qv::package
