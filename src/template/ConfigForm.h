#pragma once
// TConfigFrm's logic, whichever platform shows the dialog: what FormShow
// fills in from the package and the local configuration file, and what OK
// stores. The platform's dialog implements ConfigView over its controls.
#include <optional>
#include <string>

#include "gfx/Bitmap.h"
#include "gfx/FileSystem.h"
#include "template/ConfigModel.h"

namespace qv {
class Prompt;
}

namespace qv::tmpl {

class PackageAccess;

// The dialog's check boxes.
enum class ConfigCheck { MouseMove, MouseClick, AnyKey, EscKey, MuteSound, ShowCursor };
inline constexpr int kConfigCheckCount = 6;

class ConfigView {
public:
    virtual ~ConfigView() = default;
    virtual void setChecked(ConfigCheck box, bool on) = 0;
    virtual bool isChecked(ConfigCheck box) const = 0;
    // The banner picture with its hint; without a picture the banner panel
    // is hidden and the dialog shrinks by its height.
    virtual void showBanner(const gfx::Bitmap* picture, const std::string& tips) = 0;
    // The About page: the author, the website and the description; the
    // readme button and the website link only with general information.
    virtual void showAbout(const ConfigInfo& info) = 0;
};

// The text told when OK cannot store the choices; the reason follows.
inline constexpr const char* kConfigSaveFailed = "The settings could not be saved: ";

class ConfigForm {
public:
    ConfigForm(PackageAccess& package, fs::path configFile, Prompt& prompt);

    // FormShow. False when the package INI cannot be read: the message was
    // shown and the dialog is to close.
    bool formShow(ConfigView& view);
    // btnOKClick: stores the choices in [AppConfig] of the local
    // configuration file. A failed save is told through the prompt and
    // gives false; the dialog closes either way.
    bool save(const ConfigView& view);

    const ConfigInfo& info() const { return info_; }

private:
    PackageAccess& package_;
    fs::path configFile_;
    Prompt& prompt_;
    ConfigInfo info_;
    AppConfig app_;
};

}  // namespace qv::tmpl
