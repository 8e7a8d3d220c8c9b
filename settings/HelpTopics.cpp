/*
 * Supplies the help page's captions and paragraphs from one constant table, where the Chinese
 * literal, the English literal and the resource entry of a text stand side by side. A topic number
 * goes through one lookup that gives null outside 1..8, and each public function turns that null
 * into an empty text or a count of 0. The language then picks the source: 0 the Chinese literal, 2
 * the entry in ResourceTextTable, other values the English literal. Resource texts are read anew
 * on each call, so ResourceTextTable has to be filled before language 2 is asked for.
 */
#include "settings/HelpTopics.h"

#include "app/Globals.h"
#include "app/LanguageResource.h"

#include <array>

namespace {

// The language value that selects ResourceTextTable. Values other than this and 0 fall through to
// English, so language 1 and an unknown 7 give the same text.
constexpr int kResource = 2;

// One numbered paragraph. Both literals carry their own "1) ", while the resource text gets its
// number from the position in the list; moving a paragraph therefore means renumbering the
// literals by hand. Neither literal may be null, as they are appended to a std::string.
struct Paragraph {
    const char* chinese;
    const char* english;
    // Stored for each paragraph because it can't be worked out from the position: the entries skip
    // 268 and 295, so the fourth paragraph of topic 1 has 269 and the second of topic 8 has 296.
    int entry;
};

// A row's place in the table is its topic number less one, so the "1. " typed into the literals
// has to agree with the row order.
struct Topic {
    const char* chinese;
    const char* english;
    // Entry of the caption alone, 257 for topic 1 up to 264 for topic 8; the paragraphs bring
    // their own.
    int entry;
    std::vector<Paragraph> paragraphs;
};

// The table is built on the first call, since its vectors need run-time construction, and then
// lives until the program ends. That is why TopicAt can hand out plain pointers into it which
// callers neither own nor free.
const std::array<Topic, kHelpTopicCount>& Topics() {
    // The array takes its size from kHelpTopicCount. Raising that count without adding a row would
    // still compile but leave a topic with null literals, from which no std::string may be built.
    static const std::array<Topic, kHelpTopicCount> topics = {{
        {"1. OTDR测试使用流程!",
         "1. How to use otdr?",
         257,
         {
             {"1) 模式设置: "
              "在测试设置中选择自动、实时或平均测试。自动测试按光纤长度自行选择量程和脉宽。",
              "1) Test Mode: choose automatic, real-time or averaged testing in the test settings. "
              "The automatic test picks range and pulse from the fibre it finds.",
              265},
             {"2) 参数设置: 平均测试前选好波长、量程、脉宽和平均次数，量程应大于被测光纤的长度。",
              "2) Settings: before an averaged test choose the wavelength, range, pulse and "
              "averaging count; the range should be longer than the fibre.",
              266},
             {"3) 开始测试: 按测试键开始，再按一次停止；测试中可看到进度，测试完成后自动分析事件。",
              "3) Testing: press the test key to start and again to stop; progress is shown while "
              "it runs and the events are analysed when it ends.",
              267},
             {"4) 曲线查看: 用左右键移动光标，用上下键缩放曲线，光标键切换A、B光标。",
              "4) Trace: move the cursor with left and right, zoom with up and down, and switch "
              "between cursors A and B with the cursor key.",
              269},
             {"5) 事件分析: 打开事件列表查看每个事件的距离、损耗和反射，可添加、修改或删除事件。",
              "5) Events: open the event list for the distance, loss and reflectance of each "
              "event; events can be added, changed or deleted.",
              270},
             {"6) 门限设置: "
              "折射率、事件损耗、反射和结束门限影响事件分析，可在测试设置中修改或恢复默认。",
              "6) Thresholds: group index, event loss, reflectance and end thresholds steer the "
              "analysis; change them in the test settings or restore the defaults.",
              271},
         }},
        {"2. 测试光纤注意事项!",
         "2. About testing fiber!",
         258,
         {
             {"1) 测试前请确保被测光纤中没有通信光信号，否则测试结果不准确，甚至损坏仪器。",
              "1) Make sure that no traffic light is on the fibre before testing: it spoils the "
              "result and can damage the instrument.",
              272},
             {"2) 清洁光纤端面和仪器接口，脏污的连接器会造成很大的近端反射和损耗。",
              "2) Clean the fibre end and the instrument's port; a dirty connector gives a strong "
              "near-end reflection and loss.",
              273},
             {"3) 连接器要插到底并锁紧，松动的连接会使曲线抖动。",
              "3) Push the connector fully home and lock it; a loose connection makes the trace "
              "jump.",
              274},
             {"4) 不要直视激光输出口或光纤端面，测试时激光处于工作状态。",
              "4) Never look into the laser port or a fibre end: the laser is on while a test "
              "runs.",
              275},
         }},
        {"3. 光功率计功能使用!",
         "3. How to use Optical Power Meter?",
         259,
         {
             {"1) 在主界面下点击【光功率计】进入，按启动开始测量，选择与光源相同的波长。",
              "1) Click [OPM] on the main menu, press Start to measure and choose the wavelength "
              "of the source.",
              276},
             {"2) 可将当前值设为参考，之后显示相对参考值的损耗；测量前可先调零。",
              "2) The present reading can be set as reference, after which the loss against it is "
              "shown; zero the meter before measuring.",
              277},
             {"3) 输入功率过大会超出量程，请勿输入超过标称范围的光功率。",
              "3) Too much power overloads the meter; keep the input within its rated range.", 278},
         }},
        {"4. 端面检测仪功能使用!",
         "4. How to use Fiber End Face Detector?",
         260,
         {
             {"1) 首先正确连接端面检测仪，再从主界面启动端面检测程序。",
              "1) Firstly you must connect the end-face probe, then start the end-face program "
              "from the main menu.",
              279},
             {"2) 将探头对准连接器端面，调节焦距直到图像清晰。",
              "2) Hold the probe on the connector end and turn the focus until the picture is "
              "sharp.",
              280},
             {"3) 发现污物时先清洁端面再检查，直到端面干净无划痕。",
              "3) If the end is dirty, clean it and look again until it is clean and free of "
              "scratches.",
              281},
         }},
        {"5. OTDR文件操作!",
         "5. How to manage OTDR files?",
         261,
         {
             {"1) 数据文件读取: 在文件菜单中选择读取，选中文件后按读取键显示曲线和事件。",
              "1) Data Read: choose Read in the file menu, select a file and press Read to show "
              "its trace and events.",
              282},
             {"2) 数据文件保存: 测试完成后选择保存，输入文件名并选择存储位置。",
              "2) Data Save: after a test choose Save, type a file name and choose where to store "
              "it.",
              283},
             {"3) 数据文件拷贝: 可将内存中的文件拷贝到U盘或SD卡，拷贝前请插好存储设备。",
              "3) Data Copy: files in memory can be copied to a USB disk or SD card; plug the disk "
              "in first.",
              284},
             {"4) 数据文件删除: 可删除选中的文件或全部文件，删除前请先导出需要保留的文件。",
              "4) Data Delete: the selected files or all of them can be deleted; export what you "
              "want to keep first.",
              285},
         }},
        {"6. 电池的使用与维护!",
         "6. Using and maintenance of battery!",
         262,
         {
             {"1) 电池充电温度范围: 请在0至40度之间充电，过冷或过热都会损害电池。",
              "1) It is best if you charge the battery between 0 and 40 degrees; cold or heat "
              "harms it.",
              286},
             {"2) 请使用随机配备的充电器，充电时标题栏显示充电图标。",
              "2) Use the charger that came with the instrument; the title bar shows the plug "
              "while it charges.",
              287},
             {"3) 长期不用时请每隔三个月充一次电，避免电池过放。",
              "3) When the instrument is stored, charge it every three months so the battery never "
              "runs flat.",
              288},
             {"4) 电量低时请尽快充电，自动关机可以节省电量。",
              "4) Charge soon when the battery is low; the automatic power-off saves charge.", 289},
         }},
        {"7. 仪器使用注意事项!",
         "7. General information and maintenance!",
         263,
         {
             {"1) 不可用尖锐的物体点击触摸屏，请使用随机配备的触摸笔。",
              "1) Don't use any sharp device on the touch screen; use the stylus that came with "
              "it.",
              290},
             {"2) 避免仪器跌落、受潮和长时间暴晒。",
              "2) Do not drop the instrument, keep it dry and out of long direct sunlight.", 291},
             {"3) 不用时请盖好光接口防尘帽，保持接口清洁。",
              "3) Put the dust caps on the optical ports when not in use and keep them clean.",
              292},
             {"4) 请勿自行拆开仪器，维修请联系供应商。",
              "4) Do not open the instrument yourself; contact your supplier for service.", 293},
         }},
        {"8. 声明!",
         "8. Warranty!",
         264,
         {
             {"1) 因不可抗拒之外力或使用不当造成的损坏不在保修范围之内。",
              "1) The warranty can become null for damage by force beyond control or by improper "
              "use.",
              294},
             {"2) 私自拆卸或改装仪器将失去保修。",
              "2) Opening or modifying the instrument yourself ends the warranty.", 296},
             {"3) 本说明如有更改，恕不另行通知。", "3) This information may change without notice.",
              297},
         }},
    }};
    return topics;
}

// Maps a topic number to its row: 1 gives index 0, 8 gives index 7. Page 0, the list itself in
// HelpDialog, has no row and yields null, as do negative numbers and 9 upwards.
const Topic* TopicAt(int topic) {
    // The range test has to come before the cast, because a negative number turned into size_t
    // would become a huge index.
    return topic >= 1 && topic <= kHelpTopicCount ? &Topics()[static_cast<size_t>(topic - 1)]
                                                  : nullptr;
}

} // namespace

