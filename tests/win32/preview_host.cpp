// A stand-in for the display settings' preview box: makes a window, starts
// the saver with /p and the window's handle, checks that the saver's window
// became a child filling it, then closes the window and expects the saver to
// end. Prints what went wrong and exits 1 on failure.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

// Returns 1 so that wmain can print and leave in one statement, with that 1 as the exit code.
int fail(const char* what) {
    std::printf("%s\n", what);
    return 1;
}

// Runs messages for about ms milliseconds.
void pump(DWORD ms) {
    const DWORD end = GetTickCount() + ms;
    // The signed difference keeps the loop right when the tick count wraps past 32 bits: with end
    // at 5 and the count still at 0xFFFFFFFB, the difference is 10, not a huge negative number.
    while (static_cast<LONG>(end - GetTickCount()) > 0) {
        MSG m;
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
        Sleep(20);
    }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) return fail("usage: preview_host SAVER");
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"PreviewBox";
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    RegisterClassW(&wc);
    HWND box = CreateWindowExW(0, L"PreviewBox", L"Preview box", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 320, 240,
                               nullptr, nullptr, wc.hInstance, nullptr);
    if (!box) return fail("no window (no display?)");
    pump(200);

    // The path is quoted because it may contain spaces, and the handle goes over as a decimal
    // number.
    std::wstring cmd = L"\"" + std::wstring(argv[1]) + L"\" /p " + std::to_wstring(reinterpret_cast<INT_PTR>(box));
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi{};
    // CreateProcessW may write into the command line buffer, so it gets the string's own writable
    // storage, not a literal.
    if (!CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return fail("cannot start the saver");
    CloseHandle(pi.hThread);

    HWND child = nullptr;
    // Waits up to about 30 seconds. Pumping meanwhile lets the box answer messages sent to it
    // while another process attaches a child.
    for (int i = 0; i < 300 && !child; ++i) {
        pump(100);
        child = GetWindow(box, GW_CHILD);
        if (WaitForSingleObject(pi.hProcess, 0) == WAIT_OBJECT_0) return fail("the preview ended by itself");
    }
    if (!child) return fail("no child window in the preview box");
    // The child can be found before it has its final size and style, so it gets time to settle.
    pump(1500);
    RECT boxRect{}, childRect{};
    GetClientRect(box, &boxRect);
    GetWindowRect(child, &childRect);
    // Turns the two screen corners into box client coordinates, where the client area starts at
    // 0,0. If that area starts at 48,71 on screen, a child at 48,71-352,272 becomes 0,0-304,201.
    MapWindowPoints(HWND_DESKTOP, box, reinterpret_cast<POINT*>(&childRect), 2);
    DWORD owner = 0;
    GetWindowThreadProcessId(child, &owner);
    if (owner != pi.dwProcessId) return fail("the child belongs to another process");
    if (GetParent(child) != box) return fail("the child's parent is not the preview box");
    const LONG style = GetWindowLongW(child, GWL_STYLE);
    if (!(style & WS_CHILD) || !(style & WS_DISABLED)) return fail("the child is not a disabled child window");
    if (childRect.left != 0 || childRect.top != 0 || childRect.right != boxRect.right ||
        childRect.bottom != boxRect.bottom) {
        std::printf("child %ld,%ld-%ld,%ld in box %ldx%ld\n", childRect.left, childRect.top, childRect.right,
                    childRect.bottom, boxRect.right, boxRect.bottom);
        return fail("the child does not fill the preview box");
    }
    // A second preview ends at once: the named mutex.
    std::wstring second = L"\"" + std::wstring(argv[1]) + L"\" /p " + std::to_wstring(reinterpret_cast<INT_PTR>(box));
    PROCESS_INFORMATION pi2{};
    if (CreateProcessW(nullptr, second.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi2)) {
        CloseHandle(pi2.hThread);
        const DWORD r = WaitForSingleObject(pi2.hProcess, 20000);
        CloseHandle(pi2.hProcess);
        if (r != WAIT_OBJECT_0) return fail("a second preview did not end");
    }
    // Destroying the box destroys its child windows too, which is the saver's cue to end.
    DestroyWindow(box);
    for (int i = 0; i < 200; ++i) {
        if (WaitForSingleObject(pi.hProcess, 0) == WAIT_OBJECT_0) {
            CloseHandle(pi.hProcess);
            std::printf("ok\n");
            return 0;
        }
        pump(100);
    }
    // After about 20 seconds the saver is killed, so a failed run here leaves no process behind.
    TerminateProcess(pi.hProcess, 1);
    CloseHandle(pi.hProcess);
    return fail("the preview did not end with its window");
}
