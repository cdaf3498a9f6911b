/*
 * formShow loads the package information and the local settings into info_ and app_, then pushes
 * them into the view. save goes the other way, from the view's check boxes through app_ to the
 * configuration file. It should follow a successful formShow, because it updates the app_ that was
 * read there.
 */
#include "template/ConfigForm.h"

#include "project/Prompt.h"
#include "template/PackageAccess.h"

namespace qv::tmpl {

ConfigForm::ConfigForm(PackageAccess& package, fs::path configFile, Prompt& prompt)
    : package_(package), configFile_(std::move(configFile)), prompt_(prompt) {}

bool ConfigForm::formShow(ConfigView& view) {
    auto info = readPackageConfigInfo(package_);
    if (!info) {
        prompt_.message(MessageKind::Information, "Extract config file error!");
        return false;
    }
    info_ = std::move(*info);
    app_ = readAppConfig(configFile_);

    std::optional<gfx::Bitmap> banner;
    if (info_.isUseBanner) banner = package_.extractPicture(info_.bannerFile, info_.bannerBlock);
    // The view gets a pointer to a local bitmap, valid only during this call; it is null when the
    // banner is off or no picture came out.
    view.showBanner(banner ? &*banner : nullptr, info_.bannerTips);

    view.setChecked(ConfigCheck::MouseMove, app_.howToExit & heMouseMove);
    view.setChecked(ConfigCheck::MouseClick, app_.howToExit & heMouseClick);
    view.setChecked(ConfigCheck::AnyKey, app_.howToExit & heAnyKey);
    view.setChecked(ConfigCheck::EscKey, app_.howToExit & heEscKey);
    view.setChecked(ConfigCheck::MuteSound, app_.isSndMute);
    view.setChecked(ConfigCheck::ShowCursor, app_.isShowCursor);
    view.showAbout(info_);
    return true;
}

bool ConfigForm::save(const ConfigView& view) {
    // The exit bits are rebuilt from the four boxes alone, so any other bit in the old value is
    // dropped.
    app_.howToExit = howToExitFromChecks(view.isChecked(ConfigCheck::MouseMove),
                                         view.isChecked(ConfigCheck::MouseClick), view.isChecked(ConfigCheck::AnyKey),
                                         view.isChecked(ConfigCheck::EscKey));
    app_.isSndMute = view.isChecked(ConfigCheck::MuteSound);
    app_.isShowCursor = view.isChecked(ConfigCheck::ShowCursor);
    if (auto saved = writeAppConfig(configFile_, app_); !saved) {
        prompt_.message(MessageKind::Error, kConfigSaveFailed + saved.error());
        return false;
    }
    return true;
}

}  // namespace qv::tmpl
