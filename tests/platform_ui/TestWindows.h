/*
 * Gives the window tests a window that fills itself with one colour and records the keys, taps,
 * ticks and paints that reach it. Several windows may share one trail, which then shows the order
 * in which a key press passed through them.
 */
#pragma once

#include "platform/ui/Dialog.h"
#include "platform/ui/Window.h"

#include <string>
#include <vector>

// Small windows for the tests: a solid colour, and a record of what reached them.
class ColourWindow : public ui::Window {
public:
    explicit ColourWindow(ui::COLORREF colour) : colour_(colour) {}
    ui::COLORREF colour_;
    int paints = 0;
    std::vector<ui::UINT> keysDown;
    std::vector<ui::Point> taps;
    std::vector<std::string>* trail = nullptr; // pre-translation order, shared
    std::string name;
    bool consumeKeys = false;
    int timerTicks = 0;

    bool PreTranslateMessage(ui::MSG* msg) override {
        // Recorded before the answer is given, so a window that consumes the key still appears in
        // the trail.
        if (trail && msg->message == ui::WM_KEYDOWN)
            trail->push_back(name);
        return consumeKeys && msg->message == ui::WM_KEYDOWN;
    }

protected:
    // Claims the erasing as done; OnPaint fills the whole client area anyway.
    bool OnEraseBkgnd(gfx::DC*) override { return true; }
    void OnPaint() override {
        ui::PAINTSTRUCT ps;
        gfx::DC dc = BeginPaint(&ps);
        dc.FillSolidRect(GetClientRect(), colour_);
        ++paints;
        EndPaint(&ps);
    }
    void OnKeyDown(ui::UINT nChar, ui::UINT, ui::UINT) override { keysDown.push_back(nChar); }
    void OnLButtonDown(ui::UINT, ui::Point p) override { taps.push_back(p); }
    void OnTimer(ui::UINT_PTR) override { ++timerTicks; }
};

inline ui::Rect R(int x, int y, int w, int h) {
    return ui::Rect::FromSize(x, y, w, h);
}
