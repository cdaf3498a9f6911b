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

inline constexpr const char* kDefaultBannerTips = "Click banner to visit our website for more infomation.";

struct ConfigInfo {
    std::string author;
    bool isUseGeneral = true;
    bool isUseBanner = false;
    std::string yourUrl;
    std::string bannerFile;
    BlockRef bannerBlock;
    std::string bannerTips = kDefaultBannerTips;
    std::string bannerUrl;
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
