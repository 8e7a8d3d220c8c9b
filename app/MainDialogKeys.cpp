#include "app/CursorAcceleration.h"
#include "app/Globals.h"
#include "app/MainDialog.h"
#include "app/PageOps.h"
#include "app/ScreenCodes.h"
#include "meters/PowerMeterDialog.h"
#include "platform/ce/Clock.h"
#include "platform/ui/VirtualKeys.h"
#include "settings/CalibrationEntryDialog.h"
#include "settings/NumericKeypadDialog.h"
#include "views/EventListPage.h"
#include "views/TestInfoBar.h"
#include "views/TraceGraphPane.h"

#include <algorithm>

// The key filter of the whole program: every page passes its keys here, and each hardware key
// means what the screen code says. Keys act when released; a held key only counts its repeats.

namespace {

constexpr ui::UINT kKeyMarkerAlias = 82; // the marker key's second code
constexpr uint16_t kMaxOkHoldCount = 100;

bool IsKeyMessage(ui::UINT message) {
    return message == ui::WM_KEYDOWN || message == ui::WM_KEYUP;
}

bool IsStylusMessage(ui::UINT message) {
    return message == ui::WM_LBUTTONDOWN || message == ui::WM_LBUTTONUP;
}

bool IsMarkerKey(ui::UINT key) {
    return key == ui::kKeyMarker || key == kKeyMarkerAlias;
}

} // namespace

bool MainDialog::PreTranslateMessage(ui::MSG* msg) {
    const ui::UINT message = msg->message;
    const bool keyMessage = IsKeyMessage(message);
    if (!keyMessage && !IsStylusMessage(message)) {
        return ui::Dialog::PreTranslateMessage(msg);
    }
    WakeFromIdle();
    if (ShutdownNotice != nullptr) {
        return ui::Dialog::PreTranslateMessage(msg);
    }
    if (!keyMessage) {
        // Taps reach the open box's own keys.
        return ui::Dialog::PreTranslateMessage(msg);
    }
    const ui::UINT key = static_cast<ui::UINT>(msg->wParam);
    const bool up = message == ui::WM_KEYUP;
    if (Keypad != nullptr) {
        return RouteKeyToKeypad(key, up);
    }
    if (Prompt != nullptr) {
        if (up && (key == ui::kKeyOk || key == ui::kKeyBack)) {
            key == ui::kKeyOk ? Prompt->OnOK() : Prompt->OnCancel();
        }
        return true;
    }
    if (CalibrationEntry != nullptr) {
        if (up) {
            RouteKeyToCalibrationEntry(key);
        }
        return true;
    }
    if (!IsWindowEnabled()) {
        // Some other modal box of a page runs; it takes its keys itself.
        return ui::Dialog::PreTranslateMessage(msg);
    }
    const bool handled = up ? OnKeyReleased(key) : OnKeyPressed(key, ui::IsKeyRepeat(msg->lParam));
    return handled || ui::Dialog::PreTranslateMessage(msg);
}

// While the keypad is open it has every key: OK and Back answer it, the others reach its own
// controls, and nothing else of the program acts on them.
bool MainDialog::RouteKeyToKeypad(ui::UINT key, bool up) {
    if (key != ui::kKeyOk && key != ui::kKeyBack) {
        return false;
    }
    if (up) {
        key == ui::kKeyOk ? Keypad->PressOk() : Keypad->PressCancel();
    }
    return true;
}

void MainDialog::RouteKeyToCalibrationEntry(ui::UINT key) {
    if (key == ui::kKeyOk) {
        CalibrationEntry->PressOk();
    } else if (key == ui::kKeyBack) {
        CalibrationEntry->PressCancel();
    } else if (IsMarkerKey(key)) {
        CalibrationKind = NextCalibrationKind(CalibrationKind);
        CalibrationEntry->ShowEntryForKind();
    }
}

// ---- Key-down: hold counts ----

bool MainDialog::OnKeyPressed(ui::UINT key, bool repeat) {
    if (key != ui::kKeyOk) {
        OkHoldCount = 0;
    }
    if (!repeat) {
        return false;
    }
    if (key == ui::kKeyOk) {
        const bool counts = OkHoldCountsOnFileMenu() || OkHoldCountsOnPowerMeter();
        OkHoldCount = counts ? std::min<uint16_t>(OkHoldCount + 1, kMaxOkHoldCount) : 0;
        return false;
    }
    if ((key == ui::kKeyLeft || key == ui::kKeyRight) && CursorKeysMoveCursor()) {
        CursorRepeatCount = std::min<uint16_t>(CursorRepeatCount + 1, kMaxCursorRepeats);
        const int step = CursorStepForRepeat(CursorRepeatCount);
        if (step > 0) {
            key == ui::kKeyLeft ? TraceGraph->MoveCursorLeft(step)
                                : TraceGraph->MoveCursorRight(step);
        }
    }
    return false;
}

// Holding OK opens the calibration entry on two pages only: the OTDR file menu over the trace
// and the power meter.
bool MainDialog::OkHoldCountsOnFileMenu() const {
    return ScreenCode == kScreenFileMenu && PageVisible(TraceGraph.get()) &&
           (PageVisible(InfoBar.get()) || PageVisible(EventList.get())) && TestRunning == 0;
}

bool MainDialog::OkHoldCountsOnPowerMeter() const {
    return ScreenCode == kScreenPowerMeter && PageVisible(PowerMeter.get());
}

bool MainDialog::CursorKeysMoveCursor() const {
    return PageVisible(TraceGraph.get()) && TraceGraph->ZoomButtonFlag == 0;
}

// ---- Key-up: the meaning of each key ----

bool MainDialog::OnKeyReleased(ui::UINT key) {
    if (DeviceInfo && ScreenCode == kScreenSystem) {
        RunHiddenSequence(hiddenSequences_.Feed(key, ce::GetTickCount()));
    } else {
        hiddenSequences_.Reset();
    }
    if (key >= ui::kKeySoft1 && key <= ui::kKeySoft5) {
        OnSoftKey(static_cast<int>(key - ui::kKeySoft1));
        return true;
    }
    if (key >= ui::VK_1 && key <= ui::VK_9) {
        return OnNumberKey(static_cast<int>(key - ui::VK_0));
    }
    if (IsMarkerKey(key)) {
        OnMarkerKey();
        return true;
    }
    switch (key) {
    case ui::kKeyMenu:
        ToggleMenuPage();
        return true;
    case ui::kKeyOk:
        OnOkKey();
        return true;
    case ui::kKeyBack:
        OnBackKey();
        return true;
    case ui::kKeyUp:
    case ui::kKeyDown:
        OnUpDownKey(key == ui::kKeyUp ? -1 : 1);
        return true;
    case ui::kKeyLeft:
    case ui::kKeyRight:
        OnLeftRightKey(key == ui::kKeyLeft ? -1 : 1);
        return true;
    case ui::kKeyAutoTest:
    case ui::kKeyTest:
        OnTestKey(key == ui::kKeyAutoTest);
        return true;
    case ui::kKeySetup:
        OnSetupKey();
        return true;
    default:
        return false;
    }
}
