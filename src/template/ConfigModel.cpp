/*
 * Package information is read from an extracted INI through a table that ties schema keys to
 * ConfigInfo members. Separate helpers pack the exit check boxes into one bit mask and decide
 * which link addresses are accepted.
 */
#include "template/ConfigModel.h"

#include <cctype>

#include "project/IniFile.h"
#include "project/Project.h"
#include "template/PackageAccess.h"

namespace qv::tmpl {

namespace {

using schema::readField;

// bannerBlock has no row here; readConfigInfo fills it with a call of its own.
constexpr std::array<schema::Field<ConfigInfo>, 9> kConfigInfoFields = {
    readField<schema::Author, &ConfigInfo::author>(),
    readField<schema::IsUseGeneral, &ConfigInfo::isUseGeneral>(),
    readField<schema::IsUseBanner, &ConfigInfo::isUseBanner>(),
    readField<schema::YourURL, &ConfigInfo::yourUrl>(),
    readField<schema::BannerFile, &ConfigInfo::bannerFile>(),
    readField<schema::BannerTips, &ConfigInfo::bannerTips>(),
    readField<schema::BannerURL, &ConfigInfo::bannerUrl>(),
    readField<schema::AppDsp, &ConfigInfo::description>(),
    readField<schema::SettingsReadmeFile, &ConfigInfo::readme>(),
};

}  // namespace

ConfigInfo readConfigInfo(const project::IniFile& ini) {
    ConfigInfo c;
    schema::FieldReader r(ini, schema::BadColour::TakesDefault);
    schema::readFields(r, kConfigInfoFields, 0, c);
    c.bannerBlock = readBlockRef(ini, schema::BannerFile);
    return c;
}

std::optional<ConfigInfo> readPackageConfigInfo(PackageAccess& package) {
    const auto iniPath = package.extractIni();
    if (!iniPath) return std::nullopt;
    auto ini = project::IniFile::load(*iniPath);
    std::error_code ec;
    // Removal comes after loading but before the result is checked, so a failed load leaves no
    // temporary file either. The error code keeps a failed removal from throwing.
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
    for (char c : address.substr(0, colon)) scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (scheme == "mailto") return address.size() > colon + 1;
    if (scheme == "http" || scheme == "https")
        return address.substr(colon + 1, 2) == "//" && address.size() > colon + 3;
    return false;
}

}  // namespace qv::tmpl
