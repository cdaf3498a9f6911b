#pragma once
// Services of the Qt runtime shared by its forms: message boxes, the
// single-instance lock, the private temporary folder of a run, the signal
// hand-off and the per-user folders.
#include <QObject>
#include <filesystem>
#include <memory>
#include <string>

#include "gfx/Bitmap.h"
#include "project/Prompt.h"

class QSocketNotifier;

namespace qv::tmpl::qt {

// Message boxes titled with the application's display name.
class QtPrompt : public Prompt {
public:
    void message(MessageKind kind, const std::string& text) override;
    bool ask(const std::string& question) override;
};

// One instance per title and user: an exclusive lock on a file that the
// system releases when the process ends, however it ends.
class InstanceLock {
public:
    explicit InstanceLock(const std::string& title);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;
    // False when another process holds the lock.
    bool acquired() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// A folder only this run uses for its temporary files; removed with
// everything in it when the object goes.
class RunTempDir {
public:
    RunTempDir();
    ~RunTempDir();
    RunTempDir(const RunTempDir&) = delete;
    RunTempDir& operator=(const RunTempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Turns SIGTERM, SIGINT and SIGHUP into a call on the GUI thread, so that a
// run ended by a signal closes its forms and cleans up like a normal exit.
class SignalBridge : public QObject {
public:
    explicit SignalBridge(QObject* parent = nullptr);
    ~SignalBridge() override;

private:
    QSocketNotifier* notifier_ = nullptr;
};

// The per-user folder installed savers go to.
std::filesystem::path saverInstallDir();
// The X screen-saver daemon's per-user settings file.
std::filesystem::path xscreensaverSettingsFile();
// The program's own file.
std::filesystem::path programPath();

// Start-up trace (QV_TRACE_STARTUP=1): markProcessStart() takes the steady
// clock at the top of main; traceFirstFrame() prints "first-frame-ms N" to
// stderr once, the first time it is called, and only when the variable is set.
void markProcessStart();
bool startupTraceEnabled();
void traceFirstFrame();

// A 400 x 200 picture shown by a preview that has no pictures to show.
gfx::Bitmap builtInSplashPicture();

}  // namespace qv::tmpl::qt
