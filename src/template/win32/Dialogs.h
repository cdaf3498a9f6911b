#pragma once
// The runtime's dialogs on Windows: TConfigFrm (the settings the end user
// chooses, and what the author put into the package), TReadmeFrm and
// TInstallFrm. Plain windows with standard controls, run modally by their
// own message loop.
#include <windows.h>

#include <string>

#include "gfx/Bitmap.h"
#include "gfx/FileSystem.h"
#include "template/ConfigForm.h"
#include "template/Installer.h"

namespace qv {
class Prompt;
}
namespace qv::tmpl {
class PackageAccess;
}

namespace qv::tmpl::win32 {

class TConfigFrm : public ConfigView {
public:
    TConfigFrm(PackageAccess& package, fs::path configFile, Prompt& prompt);
    ~TConfigFrm() override;

    // FormShow: fills the dialog. False when the package INI cannot be read
    // (the message was shown and the dialog is closed).
    bool formShow();
    // Shows the dialog and runs until it closes.
    void run();

    void btnOKClick();
    void btnCancelClick();
    void btnReadmeClick();
    static void openAddress(const std::string& address);

    HWND hwnd() const { return hwnd_; }

    // ConfigView
    void setChecked(ConfigCheck box, bool on) override;
    bool isChecked(ConfigCheck box) const override;
    void showBanner(const gfx::Bitmap* picture, const std::string& tips) override;
    void showAbout(const ConfigInfo& info) override;

private:
    LRESULT handle(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    void showPage(int page);
    void layout(bool banner);
    HWND check(ConfigCheck box) const;

    ConfigForm form_;
    gfx::Bitmap banner_;
    HWND hwnd_ = nullptr;
    HFONT font_ = nullptr;
    HWND panBanner = nullptr, imgBanner = nullptr, btnOK = nullptr, btnCancel = nullptr, PageControl1 = nullptr;
    HWND GroupBox1 = nullptr, chkMouseMove = nullptr, chkMouseClick = nullptr, chkAnyKey = nullptr,
         chkEscKey = nullptr, GroupBox2 = nullptr, chkMuteSound = nullptr, GroupBox3 = nullptr,
         chkShowCursor = nullptr;
    HWND Label1 = nullptr, Label2 = nullptr, Label3 = nullptr, labAuthor = nullptr, labWebsite = nullptr,
         memDescription = nullptr, btnReadme = nullptr;
    HWND tooltip_ = nullptr;
};

// Opens a readme window (not modal; each call opens another).
HWND showReadme(const std::string& text);

class TInstallFrm {
public:
    TInstallFrm(fs::path program, fs::path installDir, Prompt& prompt, SaverRegistry& registry);
    ~TInstallFrm();
    // Shows the dialog and runs until it closes; true when installed.
    bool run();
    void btnInstallClick();

private:
    LRESULT handle(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

    fs::path program_, installDir_;
    Prompt& prompt_;
    SaverRegistry& registry_;
    HWND hwnd_ = nullptr;
    HFONT font_ = nullptr;
    HWND Label1 = nullptr, Image1 = nullptr, prgInstalling = nullptr, chkSetSSDefault = nullptr, btnInstall = nullptr,
         btnExit = nullptr;
    bool installed_ = false;
};

}  // namespace qv::tmpl::win32
