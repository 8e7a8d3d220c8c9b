#include "settings/DeviceInfoDialog.h"

#include "app/Globals.h"
#include "app/LanguageResource.h"
#include "platform/ce/Format.h"
#include "platform/ce/LocalTime.h"
#include "platform/ui/Screen.h"
#include "settings/InstrumentSettings.h"
#include "settings/SettingsFiles.h"
#include "settings/TestParameters.h"

#include <algorithm>
#include <ostream>

namespace {

using ui::Rect;

constexpr gfx::COLORREF kWhite = gfx::RGB(255, 255, 255);
constexpr gfx::COLORREF kTitleText = gfx::RGB(42, 167, 226);
constexpr gfx::COLORREF kAlarmText = gfx::RGB(255, 0, 0);
constexpr gfx::COLORREF kText = gfx::RGB(113, 113, 114);
constexpr ui::DWORD kLabel = ui::WS_VISIBLE | ui::SS_LEFT;

constexpr ui::ControlSpec L(int id, int x, int y, int w, int h = 24) {
    return {ui::ControlKind::Static, static_cast<ui::UINT>(id), Rect::FromSize(x, y, w, h), kLabel};
}

constexpr int kLabelX = 60;
constexpr int kValueX = 250;
constexpr ui::ControlSpec kControls[] = {
    L(1206, 20, 8, 480, 28),    L(1207, 40, 44, 400, 26),       L(1208, kLabelX, 70, 185),
    L(1210, kValueX, 70, 260),  L(1209, kLabelX, 94, 185),      L(1211, kValueX, 94, 260),
    L(1212, 40, 124, 400, 26),  L(1213, kLabelX, 150, 150),     L(1214, kLabelX, 174, 150),
    L(1215, kValueX, 150, 150), L(1216, kValueX, 174, 150),     L(1217, 40, 204, 400, 26),
    L(1218, kLabelX, 230, 185), L(1220, kValueX, 230, 260),     L(1219, kLabelX, 254, 185),
    L(1221, kValueX, 254, 260), L(1222, 40, 284, 400, 26),      L(1223, kLabelX, 310, 185),
    L(1225, kValueX, 310, 260), L(1224, kLabelX, 334, 185),     L(1226, kValueX, 334, 260),
    L(1227, 40, 364, 400, 26),  L(1228, kLabelX, 390, 470, 50),
};

const ui::DialogTemplate kLayout{kFullPageRect, ui::WS_CHILD, kControls};

constexpr int kHeadingIds[] = {1206, 1207, 1212, 1217, 1222, 1227};

struct PageText {
    int id;
    const char* chinese;
    const char* english;
    int entry;
    const char* suffix; // after the resource entry
};
constexpr PageText kTexts[] = {
    {1206, "系统信息......", "System Information...", 298, "..."},
    {1207, "机器信息 ", "Device Information", 299, ""},
    {1208, "主机编号:", "Host Number :", 300, " :"},
    {1209, "主机模块:", "Host Module :", 301, " :"},
    {1212, "使用波长", "Use Wave", 302, ""},
    {1217, "版本信息", "Version Information", 303, ""},
    {1218, "软件版本 :", "Software Version :", 304, " :"},
    {1219, "系统版本 :", "System Version :", 305, " :"},
    {1222, "产品相关", "About Product", 306, ""},
    {1223, "联系方式 :", "Phone :", 307, " :"},
    {1224, "版权所有 :", "Copyright :", 308, " :"},
    {1227, "告警记录", "Alarm Log", 309, ""},
};

constexpr int kResource = 2;

} // namespace

std::string HostModuleText(uint16_t modelCode, uint32_t ponMode) {
    return ce::Format(ponMode == 1 ? "PON-%4d" : "%4d", modelCode);
}

std::string LightAlarmLine(int32_t count, int32_t lastStamp, int language) {
    if (count < 1 || count > kLightAlarmCapacity) {
        return {};
    }
    const ce::SystemTime t = ce::FromCalendarSeconds(lastStamp);
    if (language == kResource) {
        return ce::Format("%s: %d, %s: %d.%d.%d %d:%02d:%02d", ResourceTextTable[310].c_str(),
                          count, ResourceTextTable[311].c_str(), t.year, t.month, t.day, t.hour,
                          t.minute, t.second);
    }
    const char* format = language == 0
                             ? "带光测试%d次，最近日期: %d.%d.%d %d:%02d:%02d"
                             : "Number of Light Alarm is %d, last time: %d.%d.%d %d:%02d:%02d";
    return ce::Format(format, count, t.year, t.month, t.day, t.hour, t.minute, t.second);
}

