// Types and constants of the window, message and message-box services.
//
// The shell talks to the operating system with the handles, message numbers
// and style bits of the desktop interface it was written for; these are the
// values it uses, with the meanings our SDL-based layer gives them.
#pragma once

#include <cstdint>

namespace os {

using UINT = unsigned int;
using DWORD = uint32_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;

struct Window;
using HWND = Window*;

// A window procedure: receives every message dispatched to a window of its
// class and returns 0 for the messages it handles.
using WNDPROC = LRESULT (*)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

struct WNDCLASS {
    UINT style = 0;
    WNDPROC windowProcedure = nullptr;
    const char* className = nullptr;
};

struct MSG {
    HWND window = nullptr;     // null for WM_QUIT
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

// Class style: one drawing context per window (every SDL window has its own).
constexpr UINT CS_OWNDC = 0x20;

// Window styles: WS_POPUP gives a full-screen window on the desktop's mode;
// any other style a resizable window whose client area has the given size.
constexpr DWORD WS_POPUP = 0x80000000u;
constexpr DWORD WS_SYSMENU = 0x00080000u;

constexpr int SW_HIDE = 0;
constexpr int SW_SHOW = 5;

// Messages. WM_DESTROY is sent by DestroyWindow; WM_CLOSE when the user
// closes the window (or the process is asked to stop); WM_KEYDOWN for every
// key press and auto-repeat, wParam the virtual key; WM_QUIT is posted by
// PostQuitMessage and carries the exit code in wParam.
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_KEYDOWN = 0x0100;

// WM_KEYDOWN's lParam has this bit set for an auto-repeated press.
constexpr LPARAM KEY_REPEAT_BIT = LPARAM(1) << 30;

// Virtual keys. Letters and digits are their upper-case ASCII codes.
constexpr WPARAM VK_BACK = 0x08;
constexpr WPARAM VK_TAB = 0x09;
constexpr WPARAM VK_RETURN = 0x0D;
constexpr WPARAM VK_ESCAPE = 0x1B;
constexpr WPARAM VK_SPACE = 0x20;
constexpr WPARAM VK_LEFT = 0x25;
constexpr WPARAM VK_UP = 0x26;
constexpr WPARAM VK_RIGHT = 0x27;
constexpr WPARAM VK_DOWN = 0x28;
constexpr WPARAM VK_F1 = 0x70;
constexpr WPARAM VK_OTHER = 0xFF;   // any key without a code of its own

constexpr UINT PM_NOREMOVE = 0;
constexpr UINT PM_REMOVE = 1;

// Message box styles: the low four bits choose the buttons, the next four
// the icon.
constexpr UINT MB_OK = 0x0;
constexpr UINT MB_OKCANCEL = 0x1;
constexpr UINT MB_YESNOCANCEL = 0x3;
constexpr UINT MB_YESNO = 0x4;
constexpr UINT MB_ICONERROR = 0x10;
constexpr UINT MB_ICONQUESTION = 0x20;
constexpr UINT MB_ICONWARNING = 0x30;
constexpr UINT MB_ICONINFORMATION = 0x40;
constexpr UINT MB_TOPMOST = 0x40000;

// Message box results; 0 means the box could not be shown.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

} // namespace os
