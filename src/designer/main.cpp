// The Designer: one copy per user, the main window and its wizard.
#include <QApplication>
#include <QScreen>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <filesystem>

#include "designer/DesignerPaths.h"
#include "designer/MainFrm.h"
#include "project/ProjectFile.h"
#include "engine/qt/QtDispatcher.h"
#include "qtcommon/InstanceLock.h"
#include "qtcommon/QtPrompt.h"
#include "qtcommon/UserFolders.h"

namespace {

// Start-up trace (QV_TRACE_STARTUP=1): "first-frame-ms N" on stderr once the
// front cover has been painted, counted from the top of main.
class FrontCoverTrace : public QObject {
public:
    explicit FrontCoverTrace(std::chrono::steady_clock::time_point start) : start_(start) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !done_) {
            done_ = true;
            QTimer::singleShot(0, this, [this] {
                const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                                    std::chrono::steady_clock::now() - start_)
                                    .count();
                std::fprintf(stderr, "first-frame-ms %lld\n", static_cast<long long>(ms));
                std::fflush(stderr);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::chrono::steady_clock::time_point start_;
    bool done_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    const auto start = std::chrono::steady_clock::now();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvel Builder"));
    QApplication::setApplicationDisplayName(QStringLiteral("Quorvel Builder"));
    qv::qtcommon::QtPrompt prompt;

    qv::qtcommon::InstanceLock lock("Quorvel Builder");
    if (!lock.acquired()) {
        prompt.message(qv::MessageKind::Information, "Quorvel Builder is running");
        return 0;
    }

    qv::engine::QtDispatcher dispatcher;
    qv::designer::DesignerContext ctx;
    ctx.prompt = &prompt;
    ctx.paths = qv::designer::designerPaths(qv::qtcommon::programPath());
    const auto settingsTrouble = qv::designer::settingsProblem(ctx.paths);
    // --known-project FILE: list a project among the known ones (make run
    // offers the sample this way).
    const QStringList args = QApplication::arguments();
    for (qsizetype i = 1; i + 1 < args.size(); ++i)
        if (args[i] == QLatin1String("--known-project"))
            qv::project::registerProject(ctx.paths.settingsFile,
                                         std::filesystem::absolute(args[i + 1].toStdString()).string());

    qv::designer::TMainFrm window(ctx);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window.move(screen->availableGeometry().center() - window.rect().center());
    FrontCoverTrace trace(start);
    if (const char* t = std::getenv("QV_TRACE_STARTUP"); t && std::string_view(t) == "1")
        window.imgBack->installEventFilter(&trace);
    window.show();
    if (settingsTrouble)
        QTimer::singleShot(0, &window, [&] { prompt.message(qv::MessageKind::Warning, *settingsTrouble); });
    return QApplication::exec();
}