DeviceInfoDialog::DeviceInfoDialog(ui::Window* parent) : InstrumentPage(kLayout, parent, kWhite) {}

bool DeviceInfoDialog::OnInitDialog() {
    InstrumentPage::OnInitDialog();
    headingFont_ = gfx::Font("Arial", 22, 600);
    textFont_ = gfx::Font("Arial", 19, 500);
    for (ui::Window* w : GetChildren()) {
        const int id = w->GetDlgCtrlID();
        const bool heading =
            std::find(std::begin(kHeadingIds), std::end(kHeadingIds), id) != std::end(kHeadingIds);
        w->SetFont(heading ? &headingFont_ : &textFont_, false);
    }
    ShowValues();
    SetTexts();
    dump_.Start("device_info", [this](std::ostream& out) {
        out << "page device_info visible " << (IsWindowVisible() ? 1 : 0) << "\n";
        out << "device_info host " << Quoted(Text(kHostNumberId)) << " module "
            << Quoted(Text(kHostModuleId)) << " software " << Quoted(Text(kSoftwareVersionId))
            << " system " << Quoted(Text(kSystemVersionId)) << "\n";
        out << "device_info wavelengths";
        for (const std::string& w : ShownWavelengths()) {
            out << " " << Quoted(w);
        }
        out << "\ndevice_info alarm " << Quoted(Text(kAlarmLineId)) << "\n";
    });
    return false;
}

bool DeviceInfoDialog::DestroyWindow() {
    dump_.Stop();
    return InstrumentPage::DestroyWindow();
}

void DeviceInfoDialog::ShowValues() {
    GetDlgItem(kHostNumberId)->SetWindowText(ModuleSerialText());
    GetDlgItem(kHostModuleId)->SetWindowText(HostModuleText(ModelCode, TestParameters.PonMode));
    for (int k = 0; k < kModuleSlotCount; ++k) {
        ui::Window* line = GetDlgItem(kFirstWavelengthId + k);
        const bool offered = k < ModuleWavelengthCount;
        const uint16_t code = ModuleWavelengths[static_cast<size_t>(k)];
        if (offered && code < kWavelengthCodeCount) {
            line->SetWindowText(ce::Format("%d nm", WavelengthTable[code]));
        }
        line->ShowWindow(offered ? ui::SW_SHOW : ui::SW_HIDE);
    }
}

void DeviceInfoDialog::SetTexts() {
    for (const PageText& t : kTexts) {
        const std::string text = UiLanguage == kResource
                                     ? ResourceTextTable[static_cast<size_t>(t.entry)] + t.suffix
                                     : LanguageText(t.chinese, t.english, t.entry);
        GetDlgItem(t.id)->SetWindowText(text);
    }
    GetDlgItem(1225)->SetWindowText("  ");
    GetDlgItem(1226)->SetWindowText("  ");
    GetDlgItem(kSoftwareVersionId)->SetWindowText(SoftwareVersionText);
    GetDlgItem(kSystemVersionId)->SetWindowText(SystemVersionText);
    // A count past the log's size is no log: it is forgotten here (the file stays as it is).
    if (LightAlarmCount > kLightAlarmCapacity) {
        LightAlarmCount = 0;
    }
    const int32_t count = LightAlarmCount;
    const int32_t stamp = count > 0 ? LightAlarmTimes[static_cast<size_t>(count - 1)] : 0;
    GetDlgItem(kAlarmLineId)->SetWindowText(LightAlarmLine(count, stamp, UiLanguage));
}

std::string DeviceInfoDialog::Text(int id) const {
    const ui::Window* w = GetDlgItem(id);
    return w != nullptr ? w->GetWindowText() : std::string();
}

std::vector<std::string> DeviceInfoDialog::ShownWavelengths() const {
    std::vector<std::string> shown;
    for (int k = 0; k < kModuleSlotCount; ++k) {
        const ui::Window* w = GetDlgItem(kFirstWavelengthId + k);
        if (w != nullptr && w->HasVisibleStyle()) {
            shown.push_back(w->GetWindowText());
        }
    }
    return shown;
}

gfx::Brush DeviceInfoDialog::OnCtlColor(gfx::DC* dc, ui::Window* control, ui::UINT ctlColor) {
    const int id = control != nullptr && ctlColor != ui::CTLCOLOR_DLG ? control->GetDlgCtrlID() : 0;
    dc->SetTextColor(id == kTitleId ? kTitleText : id == kAlarmLineId ? kAlarmText : kText);
    dc->SetBkMode(gfx::TRANSPARENT);
    return gfx::Brush(kWhite);
}

bool DeviceInfoDialog::PreTranslateMessage(ui::MSG* msg) {
    return PassKeysToMainWindow(msg);
}
