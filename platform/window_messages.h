#pragma once
// The window messages, virtual-key codes and window styles the saver's window
// procedures use, numbered as the desktop the saver was first written for
// numbers them (the message-name table and the key tables depend on these).
// The Windows build takes them, with the same names and values, from the
// system's headers; elsewhere they are written out here.

#ifdef _WIN32
#include <windows.h>
#else
inline constexpr unsigned WM_CREATE = 0x0001;
inline constexpr unsigned WM_DESTROY = 0x0002;
inline constexpr unsigned WM_SIZE = 0x0005;
inline constexpr unsigned WM_PAINT = 0x000F;
inline constexpr unsigned WM_CLOSE = 0x0010;
inline constexpr unsigned WM_QUIT = 0x0012;
inline constexpr unsigned WM_ACTIVATEAPP = 0x001C;
inline constexpr unsigned WM_KEYDOWN = 0x0100;
inline constexpr unsigned WM_INITDIALOG = 0x0110;
inline constexpr unsigned WM_MOUSEMOVE = 0x0200;
inline constexpr unsigned WM_LBUTTONDOWN = 0x0201;
inline constexpr unsigned WM_RBUTTONDOWN = 0x0204;
inline constexpr unsigned WM_MBUTTONDOWN = 0x0207;

inline constexpr unsigned VK_BACK = 0x08;
inline constexpr unsigned VK_TAB = 0x09;
inline constexpr unsigned VK_RETURN = 0x0D;
inline constexpr unsigned VK_SHIFT = 0x10;
inline constexpr unsigned VK_CONTROL = 0x11;
inline constexpr unsigned VK_MENU = 0x12;
inline constexpr unsigned VK_ESCAPE = 0x1B;
inline constexpr unsigned VK_SPACE = 0x20;
inline constexpr unsigned VK_LEFT = 0x25;
inline constexpr unsigned VK_UP = 0x26;
inline constexpr unsigned VK_RIGHT = 0x27;
inline constexpr unsigned VK_DOWN = 0x28;
inline constexpr unsigned VK_F1 = 0x70;
inline constexpr unsigned VK_F4 = 0x73;
inline constexpr unsigned VK_F5 = 0x74;
inline constexpr unsigned VK_F7 = 0x76;
inline constexpr unsigned VK_F12 = 0x7B;
#endif
inline constexpr unsigned VK_UNKNOWN = 0xFF;  // a key without a code of its own

// Window styles that decide how the OpenGL window sits in the main window.
inline constexpr unsigned WS_CHILD_VISIBLE_CLIPPED = 0x56000000;  // child | visible | clip siblings | clip children
inline constexpr unsigned WS_POPUP_VISIBLE = 0x90000000;          // popup | visible

// Packs a size or a mouse position into a message's second parameter.
inline constexpr long MakeSizeParam(int width, int height) {
  return static_cast<long>((static_cast<unsigned>(height) & 0xFFFF) << 16 | (static_cast<unsigned>(width) & 0xFFFF));
}
inline constexpr int LowWord(long param) { return static_cast<int>(param & 0xFFFF); }
inline constexpr int HighWord(long param) { return static_cast<int>((param >> 16) & 0xFFFF); }
