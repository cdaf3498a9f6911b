// The runtime program on Windows: one mode per process, chosen by the
// command line. The portable launcher carries the mode out; this file gives
// it the Windows side: the mutex, the registry, the dialogs and the window.
#include <windows.h>
#include <objbase.h>
#include <shellapi.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/win32/Win32Window.h"
#include "media/win32/Win32Media.h"
#include "template/RuntimeLauncher.h"
#include "template/win32/Dialogs.h"
#include "template/win32/SaverWindow.h"
#include "template/win32/StartupTrace.h"
#include "template/win32/Win32Runtime.h"
#include "win32/MessageWindow.h"

using namespace qv::tmpl;
using namespace qv::tmpl::win32;
using qv::media::win32::narrow;

namespace {

std::vector<std::string> commandLineArgs() {
    std::vector<std::string> args;
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    for (int i = 1; argv && i < argc; ++i) args.push_back(narrow(argv[i]));
    if (argv) LocalFree(argv);
    return args;
}

class MutexHold : public InstanceHold {
public:
    explicit MutexHold(const std::string& name) : mutex(name) {}
    NamedMutex mutex;
};

class Win32Platform : public RuntimePlatform {
public:
    std::optional<qv::fs::path> programPathBeforeDisplay() override { return programPath(); }
    qv::fs::path programPath() override { return win32::programPath(); }
    qv::Prompt& prompt(const std::string& title) override {
        prompt_.setTitle(title);
        return prompt_;
    }
    InstallTarget installTarget() override {
        const InstallLocation where = installLocation();
        return {where.folder, std::make_unique<WindowsSaverRegistry>(where.perUser)};
    }
    bool runInstallDialog(const qv::fs::path& program, const qv::fs::path& folder, qv::Prompt& prompt,
                          SaverRegistry& registry) override {
        TInstallFrm dialog(program, folder, prompt, registry);
        return dialog.run();
    }
    std::unique_ptr<SaverRegistry> uninstallRegistry() override {
        return std::make_unique<WindowsSaverRegistry>(false);
    }
    // A running program's file cannot be deleted on Windows: a batch file
    // deletes it once this process has ended.
    std::function<void(const qv::fs::path&)> removeProgram() override { return removeProgramAfterExit; }
    // The mutex is named after the mode alone, so that one saver and one
    // preview run at a time whatever window the preview is drawn into.
    qv::Result<std::unique_ptr<InstanceHold>> lockInstance(const LaunchRequest& request,
                                                           const qv::fs::path&) override {
        auto hold = std::make_unique<MutexHold>(request.mode == RuntimeMode::Saver ? kSaverTitle : kPreviewTitle);
        if (!hold->mutex.acquired()) return std::unique_ptr<InstanceHold>();
        return std::unique_ptr<InstanceHold>(std::move(hold));
    }
    std::unique_ptr<SlideshowRun> makeSlideshow(const SlideshowRequest& request) override {
        SaverOptions options{request.launch.modeString, nullptr, request.program, request.tempDir};
        // 0 (not a number) and -1 leave the preview in its own window.
        const std::int64_t handle = request.launch.handleArg;
        if (request.launch.mode == RuntimeMode::Preview && handle != 0 && handle != -1)
            options.parent = reinterpret_cast<HWND>(static_cast<std::intptr_t>(handle));
        if (!dispatcher_) dispatcher_ = std::make_unique<qv::engine::win32::Win32Dispatcher>();
        auto window = std::make_unique<SaverWindow>(options);
        if (!window->hwnd()) return nullptr;
        return window;
    }
    void runConfigDialog(PackageAccess& package, const qv::fs::path& configFile, qv::Prompt& prompt) override {
        TConfigFrm dialog(package, configFile, prompt);
        if (dialog.formShow()) dialog.run();
    }

private:
    Win32Prompt prompt_{""};
    std::unique_ptr<qv::engine::win32::Win32Dispatcher> dispatcher_;  // outlives the window
};

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    // The program's own code starts here: what comes before is loading.
    useProcessCreationClock();
    traceStartup("main");
    // Pictures and sizes are in device pixels; the manifest asks for
    // per-monitor awareness, this call covers systems that ignore it.
    SetProcessDPIAware();
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    qv::media::win32::installPictureDecoder();
    int code = 0;
    {
        Win32Platform platform;
        code = runRuntime(parseLaunch(commandLineArgs()), platform);
    }
    CoUninitialize();
    return code;
}
