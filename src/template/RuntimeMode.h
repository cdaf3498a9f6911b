#pragma once
// The runtime's command line: one mode per process, chosen by the first
// argument, plus the conventions of the X11 screen-saver daemons.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv::tmpl {

enum class RuntimeMode {
    Installer,  // no argument, "I" or "O": look at the trailer first
    Uninstall,  // "U"
    Saver,      // "S"
    Preview,    // "P" + window
    Password,   // "A" + window
    Config,     // anything else
};

inline constexpr const char* kSaverTitle = "Quorvel Template";
inline constexpr const char* kPreviewTitle = "Preview Quorvel Template";

// The first argument in upper case with its first character removed, whatever
// that character is; empty without an argument.
std::string modeString(std::string_view firstArg);

// The mode a mode string selects; the whole string is compared.
RuntimeMode modeFromString(std::string_view mode);

// A window handle written as a decimal integer; 0 when it is not one.
std::int64_t parseWindowHandle(std::string_view text);

// What the runtime was asked to do.
struct LaunchRequest {
    RuntimeMode mode = RuntimeMode::Config;
    std::string modeString;
    // The window to draw into: the preview parent, or the daemon's window in
    // saver mode. Nothing when the runtime shows its own window.
    std::optional<std::uint64_t> parentWindow;
    // The second argument as a number (password mode and /p); 0 when absent.
    std::int64_t handleArg = 0;
};

// Reads the command line (without the program name). Besides the Windows
// forms, accepts the X daemon's: "-root" or "--root" (saver mode, drawn into
// xscreensaverWindow when the daemon gave one) and "-window-id ID" or
// "--window-id ID" (preview embedded into window ID, decimal or 0x
// hexadecimal), anywhere on the line; other arguments beside them are
// ignored. "/p" without a usable handle draws into xscreensaverWindow.
LaunchRequest parseLaunch(const std::vector<std::string>& args,
                          std::optional<std::string_view> xscreensaverWindow = std::nullopt);

// The name of the single-instance lock of the saver and preview modes: the
// mode's title, so that one saver and one preview run at a time; drawn into
// a window given by the daemon, the title and that window, so that each X
// screen and each settings pane has its own copy.
std::string instanceName(const LaunchRequest& request);

// What the installer check decides from the mode string and the trailer.
enum class InstallerAction {
    None,           // a standard screen saver: end without any window
    ShowDialog,     // no argument: the install dialog
    InstallAsking,  // "I": install with questions and messages
    InstallSilent,  // "O": install without any question or message
};
InstallerAction installerAction(std::string_view modeString, std::optional<std::uint32_t> installKind);

}  // namespace qv::tmpl
