#pragma once

#include "platform/ui/Dialog.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// The save form's template (106): control ids, where each control lies in each layout, which
// form page shows it, and its texts in the three languages.

namespace save_form {

// Title, page arrows and the swap bitmap.
inline constexpr int kTitle = 1040;
inline constexpr int kPrevPage = 1293;
inline constexpr int kNextPage = 1294;
inline constexpr int kSwapLocations = 1300;
// File name, storage and file type with their labels.
inline constexpr int kFileNameLabel = 1041;
inline constexpr int kFileName = 1042;
inline constexpr int kStorageLabel = 1043;
inline constexpr int kStorage = 1045;
inline constexpr int kFileTypeLabel = 1105;
inline constexpr int kFileType = 1046;
// Mode buttons.
inline constexpr int kFastSave = 1152;
inline constexpr int kByTime = 1255;
inline constexpr int kByName = 1256;
inline constexpr int kAutoSave = 1153;
inline constexpr int kByAutoTest = 1258;
inline constexpr int kByAllTest = 1257;
// Header fields and their labels.
inline constexpr int kCableIdLabel = 1044;
inline constexpr int kCableId = 1079;
inline constexpr int kCableCodeLabel = 1098;
inline constexpr int kCableCode = 1099;
inline constexpr int kFibreIdLabel = 1096;
inline constexpr int kFibreId = 1097;
inline constexpr int kDataFlagLabel = 1100;
inline constexpr int kDataFlag = 1295;
inline constexpr int kOriginatingLabel = 1101;
inline constexpr int kOriginating = 1102;
inline constexpr int kTerminatingLabel = 1103;
inline constexpr int kTerminating = 1104;
inline constexpr int kOperatorLabel = 1106;
inline constexpr int kOperator = 1107;
inline constexpr int kUserOffsetLabel = 1108;
inline constexpr int kUserOffset = 1109;
inline constexpr int kFibreTypeLabel = 1110;
inline constexpr int kFibreType = 1296;
inline constexpr int kCommentLabel = 1111;
inline constexpr int kComment = 1112;

// The codes the data flag and fibre type lists stand for, by entry; a stored code that is none
// of them shows the default entry.
inline constexpr std::array<const char*, 3> kDataFlagByEntry = {"BC", "RC", "OT"};
inline constexpr std::array<uint16_t, 4> kFibreTypeByEntry = {651, 652, 653, 655};
inline constexpr int kDefaultDataFlagEntry = 0;  // BC
inline constexpr int kDefaultFibreTypeEntry = 1; // 652

// The form's controls in template order (the keyboard's keys follow them).
std::span<const ui::ControlSpec> Controls();

// The three layouts: Chinese, English (with the resource languages) and Traditional Chinese.
enum class Layout { Chinese, English, TraditionalChinese };
Layout LayoutFor(int uiLanguage, int resourceLanguageIndex);
// Where a control lies in the layout of a language; none for a control that keeps its
// template place (the keys).
std::optional<ui::Rect> PlaceOf(int id, int uiLanguage, int resourceLanguageIndex);

// 5 pages in Chinese, 3 otherwise.
int PageCountFor(int uiLanguage);
// The form page (0-based) that shows a control, for a form of `pageCount` pages; -1 for a
// control that no page shows by this rule (the title, the arrows, the keys).
int PageOf(int id, int pageCount);
// The control a page gives the focus, or 0 for a page outside the form.
int FocusOfPage(int page, int pageCount);

// `FocusFieldIndex` of a control (0 file name .. 18 comment), -1 for the others; and back.
int FocusIndexOf(int id);
int ControlOfFocusIndex(int index);
// The focus indexes that name an edit: the keyboard's targets.
bool IsEditFocusIndex(int index);

// The caption of a control in the current language; empty for the edits and lists.
std::string TextOf(int id);
// The entries of a list (storage, file type, data flag, fibre type) in the current language.
std::vector<std::string> ListEntries(int id);

} // namespace save_form
