#pragma once

#include "app/Globals.h"
#include "app/Artwork.h"
#include "app/InstrumentArtwork.h"
#include "app/ModeMenuDialog.h"
#include "app/PromptDialog.h"
#include "platform/gfx/Resources.h"
#include "platform/ui/Screen.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

// A stand-in for the main window as far as the message box and the mode menu see it: the key
// filter answers an open box (OK on the OK key's release, Cancel on Back's), the mode entries
// and the backlight wake are recorded.
class FakeMainWindow : public ui::Window, public PromptHost, public ModeMenuHost {
public:
    FakeMainWindow() {
        Create("", ui::WS_POPUP | ui::WS_VISIBLE, ui::Rect(0, 0, 640, 480), nullptr);
        ui::SetMainWindow(this);
    }
    ~FakeMainWindow() override {
        if (ui::GetMainWindow() == this)
            ui::SetMainWindow(nullptr);
    }

    PromptDialog* Prompt = nullptr;
    std::vector<ui::UINT> keysFiltered; // key-downs that reached the filter
    std::vector<ui::UINT> keysReached;  // key-downs dispatched to this window
    std::vector<std::string> entries;
    int wakes = 0;
    bool saveForm = false;
    int inputStyle = 0;
    std::string fastSaveName;

    bool PreTranslateMessage(ui::MSG* msg) override {
        if (msg->message == ui::WM_KEYDOWN)
            keysFiltered.push_back(static_cast<ui::UINT>(msg->wParam));
        if (Prompt != nullptr && msg->message == ui::WM_KEYUP) {
            if (msg->wParam == ui::VK_F7)
                Prompt->OnOK();
            else if (msg->wParam == ui::VK_F8)
                Prompt->OnCancel();
            return true;
        }
        return false;
    }

    bool SaveFormPresent() const override { return saveForm; }
    int SaveFormInputStyle() const override { return inputStyle; }
    std::string FastSaveName() const override { return fastSaveName; }

    void EnterOtdrMode() override { entries.push_back("EnterOtdrMode"); }
    void EnterLightSourceMode() override { entries.push_back("EnterLightSourceMode"); }
    void EnterVflMode() override { entries.push_back("EnterVflMode"); }
    void EnterPowerMeterMode() override { entries.push_back("EnterPowerMeterMode"); }
    void EnterEventMapMode() override { entries.push_back("EnterEventMapMode"); }
    void EnterCloudMode() override { entries.push_back("EnterCloudMode"); }
    void LaunchCameraProgram() override { entries.push_back("LaunchCameraProgram"); }
    void EnterLossTestMode() override { entries.push_back("EnterLossTestMode"); }
    void ShowSystemInformation() override { entries.push_back("ShowSystemInformation"); }
    void WakeFromIdle() override {
        BacklightDimmed = 0;
        IdleCounter = 0;
        ++wakes;
    }

protected:
    bool OnEraseBkgnd(gfx::DC* dc) override {
        dc->FillSolidRect(GetClientRect(), ui::RGB(0, 0, 0));
        return true;
    }
    void OnKeyDown(ui::UINT nChar, ui::UINT, ui::UINT) override { keysReached.push_back(nChar); }
};

// The shell's globals and artwork as a fresh program has them.
class ShellGlobalsGuard {
public:
    ShellGlobalsGuard() {
        static const bool registered = (RegisterInstrumentArtwork(), true);
        (void)registered;
        Reset();
    }
    ~ShellGlobalsGuard() { Reset(); }

private:
    static void Reset() {
        MessageId = 0;
        UiLanguage = 0;
        IdleCounter = 0;
        BacklightDimmed = 0;
        std::fill(ResourceTextTable.begin(), ResourceTextTable.end(), std::string());
    }
};

// The ResourceTextTable filled with "R<index>", so a test sees which entry a text came from.
inline void FillResourceTexts() {
    for (int i = 0; i < kResourceTextCount; ++i)
        ResourceTextTable[static_cast<size_t>(i)] = "R" + std::to_string(i);
}

// Pixels of `colour` inside the screen rectangle.
inline int CountPixels(const gfx::Bitmap& screen, const ui::Rect& r, ui::COLORREF colour) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            n += screen.GetPixel(x, y) == colour;
    return n;
}

// Pixels darker than mid grey in every channel: text drawn in a dark colour on a light face.
inline int CountDarkPixels(const gfx::Bitmap& screen, const ui::Rect& r) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y) {
        for (int x = r.left; x < r.right; ++x) {
            const ui::COLORREF c = screen.GetPixel(x, y);
            n += gfx::GetRValue(c) < 100 && gfx::GetGValue(c) < 100 && gfx::GetBValue(c) < 100;
        }
    }
    return n;
}
