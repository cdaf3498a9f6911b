#include "template/Installer.h"

#include <algorithm>
#include <array>
#include <span>
#include <vector>

#include "gfx/File.h"
#include "package/PackageFormat.h"
#include "project/AtomicFile.h"
#include "project/Prompt.h"
#include "template/RuntimeSettings.h"

namespace qv::tmpl {

InstallPaths installPaths(const fs::path& programPath, const fs::path& installDir) {
    InstallPaths p;
    p.name = programPath.stem().string();
    // The extension is appended, not replaced, because the name may itself contain a dot:
    // "a.b.run" has the stem "a.b" and becomes "a.b.scr", where replace_extension would give
    // "a.scr".
    p.target = installDir / (p.name + ".scr");
    p.targetConfig = p.target;
    p.targetConfig.replace_extension(".ini");
    return p;
}

namespace {

using Progress = std::function<void(std::uint64_t, std::uint64_t)>;

// Bytes that replace the source's at an offset in the copy.
struct Patch {
    std::uint64_t at = 0;
    std::vector<std::uint8_t> bytes;
};

// Copies the first size bytes of source to target, with patches laid over
// them, through an atomic file: a failed or killed copy leaves the old saver
// (or none) and no half-written one. (fs::copy_file is no help: on Windows it
// cannot replace an existing file.)
Status copyAtomically(const fs::path& source, const fs::path& target, std::uint64_t size,
                      const std::vector<Patch>& patches, const Progress& progress) {
    File in(source, File::Mode::Read);
    if (!in) return Error{"cannot open " + source.string()};
    std::error_code ec;
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    auto staged = project::AtomicFile::create(target);
    if (!staged) return Error{"cannot create " + target.string()};
    File& out = staged->file();
    std::vector<std::uint8_t> chunk(kCopyChunk);
    std::uint64_t copied = 0;
    while (copied < size) {
        const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(kCopyChunk, size - copied));
        if (!in.read(chunk.data(), n)) return Error{"cannot read " + source.string()};
        for (const Patch& patch : patches) {
            const std::uint64_t end = patch.at + patch.bytes.size();
            for (std::uint64_t at = std::max(copied, patch.at); at < std::min(copied + n, end); ++at)
                chunk[static_cast<std::size_t>(at - copied)] = patch.bytes[static_cast<std::size_t>(at - patch.at)];
        }
        if (!out.write(chunk.data(), n)) return Error{"cannot write " + target.string()};
        copied += n;
        if (progress) progress(copied, size);
    }
    // A saver is a program: a new file's bits plus execute for everyone.
    const auto perms = project::newFilePermissions() | fs::perms::owner_exec | fs::perms::group_exec |
                       fs::perms::others_exec;
    if (auto st = staged->commit(perms); !st) return Error{"cannot replace " + target.string()};
    return {};
}

}  // namespace

Status copySaverAsStandard(const fs::path& source, const fs::path& target, const Progress& progress) {
    std::error_code ec;
    if (fs::exists(target, ec) && fs::equivalent(source, target, ec))
        return Error{"the saver cannot be copied onto itself"};
    auto located = package::locateTrailer(source);
    if (!located) return Error{"no package trailer in " + source.string() + ": " + located.error()};
    // The trailer goes out as a standard saver's.
    package::TPackageTrailer trailer = located->trailer;
    trailer.InstallKind = 0;
    const auto raw = package::encodeTrailer(trailer);
    std::vector<Patch> patches{{static_cast<std::uint64_t>(located->offset), {raw.begin(), raw.end()}}};
    if (const auto& table = located->certificates) {
        // A signed self-installer: the changed word breaks the signature, and
        // a program whose signature does not match is worse off on Windows
        // than one with none. The copy ends with its package, and its header
        // names no certificate table and no checksum (0 means none).
        patches.push_back({static_cast<std::uint64_t>(table->directoryEntry), std::vector<std::uint8_t>(8, 0)});
        patches.push_back({static_cast<std::uint64_t>(table->checksumField), std::vector<std::uint8_t>(4, 0)});
    }
    return copyAtomically(source, target, static_cast<std::uint64_t>(located->packageEnd()), patches, progress);
}

bool install(const fs::path& programPath, const fs::path& installDir, const InstallRequest& request, Prompt& prompt,
             SaverRegistry& registry) {
    const InstallPaths paths = installPaths(programPath, installDir);
    std::error_code ec;
    if (request.mode != "O" && fs::exists(paths.target, ec)) {
        if (!prompt.ask(kOverwriteQuestion, DefaultButton::No)) return false;
    }
    if (!copySaverAsStandard(programPath, paths.target, request.progress)) return false;
    fs::remove(paths.targetConfig, ec);  // the installed copy starts with default settings
    if (!registry.registerSaver(paths.name + " Screen Saver", paths.target)) return false;
    if (request.mode != "O") prompt.message(MessageKind::Information, kInstallCompleted);
    if (request.mode == "I" || request.mode == "O" || request.setDefault) registry.selectSaver(paths.target);
    return true;
}

Result<bool> installAsDefault(const fs::path& saver, const fs::path& installDir, Prompt& prompt,
                              SaverRegistry& registry) {
    const InstallPaths paths = installPaths(saver, installDir);
    const fs::path target = installDir / saver.filename();
    std::error_code ec;
    if (fs::exists(target, ec)) {
        if (!prompt.ask(std::string(kDefaultSaverExistsQuestion) + target.string(), DefaultButton::No)) return false;
    }
    // Built straight into the saver folder, the saver already is the target:
    // copying a file onto itself would empty it.
    if (!fs::equivalent(saver, target, ec)) {
        const auto size = fs::file_size(saver, ec);
        if (ec) return Error{"cannot read " + saver.string()};
        if (auto st = copyAtomically(saver, target, size, {}, {}); !st)
            return Error{"cannot copy " + saver.string() + " to " + target.string() + ": " + st.error()};
    }
    fs::path config = target;
    config.replace_extension(".ini");
    fs::remove(config, ec);  // the old settings of a saver of that name
    if (auto st = registry.registerSaver(paths.name + " Screen Saver", target); !st) return Error{st.error()};
    registry.selectSaver(target);
    return true;
}

bool uninstall(const fs::path& programPath, Prompt& prompt, SaverRegistry& registry,
               const std::function<void(const fs::path&)>& removeProgram) {
    // Only the name is needed. An installed copy is called name + ".scr", so its stem gives back
    // the display name that install registered.
    const InstallPaths paths = installPaths(programPath, programPath.parent_path());
    if (!prompt.ask(kUninstallQuestion)) return false;
    registry.unregisterSaver(paths.name + " Screen Saver", programPath);
    std::error_code ec;
    fs::remove(localConfigPath(programPath), ec);
    if (removeProgram)
        removeProgram(programPath);
    else
        fs::remove(programPath, ec);
    prompt.message(MessageKind::Information, kUninstalled);
    return true;
}

}  // namespace qv::tmpl
