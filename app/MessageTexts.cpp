/*
 * Turns a message id and a language number into the text and layout that the message box shows.
 * The language is first reduced to a text source, which picks both the wording and the layout
 * column. Chinese and English wording is held in a constant table, while resource wording is read
 * from `ResourceTextTable` through an index stored in the same row. The fast-save notice has no
 * row and is composed from its name and mode, and the update error joins several resource entries.
 * Title and button captions follow the same choice of source.
 */
#include "app/MessageTexts.h"

#include "app/Globals.h"

#include <algorithm>
#include <array>

namespace {

// Lies outside the resource table, so passing it to `ResourceText` by mistake would yield an empty
// text.
constexpr int kNoEntry = -1;

// The values index `MessageEntry::layouts`, so they must stay in the order of its columns.
enum TextSource { kChinese = 0, kEnglish = 1, kResource = 2 };

// Every number other than 0 and 2 falls back to English: 1, 3 and -1 all give `kEnglish`, so the
// result is always a valid layout index.
TextSource TextSourceFor(int language) {
    if (language == 0)
        return kChinese;
    return language == 2 ? kResource : kEnglish;
}

// One row per id. Rows are found by id and not by position, so gaps in the numbering are harmless
// and a new row may go anywhere, but a second row with the same id would never be reached.
struct MessageEntry {
    uint32_t id;
    const char* chinese;
    const char* english;
    // Rows may share an index: ids 32 and 39 both use 365, so they read the same in the resource
    // language though their English differs.
    int entry; // ResourceTextTable index, kNoEntry: the English text serves the resource language
    // Line breaks differ between languages, so a reworded text may need a new layout in its own
    // column.
    MessageLayout layouts[3]; // Chinese, English, resource language
};

// Ids 19, 21, 40..49 and 51..98 have no text. Ids 22..26 and 50 are raised by no operation
// of this program but stay in the vocabulary.
constexpr MessageEntry kMessages[] = {
    {1,
     "保存文件名不能为空，且长度不能超过20。",
     "The file name can not be empty, and the number of characters is not more than 20.",
     332,
     {{2, 0}, {3, 0}, {3, 0}}},
    {2, "设备硬件初始化失败!", "Device Initialization Failed!", 333, {{1, 40}, {1, 20}, {2, 0}}},
    {3,
     "仪器硬件电路初始化失败!",
     "Device Circuitry Initialization Failed!",
     334,
     {{1, 30}, {1, 0}, {2, 0}}},
    {4,
     "实时测试失败，请检查!",
     "Real test failed, please check it!",
     335,
     {{1, 40}, {1, 0}, {2, 0}}},
    {5, "测试失败，请检查!", "Fiber test failed, please check it!", 336, {{1, 40}, {1, 0}, {2, 0}}},
    {6,
     "光纤线路上可能存在光信号! 请检查被测光纤!",
     "The fiber is carrying active signal! Please check the fiber from OTDR!",
     337,
     {{2, 0}, {3, 0}, {3, 0}}},
    {7,
     "文件保存失败，请确定!",
     "The save operation is not successful, please check it!",
     338,
     {{2, 0}, {2, 0}, {3, 0}}},
    {8,
     "非有效的曲线数据，无法保存!",
     "It is invalid data for saving!",
     339,
     {{1, 25}, {1, 20}, {1, 10}}},
    {9,
     "磁盘空间已满，无法保存!",
     "Disk is full, You can not save data file!",
     340,
     {{1, 35}, {2, 0}, {2, 0}}},
    {10,
     "文件已存在，是否覆盖此文件?",
     "The data file has already existed, do you want to cover it?",
     341,
     {{1, 25}, {2, 0}, {2, 0}}},
    {11,
     "文件读取失败，请确认!",
     "The data file can not be opened, please check it!",
     342,
     {{1, 40}, {2, 0}, {2, 0}}},
    {12,
     "不支持的文件格式!",
     "This is a data file type that can not be used!",
     343,
     {{1, 50}, {2, 0}, {2, 0}}},
    {13,
     "此文件不是支持的数据文件!",
     "This file isn't a data file that can be opened!",
     344,
     {{1, 50}, {2, 0}, {2, 0}}},
    {14,
     "文件拷贝失败!请检查U盘是否正常接入!",
     "Copy File error! Please make sure that the USB disk is plugged.",
     345,
     {{2, 0}, {2, 0}, {2, 0}}},
    {15,
     "请先对数据文件标记，然后进行操作!",
     "You must mark data file first, and then you can delete or copy it!",
     346,
     {{1, 5}, {2, 0}, {2, 0}}},
    {16,
     "是否确定升级系统程序?",
     "Are you sure that you want to update the system?",
     347,
     {{1, 50}, {2, 0}, {2, 0}}},
    {17,
     "未找到升级文件! 请检查：\n     1) U盘是否接入! \n     2) U盘otdr目录下是否有升级文件?",
     "Update Error! Please check it:\n     1) U-Disk has been connected!\n     2) there are update "
     "files in otdr directory.",
     348,
     {{4, 0}, {4, 0}, {5, 0}}},
    {18,
     "调零出错, 请重新调零!",
     "the zero value is error! Please adjust zero point again!",
     351,
     {{1, 50}, {2, 0}, {2, 0}}},
    {20,
     "当前功率值超限，不可作为功率参考值",
     "Current Opm value is large than the threshold.",
     353,
     {{1, 0}, {2, 0}, {2, 0}}},
    {22,
     "磁盘空间不足，无法升级!",
     "There aren't enough memory for update!",
     355,
     {{1, 50}, {1, 0}, {1, 0}}},
    {23,
     "软件升级失败！请按下[恢复]键恢复软件!",
     "Update fail! Press [Backup] to copy backup files!",
     356,
     {{1, 0}, {2, 0}, {2, 0}}},
    {24,
     "升级成功! 请重新启动仪器使用新版本!",
     "Update succeed! Please reboot OTDR for using the new version.",
     357,
     {{1, 0}, {2, 0}, {2, 0}}},
    {25,
     "恢复系统失败! 请联系公司修复!",
     "Update operation fail! Please connect manufactory!",
     358,
     {{1, 0}, {2, 0}, {2, 0}}},
    {26, "恢复系统成功! ", "Update operation succeed!", 359, {{1, 50}, {1, 20}, {1, 0}}},
    {27,
     "未检测到端面检测探头!",
     "Sorry, you have no video capture hardware!",
     360,
     {{1, 20}, {2, 0}, {2, 0}}},
    {28,
     "文件未存储，请先清理或导出内存数据文件!",
     "Saving file is not successful, please clear or export memory data files!",
     361,
     {{2, 0}, {3, 0}, {3, 0}}},
    {29,
     "是否确定进行单多模波长切换?",
     "Are you sure to change the wave mode for testing?",
     362,
     {{1, 25}, {2, 0}, {2, 0}}},
    {30,
     "文件保存失败，请检查U盘是否正常接入!",
     "The data file is not saved, please check U-disk connection!",
     363,
     {{1, 0}, {2, 0}, {3, 0}}},
    {31,
     "文件保存失败，请确认SD卡连接!",
     "The data file is not saved, please check SD card connection!",
     364,
     {{1, 20}, {2, 0}, {3, 0}}},
    {32,
     "确定删除当前数据文件?",
     "Are you sure to delete the current data file?",
     365,
     {{1, 20}, {2, 0}, {2, 0}}},
    {33,
     "确定删除所有数据文件?（谨慎使用，删除前请先导出）",
     "Are you sure to delete all of data files?",
     366,
     {{2, 0}, {2, 0}, {2, 0}}},
    {34, "请先停止网络监听!", "Please stop net listening first!", 367, {{1, 60}, {2, 0}, {2, 0}}},
    {35,
     "网络设置失败，请检查!",
     "Setting net is failed, please check it!",
     368,
     {{1, 40}, {2, 0}, {2, 0}}},
    {36,
     "IP设置错误，请重设!",
     "Ip Address Setting is error, please reset it!",
     369,
     {{1, 40}, {2, 0}, {2, 0}}},
    {37,
     "端口号设置错误，值应在[1024,65535]!",
     "The value of newwork port is bettween 1024 and 65535.",
     370,
     {{1, 0}, {2, 0}, {3, 0}}},
    {38,
     "是否确定恢复默认参数设置?",
     "Are you sure using default parameter settings?",
     374,
     {{1, 30}, {2, 0}, {2, 0}}},
    {39,
     "确定删除当前选择数据文件?",
     "Are you sure to delete the selected data files?",
     365,
     {{1, 20}, {2, 0}, {2, 0}}},
    {99,
     "正在关机，请稍后...",
     "Shutting down, please waite a moment...",
     kNoEntry,
     {{1, 40}, {2, 0}, {2, 0}}},
};

// Id 17 in the resource language is three entries, the last two indented under the first.
constexpr int kUpdateErrorEntries[] = {348, 349, 350};
// The break and five spaces match the indent written into the Chinese and English texts of this
// message.
constexpr const char* kUpdateErrorJoint = "\r\n     ";
constexpr uint32_t kMessageUpdateError = 17;

constexpr int kFastSaveEntry = 371;
// Three lines: the heading, the blank line after it and the file name. It serves all three
// sources.
constexpr MessageLayout kFastSaveLayout{3, 0};
constexpr const char* kFastSaveByTimeIndent = "            ";

// A linear scan; the pointer leads into the constant table and stays valid for the whole run. Null
// means the id has no row, which is also the result for the fast-save id.
const MessageEntry* FindMessage(uint32_t id) {
    auto it = std::find_if(std::begin(kMessages), std::end(kMessages),
                           [id](const MessageEntry& m) { return m.id == id; });
    return it == std::end(kMessages) ? nullptr : &*it;
}

// The joint goes before each entry after the first, so the text neither starts nor ends with a
// break. An empty entry still leaves its indented line, which keeps the line count at three.
std::string UpdateErrorResourceText() {
    std::string text = ResourceText(kUpdateErrorEntries[0]);
    for (size_t i = 1; i < std::size(kUpdateErrorEntries); ++i)
        text += kUpdateErrorJoint + ResourceText(kUpdateErrorEntries[i]);
    return text;
}

// Builds heading, blank line, optional indent and file name. In English, name "A1" with mode 0
// gives "Fast Save File:\n\nA1.sor"; mode 1 puts twelve spaces before "A1". An empty name still
// yields ".sor".
MessageText FastSaveText(TextSource source, const FastSaveNotice& fastSave) {
    constexpr int kFastSaveByTime = 1;
    std::string text;
    switch (source) {
    case kChinese:
        text = "一键保存：\n\n";
        break;
    case kEnglish:
        text = "Fast Save File:\n\n";
        break;
    case kResource:
        // The colon and breaks are added here, so the resource entry must hold the heading alone.
        text = ResourceText(kFastSaveEntry) + ":\n\n";
        break;
    }
    if (fastSave.mode == kFastSaveByTime)
        text += kFastSaveByTimeIndent;
    text += fastSave.name + ".sor";
    return {text, kFastSaveLayout};
}

} // namespace

