#include "app/MainDialogCaptions.h"

#include "app/Globals.h"
#include "app/LanguageResource.h"
#include "app/MainDialog.h"
#include "app/MainDialogLayout.h"

#include <array>

namespace {

// Entries of the language files where the instrument's files are known to hold the caption;
// the other captions take free entries next to them, so a language file can supply them too.
constexpr std::array<MainCaption, 80> kCaptions = {{
    {1011, "测 试", "Test", 144},
    {1012, "设 置", "Set", 178},
    {1013, "文 件", "File", 179},
    {1014, "分 析", "Analyse", 180},
    {1015, "系 统", "System", 131},
    {1016, "曲线操作", "Curve", 181},
    {1017, "端面检测仪", "FEI", 125},
    {1018, "光功率计", "OPM", 127},
    {1019, "可视诊断仪", "VFL", 390},
    {1020, "OTDR", "OTDR", 389},
    {1021, "横向放大", "H Zoom+", 182},
    {1022, "横向压缩", "H Zoom-", 183},
    {1023, "纵向放大", "V Zoom+", 184},
    {1024, "纵向压缩", "V Zoom-", 185},
    {1025, "原始比例", "Full View", 186},
    {1026, "事件列表", "Evt List", 208},
    {1027, "添加事件", "Add Evt", 187},
    {1028, "删除事件", "Del Evt", 188},
    {1029, "读 取", "Read", 189},
    {1030, "保 存", "Save", 190},
    {1031, "拷 贝", "Copy", 191},
    {1032, "删 除", "Delete", 192},
    {1033, "上 传", "Upload", 193},
    {1034, "MAP分析", "MAP", 194},
    {1035, "确  定", "OK", 195},
    {1036, "返  回", "Return", 196},
    {1037, "取  消", "Cancel", 197},
    {1038, "系统帮助", "Help", 198},
    {1039, "系统设置", "Settings", 199},
    {1040, "系统信息", "Info", 200},
    {1041, "触屏校准", "Touch Cal", 201},
    {1042, "系统升级", "Upgrade", 202},
    {1043, "读取文件", "Read File", 203},
    {1044, "删除文件", "Del File", 204},
    {1045, "上一个", "Previous", 205},
    {1046, "下一个", "Next", 206},
    {1047, "全部删除", "Del All", 207},
    {1048, "全 选", "All", 146},
    {1049, "标 记", "Mark", 147},
    {1050, "拷 贝", "Copy", 191},
    {1051, "删除标记", "Del Mark", 148},
    {1052, "平均次数", "Average", 149},
    {1053, "参考置零", "Ref Zero", 150},
    {1054, "波长", "Wave", 9},
    {1055, "OPM量程", "Range", 151},
    {1056, "调 零", "Zero", 152},
    {1057, "设 置", "Set", 178},
    {1058, "启 动", "Start", 218},
    {1059, "参 考", "Ref", 153},
    {1060, "1 HZ", "1 Hz", 154},
    {1061, "常 亮", "CW", 155},
    {1062, "自动关闭", "Auto Off", 156},
    {1063, "关 闭", "Off", 157},
    {1064, "光缆普查仪", "FCI", 130},
    {1065, "光 源", "LS", 126},
    {1066, "IOT云平台", "Cloud", 176},
    {1067, "事件地图", "Event Map", 173},
    {1068, "恢复设置", "Default", 158},
    {1069, "修改事件", "Edit Evt", 159},
    {1070, "2 HZ", "2 Hz", 160},
    {1071, "光损耗测试", "OLT", 129},
    {1072, "无线网络", "Wireless", 161},
    {1073, "上页面", "Prev Page", 162},
    {1074, "波形文件", "Traces", 163},
    {1075, "返 回", "Return", 196},
    {1076, "合格判据", "Criteria", 164},
    {1077, "下页面", "Next Page", 165},
    {1078, "首页面", "1st Page", 166},
    {1079, "连接服务器", "Connect", 167},
    {1080, "下 载", "Download", 168},
    {1125, "确定保存", "Save", 169},
    {1239, "1310nm", "1310nm", kLanguageNeutral},
    {1240, "1490nm", "1490nm", kLanguageNeutral},
    {1241, "1550nm", "1550nm", kLanguageNeutral},
    {1242, "1625nm", "1625nm", kLanguageNeutral},
    {1243, "光源波长", "LS(Wave)", 170},
    {1247, "功率计波长", "OPM(Wave)", 171},
    {1248, "参考", "OPM(Ref)", 209},
    {1250, "单位", "Unit", 210},
    {1251, "启 动", "Start", 218},
}};

constexpr int kMenuTitleEntry = 145;

} // namespace

std::span<const MainCaption> MainCaptions() {
    return kCaptions;
}

std::string MainCaptionText(const MainCaption& caption) {
    if (caption.resourceEntry == kLanguageNeutral) {
        return caption.english;
    }
    return LanguageText(caption.chinese, caption.english, caption.resourceEntry);
}

std::string MenuPageTitle(int page) {
    const char* suffix = page == 2 ? "(2/2)" : "(1/2)";
    if (UiLanguage == 2) {
        return ResourceTextTable[kMenuTitleEntry] + suffix;
    }
    return LanguageText(std::string("主菜单") + suffix, std::string("Menu") + suffix, 0);
}

std::string SystemPageTitle() {
    return LanguageText("系统", "System", 226);
}

void MainDialog::SetCaptions() {
    for (const MainCaption& caption : kCaptions) {
        ImageButton* key = SoftKey(caption.id);
        if (key == nullptr) {
            continue;
        }
        std::string text = MainCaptionText(caption);
        bool fits = SoftKeyFont.GetTextExtent(text).cx <= kSoftKeyWidth - kSoftKeyCaptionMargin;
        key->SetFont(fits ? &SoftKeyFont : &SoftKeyNarrowFont, false);
        if (auto* multiLine = dynamic_cast<MultiLineImageButton*>(key)) {
            multiLine->SetCaptionLines(1, 0, kSoftKeyCaptionBand, text);
            multiLine->Invalidate(false);
        } else {
            key->SetWindowText(text);
        }
    }
    SetPageTitle(MenuPageTitle(1));
}
