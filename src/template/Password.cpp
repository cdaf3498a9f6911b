/*
 * Asks the provider for the password before a running saver may end, and passes password changes
 * on.
 */
#include "template/Password.h"

namespace qv::tmpl {

bool checkSaverPassword(std::string_view modeString, PasswordProvider* provider) {
    if (modeString.empty() || modeString.front() != 'S') return true;
    if (!provider) return true;
    // Only an explicit false keeps the saver running.
    return provider->verify().value_or(true);
}

void changeSaverPassword(std::int64_t owner, PasswordProvider* provider) {
    if (provider) provider->change(owner);
}

}  // namespace qv::tmpl
