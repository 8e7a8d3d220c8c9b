/*
 * Turns what the user does on the page into new settings and puts them to use. Backlight,
 * power-off and language changes assign the shared value first and then call SaveOtdrConfig. The
 * clock works in two stages: steps change only the text of the six edits, and OnSetClock reads
 * those texts and hands them to the platform. FocusIndex, shared with the rest of the page,
 * decides which clock field a step acts on and whether RefreshClockFields may overwrite the edits.
 */
#include "acquisition/AcquisitionEngine.h"
#include "app/Globals.h"
#include "app/LanguageResource.h"
#include "app/SystemMessageBox.h"
#include "settings/InstrumentSettings.h"
#include "settings/ParameterRules.h"
#include "settings/SettingsFiles.h"
#include "settings/SettingsHost.h"
#include "settings/SystemSettingsDialog.h"

// What the system settings page does to the instrument: the clock, the backlight, the
// power-off time and the language.

namespace {

// The UiLanguage value for texts from a language file; with this value alone,
// ResourceLanguageIndex tells one choice from another.
constexpr int kLanguageResource = 2;

// Fields count from 0 as year, month, day, hour, minute, second, and the cast relies on ClockField
// having the same order.
ClockField FieldOf(int field) {
    return static_cast<ClockField>(field);
}

} // namespace

// ---- Clock ----

int SystemSettingsDialog::ClockFieldValue(int field) const {
    return static_cast<int>(ReadEditInteger(clock_[static_cast<size_t>(field)].GetWindowText()));
}

std::string SystemSettingsDialog::ClockFieldText(int field) const {
    return clock_[static_cast<size_t>(field)].GetWindowText();
}

void SystemSettingsDialog::SetClockField(int field, int value) {
    // The leading :: picks the free formatting function; without it the one-argument member of the
    // same name would hide it and the call would not compile.
    clock_[static_cast<size_t>(field)].SetWindowText(::ClockFieldText(FieldOf(field), value));
}

// Year and month come from the edits, not from the running clock, so a step goes by the date the
// user is composing.
ShownDate SystemSettingsDialog::DateShown() const {
    return {ClockFieldValue(0), ClockFieldValue(1)};
}

void SystemSettingsDialog::StepClock(bool up) {
    if (FocusIndex < kFocusYear || FocusIndex > kFocusSecond) {
        return;
    }
    const int field = FocusIndex - kFocusYear;
    SetClockField(field, StepClockField(FieldOf(field), ClockFieldValue(field), up, DateShown()));
}

void SystemSettingsDialog::StepUp() {
    StepClock(true);
}

void SystemSettingsDialog::StepDown() {
    StepClock(false);
}

void SystemSettingsDialog::RefreshClockFields(const ce::SystemTime& now) {
    // While a field of the clock is being set the fields keep what the user made of them.
    if (FocusIndex >= kFocusYear && FocusIndex <= kFocusSecond) {
        return;
    }
    const std::array<int, kClockFieldCount> values = {now.year, now.month,  now.day,
                                                      now.hour, now.minute, now.second};
    for (int field = 0; field < kClockFieldCount; ++field) {
        const std::string text =
            ::ClockFieldText(FieldOf(field), values[static_cast<size_t>(field)]);
        // Writing only texts that differ leaves the other edits alone: from one second to the
        // next, usually just the last field changes.
        if (clock_[static_cast<size_t>(field)].GetWindowText() != text) {
            clock_[static_cast<size_t>(field)].SetWindowText(text);
        }
    }
}

// The platform refuses an impossible date; the fields then show the real time again at the
// next refresh, as the focus has left them.
void SystemSettingsDialog::OnSetClock() {
    SetFocusIndex(kFocusSetClock);
    ce::SystemTime t;
    t.year = ClockFieldValue(0);
    t.month = ClockFieldValue(1);
    t.day = ClockFieldValue(2);
    t.hour = ClockFieldValue(3);
    t.minute = ClockFieldValue(4);
    t.second = ClockFieldValue(5);
    t.milliseconds = 0;
    ce::SetLocalTime(t);
}

// ---- Backlight ----

