#include "template/RuntimeMode.h"

#include <cctype>
#include <charconv>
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
    if (text.empty() || ec != std::errc() || ptr != text.data() + text.size() || value == 0)
        return std::nullopt;
    return value;
}

}  // namespace

LaunchRequest parseLaunch(const std::vector<std::string>& args,
                          std::optional<std::string_view> xscreensaverWindow) {
    LaunchRequest req;
    const std::string first = args.empty() ? std::string() : args[0];
    const std::string second = args.size() > 1 ? args[1] : std::string();

    if (first == "-root") {
        req.mode = RuntimeMode::Saver;
        req.modeString = "S";
        if (xscreensaverWindow) req.parentWindow = parseXWindow(*xscreensaverWindow);
        return req;
    }
    if (first == "-window-id") {
        req.mode = RuntimeMode::Preview;
        req.modeString = "P";
        req.parentWindow = parseXWindow(second);
        return req;
    }

    req.modeString = modeString(first);
    req.mode = modeFromString(req.modeString);
    req.handleArg = parseWindowHandle(second);
    // 0 (not a number) and -1 leave the preview in its own window; X11 has no
    // negative window ids either.
    if (req.mode == RuntimeMode::Preview && req.handleArg > 0)
        req.parentWindow = static_cast<std::uint64_t>(req.handleArg);
    return req;
}

InstallerAction installerAction(std::string_view modeString,
                                std::optional<std::uint32_t> installKind) {
    if (!installKind || *installKind == 0) return InstallerAction::None;
    if (modeString == "I") return InstallerAction::InstallAsking;
    if (modeString == "O") return InstallerAction::InstallSilent;
    if (modeString.empty()) return InstallerAction::ShowDialog;
    return InstallerAction::None;
}

}  // namespace qv::tmpl
