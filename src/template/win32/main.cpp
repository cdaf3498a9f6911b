// The runtime program on Windows: one mode per process, chosen by the
// command line.
#include <windows.h>
#include <objbase.h>
#include <shellapi.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "engine/win32/Win32Window.h"
#include "media/PictureLoader.h"
#include "media/win32/Win32Media.h"
#include "template/Installer.h"
#include "template/PackageFileAccess.h"
#include "template/Password.h"
#include "template/RunTempDir.h"
#include "template/RuntimeMode.h"
#include "template/RuntimeSettings.h"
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

int runSlideshow(const LaunchRequest& req, const qv::fs::path& program,
                 const qv::fs::path& tempDir) {
    const char* title = req.mode == RuntimeMode::Saver ? kSaverTitle : kPreviewTitle;
    NamedMutex mutex(title);
    if (!mutex.acquired()) return 0;  // a second saver or preview ends silently
    qv::engine::win32::Win32Dispatcher dispatcher;
    SaverOptions options{req.modeString, nullptr, program, tempDir};
    // 0 (not a number) and -1 leave the preview in its own window.
    if (req.mode == RuntimeMode::Preview && req.handleArg != 0 && req.handleArg != -1)
        options.parent = reinterpret_cast<HWND>(static_cast<std::intptr_t>(req.handleArg));
    SaverWindow window(options);
    if (!window.hwnd()) return 1;
    traceStartup("window");
    window.start();
    if (window.player().failed()) return 1;
    if (window.player().closed()) return 0;
    return qv::win32::RunMessageLoop();
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    // The program's own code starts here: what comes before is loading.
    traceStartup("main");
    // Pictures and sizes are in device pixels; the manifest asks for
    // per-monitor awareness, this call covers systems that ignore it.
    SetProcessDPIAware();
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    qv::media::win32::installPictureDecoder();
    const LaunchRequest req = parseLaunch(commandLineArgs());
    const qv::fs::path program = programPath();
    int code = 0;
    {
        // The modes that extract from the package need the run's private folder.
        std::optional<RunTempDir> tempDir;
        if (req.mode == RuntimeMode::Saver || req.mode == RuntimeMode::Preview || req.mode == RuntimeMode::Config) {
            auto base = runFolderBase();
            auto made = base ? RunTempDir::make(*base) : qv::Result<RunTempDir>(qv::Error{base.error()});
            if (!made) {
                std::fprintf(stderr, "%s: no private folder for this run: %s\n",
                             program.filename().string().c_str(), made.error().c_str());
                CoUninitialize();
                return 1;
            }
            tempDir.emplace(std::move(*made));
        }
        const qv::fs::path runFolder = tempDir ? tempDir->path() : qv::fs::path();
        PackageFileAccess package(program, runFolder,
                                  [](const qv::fs::path& p) { return qv::media::loadPicture(p); });
        switch (req.mode) {
        case RuntimeMode::Installer: {
            const auto action = installerAction(req.modeString, package.installKind());
            if (action == InstallerAction::None) break;
            const InstallLocation where = installLocation();
            WindowsSaverRegistry registry(where.perUser);
            Win32Prompt prompt(kInstallTitle);
            if (action == InstallerAction::ShowDialog) {
                TInstallFrm dialog(program, where.folder, prompt, registry);
                code = dialog.run() ? 0 : 1;
                break;
            }
            InstallRequest request;
            request.mode.assign(1, action == InstallerAction::InstallSilent ? 'O' : 'I');
            code = install(program, where.folder, request, prompt, registry) ? 0 : 1;
            break;
        }
        case RuntimeMode::Uninstall: {
            WindowsSaverRegistry registry(false);
            Win32Prompt prompt(program.stem().string());
            // A running program's file cannot be deleted on Windows: a batch
            // file deletes it once this process has ended.
            uninstall(program, prompt, registry, removeProgramAfterExit);
            break;
        }
        case RuntimeMode::Saver:
        case RuntimeMode::Preview:
            code = runSlideshow(req, program, runFolder);
            break;
        case RuntimeMode::Password:
            // Windows NT and later keep the saver's password themselves and
            // ask for it when the saver ends: nothing to change here.
            changeSaverPassword(req.handleArg, nullptr);
            break;
        case RuntimeMode::Config: {
            Win32Prompt prompt("Screen Saver Config");
            TConfigFrm dialog(package, localConfigPath(program), prompt);
            if (dialog.formShow()) dialog.run();
            break;
        }
        }
    }
    CoUninitialize();
    return code;
}