void SystemSettingsDialog::IncreaseBacklight() {
    // At level 10 this asks for 11, which SetBacklight brings back to 10 and then drops as
    // unchanged.
    SetBacklight(BacklightLevel + 1);
}

void SystemSettingsDialog::DecreaseBacklight() {
    SetBacklight(BacklightLevel - 1);
}

void SystemSettingsDialog::SetBacklight(int level) {
    const auto clamped = static_cast<uint16_t>(std::clamp(level, 1, 10));
    // A drag calls this for each pointer move, so an unchanged level must end here, before the
    // repaint and the file write.
    if (clamped == BacklightLevel) {
        return;
    }
    BacklightLevel = clamped;
    ApplyBacklight();
}

void SystemSettingsDialog::ApplyBacklight() {
    InvalidateSlider();
    BacklightDimmed = 0;
    // Without an engine the level is still stored and shown.
    if (AcquisitionEngine* engine = host_.Acquisition()) {
        engine->SetBacklightLevel(BacklightLevel);
    }
    SaveOtdrConfig();
}

// ---- Automatic power-off ----

void SystemSettingsDialog::OnPowerOffChange() {
    int index = powerOffList_.GetCurSel();
    // A list with no selection reports a negative index, which falls back to the first entry.
    if (index < 0 || index >= kPowerOffChoiceCount) {
        index = 0;
    }
    AutoPowerOffTime = PowerOffTable[static_cast<size_t>(index)];
    SaveOtdrConfig();
}

// Stops at both ends of the table, unlike the language list, and returns the index so the caller
// can move the list's selection to it.
int SystemSettingsDialog::StepPowerOff(int direction) {
    const int index =
        std::clamp(PowerOffIndex(AutoPowerOffTime) + direction, 0, kPowerOffChoiceCount - 1);
    AutoPowerOffTime = PowerOffTable[static_cast<size_t>(index)];
    SaveOtdrConfig();
    return index;
}

// ---- Language ----

void SystemSettingsDialog::StepLanguage(int direction) {
    const int count = static_cast<int>(languages_.size());
    if (count < 2) {
        return;
    }
    // Wraps in both directions. With 3 languages, stepping back from entry 0 gives -1 % 3 = -1,
    // then -1 + 3 = 2, the last entry.
    const int next = ((languageList_.GetCurSel() + direction) % count + count) % count;
    languageList_.SetCurSel(next);
    OnLanguageChange();
}

// A resource language is taken only once its file has been read; otherwise the language in
// use stays, nothing is written and the user is told.
void SystemSettingsDialog::OnLanguageChange() {
    int index = languageList_.GetCurSel();
    if (index < 0 || index >= static_cast<int>(languages_.size())) {
        index = 0;
    }
    const LanguageChoice choice = languages_[static_cast<size_t>(index)];
    // Choosing the language in use again must not reload its file or rewrite the settings.
    if (choice.uiLanguage == UiLanguage &&
        (choice.uiLanguage != kLanguageResource || choice.resourceIndex == ResourceLanguageIndex)) {
        return;
    }
    if (choice.uiLanguage == kLanguageResource &&
        LoadLanguageResource(choice.resourceIndex) != kLanguageLoaded) {
        // The list already shows the refused entry, so its selection goes back to the language in
        // use.
        languageList_.SetCurSel(LanguageSelection(languages_, UiLanguage, ResourceLanguageIndex));
        SystemMessageBox(
            this, UiLanguage == 0 ? "缺少小语种资源文件" : "Loading language resource is failed!",
            kMessageBoxOk);
        languageList_.SetFocus();
        return;
    }
    UiLanguage = choice.uiLanguage;
    // A built-in language leaves ResourceLanguageIndex as it was, since FillLanguageList still
    // passes it on to build the choices.
    if (choice.uiLanguage == kLanguageResource) {
        ResourceLanguageIndex = choice.resourceIndex;
    }
    ChosenLanguage = UiLanguage;
    RetextAll();
    languageList_.SetFocus();
}

// UiLanguage and ResourceLanguageIndex must be final before this runs: SetTexts refills both lists
// and takes captions and selection from them.
void SystemSettingsDialog::RetextAll() {
    host_.RetextPages();
    SaveOtdrConfig();
    SetTexts();
    Invalidate(false);
}