std::string HelpTopicCaption(int topic, int language) {
    const Topic* t = TopicAt(topic);
    if (t == nullptr) {
        return {};
    }
    // Resource captions get their number here, from the argument: topic 3 gives "3. " followed by
    // entry 259. The literals below are returned as they stand, with the number already in them.
    if (language == kResource) {
        return std::to_string(topic) + ". " + ResourceTextTable[static_cast<size_t>(t->entry)];
    }
    return language == 0 ? t->chinese : t->english;
}

// Builds the text afresh on each call by walking the paragraphs in table order. The choice of
// language has to stay in step with HelpTopicCaption, or a topic's caption and body would appear
// in different languages.
std::string HelpTopicText(int topic, int language) {
    const Topic* t = TopicAt(topic);
    if (t == nullptr) {
        return {};
    }
    std::string text;
    for (size_t i = 0; i < t->paragraphs.size(); ++i) {
        const Paragraph& p = t->paragraphs[i];
        if (language == kResource) {
            // The index i starts at 0 and the printed numbers at 1, so the first paragraph of
            // topic 2 becomes "1) " followed by entry 272.
            text += std::to_string(i + 1) + ") " + ResourceTextTable[static_cast<size_t>(p.entry)];
        } else {
            text += language == 0 ? p.chinese : p.english;
        }
        // Separates paragraphs without leaving an empty line at the end: the three of topic 3 get
        // two breaks. Comparing i + 1 with the size, not i with size() - 1, avoids unsigned
        // wrap-around.
        if (i + 1 < t->paragraphs.size()) {
            text += "\r\n";
        }
    }
    return text;
}

// Needs no language, because the three versions of a paragraph share one record. It counts table
// paragraphs, not displayed lines: topic 1 gives 6 and topic 8 gives 3.
int HelpParagraphCount(int topic) {
    const Topic* t = TopicAt(topic);
    return t == nullptr ? 0 : static_cast<int>(t->paragraphs.size());
}
