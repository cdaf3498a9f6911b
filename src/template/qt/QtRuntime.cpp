#include "template/qt/QtRuntime.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFont>
#include <QLinearGradient>
#include <QMessageBox>
#include <QPainter>
#include <QSocketNotifier>
#include <QWidget>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

#include "engine/qt/TrPicWidget.h"

namespace qv::tmpl::qt {

namespace fs = std::filesystem;

void QtPrompt::message(MessageKind kind, const std::string& text) {
    const auto icon = kind == MessageKind::Error     ? QMessageBox::Critical
                      : kind == MessageKind::Warning ? QMessageBox::Warning
                                                     : QMessageBox::NoIcon;
    QMessageBox box(icon, QApplication::applicationDisplayName(), QString::fromStdString(text), QMessageBox::Ok);
    box.exec();
}

bool QtPrompt::ask(const std::string& question) {
    return QMessageBox::question(nullptr, QApplication::applicationDisplayName(), QString::fromStdString(question),
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

namespace {

fs::path runtimeDir() {
    if (const char* d = std::getenv("XDG_RUNTIME_DIR"); d && *d && fs::is_directory(d)) return d;
    std::error_code ec;
    return fs::temp_directory_path(ec);
}

std::string fileSafe(const std::string& s) {
    std::string out;
    for (char c : s) out += std::isalnum(static_cast<unsigned char>(c)) ? c : '-';
    return out;
}

int signalPipe[2] = {-1, -1};

void onSignal(int sig) {
    const char c = static_cast<char>(sig);
    [[maybe_unused]] auto n = ::write(signalPipe[1], &c, 1);
}

}  // namespace

InstanceLock::InstanceLock(const std::string& title) {
    const fs::path file = runtimeDir() / ("quorvel-" + fileSafe(title) + "-" + std::to_string(::getuid()) + ".lock");
    fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

InstanceLock::~InstanceLock() {
    if (fd_ >= 0) ::close(fd_);  // the lock goes with the descriptor
}

RunTempDir::RunTempDir() {
    std::error_code ec;
    std::string pattern = (fs::temp_directory_path(ec) / "quorvel-run-XXXXXX").string();
    if (::mkdtemp(pattern.data())) path_ = pattern;
}

RunTempDir::~RunTempDir() {
    if (path_.empty()) return;
    std::error_code ec;
    fs::remove_all(path_, ec);
}

SignalBridge::SignalBridge(QObject* parent) : QObject(parent) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0) return;
    notifier_ = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [] {
        char c;
        [[maybe_unused]] auto n = ::read(signalPipe[0], &c, 1);
        // Close every window as the user would: the forms clean up on close.
        QApplication::closeAllWindows();
        // exit, not quit: quit asks every window again, and a foreign window
        // the saver is drawn into may refuse.
        QCoreApplication::exit(0);
        // A signal that arrives while the show is still loading finds no
        // running event loop, and exit() alone would be forgotten when the
        // main loop starts; a queued exit ends that loop as soon as it runs.
        QMetaObject::invokeMethod(
            qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    });
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(sig, &sa, nullptr);
}

SignalBridge::~SignalBridge() {
    struct sigaction sa {};
    sa.sa_handler = SIG_DFL;
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(sig, &sa, nullptr);
    for (int& fd : signalPipe) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
}

fs::path saverInstallDir() {
    if (const char* d = std::getenv("XDG_DATA_HOME"); d && *d) return fs::path(d) / "quorvel" / "savers";
    const char* home = std::getenv("HOME");
    return fs::path(home ? home : ".") / ".local" / "share" / "quorvel" / "savers";
}

fs::path xscreensaverSettingsFile() {
    const char* home = std::getenv("HOME");
    return fs::path(home ? home : ".") / ".xscreensaver";
}

fs::path programPath() { return QCoreApplication::applicationFilePath().toStdString(); }

gfx::Bitmap builtInSplashPicture() {
    QImage img(400, 200, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, 0, 200);
    g.setColorAt(0, QColor(0, 40, 120));
    g.setColorAt(1, QColor(0, 170, 200));
    p.fillRect(img.rect(), g);
    p.setPen(Qt::white);
    QFont f("Liberation Sans");
    f.setPixelSize(40);
    f.setBold(true);
    p.setFont(f);
    p.drawText(img.rect(), Qt::AlignCenter, QStringLiteral("Quorvel"));
    p.end();
    return engine::qt::fromQImage(img);
}

namespace {
std::chrono::steady_clock::time_point& processStart() {
    static std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    return start;
}
}  // namespace

void markProcessStart() { processStart() = std::chrono::steady_clock::now(); }

bool startupTraceEnabled() {
    static const bool enabled = [] {
        const char* v = std::getenv("QV_TRACE_STARTUP");
        return v && std::string_view(v) == "1";
    }();
    return enabled;
}

void traceFirstFrame() {
    static bool done = false;
    if (done || !startupTraceEnabled()) return;
    done = true;
    using namespace std::chrono;
    const auto ms = duration_cast<milliseconds>(steady_clock::now() - processStart()).count();
    std::fprintf(stderr, "first-frame-ms %lld\n", static_cast<long long>(ms));
    std::fflush(stderr);
}

}  // namespace qv::tmpl::qt
