/*
 * Asks whether to install the screen saver, runs the installation and reports through run()
 * whether it succeeded. The constructor builds the hidden window with the dialog kit's helpers,
 * run() shows it and waits, and handle() starts btnInstallClick() or destroys the window. A
 * successful install sets installed_ and closes the dialog, while a failed one leaves it open for
 * another try.
 */
#include "template/win32/Dialogs.h"

#include <commctrl.h>

#include "project/Prompt.h"
#include "template/win32/DialogKit.h"
#include "win32/MessageWindow.h"

namespace qv::tmpl::win32 {

using qv::win32::createWindow;
using namespace dlg;

TInstallFrm::TInstallFrm(fs::path program, fs::path installDir, Prompt& prompt, SaverRegistry& registry)
    : program_(std::move(program)), installDir_(std::move(installDir)), prompt_(prompt), registry_(registry) {
    initCommonControls();
    hwnd_ = createWindow(WS_EX_DLGMODALFRAME, kDialogStyle, 0, 0, 100, 100, nullptr, L"Install Screen Saver",
                         [this](HWND h, UINT msg, WPARAM wp, LPARAM lp) { return handle(h, msg, wp, lp); });
    if (!hwnd_) return;
    // Needs the window first, because the height is scaled by its monitor: 11 units become 17
    // pixels at 144 dpi.
    font_ = makeFont(L"MS Sans Serif", -scaled(hwnd_, 11));
    Image1 = control(hwnd_, L"STATIC", L"", SS_ICON, -1, nullptr);
    SendMessageW(Image1, STM_SETICON,
                 reinterpret_cast<WPARAM>(LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1))), 0);
    Label1 = control(hwnd_, L"STATIC", L"Now, the screen saver will be install to your computer, continue?", 0, -1,
                     font_);
    prgInstalling = control(hwnd_, PROGRESS_CLASSW, L"", 0, -1, nullptr);
    chkSetSSDefault = control(hwnd_, L"BUTTON", L"Set as windows default screen saver.", BS_AUTOCHECKBOX | WS_TABSTOP,
                              -1, font_);
    setChecked(chkSetSSDefault, true);
    btnInstall = control(hwnd_, L"BUTTON", L"&Install", BS_DEFPUSHBUTTON | WS_TABSTOP, idInstall, font_);
    btnExit = control(hwnd_, L"BUTTON", L"&Exit", BS_PUSHBUTTON | WS_TABSTOP, idExit, font_);
    place(Image1, hwnd_, 16, 16, 32, 32);
    place(Label1, hwnd_, 60, 16, 300, 34);
    place(prgInstalling, hwnd_, 16, 60, 344, 16);
    place(chkSetSSDefault, hwnd_, 16, 86, 344, 20);
    place(btnInstall, hwnd_, 184, 116, 84, 26);
    place(btnExit, hwnd_, 276, 116, 84, 26);
    centre(hwnd_, scaled(hwnd_, 376), scaled(hwnd_, 154));
}

TInstallFrm::~TInstallFrm() {
    // True only if the dialog was not closed by the user or by a finished install. Detaching the
    // handler keeps late messages away from this object.
    if (IsWindow(hwnd_)) {
        qv::win32::setHandler(hwnd_, nullptr);
        DestroyWindow(hwnd_);
    }
    if (font_) DeleteObject(font_);
}

bool TInstallFrm::run() {
    if (!hwnd_) return false;
    ShowWindow(hwnd_, SW_SHOW);
    SetForegroundWindow(hwnd_);
    SetFocus(btnInstall);
    runUntilClosed(hwnd_);
    return installed_;
}

void TInstallFrm::btnInstallClick() {
    EnableWindow(btnInstall, FALSE);
    EnableWindow(btnExit, FALSE);
    InstallRequest rq;
    rq.setDefault = checked(chkSetSSDefault);
    // Called with the amounts done and in total. It captures this and uses the bar, so it is valid
    // only while the dialog exists.
    rq.progress = [this](std::uint64_t done, std::uint64_t total) {
        // The bar counts in per-mille: its range is a 32-bit integer.
        SendMessageW(prgInstalling, PBM_SETRANGE32, 0, 1000);
        // Multiplying before dividing keeps the fraction: 1 of 3 gives 333, where dividing first
        // would give 0.
        SendMessageW(prgInstalling, PBM_SETPOS, static_cast<WPARAM>(total ? done * 1000 / total : 0), 0);
    };
    bool ok = false;
    try {
        ok = install(program_, installDir_, rq, prompt_, registry_);
    } catch (const std::exception&) {
        ok = false;
    }
    if (ok) {
        installed_ = true;
        DestroyWindow(hwnd_);
        return;
    }
    // The prompt comes while the buttons are still off; they return once it has been answered, and
    // the check box keeps its state for the next try.
    prompt_.message(MessageKind::Error, kInstallFailed);
    EnableWindow(btnInstall, TRUE);
    EnableWindow(btnExit, TRUE);
}

LRESULT TInstallFrm::handle(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_COMMAND:
            if (LOWORD(wp) == idInstall) btnInstallClick();
            if (LOWORD(wp) == idExit || LOWORD(wp) == IDCANCEL) DestroyWindow(hwnd);
            return 0;
        default: break;
    }
    // Closing and destruction go to the kit's shared handling, which ends the loop run() waits in.
    return dialogDefault(hwnd, msg, wp, lp);
}

}  // namespace qv::tmpl::win32
