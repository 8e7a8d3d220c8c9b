/*
 * Holds the save form's template as constant tables keyed by control id and answers lookups on
 * them: a control's place, page, focus index and texts. Places depend on the language arguments
 * and pages on the page count passed in, while texts follow the global UiLanguage at the time of
 * the call. Controls() builds its list once, with English places and with captions on the keys
 * only; PlaceOf and TextOf supply what varies by language. The tables are tied together by id
 * alone, so a new control needs a row in kLines and kPlaces, and one in kPages if a page shows it.
 */
#include "files/SaveFormLayout.h"

#include "app/Globals.h"
#include "app/LanguageResource.h"
#include "files/OnScreenKeyboard.h"
#include "platform/ui/Styles.h"

#include <algorithm>
#include <vector>

namespace save_form {
namespace {

using ui::ControlKind;
using ui::Rect;

// These two indexes count only while the UI language is 2. Index 3 selects a whole column of
// kPlaces, index 2 an exception table laid over the English column.
constexpr int kTraditionalChineseIndex = 3;
constexpr int kFrenchIndex = 2;
// The page count also tells the two forms apart: PageOf and FocusOfPage take 5 as the Chinese form
// and any other count as the 3-page one.
constexpr int kChinesePages = 5;
constexpr int kOtherPages = 3;

// Without word wrap a caption wider than its label is clipped instead of moving to a second line,
// so the widths in kPlaces have to fit the longest text.
constexpr ui::DWORD kLabel = ui::WS_VISIBLE | ui::SS_LEFTNOWORDWRAP;
// ES_AUTOHSCROLL lets a text grow past the visible width; without it typing stops at the right
// edge.
constexpr ui::DWORD kEdit = ui::WS_VISIBLE | ui::WS_BORDER | ui::ES_AUTOHSCROLL;
constexpr ui::DWORD kList = ui::WS_VISIBLE | ui::CBS_DROPDOWNLIST;
// A static control reports clicks to its parent only with SS_NOTIFY, which the page arrows and the
// swap picture need to work as buttons.
constexpr ui::DWORD kPicture = ui::WS_VISIBLE | ui::SS_BITMAP | ui::SS_NOTIFY;
constexpr ui::DWORD kCheck = ui::WS_VISIBLE | ui::BS_AUTOCHECKBOX;
// An automatic radio button clears the others of its group when clicked, so each pair needs its
// own WS_GROUP start in kLines.
constexpr ui::DWORD kRadio = ui::WS_VISIBLE | ui::BS_AUTORADIOBUTTON;

// One row holds the place in all three layouts. For a combo box the height covers the dropped list
// as well, hence 200 or 224 where an edit has 26 or 28.
struct Place {
    int id;
    Rect chinese;
    Rect english;
    Rect traditional;
};

// Takes a width and height, not a right and bottom edge, so a control can be moved in the tables
// by changing x and y alone.
constexpr Rect R(int x, int y, int w, int h) {
    return Rect::FromSize(x, y, w, h);
}

// Pixels in the form: Chinese, English, Traditional Chinese.
constexpr auto kPlaces = std::to_array<Place>({
    {kTitle, R(34, 8, 250, 24), R(30, 10, 350, 24), R(30, 10, 350, 24)},
    {kPrevPage, R(5, 44, 21, 41), R(3, 90, 21, 41), R(3, 90, 21, 41)},
    {kNextPage, R(514, 44, 21, 41), R(516, 90, 21, 41), R(516, 90, 21, 41)},
    {kFileNameLabel, R(36, 38, 200, 24), R(36, 54, 200, 24), R(36, 54, 200, 24)},
    {kFileName, R(36, 65, 250, 26), R(36, 84, 220, 28), R(36, 84, 220, 28)},
    {kStorageLabel, R(314, 40, 85, 24), R(285, 56, 100, 24), R(285, 56, 100, 24)},
    {kStorage, R(404, 38, 100, 200), R(385, 54, 120, 200), R(385, 54, 120, 200)},
    {kFileTypeLabel, R(314, 68, 85, 24), R(285, 88, 100, 24), R(285, 88, 100, 24)},
    {kFileType, R(404, 66, 100, 200), R(385, 86, 120, 200), R(385, 86, 120, 200)},
    {kFastSave, R(36, 38, 120, 28), R(36, 125, 160, 28), R(36, 125, 120, 28)},
    {kByTime, R(48, 68, 100, 24), R(48, 155, 90, 24), R(48, 155, 100, 24)},
    {kByName, R(158, 68, 100, 24), R(148, 155, 90, 24), R(158, 155, 100, 24)},
    {kAutoSave, R(285, 38, 120, 28), R(285, 125, 200, 28), R(285, 125, 120, 28)},
    {kByAutoTest, R(293, 68, 100, 24), R(293, 155, 114, 24), R(293, 155, 100, 24)},
    {kByAllTest, R(393, 68, 110, 24), R(413, 155, 98, 24), R(393, 155, 110, 24)},
    {kCableIdLabel, R(36, 38, 90, 24), R(40, 58, 105, 24), R(40, 58, 90, 24)},
    {kCableId, R(128, 36, 120, 26), R(145, 55, 110, 28), R(135, 55, 120, 28)},
    {kCableCodeLabel, R(285, 38, 90, 24), R(285, 58, 105, 24), R(285, 58, 90, 24)},
    {kCableCode, R(380, 36, 120, 26), R(390, 55, 110, 28), R(380, 55, 120, 28)},
    {kFibreIdLabel, R(36, 68, 90, 24), R(40, 100, 105, 24), R(40, 100, 90, 24)},
    {kFibreId, R(128, 66, 120, 26), R(145, 97, 110, 28), R(135, 97, 120, 28)},
    {kDataFlagLabel, R(285, 68, 90, 24), R(285, 100, 95, 24), R(285, 100, 90, 24)},
    {kDataFlag, R(380, 66, 122, 224), R(390, 97, 112, 224), R(380, 97, 122, 224)},
    {kOriginatingLabel, R(36, 38, 90, 24), R(40, 142, 105, 24), R(40, 142, 90, 24)},
    {kOriginating, R(128, 36, 120, 26), R(145, 139, 110, 28), R(135, 139, 120, 28)},
    {kSwapLocations, R(255, 40, 22, 18), R(259, 144, 22, 18), R(259, 144, 22, 18)},
    {kTerminatingLabel, R(285, 38, 90, 24), R(285, 142, 105, 24), R(285, 142, 90, 24)},
    {kTerminating, R(380, 36, 120, 26), R(390, 139, 110, 28), R(380, 139, 120, 28)},
    {kOperatorLabel, R(36, 68, 90, 24), R(40, 58, 105, 24), R(40, 58, 90, 24)},
    {kOperator, R(128, 66, 120, 26), R(145, 55, 110, 28), R(135, 55, 120, 28)},
    {kUserOffsetLabel, R(285, 68, 90, 24), R(285, 58, 105, 24), R(285, 58, 90, 24)},
    {kUserOffset, R(380, 66, 120, 26), R(390, 55, 110, 28), R(380, 55, 120, 28)},
    {kFibreTypeLabel, R(36, 38, 90, 24), R(40, 100, 105, 24), R(40, 100, 90, 24)},
    {kFibreType, R(128, 36, 252, 224), R(145, 97, 357, 224), R(135, 97, 252, 224)},
    {kCommentLabel, R(36, 68, 90, 24), R(40, 142, 105, 24), R(40, 142, 90, 24)},
    {kComment, R(128, 66, 365, 26), R(145, 139, 355, 28), R(135, 139, 365, 28)},
});

// The English column's exceptions for the resource languages, and French's own.
struct Exception {
    int id;
    Rect place;
};
// Applies to the resource languages other than French and Traditional Chinese. The naming pair
// gets wider: "By Time" ends at 48 + 105 = 153 instead of 138, so "By Name" starts at 158 instead
// of 148.
constexpr auto kResourceExceptions = std::to_array<Exception>({
    {kByTime, R(48, 155, 105, 24)},
    {kByName, R(158, 155, 105, 24)},
    {kByAutoTest, R(293, 155, 100, 24)},
    {kByAllTest, R(395, 155, 98, 24)},
});
// Replaces the table above for French rather than adding to it; a control missing here falls back
// to the English column. The user offset label ends at 275 + 125 = 400, which is why its edit
// moves from 390 to 410 and narrows to 90.
constexpr auto kFrenchExceptions = std::to_array<Exception>({
    {kByTime, R(42, 155, 107, 24)},
    {kByName, R(150, 155, 107, 24)},
    {kByAutoTest, R(286, 155, 110, 24)},
    {kByAllTest, R(398, 155, 112, 24)},
    {kUserOffsetLabel, R(275, 58, 125, 24)},
    {kUserOffset, R(410, 55, 90, 28)},
});

// Controls of different pages may share a place: in Chinese the cable id and the originating label
// both lie at (36, 38), on pages 1 and 2. Moving a control to another page therefore means
// checking its rectangle against that page's controls.
struct PageRow {
    int id;
    int ofThree; // page in the 3-page form
    int ofFive;  // page in the 5-page form
};
constexpr auto kPages = std::to_array<PageRow>({
    {kFileNameLabel, 0, 0},   {kFileName, 0, 0},      {kStorageLabel, 0, 0},
    {kStorage, 0, 0},         {kFileTypeLabel, 0, 0}, {kFileType, 0, 0},
    {kFastSave, 0, 4},        {kByTime, 0, 4},        {kByName, 0, 4},
    {kAutoSave, 0, 4},        {kByAutoTest, 0, 4},    {kByAllTest, 0, 4},
    {kCableIdLabel, 1, 1},    {kCableId, 1, 1},       {kCableCodeLabel, 1, 1},
    {kCableCode, 1, 1},       {kFibreIdLabel, 1, 1},  {kFibreId, 1, 1},
    {kDataFlagLabel, 1, 1},   {kDataFlag, 1, 1},      {kOriginatingLabel, 1, 2},
    {kOriginating, 1, 2},     {kSwapLocations, 1, 2}, {kTerminatingLabel, 1, 2},
    {kTerminating, 1, 2},     {kOperatorLabel, 2, 2}, {kOperator, 2, 2},
    {kUserOffsetLabel, 2, 2}, {kUserOffset, 2, 2},    {kFibreTypeLabel, 2, 3},
    {kFibreType, 2, 3},       {kCommentLabel, 2, 3},  {kComment, 2, 3},
});

// Each entry must be a control that kPages puts on the page of the same index, or the focus would
// land on a hidden control.
constexpr std::array<int, kOtherPages> kFocusOfThree = {kFileName, kCableId, kOperator};
// Page 3 starts on the comment, its only edit, rather than on the fibre type list above it; page 4
// has no edit and starts on a check box.
constexpr std::array<int, kChinesePages> kFocusOfFive = {kFileName, kCableId, kOriginating,
                                                         kComment, kFastSave};

// By `FocusFieldIndex`.
constexpr auto kFocusControls =
    std::to_array<int>({kFileName, kStorage, kFileType, kFastSave, kByTime, kByName, kAutoSave,
                        kByAutoTest, kByAllTest, kCableId, kCableCode, kFibreId, kDataFlag,
                        kOriginating, kTerminating, kOperator, kUserOffset, kFibreType, kComment});

// Chinese and English texts carry their own punctuation. The suffix is added only to a text taken
// from the resource table.
struct Text {
    int id;
    const char* chinese;
    const char* english;
    int entry;          // of ResourceTextTable; -1: the same text in every language
    const char* suffix; // after the resource text
};
// One row per control, since TextOf returns the first match.
constexpr auto kCaptions = std::to_array<Text>({
    {kTitle, "保存文件......", "Save File...", 86, "..."},
    {kFileNameLabel, "文件名:", "File Name:", 0, " :"},
    {kStorageLabel, "存储路径:", "File Path:", 87, " :"},
    {kFileTypeLabel, "存储格式:", "File Type:", 88, " :"},
    {kFastSave, "一键存储", "Fast Save", 89, ""},
    {kByTime, "按时间命名", "By Time", 90, ""},
    {kByName, "按名称命名", "By Name", 91, ""},
    {kAutoSave, "自动存储", "Auto Save", 92, ""},
    {kByAutoTest, "自动测试", "By Auto Test", 94, ""},
    {kByAllTest, "自动平均测试", "By All Test", 93, ""},
    {kCableIdLabel, "光缆号：", "Cable ID:", 95, ":"},
    {kCableCodeLabel, "光缆代码：", "Cable Code:", 96, ":"},
    {kFibreIdLabel, "光纤号：", "Fiber ID:", 97, ":"},
    {kDataFlagLabel, "数据标志：", "Data Flag:", 98, ":"},
    {kOriginatingLabel, "起点位置：", "O. Location:", 109, ":"},
    {kTerminatingLabel, "终点位置：", "T. Location:", 110, ":"},
    {kOperatorLabel, "操作者：", "Operator:", 102, ":"},
    {kUserOffsetLabel, "用户偏置：", "User Offset:", 103, ":"},
    {kFibreTypeLabel, "光纤类型：", "Fiber Type:", 104, ":"},
    {kCommentLabel, "评语：", "Comment:", 111, ":"},
});
// The order of rows with the same id is the order of the list, and code elsewhere relies on the
// position. The data flag and fibre type rows must stay in step with kDataFlagByEntry and
// kFibreTypeByEntry: 652 is the second fibre row, so entry 1, the default.
constexpr auto kEntries = std::to_array<Text>({
    {kStorage, "内存", "Memory", 79, ""},
    {kStorage, "U盘", "USB-Disk", 80, ""},
    {kFileType, ".sor", ".sor", -1, ""},
    {kDataFlag, "BC : 创建", "BC:built", 99, ""},
    {kDataFlag, "RC : 维护", "RC:repaired", 100, ""},
    {kDataFlag, "OT : 其它", "OT:other", 101, ""},
    {kFibreType, "651 ：多模光纤", "651:Multi-Mode Fiber", 105, ""},
    {kFibreType, "652 ：通用单模光纤", "652:Conventional SMF", 106, ""},
    {kFibreType, "653 ：色散位移光纤", "653:Dispersion Shifted SMF", 107, ""},
    {kFibreType, "655 ：非零色散位移单模光纤", "655:Non-Zero Dispersion Shifted SMF", 108, ""},
});

std::string Shown(const Text& t) {
    // Tested first, so that -1 is never passed on as a table entry.
    if (t.entry == -1) {
        return t.english;
    }
    // For kStorageLabel in UI language 2 this is the text of entry 87, to which the next step adds
    // " :".
    std::string text = LanguageText(t.chinese, t.english, t.entry);
    return UiLanguage == 2 ? text + t.suffix : text;
}

// Turns the line list into control specs, giving every control its English rectangle as the
// template place. The keyboard's keys go last, so the form's own controls keep the front of the
// order.
std::vector<ui::ControlSpec> MakeControls() {
    struct Line {
        ControlKind kind;
        int id;
        ui::DWORD style;
    };
    // Template order: the radio pairs each start a group, and the header labels end the last.
    static constexpr Line kLines[] = {
        {ControlKind::Static, kTitle, kLabel},
        {ControlKind::Static, kPrevPage, kPicture},
        {ControlKind::Static, kNextPage, kPicture},
        {ControlKind::Static, kFileNameLabel, kLabel},
        {ControlKind::Edit, kFileName, kEdit},
        {ControlKind::Static, kStorageLabel, kLabel},
        {ControlKind::ComboBox, kStorage, kList},
        {ControlKind::Static, kFileTypeLabel, kLabel},
        {ControlKind::ComboBox, kFileType, kList},
        {ControlKind::Button, kFastSave, kCheck},
        {ControlKind::Button, kByTime, kRadio | ui::WS_GROUP},
        {ControlKind::Button, kByName, kRadio},
        {ControlKind::Button, kAutoSave, kCheck | ui::WS_GROUP},
        {ControlKind::Button, kByAutoTest, kRadio | ui::WS_GROUP},
        {ControlKind::Button, kByAllTest, kRadio},
        {ControlKind::Static, kCableIdLabel, kLabel | ui::WS_GROUP},
        {ControlKind::Edit, kCableId, kEdit},
        {ControlKind::Static, kCableCodeLabel, kLabel},
        {ControlKind::Edit, kCableCode, kEdit},
        {ControlKind::Static, kFibreIdLabel, kLabel},
        {ControlKind::Edit, kFibreId, kEdit},
        {ControlKind::Static, kDataFlagLabel, kLabel},
        {ControlKind::ComboBox, kDataFlag, kList},
        {ControlKind::Static, kOriginatingLabel, kLabel},
        {ControlKind::Edit, kOriginating, kEdit},
        {ControlKind::Static, kSwapLocations, kPicture},
        {ControlKind::Static, kTerminatingLabel, kLabel},
        {ControlKind::Edit, kTerminating, kEdit},
        {ControlKind::Static, kOperatorLabel, kLabel},
        {ControlKind::Edit, kOperator, kEdit},
        {ControlKind::Static, kUserOffsetLabel, kLabel},
        {ControlKind::Edit, kUserOffset, kEdit},
        {ControlKind::Static, kFibreTypeLabel, kLabel},
        {ControlKind::ComboBox, kFibreType, kList},
        {ControlKind::Static, kCommentLabel, kLabel},
        {ControlKind::Edit, kComment, kEdit},
    };
    std::vector<ui::ControlSpec> controls;
    for (const Line& line : kLines) {
        // The result is used without a test for the end, so every id in kLines must have a row in
        // kPlaces.
        const auto* place = std::find_if(kPlaces.begin(), kPlaces.end(),
                                         [&](const Place& p) { return p.id == line.id; });
        controls.push_back({line.kind, static_cast<ui::UINT>(line.id), place->english, line.style});
    }
    // Keys have no row in kPlaces, so PlaceOf returns none for them and the rectangle given here
    // holds in every language. They are also the only specs that get a caption here.
    for (const KeyboardKey& key : KeyboardKeys()) {
        controls.push_back({ControlKind::Button, static_cast<ui::UINT>(key.id),
                            R(key.x, key.y, key.width, key.height),
                            ui::WS_VISIBLE | ui::BS_PUSHBUTTON, key.caption});
    }
    return controls;
}

// A template because the two exception tables differ in length and so in type. The pointer leads
// into a constant table and stays valid; null means the control has no exception.
template <typename Table>
const Rect* FindException(const Table& table, int id) {
    const auto it =
        std::find_if(table.begin(), table.end(), [id](const Exception& e) { return e.id == id; });
    return it == table.end() ? nullptr : &it->place;
}

} // namespace

// Built at the first call and kept until the program ends, so the returned span stays valid and a
// change of language does not alter it.
std::span<const ui::ControlSpec> Controls() {
    static const std::vector<ui::ControlSpec> controls = MakeControls();
    return controls;
}

// The resource index matters only for language 2: (2, 3) gives Traditional Chinese, while (1, 3)
// and (2, 2) both give English and (0, 3) gives Chinese.
Layout LayoutFor(int uiLanguage, int resourceLanguageIndex) {
    if (uiLanguage == 0) {
        return Layout::Chinese;
    }
    return uiLanguage == 2 && resourceLanguageIndex == kTraditionalChineseIndex
               ? Layout::TraditionalChinese
               : Layout::English;
}

// Picks the layout's column first, then looks for an exception. For kByTime the width is 90 in
// English, 107 in French, and 105 in the resource languages that use the general table.
std::optional<Rect> PlaceOf(int id, int uiLanguage, int resourceLanguageIndex) {
    const auto it =
        std::find_if(kPlaces.begin(), kPlaces.end(), [id](const Place& p) { return p.id == id; });
    if (it == kPlaces.end()) {
        return std::nullopt;
    }
    switch (LayoutFor(uiLanguage, resourceLanguageIndex)) {
    case Layout::Chinese:
        return it->chinese;
    case Layout::TraditionalChinese:
        return it->traditional;
    case Layout::English:
        break;
    }
    // Traditional Chinese has already returned above, so the exceptions touch only resource
    // languages laid out on the English column. Language 1 skips them.
    if (uiLanguage == 2) {
        const Rect* own = resourceLanguageIndex == kFrenchIndex
                              ? FindException(kFrenchExceptions, id)
                              : FindException(kResourceExceptions, id);
        if (own != nullptr) {
            return *own;
        }
    }
    return it->english;
}

int PageCountFor(int uiLanguage) {
    return uiLanguage == 0 ? kChinesePages : kOtherPages;
}

// The originating field, for example, is on page 1 of 3 but page 2 of 5, so the count must be that
// of the form being shown.
int PageOf(int id, int pageCount) {
    const auto it =
        std::find_if(kPages.begin(), kPages.end(), [id](const PageRow& r) { return r.id == id; });
    if (it == kPages.end()) {
        return -1;
    }
    return pageCount == kChinesePages ? it->ofFive : it->ofThree;
}

// The range is checked before the cast, so a negative page yields 0 instead of a huge index.
int FocusOfPage(int page, int pageCount) {
    if (pageCount == kChinesePages) {
        return page >= 0 && page < kChinesePages ? kFocusOfFive[static_cast<size_t>(page)] : 0;
    }
    return page >= 0 && page < kOtherPages ? kFocusOfThree[static_cast<size_t>(page)] : 0;
}

// The index is the position in kFocusControls, so inserting or reordering entries there renumbers
// the fields: the cable id is 9 only because nine controls stand before it.
int FocusIndexOf(int id) {
    const auto it = std::find(kFocusControls.begin(), kFocusControls.end(), id);
    return it == kFocusControls.end() ? -1 : static_cast<int>(it - kFocusControls.begin());
}

// Inverse of FocusIndexOf. An index outside the table, such as -1 or 19, gives 0, which stands for
// no control.
int ControlOfFocusIndex(int index) {
    return index >= 0 && index < static_cast<int>(kFocusControls.size())
               ? kFocusControls[static_cast<size_t>(index)]
               : 0;
}

// Takes the kind from the control list instead of keeping a second list of edits: index 0, the
// file name, is an edit, while index 1, the storage list, is not.
bool IsEditFocusIndex(int index) {
    const int id = ControlOfFocusIndex(index);
    const std::span<const ui::ControlSpec> controls = Controls();
    const auto control = std::find_if(controls.begin(), controls.end(),
                                      [id](const auto& c) { return static_cast<int>(c.id) == id; });
    // The test for 0 keeps an index outside the table from matching any control.
    return id != 0 && control != controls.end() && control->kind == ControlKind::Edit;
}

std::string TextOf(int id) {
    const auto it = std::find_if(kCaptions.begin(), kCaptions.end(),
                                 [id](const Text& t) { return t.id == id; });
    return it == kCaptions.end() ? std::string() : Shown(*it);
}

// Returns an empty vector for an id that has no entries, and builds the texts anew at each call,
// so a list has to be refilled after a change of language.
std::vector<std::string> ListEntries(int id) {
    std::vector<std::string> entries;
    for (const Text& t : kEntries) {
        if (t.id == id) {
            entries.push_back(Shown(t));
        }
    }
    return entries;
}

} // namespace save_form