const std::string& ResourceText(int index) {
    static const std::string kEmpty;
    // The range is tested while the index is still signed; after the cast to `size_t`, -1 would
    // become a huge position. The fallback string is static because a reference to it is returned.
    if (index < 0 || index >= kResourceTextCount)
        return kEmpty;
    return ResourceTextTable[static_cast<size_t>(index)];
}

bool HasMessageText(uint32_t id) {
    // The fast-save id needs its own test because it has no row. This must accept the same ids as
    // `LookUpMessage`, or the box would skip a message that has a text.
    return id == kMessageFastSave || FindMessage(id) != nullptr;
}

MessageText LookUpMessage(uint32_t id, int language, const FastSaveNotice& fastSave) {
    const TextSource source = TextSourceFor(language);
    // Must come before the table search, which would find nothing for this id and return an empty
    // message. `fastSave` is ignored for all other ids.
    if (id == kMessageFastSave)
        return FastSaveText(source, fastSave);
    const MessageEntry* m = FindMessage(id);
    if (m == nullptr)
        return {};
    MessageText result;
    // The layout follows the source even when the text falls back: id 99 in the resource language
    // shows the English text with the third column's layout, so these two must fit each other.
    result.layout = m->layouts[source];
    // The order of the tests matters: a row without an entry must take the English text before the
    // resource branches are reached. The update error comes next, since its `entry` names just the
    // first of its three parts. For example, id 5 with language 2 passes all three tests and reads
    // entry 336.
    if (source == kChinese)
        result.text = m->chinese;
    else if (source == kEnglish || m->entry == kNoEntry)
        result.text = m->english;
    else if (id == kMessageUpdateError)
        result.text = UpdateErrorResourceText();
    else
        result.text = ResourceText(m->entry);
    return result;
}

PromptCaptions LookUpPromptCaptions(int language, uint32_t messageId) {
    constexpr int kTitleEntry = 330;
    constexpr int kOkEntry = 44;
    constexpr int kUpdateEntry = 331;
    constexpr int kCancelEntry = 45;
    // Changes the OK caption alone; title and cancel are the same for every message.
    const bool update = messageId == kMessageUpdateQuestion;
    switch (TextSourceFor(language)) {
    case kChinese:
        return {"提示信息......", update ? "升 级" : "确 定", "取 消"};
    case kResource:
        // The dots are added to the entry, so an empty title entry still shows "...". The update
        // question takes entry 331 for its button, other messages entry 44.
        return {ResourceText(kTitleEntry) + "...", ResourceText(update ? kUpdateEntry : kOkEntry),
                ResourceText(kCancelEntry)};
    case kEnglish:
        // English leaves the switch for the return below, which also gives the function a result
        // on every path.
        break;
    }
    return {"Tip Information...", update ? "Update" : "OK", "Cancel"};
}
