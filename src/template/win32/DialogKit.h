#pragma once
// The pieces the runtime's Windows dialogs are built of: standard controls
// made, placed and scaled to the monitor, a dialog's own message loop, and
// the readme window.
#include <windows.h>

#include <string>

namespace qv::tmpl::win32::dlg {

enum ControlId : int {
    idOK = IDOK,
    idCancel = IDCANCEL,
    idReadme = 100,
    idWebsite,
    idTabs,
    idInstall,
    idExit,
    idFileExit,
};

inline constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN | DS_MODALFRAME;

// Sizes are laid out for 96 dots per inch and scaled to the monitor's.
int scaled(HWND hwnd, int v);
HFONT makeFont(const wchar_t* face, int height);
// A visible child control of the given class.
HWND control(HWND parent, const wchar_t* cls, const std::wstring& text, DWORD style, int id, HFONT font,
             DWORD exStyle = 0);
// Moves a control to a place given in 96-dpi units.
void place(HWND h, HWND scaleFrom, int x, int y, int w, int hgt);
// Stored texts end their lines with CR LF; an edit control needs exactly that.
std::wstring editText(const std::string& text);
// Centres a top-level window of the given client size on the work area.
void centre(HWND hwnd, int clientW, int clientH);
bool checked(HWND h);
void setChecked(HWND h, bool on);
// Runs the thread's messages until the window is gone; dialog keys (Tab,
// Enter, Esc) work in every top-level window of the thread.
void runUntilClosed(HWND hwnd);
void initCommonControls();
// What every dialog does with the messages it leaves: closing destroys it,
// and its destruction ends its message loop.
LRESULT dialogDefault(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

}  // namespace qv::tmpl::win32::dlg
