#pragma once
// Services of the Qt runtime shared by its forms: the signal hand-off and
// the display probe.
#include <QObject>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "project/Prompt.h"
#include "qtcommon/InstanceLock.h"
#include "qtcommon/QtPrompt.h"
#include "qtcommon/UserFolders.h"

class QSocketNotifier;

namespace qv::tmpl::qt {

// The prompt, the single-instance lock and the per-user folders are shared
// with the Designer.
using qtcommon::InstanceLock;
using qtcommon::QtPrompt;
using qtcommon::programPath;
using qtcommon::saverInstallDir;
using qtcommon::xscreensaverSettingsFile;

// Turns SIGTERM, SIGINT and SIGHUP into a call on the GUI thread, so that a
// run ended by a signal closes its forms and cleans up like a normal exit.
class SignalBridge : public QObject {
public:
    explicit SignalBridge(QObject* parent = nullptr);
    ~SignalBridge() override;

private:
    QSocketNotifier* notifier_ = nullptr;
};

// Opens the display the platform plugin would open, to learn before Qt does
// whether a window can be shown (Qt would abort the process). The connection
// stays open until the probe goes, which should be after the application
// object has made its own: an X server whose last client leaves resets
// itself, and the application's connection then waits for the reset (100 to
// 500 ms and more on the machines measured).
class DisplayProbe {
public:
    DisplayProbe();
    ~DisplayProbe();
    DisplayProbe(const DisplayProbe&) = delete;
    DisplayProbe& operator=(const DisplayProbe&) = delete;

    // Why no window can be shown, when the display is missing or
    // unreachable; nothing when it can be opened or another platform plugin
    // was chosen.
    const std::optional<std::string>& problem() const { return problem_; }

private:
    std::optional<std::string> problem_;
    void* connection_ = nullptr;  // xcb_connection_t
};

}  // namespace qv::tmpl::qt
