// The Designer: one copy per user, the main window and its wizard.
#include <QApplication>
#include <QScreen>
#include <QTimer>
#include <filesystem>

#include "designer/DesignerPaths.h"
#include "designer/MainFrm.h"
#include "engine/qt/QtDispatcher.h"
#include "project/ProjectFile.h"
#include "qtcommon/InstanceLock.h"
#include "qtcommon/QtPrompt.h"
#include "qtcommon/UserFolders.h"
#include "template/StartupTrace.h"

namespace {

// Start-up trace: the first frame is out once the front cover has been
// painted and the event loop comes back from that paint.
class FrontCoverTrace : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !done_) {
            done_ = true;
            QTimer::singleShot(0, this, [] { qv::tmpl::traceFirstFrame(); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool done_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    qv::tmpl::markProcessStart();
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
    FrontCoverTrace trace;
    if (qv::tmpl::startupTraceEnabled()) window.imgBack->installEventFilter(&trace);
    window.show();
    if (settingsTrouble)
        QTimer::singleShot(0, &window, [&] { prompt.message(qv::MessageKind::Warning, *settingsTrouble); });
    return QApplication::exec();
}
