#pragma once

#include "platform/gfx/Colour.h"
#include "platform/gfx/Geometry.h"

#include <cstdint>

namespace ui {

// The integer types of the window messages, sized as the instrument's code expects them.
using UINT = uint32_t;
using UINT_PTR = uintptr_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using DWORD = uint32_t;
using COLORREF = gfx::COLORREF;
using gfx::Point;
using gfx::Rect;
using gfx::RGB;
using gfx::Size;

// A window's handle: stays valid to hold on any thread; it names nothing once the window is
// destroyed, so a late message to it is dropped instead of reaching freed memory.
struct HWND {
    uint32_t value = 0;
    constexpr explicit operator bool() const { return value != 0; }
    constexpr bool operator==(const HWND&) const = default;
};
inline constexpr HWND kNoWindow{};

constexpr uint16_t LOWORD(uintptr_t v) {
    return static_cast<uint16_t>(v & 0xFFFF);
}
constexpr uint16_t HIWORD(uintptr_t v) {
    return static_cast<uint16_t>((v >> 16) & 0xFFFF);
}
constexpr WPARAM MAKEWPARAM(unsigned lo, unsigned hi) {
    return static_cast<WPARAM>((lo & 0xFFFF) | ((hi & 0xFFFF) << 16));
}
constexpr LPARAM MAKELPARAM(unsigned lo, unsigned hi) {
    return static_cast<LPARAM>(static_cast<uint32_t>((lo & 0xFFFF) | ((hi & 0xFFFF) << 16)));
}
// Stylus positions travel in lParam as signed 16-bit client coordinates.
constexpr LPARAM PointToLParam(Point p) {
    return MAKELPARAM(static_cast<uint16_t>(p.x), static_cast<uint16_t>(p.y));
}
constexpr Point LParamToPoint(LPARAM l) {
    return Point(static_cast<int16_t>(l & 0xFFFF), static_cast<int16_t>((l >> 16) & 0xFFFF));
}

} // namespace ui
