#pragma once
// The runtime's entry, whichever platform runs it: the mode a command line
// chose is carried out here, from the installer check to the slideshow's
// event loop. The run's private folder, the package, the single-instance
// lock and the order of it all are decided here; the platform only opens
// its display, shows its dialogs and windows and runs its event loop.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "gfx/FileSystem.h"
#include "gfx/Result.h"
#include "template/RuntimeMode.h"

namespace qv {
class Prompt;
}

namespace qv::tmpl {

class PackageAccess;
class SaverRegistry;
class SlideshowPlayer;

// Holds a saver's or a preview's single-instance lock while it lives.
class InstanceHold {
public:
    virtual ~InstanceHold() = default;
};

// The slideshow window of the saver and preview modes.
class SlideshowRun {
public:
    virtual ~SlideshowRun() = default;
    // Shows the window as the mode asks and starts the show.
    virtual void start() = 0;
    virtual SlideshowPlayer& player() = 0;
    // The event loop, until the window closes; the process's exit code.
    virtual int exec() = 0;
};

struct InstallTarget {
    fs::path folder;
    std::unique_ptr<SaverRegistry> registry;
};

struct SlideshowRequest {
    const LaunchRequest& launch;
    fs::path program;
    fs::path tempDir;  // the run's private folder
};

class RuntimePlatform {
public:
    virtual ~RuntimePlatform() = default;
    // The program's own file as it can be named before any display is
    // opened, for the installer check: a standard saver started without
    // arguments then ends quietly wherever it runs. Nothing when it cannot.
    virtual std::optional<fs::path> programPathBeforeDisplay() = 0;
    // Whatever windows need; false when none can be shown (the platform has
    // said why).
    virtual bool openDisplay() { return true; }
    // The program's own file.
    virtual fs::path programPath() = 0;
    // The message boxes of a mode, titled with the given title.
    virtual Prompt& prompt(const std::string& title) = 0;

    virtual InstallTarget installTarget() = 0;
    // The install dialog, until it closes; true when the saver was installed.
    virtual bool runInstallDialog(const fs::path& program, const fs::path& folder, Prompt& prompt,
                                  SaverRegistry& registry) = 0;
    virtual std::unique_ptr<SaverRegistry> uninstallRegistry() = 0;
    // How the running program's own file is removed; nothing: at once.
    virtual std::function<void(const fs::path&)> removeProgram() { return {}; }

    // The lock that admits one saver and one preview at a time. Nothing
    // when another run holds it; an error when it cannot be taken.
    virtual Result<std::unique_ptr<InstanceHold>> lockInstance(const LaunchRequest& request,
                                                               const fs::path& lockFolder) = 0;
    // The window, and whatever it needs around it first (the hand-off
    // dispatcher of the worker threads, which the platform keeps); nothing
    // when no window can be made.
    virtual std::unique_ptr<SlideshowRun> makeSlideshow(const SlideshowRequest& request) = 0;
    // The configuration dialog, until it closes.
    virtual void runConfigDialog(PackageAccess& package, const fs::path& configFile, Prompt& prompt) = 0;
};

// Carries out the request; the process's exit code.
int runRuntime(const LaunchRequest& request, RuntimePlatform& platform);

}  // namespace qv::tmpl
