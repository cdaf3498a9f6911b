/*
 * Gathers the author's settings from a package INI into one record, with a fallback for keys that
 * are missing. The package route extracts the INI to a temporary file and then uses the same
 * reader. Two separate helpers pack the exit choices into a bit set and accept or refuse an
 * address by its scheme.
 */
#include "template/ConfigModel.h"

#include <cctype>

#include "project/IniFile.h"
#include "project/Project.h"
#include "template/PackageAccess.h"

namespace qv::tmpl {

ConfigInfo readConfigInfo(const project::IniFile& ini) {
    ConfigInfo c;
    c.author = ini.readString("AppInfo", "Author", project::kDefaultAuthor);
    c.isUseGeneral = ini.readBool("Settings", "IsUseGeneral", true);
    c.isUseBanner = ini.readBool("Settings", "IsUseBanner", false);
    c.yourUrl = ini.readString("Settings", "YourURL", project::kMakerUrl);
    c.bannerFile = ini.readString("Settings", "BannerFile", "");
    c.bannerBlock = {ini.readInteger("Settings", "BannerFilePos", -1),
                     ini.readInteger("Settings", "BannerFileSize", 0)};
    c.bannerTips = ini.readString("Settings", "BannerTips", kDefaultBannerTips);
    c.bannerUrl = ini.readString("Settings", "BannerURL", project::kMakerUrl);
    c.description = ini.readText("AppDsp");
    c.readme = ini.readText("SettingsReadmeFile");
    return c;
}

std::optional<ConfigInfo> readPackageConfigInfo(PackageAccess& package) {
    const auto iniPath = package.extractIni();
    if (!iniPath) return std::nullopt;
    auto ini = project::IniFile::load(*iniPath);
    std::error_code ec;
    // Removed before the load result is checked, so that an INI that cannot be read leaves no
    // temporary file behind either.
    fs::remove(*iniPath, ec);
    if (!ini) return std::nullopt;
    return readConfigInfo(*ini);
}

int howToExitFromChecks(bool mouseMove, bool mouseClick, bool anyKey, bool escKey) {
    return (mouseMove ? heMouseMove : 0) | (mouseClick ? heMouseClick : 0) | (anyKey ? heAnyKey : 0) |
           (escKey ? heEscKey : 0);
}

bool isSafeWebAddress(std::string_view address) {
    const auto colon = address.find(':');
    if (colon == std::string_view::npos) return false;
    std::string scheme;
    // Lower case makes "HTTP:" match too; the cast is needed because tolower is undefined for
    // negative char values.
    for (char c : address.substr(0, colon)) scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (scheme == "mailto") return address.size() > colon + 1;
    if (scheme == "http" || scheme == "https")
        return address.substr(colon + 1, 2) == "//" && address.size() > colon + 3;
    return false;
}

}  // namespace qv::tmpl
