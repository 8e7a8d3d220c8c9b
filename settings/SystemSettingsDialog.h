#pragma once

#include "app/ImageButton.h"
#include "app/InstrumentPage.h"
#include "platform/ce/LocalTime.h"
#include "platform/gfx/Font.h"
#include "platform/gfx/ImageList.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/FittedCaptions.h"
#include "platform/ui/Static.h"
#include "settings/SettingsDump.h"
#include "settings/SystemSettingsRules.h"

#include <array>
#include <string>
#include <vector>

class SettingsHost;

// The system settings page (template 114): the clock, the interface language, the backlight,
// the automatic power-off and, on instruments with the network group, the addresses and the
// remote server. Everything but the clock and the addresses takes effect at once and is kept
// in "otdr.cfg". Created by the main window on entry to the page, destroyed when another
// system page is opened; the main window routes the arrow keys and OK to it.
class SystemSettingsDialog : public InstrumentPage {
public:
    static constexpr int kTemplateId = 114;

    // Focus indexes: what the arrow keys act on.
    enum Focus : int {
        kFocusNone = 0,
        kFocusYear = 1, // .. kFocusSecond = 6, the clock fields in ClockField order
        kFocusSecond = 6,
        kFocusSetClock = 7,
        kFocusLanguage = 8,
        kFocusBacklight = 9,
        kFocusPowerOff = 10,
        kFocusAddress = 11,
        kFocusPort = 12,
        kFocusMask = 13,
        kFocusGateway = 14,
        kFocusSet = 15,
        kFocusListen = 16,
    };

    enum : int {
        kTitleId = 1191,
        kClockGroupId = 1001,
        kSetClockId = 1203,
        kStepUpId = 1193,
        kStepDownId = 1194,
        kLanguageLabelId = 1204,
        kLanguageListId = 1205,
        kBacklightLabelId = 1206,
        kPowerOffLabelId = 1207,
        kPowerOffListId = 1208,
        kNetworkGroupId = 1209,
        kSetId = 1296,
        kListenId = 1297,
    };
    // Year, month, day, hour, minute, second.
    static constexpr std::array<int, kClockFieldCount> kClockEditIds = {1042, 1190, 1197,
                                                                        1198, 1200, 1202};
    // Address, port, mask, gateway: their labels and edits.
    static constexpr std::array<int, 4> kNetworkLabelIds = {1210, 1211, 1212, 1213};
    static constexpr std::array<int, 4> kNetworkEditIds = {1214, 1216, 1215, 1217};
    // The network digit keys in key-code order ("1".."9", "0", ".", "<--").
    static constexpr std::array<int, kNetworkKeyCount> kNetworkKeyIds = {
        1163, 1164, 1165, 1166, 1167, 1168, 1169, 1170, 1131, 1132, 1133, 1134};

    SystemSettingsDialog(ui::Window* parent, SettingsHost& host);

    // ---- For the main window's keys ----
    // Up and down on the focused field: clock steps, the backlight, the power-off and the
    // language choices.
    void StepFocused(bool up);
    // Left and right: the next field, round the fields the page has.
    void MoveFocus(int direction);
    // OK: on the clock fields and their button, the clock is set.
    void ConfirmFocused();

    // ---- The operations of the page ----
    void StepUp();
    void StepDown();
    void IncreaseBacklight();
    void DecreaseBacklight();
    // Moves the power-off choice by +1 or -1; returns the new index.
    int StepPowerOff(int direction);
    void OnPowerOffChange();
    void OnLanguageChange();
    void RetextAll();
    void OnSetClock();
    void ShowFocusMarker();
    // Timer 1: the clock fields show the time again, unless one of them is being set.
    void RefreshClockFields(const ce::SystemTime& now);
    void OnKeypadKey(int code);

    // ---- The network group's stored addresses and its buttons ----
    // Fills the four network edits from the adapter's settings; false hides the group.
    bool ReadNetworkFields();
    // "Set" (button 1296): the four fields applied to the adapter and stored; a refusal shows
    // its message. "Listen" (button 1297) stops a running server, or sets and then starts it.
    void OnNetworkSet();
    void OnListenToggle();

    int FocusIndex = kFocusNone;
    bool NetworkGroupShown() const { return network_; }
    std::string ClockFieldText(int field) const;
    std::string NetworkFieldText(int field) const;

    // The language chosen on the page (as the main window reads it).
    int ChosenLanguage = 0;

    bool PreTranslateMessage(ui::MSG* msg) override;
    bool DestroyWindow() override;

protected:
    void DoDataExchange(ui::DataExchange* dx) override;
    bool OnInitDialog() override;
    void DrawPage(gfx::DC& dc) override;
    gfx::Brush OnCtlColor(gfx::DC* dc, ui::Window* control, ui::UINT ctlColor) override;
    void OnLButtonDown(ui::UINT flags, ui::Point point) override;
    void OnMouseMove(ui::UINT flags, ui::Point point) override;
    void OnLButtonUp(ui::UINT flags, ui::Point point) override;

private:
    void BindNotifications();
    void LayOut();
    void SetTexts();
    void FillLanguageList();
    void FillPowerOffList();
    void SetFocusIndex(int index);
    void FocusControl();
    int FieldCount() const;
    bool FieldOffered(int index) const;
    void StepClock(bool up);
    void StepLanguage(int direction);
    void SetBacklight(int level);
    void ApplyBacklight();
    void InvalidateSlider();
    void SetClockField(int field, int value);
    int ClockFieldValue(int field) const;
    ShownDate DateShown() const;
    ui::Edit* FocusedNetworkEdit();
    // "Set" itself: true when the settings were applied and stored.
    bool SetNetworkFromFields();
    void ShowListenCaption();
    SliderRect Slider() const;

    SettingsHost& host_;
    PageDump dump_;
    bool network_ = false;
    bool dragging_ = false;
    int languageAtOpen_ = 0;
    std::vector<LanguageChoice> languages_;

    std::array<ui::Edit, kClockFieldCount> clock_;
    std::array<ui::Edit, 4> networkEdits_;
    std::array<ui::Button, kNetworkKeyCount> networkKeys_;
    ui::Static stepUp_;
    ui::Static stepDown_;
    ui::ComboBox languageList_;
    ui::ComboBox powerOffList_;
    ImageButton setClock_;
    ImageButton set_;
    ImageButton listen_;
    gfx::ImageList clockButtonImages_;
    gfx::ImageList wideButtonImages_;
    gfx::Bitmap stepUpBitmap_;
    gfx::Bitmap stepDownBitmap_;
    gfx::Font textFont_;
    gfx::Font titleFont_;
    ui::FittedCaptions fitted_;
};
