// The runtime program: one mode per process, chosen by the command line.
#include <QApplication>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>

#include "engine/qt/QtDispatcher.h"
#include "media/PictureLoader.h"
#include "package/PackageFormat.h"
#include "template/Installer.h"
#include "template/PackageFileAccess.h"
#include "template/Password.h"
#include "template/RunTempDir.h"
#include "template/RuntimeMode.h"
#include "template/XScreensaverList.h"
#include "template/qt/ConfigDialog.h"
#include "template/qt/InstallDialog.h"
#include "template/qt/QtRuntime.h"
#include "template/qt/SaverWindow.h"

using namespace qv::tmpl;
using namespace qv::tmpl::qt;

namespace {

int fail(const std::filesystem::path& program, const std::string& why) {
    std::cerr << program.filename().string() << ": " << why << '\n';
    return 1;
}

int runSlideshow(const LaunchRequest& req, const std::filesystem::path& program,
                 const std::filesystem::path& tempDir) {
    const char* title = req.mode == RuntimeMode::Saver ? kSaverTitle : kPreviewTitle;
    QApplication::setApplicationName(QString::fromLatin1(title));
    InstanceLock lock(instanceName(req), tempDir.parent_path());
    if (!lock.error().empty()) return fail(program, lock.error());
    if (!lock.acquired()) return 0;  // a second saver or preview ends silently
    qv::engine::QtDispatcher dispatcher;
    SaverWindow window({req.modeString, req.parentWindow, program, tempDir});
    traceStartup("window");
    window.start();
    if (window.player().failed()) return 1;
    if (window.player().closed()) return 0;
    return QApplication::exec();
}

}  // namespace

int main(int argc, char** argv) {
    markProcessStart();
    std::vector<std::string> args(argv + std::min(argc, 1), argv + argc);
    const char* xscreensaverWindow = std::getenv("XSCREENSAVER_WINDOW");
    const LaunchRequest req = parseLaunch(
        args, xscreensaverWindow ? std::optional<std::string_view>(xscreensaverWindow) : std::nullopt);

    // Every mouse move must reach the exit rule in order: compressed moves
    // would merge the anchor move with the next one while the GUI thread is
    // busy with a frame or a file.
    QCoreApplication::setAttribute(Qt::AA_CompressHighFrequencyEvents, false);
    // The modes that show nothing end before a display is needed: a standard
    // saver started without arguments ends quietly anywhere. Every other mode
    // says why it cannot show a window instead of letting Qt abort.
    if (req.mode == RuntimeMode::Password) {
        changeSaverPassword(req.handleArg, nullptr);
        return 0;
    }
    if (req.mode == RuntimeMode::Installer) {
        std::error_code ec;
        const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
        const auto trailer = qv::package::readTrailer(self);
        const auto kind = trailer ? std::optional<std::uint32_t>(trailer->InstallKind) : std::nullopt;
        if (!ec && installerAction(req.modeString, kind) == InstallerAction::None) return 0;
    }
    auto probe = std::make_unique<DisplayProbe>();
    if (const auto& problem = probe->problem()) {
        std::cerr << std::filesystem::path(argc > 0 ? argv[0] : "quorvel").filename().string() << ": " << *problem
                  << '\n';
        return 1;
    }
    QApplication app(argc, argv);
    // Only now that the application holds a connection of its own.
    probe.reset();
    traceStartup("qt");
    SignalBridge signalBridge;
    const std::filesystem::path program = programPath();
    // The modes that extract from the package need the run's private folder.
    std::optional<RunTempDir> tempDir;
    const bool extracts =
        req.mode == RuntimeMode::Saver || req.mode == RuntimeMode::Preview || req.mode == RuntimeMode::Config;
    if (extracts) {
        auto base = runFolderBase();
        if (!base) return fail(program, "no private folder for this run: " + base.error());
        auto made = RunTempDir::make(*base);
        if (!made) return fail(program, "no private folder for this run: " + made.error());
        tempDir.emplace(std::move(*made));
    }
    const std::filesystem::path runFolder = tempDir ? tempDir->path() : std::filesystem::path();
    PackageFileAccess package(program, runFolder,
                              [](const std::filesystem::path& p) { return qv::media::loadPicture(p); });
    QtPrompt prompt;

    switch (req.mode) {
    case RuntimeMode::Installer: {
        const auto action = installerAction(req.modeString, package.installKind());
        if (action == InstallerAction::None) return 0;
        XScreensaverRegistry registry(xscreensaverSettingsFile());
        QApplication::setApplicationDisplayName(QString::fromLatin1(kInstallTitle));
        if (action == InstallerAction::ShowDialog) {
            TInstallFrm dialog(program, saverInstallDir(), prompt, registry);
            dialog.show();
            return dialog.exec() == QDialog::Accepted ? 0 : 1;
        }
        InstallRequest request;
        request.mode.assign(1, action == InstallerAction::InstallSilent ? 'O' : 'I');
        return install(program, saverInstallDir(), request, prompt, registry) ? 0 : 1;
    }
    case RuntimeMode::Uninstall: {
        XScreensaverRegistry registry(xscreensaverSettingsFile());
        QApplication::setApplicationDisplayName(QString::fromStdString(program.stem().string()));
        uninstall(program, prompt, registry);
        return 0;
    }
    case RuntimeMode::Saver:
    case RuntimeMode::Preview:
        return runSlideshow(req, program, runFolder);
    case RuntimeMode::Password:
        // This system keeps no password for screen savers.
        changeSaverPassword(req.handleArg, nullptr);
        return 0;
    case RuntimeMode::Config: {
        QApplication::setApplicationDisplayName(QStringLiteral("Screen Saver Config"));
        TConfigFrm dialog(package, localConfigPath(program), prompt);
        if (!dialog.formShow()) return 0;
        dialog.show();
        dialog.exec();
        return 0;
    }
    }
    return 0;
}
