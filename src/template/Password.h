#pragma once
// The screen-saver password. The system that keeps the password is behind
// PasswordProvider; where there is none, no password is used.
#include <cstdint>
#include <optional>
#include <string_view>

namespace qv::tmpl {

class PasswordProvider {
public:
    virtual ~PasswordProvider() = default;
    // True when the user gave the right password (or none is set); nothing
    // when the system has no password for screen savers.
    virtual std::optional<bool> verify() = 0;
    // Lets the user change the password; owner is the window to attach to.
    virtual void change(std::int64_t owner) = 0;
};

// True when the saver may end. Only a running saver (mode string beginning
// with "S") is protected; without a provider the saver always may end.
bool checkSaverPassword(std::string_view modeString, PasswordProvider* provider);
// Does nothing without a provider.
void changeSaverPassword(std::int64_t owner, PasswordProvider* provider);

}  // namespace qv::tmpl
