#pragma once
// Names of the window properties by which toolkit windows find their objects
// and popup windows their relations (SetPropW / GetPropW, pointer-sized values).

inline constexpr const wchar_t* kPropHostWindow = L"Qm_Wnd_Control";  // a host window's HostWindow object
inline constexpr const wchar_t* kPropPopupFlags = L"Qm_Wnd_Flags";    // popup kind, see PopupKind
inline constexpr const wchar_t* kPropMessageBoxIcon = L"Qavlux_MsgBox";
inline constexpr const wchar_t* kPropMenuRoot = L"Qavlux_Host";      // the root window of a menu chain
inline constexpr const wchar_t* kPropMenuSubmenu = L"Qavlux_Sub";    // the submenu window opened from a menu
inline constexpr const wchar_t* kPropMenuActivePanel = L"Qavlux_Act";
inline constexpr const wchar_t* kPropMenuEventElement = L"Qavlux_Event";
inline constexpr const wchar_t* kPropMenuColour = L"Qavlux_pWnd";

// Values of kPropPopupFlags. A window marked kCloseOnDeactivate is closed by
// the shared popup handling when it loses activation.
enum PopupKind : int { kPopupMenu = 1, kCloseOnDeactivate = 2, kPopupMessageBox = 3 };

inline constexpr const wchar_t* kMenuWindowText = L"Qavlux_Menu";
