/*
 * Supplies the wording of the settings page in Chinese, English or the loaded resource language:
 * captions, list entries, help notes and the row summaries. Fixed tables hold the Chinese and
 * English texts next to the number of the resource entry, and the functions choose among them by
 * language. A row summary is put together in two steps: one of the value functions or the caller
 * forms the value, then SettingsRowText sets it behind the label with a run of blanks.
 */
#include "settings/TestSettingsTexts.h"

#include "app/Globals.h"
#include "app/LanguageResource.h"
#include "platform/ce/Format.h"
#include "settings/TestParameters.h"
#include "settings/TestSettingsRules.h"

#include <array>

namespace {

// Any language number other than these two gets the English text.
constexpr int kChinese = 0;
constexpr int kResource = 2;

std::string Entry(int n) {
    // A number outside the table, including the -1 of a caption without an entry, gives an empty
    // text instead of reading past the table.
    return n >= 0 && n < kResourceTextCount ? ResourceTextTable[static_cast<size_t>(n)]
                                            : std::string();
}

// A caption: its resource form is the entry, followed by ":" where the label shows one.
struct Caption {
    int id;
    const char* chinese;
    const char* english;
    int entry;          // -1: the English text in the resource language too
    // Added to the resource text only; the Chinese and English texts already carry their own
    // colon.
    const char* suffix; // after the entry
};
constexpr Caption kCaptions[] = {
    {1177, "数值：", "Value:", 147, ":"},
    {1176, "单位：", "Unit:", 148, ":"},
    {1190, "衰减：", "Att:", 153, ""},
    {1193, "斜坡：", "Slope:", 154, ""},
    {1156, "自动测试", "Auto-Test", 157, ""},
    {1157, "实时测试", "Real-Test", 158, ""},
    {1158, "平均测试", "Av.-Test", 159, ""},
    {1201, "PON", "PON", -1, ""},
    {1172, "选项:", "Option:", 161, ":"},
    {1038, "平均次数：", "Average Time:", 12, ":"},
    {1041, "调偏压：", "BiasVoltage:", -1, ""},
    {1040, "调偏码：", "OffsetCode:", 164, ":"},
    {1034, "折射率：", "IOR:", 48, ":"},
    {1036, "事件损耗门限：", "Splice Loss Thre.:", 166, ":"},
    {1037, "反射损耗门限：", "Return Loss Thre.:", 167, ":"},
    {1035, "光缆修正：", "Helix:", 165, ":"},
    {1039, "结束损耗门限：", "FiberEnd Loss Thre.:", 168, ":"},
    {1188, "锁定A/B", "Lock A/B", 169, ""},
};
// This label is handled apart from kCaptions because its resource form puts "PON " in front of the
// entry, which a suffix alone cannot express.
constexpr int kPonLabelId = 1050;
constexpr int kPonEntry = 47;

struct RowLabel {
    const char* chinese;
    const char* english;
    int entry;
    // The wavelength row's -1 must never reach the string constructor, where it would become a
    // huge length; SettingsRowText calls WavelengthBlanks for that row instead.
    int blanksChinese; // the run between label and value; -1: by the wavelength count
    int blanksOther;
};
// Indexed by SettingsRow, as kHelpNotes is, so a new row needs its place in both tables.
constexpr std::array<RowLabel, kSettingsRowCount> kRowLabels = {{
    {"  测量波长", "  Wave    ", 9, -1, -1},
    {"  测量模式", "  Mode    ", 47, 8, 8},
    {"  测量范围", "  Range   ", 10, 10, 10},
    {"  脉冲宽度", "  Pulse    ", 11, 7, 7},
    {"  平均次数 ", "  Av. Times", 223, 11, 11},
    {"  折射率    ", "  Ior       ", 48, 9, 9},
    {"  光缆修正", "  Helix    ", 165, 10, 10},
    {"  事件损耗门限   ", "  Event Loss Thre.", 166, 4, 4},
    {"  反射损耗门限   ", "  Return Loss Thre.", 167, 4, 2},
    {"  结束损耗门限   ", "  End Loss Thre.   ", 168, 4, 2},
    {"  锁定A/B光标", "  Lock A/B    ", 169, 8, 8},
}};
// The resource labels are as long as the language's words; a short run keeps the values to
// the right of them whatever the language.
constexpr int kResourceLabelRun = 2;

struct HelpNote {
    const char* chinese;
    const char* english;
};
constexpr std::array<HelpNote, kSettingsRowCount> kHelpNotes = {{
    {"选择当前测试波长。", "Choice wave for fiber testing."},
    {"选择当前测试模式。", "Choice mode for fiber testing."},
    {"选择当前测试量程和长度单位。", "Choice range and length unit for fiber testing."},
    {"选择当前测试使用脉冲宽度。", "Choice pulse for fiber testing."},
    {"设置当前测试的测试次数，其中实时测试不需要。",
     "Set average times for fiber testing, it is not needed for real-testing."},
    {"设置当前测试光纤的折射率，默认1.46800。", "Set Ior value of current fiber, default 1.46800."},
    {"设置光缆修正因子，默认1.00000。", "Set helix of current fiber, default 1.00000."},
    {"设置事件分析损耗门限。", "Set event loss threshold value for analyse."},
    {"设置事件分析反射损耗门限。", "Set return loss threshold value for analyse."},
    {"设置事件分析结束损耗门限。", "Set end threshold value for analyse."},
    {"设置是否锁定A/B光标同时移动。", "Set Locking of A/B."},
}};

// Two-digit short codes by wavelength code, for three and four wavelengths.
constexpr std::array<int, kWavelengthCodeCount> kShortCodes = {12, 13, 36, 83, 41, 14,
                                                               15, 57, 16, 65, 85, 30};

int WavelengthBlanks(int count) {
    // A longer value gets a shorter run. Three short codes such as 12/13/83 take 8 characters
    // after 8 blanks, four take 11 after 5.
    switch (count) {
    case 0:
        return 0;
    case 1:
        return 11;
    case 4:
        return 5;
    default:
        return 8;
    }
}

} // namespace

