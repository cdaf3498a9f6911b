#include "template/RuntimeMode.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <limits>

namespace qv::tmpl {

std::string modeString(std::string_view firstArg) {
    if (firstArg.empty()) return {};
    std::string s(firstArg.substr(1));
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

RuntimeMode modeFromString(std::string_view mode) {
    if (mode.empty() || mode == "I" || mode == "O") return RuntimeMode::Installer;
    if (mode == "U") return RuntimeMode::Uninstall;
    if (mode == "S") return RuntimeMode::Saver;
    if (mode == "P") return RuntimeMode::Preview;
    if (mode == "A") return RuntimeMode::Password;
    return RuntimeMode::Config;
}

std::int64_t parseWindowHandle(std::string_view text) {
    std::int64_t value = 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (first != last && *first == '+') ++first;
    auto [ptr, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || ptr != last || first == last) return 0;
    return value;
}

namespace {

// An X11 window id as the daemons write it: decimal or 0x hexadecimal.
std::optional<std::uint64_t> parseXWindow(std::string_view text) {
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    }
    std::uint64_t value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (text.empty() || ec != std::errc() || ptr != text.data() + text.size() || value == 0) return std::nullopt;
    return value;
}

}  // namespace

namespace {

bool isRootArg(std::string_view a) { return a == "-root" || a == "--root"; }
bool isWindowIdArg(std::string_view a) { return a == "-window-id" || a == "--window-id"; }

}  // namespace

LaunchRequest parseLaunch(const std::vector<std::string>& args, std::optional<std::string_view> xscreensaverWindow) {
    LaunchRequest req;
    const auto daemonWindow = [&]() -> std::optional<std::uint64_t> {
        if (!xscreensaverWindow) return std::nullopt;
        return parseXWindow(*xscreensaverWindow);
    };

    // The X daemon's forms: "-root" (which xscreensaver passes on as
    // "--root") and "-window-id ID", in any order and beside whatever else
    // the daemon adds. Arguments we do not know are ignored here, so that
    // nothing the daemon adds can open the configuration dialog on a
    // blanked screen or inside its settings pane.
    bool root = false, windowIdSeen = false;
    std::optional<std::uint64_t> windowId;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (isRootArg(args[i])) {
            root = true;
        } else if (isWindowIdArg(args[i])) {
            windowIdSeen = true;
            if (i + 1 < args.size()) windowId = parseXWindow(args[++i]);
        }
    }
    if (windowIdSeen) {
        // A window named on the command line is the daemon's settings
        // preview pane (xscreensaver runs "--root --window-id ID" there).
        req.mode = RuntimeMode::Preview;
        req.modeString = "P";
        req.parentWindow = windowId ? windowId : daemonWindow();
        return req;
    }
    if (root) {
        req.mode = RuntimeMode::Saver;
        req.modeString = "S";
        req.parentWindow = daemonWindow();
        return req;
    }

    const std::string first = args.empty() ? std::string() : args[0];
    const std::string second = args.size() > 1 ? args[1] : std::string();
    req.modeString = modeString(first);
    req.mode = modeFromString(req.modeString);
    req.handleArg = parseWindowHandle(second);
    // 0 (not a number) and -1 leave the preview in its own window; X11 has no
    // negative window ids either. Without a usable handle, a preview started
    // by the daemon draws into the window the daemon names.
    if (req.mode == RuntimeMode::Preview)
        req.parentWindow = req.handleArg > 0 ? std::optional<std::uint64_t>(static_cast<std::uint64_t>(req.handleArg))
                                             : daemonWindow();
    return req;
}

std::string instanceName(const LaunchRequest& request) {
    std::string name = request.mode == RuntimeMode::Saver ? kSaverTitle : kPreviewTitle;
    if (request.parentWindow) {
        char window[24];
        std::snprintf(window, sizeof window, " 0x%llx", static_cast<unsigned long long>(*request.parentWindow));
        name += window;
    }
    return name;
}

InstallerAction installerAction(std::string_view modeString, std::optional<std::uint32_t> installKind) {
    if (!installKind || *installKind == 0) return InstallerAction::None;
    if (modeString == "I") return InstallerAction::InstallAsking;
    if (modeString == "O") return InstallerAction::InstallSilent;
    if (modeString.empty()) return InstallerAction::ShowDialog;
    return InstallerAction::None;
}

}  // namespace qv::tmpl
