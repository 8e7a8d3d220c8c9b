/*
 * Defines the style, state and alignment constants that windows and controls are created with and
 * tested against. The high bits mean the same for every window, while the low 16 bits are read by
 * each control class in its own way. The same low value therefore recurs with different meanings,
 * and a constant must be used only with its own kind of control.
 */
#pragma once

#include "platform/ui/Types.h"

namespace ui {

// Window styles with the instrument's values, so layout tables read as its templates did.
inline constexpr DWORD WS_OVERLAPPED = 0x00000000;
// Window::CreateEx sets this in place of WS_CHILD when there is no created parent to live in.
inline constexpr DWORD WS_POPUP = 0x80000000;
inline constexpr DWORD WS_CHILD = 0x40000000;
// The window's own flag; it is on screen only if its ancestors have the flag too.
inline constexpr DWORD WS_VISIBLE = 0x10000000;
// A set bit means disabled, so a style of 0 is enabled.
inline constexpr DWORD WS_DISABLED = 0x08000000;
inline constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
inline constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
inline constexpr DWORD WS_BORDER = 0x00800000;
inline constexpr DWORD WS_VSCROLL = 0x00200000;
inline constexpr DWORD WS_HSCROLL = 0x00100000;
inline constexpr DWORD WS_GROUP = 0x00020000;
inline constexpr DWORD WS_TABSTOP = 0x00010000;

// Extended styles travel in a separate word. This value equals SS_CENTERIMAGE and BS_RIGHT, so it
// must not be mixed into the normal style.
inline constexpr DWORD WS_EX_CLIENTEDGE = 0x00000200;
inline constexpr DWORD WS_EX_STATICEDGE = 0x00020000;

// Buttons.
inline constexpr DWORD BS_PUSHBUTTON = 0x0;
inline constexpr DWORD BS_DEFPUSHBUTTON = 0x1;
inline constexpr DWORD BS_CHECKBOX = 0x2;
inline constexpr DWORD BS_AUTOCHECKBOX = 0x3;
inline constexpr DWORD BS_RADIOBUTTON = 0x4;
inline constexpr DWORD BS_AUTORADIOBUTTON = 0x9;
inline constexpr DWORD BS_GROUPBOX = 0x7;
inline constexpr DWORD BS_OWNERDRAW = 0xB;
// Mask before comparing: BS_AUTOCHECKBOX (0x3) also contains the bits of BS_DEFPUSHBUTTON and
// BS_CHECKBOX.
inline constexpr DWORD BS_TYPEMASK = 0xF;
inline constexpr DWORD BS_LEFT = 0x100;
inline constexpr DWORD BS_RIGHT = 0x200;
// Both side bits together, so a test for BS_LEFT alone is also true for centred text.
inline constexpr DWORD BS_CENTER = 0x300;
inline constexpr DWORD BS_MULTILINE = 0x2000;
inline constexpr DWORD BS_PUSHLIKE = 0x1000;

// Check states.
inline constexpr int BST_UNCHECKED = 0;
inline constexpr int BST_CHECKED = 1;
// Pushed and focus are separate bits that can be combined with the checked value.
inline constexpr int BST_PUSHED = 4;
inline constexpr int BST_FOCUS = 8;

// Statics.
inline constexpr DWORD SS_LEFT = 0x0;
inline constexpr DWORD SS_CENTER = 0x1;
inline constexpr DWORD SS_RIGHT = 0x2;
inline constexpr DWORD SS_BITMAP = 0xE;
inline constexpr DWORD SS_LEFTNOWORDWRAP = 0xC;
// SS_NOTIFY and SS_CENTERIMAGE lie above this mask and combine with any type.
inline constexpr DWORD SS_TYPEMASK = 0x1F;
inline constexpr DWORD SS_NOTIFY = 0x100;
inline constexpr DWORD SS_CENTERIMAGE = 0x200;

// Edits.
inline constexpr DWORD ES_LEFT = 0x0;
inline constexpr DWORD ES_CENTER = 0x1;
inline constexpr DWORD ES_RIGHT = 0x2;
inline constexpr DWORD ES_PASSWORD = 0x20;
inline constexpr DWORD ES_AUTOHSCROLL = 0x80;
inline constexpr DWORD ES_NOHIDESEL = 0x100;
inline constexpr DWORD ES_READONLY = 0x800;
inline constexpr DWORD ES_NUMBER = 0x2000;

// Combo boxes.
inline constexpr DWORD CBS_DROPDOWNLIST = 0x3;
inline constexpr int CB_ERR = -1;

// Progress bars.
inline constexpr DWORD PBS_SMOOTH = 0x1;

// List views.
inline constexpr DWORD LVS_REPORT = 0x1;
inline constexpr DWORD LVS_SINGLESEL = 0x4;
inline constexpr DWORD LVS_SHOWSELALWAYS = 0x8;
inline constexpr DWORD LVS_NOCOLUMNHEADER = 0x4000;
inline constexpr DWORD LVS_NOSORTHEADER = 0x8000;
inline constexpr DWORD LVS_EX_GRIDLINES = 0x1;
inline constexpr DWORD LVS_EX_FULLROWSELECT = 0x20;
inline constexpr UINT LVIS_FOCUSED = 0x1;
inline constexpr UINT LVIS_SELECTED = 0x2;
inline constexpr UINT LVIF_STATE = 0x8;
inline constexpr UINT LVNI_ALL = 0x0;
inline constexpr UINT LVNI_FOCUSED = 0x1;
inline constexpr UINT LVNI_SELECTED = 0x2;
// Column alignment (LVCFMT_* and HDF_*).
inline constexpr int LVCFMT_LEFT = 0;
inline constexpr int LVCFMT_RIGHT = 1;
inline constexpr int LVCFMT_CENTER = 2;

} // namespace ui
