#pragma once
// What the configuration dialog shows and stores: the author's information
// from the package INI, and the user's three choices.
#include <optional>
#include <string>
#include <string_view>

#include "template/RuntimeSettings.h"

namespace qv::project {
class IniFile;
}

namespace qv::tmpl {

class PackageAccess;

// The member initialisers are the values of missing keys.
struct ConfigInfo {
    std::string author{schema::Author.def<std::string_view>()};
    bool isUseGeneral = schema::IsUseGeneral.def<bool>();
    bool isUseBanner = schema::IsUseBanner.def<bool>();
    std::string yourUrl{schema::YourURL.def<std::string_view>()};
    std::string bannerFile;
    BlockRef bannerBlock;
    std::string bannerTips{schema::BannerTips.def<std::string_view>()};
    std::string bannerUrl{schema::BannerURL.def<std::string_view>()};
    std::string description;  // all lines of [AppDsp]
    std::string readme;       // all lines of [SettingsReadmeFile]
};

ConfigInfo readConfigInfo(const project::IniFile& ini);
// Extracts the package INI, reads it and deletes its temporary file again;
// nothing when it cannot be extracted or read.
std::optional<ConfigInfo> readPackageConfigInfo(PackageAccess& package);

// The exit bits from the four check boxes.
int howToExitFromChecks(bool mouseMove, bool mouseClick, bool anyKey, bool escKey);

// Web addresses in a package come from whoever built it: only http, https and
// mailto addresses are opened; anything else (file:, javascript:, a program
// path) is ignored.
bool isSafeWebAddress(std::string_view address);

}  // namespace qv::tmpl
