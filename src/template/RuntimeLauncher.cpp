#include "template/RuntimeLauncher.h"

#include <cstdio>
#include <cstdlib>

#include "media/PictureLoader.h"
#include "package/PackageFormat.h"
#include "project/Prompt.h"
#include "template/Installer.h"
#include "template/PackageFileAccess.h"
#include "template/Password.h"
#include "template/RunTempDir.h"
#include "template/RuntimeSettings.h"
#include "template/SlideshowPlayer.h"
#include "template/StartupTrace.h"

namespace qv::tmpl {

namespace {

int fail(const fs::path& program, const std::string& why) {
    std::fprintf(stderr, "%s: %s\n", program.filename().string().c_str(), why.c_str());
    return 1;
}

bool extractsFromPackage(RuntimeMode mode) {
    return mode == RuntimeMode::Saver || mode == RuntimeMode::Preview || mode == RuntimeMode::Config;
}

int runInstaller(const LaunchRequest& req, RuntimePlatform& platform, const fs::path& program,
                 PackageAccess& package) {
    const auto action = installerAction(req.modeString, package.installKind());
    if (action == InstallerAction::None) return 0;
    InstallTarget target = platform.installTarget();
    Prompt& prompt = platform.prompt(kInstallTitle);
    if (action == InstallerAction::ShowDialog)
        return platform.runInstallDialog(program, target.folder, prompt, *target.registry) ? 0 : 1;
    InstallRequest request;
    request.mode.assign(1, action == InstallerAction::InstallSilent ? 'O' : 'I');
    return install(program, target.folder, request, prompt, *target.registry) ? 0 : 1;
}

int runSlideshow(const LaunchRequest& req, RuntimePlatform& platform, const fs::path& program,
                 const fs::path& tempDir) {
    auto lock = platform.lockInstance(req, tempDir.parent_path());
    if (!lock) return fail(program, lock.error());
    if (!*lock) return 0;  // a second saver or preview ends silently
    auto run = platform.makeSlideshow({req, program, tempDir});
    if (!run) return 1;
    traceStartup("window");
    run->start();
    if (run->player().failed()) return 1;
    if (run->player().closed()) return 0;
    return run->exec();
}

}  // namespace

int runRuntime(const LaunchRequest& req, RuntimePlatform& platform) {
    // The modes that show nothing end before a display is needed.
    if (req.mode == RuntimeMode::Password) {
        // No password for screen savers is kept here: Windows NT and later
        // ask for their own when a saver ends, other systems have none.
        changeSaverPassword(req.handleArg, nullptr);
        return 0;
    }
    if (req.mode == RuntimeMode::Installer) {
        if (const auto self = platform.programPathBeforeDisplay()) {
            const auto trailer = package::readTrailer(*self);
            const auto kind = trailer ? std::optional<std::uint32_t>(trailer->InstallKind) : std::nullopt;
            if (installerAction(req.modeString, kind) == InstallerAction::None) return 0;
        }
    }
    if (!platform.openDisplay()) return 1;
    const fs::path program = platform.programPath();

    // The modes that extract from the package need the run's private folder.
    std::optional<RunTempDir> tempDir;
    if (extractsFromPackage(req.mode)) {
        auto base = runFolderBase();
        auto made = base ? RunTempDir::make(*base) : Result<RunTempDir>(Error{base.error()});
        if (!made) return fail(program, "no private folder for this run: " + made.error());
        tempDir.emplace(std::move(*made));
    }
    const fs::path runFolder = tempDir ? tempDir->path() : fs::path();
    PackageFileAccess package(program, runFolder, [](const fs::path& p) { return media::loadPicture(p); });

    switch (req.mode) {
        case RuntimeMode::Installer: return runInstaller(req, platform, program, package);
        case RuntimeMode::Uninstall: {
            const auto registry = platform.uninstallRegistry();
            uninstall(program, platform.prompt(program.stem().string()), *registry, platform.removeProgram());
            return 0;
        }
        case RuntimeMode::Saver:
        case RuntimeMode::Preview: {
            const int rc = runSlideshow(req, platform, program, runFolder);
            if (media::detachedDecodesRunning() > 0) {
                // A picture that could not be interrupted is still being drawn
                // on a thread of its own: the program ends here, its run folder
                // gone, rather than tearing its libraries down under that thread.
                tempDir.reset();
                std::fflush(nullptr);
                std::_Exit(rc);
            }
            return rc;
        }
        case RuntimeMode::Config:
            platform.runConfigDialog(package, localConfigPath(program), platform.prompt("Screen Saver Config"));
            return 0;
        case RuntimeMode::Password: break;
    }
    return 0;
}

}  // namespace qv::tmpl
