// The runtime program: one mode per process, chosen by the command line. The
// portable launcher carries the mode out; this file gives it the Qt side:
// the display, the lock, the dialogs and the window.
#include <QApplication>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>

#include "engine/qt/QtDispatcher.h"
#include "template/RuntimeLauncher.h"
#include "template/StartupTrace.h"
#include "template/XScreensaverList.h"
#include "template/qt/ConfigDialog.h"
#include "template/qt/InstallDialog.h"
#include "template/qt/QtRuntime.h"
#include "template/qt/SaverWindow.h"

using namespace qv::tmpl;
using namespace qv::tmpl::qt;

namespace {

class LockHold : public InstanceHold {
public:
    LockHold(const std::string& name, const std::filesystem::path& folder) : lock(name, folder) {}
    InstanceLock lock;
};

class QtPlatform : public RuntimePlatform {
public:
    QtPlatform(int& argc, char** argv) : argc_(argc), argv_(argv) {}

    std::optional<std::filesystem::path> programPathBeforeDisplay() override {
        std::error_code ec;
        auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
        if (ec) return std::nullopt;
        return self;
    }
    // Says why no window can be shown instead of letting Qt abort.
    bool openDisplay() override {
        auto probe = std::make_unique<DisplayProbe>();
        if (const auto& problem = probe->problem()) {
            std::cerr << std::filesystem::path(argc_ > 0 ? argv_[0] : "quorvel").filename().string() << ": "
                      << *problem << '\n';
            return false;
        }
        app_ = std::make_unique<QApplication>(argc_, argv_);
        // Only now that the application holds a connection of its own.
        probe.reset();
        traceStartup("qt");
        signalBridge_ = std::make_unique<SignalBridge>();
        return true;
    }
    std::filesystem::path programPath() override { return qt::programPath(); }
    qv::Prompt& prompt(const std::string& title) override {
        QApplication::setApplicationDisplayName(QString::fromStdString(title));
        return prompt_;
    }
    InstallTarget installTarget() override {
        return {saverInstallDir(), std::make_unique<XScreensaverRegistry>(xscreensaverSettingsFile())};
    }
    bool runInstallDialog(const std::filesystem::path& program, const std::filesystem::path& folder,
                          qv::Prompt& prompt, SaverRegistry& registry) override {
        TInstallFrm dialog(program, folder, prompt, registry);
        dialog.show();
        return dialog.exec() == QDialog::Accepted;
    }
    std::unique_ptr<SaverRegistry> uninstallRegistry() override {
        return std::make_unique<XScreensaverRegistry>(xscreensaverSettingsFile());
    }
    // The lock's name carries the window drawn into, so that each X screen
    // and each settings pane of the daemon has its own copy.
    qv::Result<std::unique_ptr<InstanceHold>> lockInstance(const LaunchRequest& request,
                                                           const std::filesystem::path& folder) override {
        const char* title = request.mode == RuntimeMode::Saver ? kSaverTitle : kPreviewTitle;
        QApplication::setApplicationName(QString::fromLatin1(title));
        auto hold = std::make_unique<LockHold>(instanceName(request), folder);
        if (!hold->lock.error().empty()) return qv::Error{hold->lock.error()};
        if (!hold->lock.acquired()) return std::unique_ptr<InstanceHold>();
        return std::unique_ptr<InstanceHold>(std::move(hold));
    }
    std::unique_ptr<SlideshowRun> makeSlideshow(const SlideshowRequest& request) override {
        if (!dispatcher_) dispatcher_ = std::make_unique<qv::engine::QtDispatcher>();
        return std::make_unique<SaverWindow>(
            SaverOptions{request.launch.modeString, request.launch.parentWindow, request.program, request.tempDir});
    }
    void runConfigDialog(PackageAccess& package, const std::filesystem::path& configFile,
                         qv::Prompt& prompt) override {
        TConfigFrm dialog(package, configFile, prompt);
        if (!dialog.formShow()) return;
        dialog.show();
        dialog.exec();
    }

private:
    int& argc_;
    char** argv_;
    std::unique_ptr<QApplication> app_;
    std::unique_ptr<SignalBridge> signalBridge_;
    std::unique_ptr<qv::engine::QtDispatcher> dispatcher_;  // outlives the window
    QtPrompt prompt_;
};

}  // namespace

int main(int argc, char** argv) {
    markProcessStart();
    std::vector<std::string> args(argv + std::min(argc, 1), argv + argc);
    const char* xscreensaverWindow = std::getenv("XSCREENSAVER_WINDOW");
    const LaunchRequest req =
        parseLaunch(args, xscreensaverWindow ? std::optional<std::string_view>(xscreensaverWindow) : std::nullopt);

    // Every mouse move must reach the exit rule in order: compressed moves
    // would merge the anchor move with the next one while the GUI thread is
    // busy with a frame or a file.
    QCoreApplication::setAttribute(Qt::AA_CompressHighFrequencyEvents, false);
    QtPlatform platform(argc, argv);
    return runRuntime(req, platform);
}