std::string SettingsCaption(int id, int language) {
    if (id == kPonLabelId) {
        return language == kChinese    ? "PON模式："
               : language == kResource ? "PON " + Entry(kPonEntry) + ":"
                                       : "PON Mode:";
    }
    for (const Caption& c : kCaptions) {
        if (c.id != id) {
            continue;
        }
        if (language == kResource) {
            // Caption 1172 becomes entry 161 plus a colon, while 1201 has no entry and stays
            // "PON".
            return c.entry < 0 ? std::string(c.english) : Entry(c.entry) + c.suffix;
        }
        return language == kChinese ? c.chinese : c.english;
    }
    // An id without a caption gives an empty text.
    return {};
}

std::vector<std::string> UnitCaptions(int language) {
    if (language == kResource) {
        return {Entry(149), Entry(150), Entry(151)};
    }
    if (language == kChinese) {
        // The order is the same as in the English list, so a selected index keeps its meaning when
        // the language changes.
        return {"千米", "千英尺", "英里"};
    }
    return {"km", "kft", "mi"};
}

std::vector<std::string> AttenuationCaptions() {
    return {"0 dB", "5 dB", "10 dB", "15 dB", "20 dB"};
}

std::vector<std::string> SlopeCaptions(int language) {
    if (language == kResource) {
        // Entry 156 goes before 155 on purpose: index 0 is "Not Use" in the other languages as
        // well.
        return {Entry(156), Entry(155)};
    }
    if (language == kChinese) {
        return {"不使用", "使用"};
    }
    return {"Not Use", "Use"};
}

std::string ModeCaption(int mode, int language) {
    // Indexed by mode: automatic, real time, average. The texts come from the radios' own
    // captions, so the mode row and the radios read alike.
    constexpr std::array<int, 3> kIds = {1156, 1157, 1158};
    return mode >= 0 && mode < 3 ? SettingsCaption(kIds[static_cast<size_t>(mode)], language)
                                 : std::string();
}

std::string PulseCaption(uint16_t widthNs) {
    return ce::Format("%d ns", widthNs);
}

std::string RowHelpNote(int row, int language) {
    if (row < 0 || row >= kSettingsRowCount) {
        return {};
    }
    if (language == kResource) {
        // Entry 244 is the heading and the notes follow it in row order: row 0 takes entry 245,
        // the lock row, 10, takes 255.
        return Entry(244) + ":\r\n  " + Entry(245 + row);
    }
    const HelpNote& n = kHelpNotes[static_cast<size_t>(row)];
    return language == kChinese ? std::string("参数说明：\r\n  ") + n.chinese
                                : std::string("Note：\r\n  ") + n.english;
}

std::string SettingsRowText(int row, int language, const std::string& value, int valueCount) {
    if (row < 0 || row >= kSettingsRowCount) {
        return {};
    }
    const RowLabel& l = kRowLabels[static_cast<size_t>(row)];
    std::string label;
    if (language == kResource) {
        // The resource label gets its two leading blanks and a short run here, because the entry
        // holds the bare words; the Chinese and English labels have their padding built in.
        label = "  " + Entry(l.entry) + std::string(kResourceLabelRun, ' ');
    } else {
        label = language == kChinese ? l.chinese : l.english;
    }
    // The resource language shares the English run, so its mode row has 2 + 8 = 10 blanks between
    // label and value.
    const int run = row == kRowWavelength  ? WavelengthBlanks(valueCount)
                    : language == kChinese ? l.blanksChinese
                                           : l.blanksOther;
    return label + std::string(static_cast<size_t>(run), ' ') + value;
}

std::string WavelengthRowValue(const std::vector<uint16_t>& codes) {
    std::string text;
    for (uint16_t code : codes) {
        // A code without a table entry is left out, and the separator is added only after existing
        // text, so no stray slash appears.
        if (code >= kWavelengthCodeCount) {
            continue;
        }
        if (!text.empty()) {
            text += "/";
        }
        // The form depends on the number of codes passed in, skipped ones included. Up to two use
        // WavelengthTable; codes 0, 1 and 3 together give 12/13/83.
        text += codes.size() <= 2 ? ce::Format("%d", WavelengthTable[code])
                                  : ce::Format("%d", kShortCodes[code]);
    }
    return text;
}

std::string PulseRowValue(int pulseIndex) {
    if (pulseIndex < 0 || pulseIndex >= kPulseIndexCount) {
        // An index outside the table, such as -1 for no pulse, shows the width at index 4 rather
        // than an empty value.
        return ce::Format(" %d ns", PulseWidthNs[4]);
    }
    // Higher indexes get fewer leading blanks, from three down to none, to make room for longer
    // numbers; the steps at 5, 9 and 13 belong to the order of PulseWidthNs.
    const char* format = pulseIndex <= 5    ? "   %d ns"
                         : pulseIndex <= 9  ? "  %d ns"
                         : pulseIndex <= 13 ? " %d ns"
                                            : "%d ns";
    return ce::Format(format, PulseWidthNs[static_cast<size_t>(pulseIndex)]);
}

std::string LockRowValue(bool locked, int language) {
    if (language == kResource) {
        return Entry(locked ? 170 : 171);
    }
    if (language == kChinese) {
        return locked ? "是" : "否";
    }
    return locked ? "Yes" : "No";
}
