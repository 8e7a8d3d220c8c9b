/*
 * Lays out fifteen texts in a source column and a meter column over a painted background.
 * OnInitDialog resets the page's state, writes the captions and placeholder values, and sets the
 * meter to the wavelength of source row 0. From then on SourceRow and UnitFlag, which are public,
 * and the global OpmWavelengthIndex hold the state; ShowSource and ShowMeterWavelength must be
 * called after a change for the page to follow. SetCaptions may run again after a language change,
 * as it leaves the value texts alone.
 */
#include "meters/LossTestDialog.h"

#include "app/Globals.h"
#include "app/LanguageResource.h"
#include "meters/LossTestRules.h"
#include "meters/MeterArtwork.h"
#include "meters/PowerMeterState.h"
#include "platform/ce/Format.h"
#include "platform/gfx/Resources.h"
#include "platform/ui/Styles.h"

#include <algorithm>
#include <ostream>

namespace {

using gfx::RGB;
using ui::Rect;

constexpr gfx::COLORREF kBackground = RGB(28, 36, 48);
constexpr gfx::COLORREF kBannerText = RGB(244, 232, 41);
constexpr gfx::COLORREF kBannerBand = RGB(4, 0, 0);
constexpr gfx::COLORREF kHeaderText = RGB(30, 121, 157);
constexpr gfx::COLORREF kRowText = RGB(106, 106, 113);
// Same colour as the first and third row in LossTestBackground; the middle row is white. If the
// two differed, a text's band would stand out from its row.
constexpr gfx::COLORREF kRowBand = RGB(244, 244, 245);
constexpr gfx::COLORREF kWhite = RGB(255, 255, 255);

// The rows are 38 pixels apart and begin 2 pixels below the painted bands at 250, 288 and 326, so
// a 22 pixel text sits centred in a 26 pixel band.
constexpr int kRow0 = 252;
constexpr int kRow1 = 290;
constexpr int kRow2 = 328;
constexpr int kHeaderY = 208;
// Distance from the source header to the meter header, kept in both layouts: 160 + 178 = 338, or
// 150 + 178 = 328 in the narrow one.
constexpr int kMeterHeaderOffset = 178;
// The meter's labels end where its values begin, so a value's sign is never covered.
constexpr int kMeterLabelWidth = 75;

// The English places; the banner and the headers move by language.
constexpr std::array<MeterText, LossTestDialog::kTextCount> kTexts = {{
    {LossTestDialog::kBannerId, Rect::FromSize(175, 53, 160, 20), "Arial", 18, 560, kBannerText,
     kBannerBand},
    {LossTestDialog::kSourceHeaderId, Rect::FromSize(160, kHeaderY, 88, 22), "Arial", 22, 600,
     kHeaderText, kWhite},
    {LossTestDialog::kMeterHeaderId, Rect::FromSize(160 + kMeterHeaderOffset, kHeaderY, 88, 22),
     "Arial", 22, 600, kHeaderText, kWhite},
    {LossTestDialog::kModeLabelId, Rect::FromSize(105, kRow0, 60, 22), "Arial", 18, 560, kRowText,
     kRowBand},
    {LossTestDialog::kModeId, Rect::FromSize(170, kRow0, 80, 22), "Arial", 18, 600, kRowText,
     kRowBand},
    {LossTestDialog::kTypeLabelId, Rect::FromSize(105, kRow1, 60, 22), "Arial", 18, 560, kRowText,
     kWhite},
    {LossTestDialog::kTypeId, Rect::FromSize(170, kRow1, 80, 22), "Arial", 18, 600, kRowText,
     kWhite},
    {LossTestDialog::kSourceWaveLabelId, Rect::FromSize(105, kRow2, 60, 22), "Arial", 18, 560,
     kRowText, kRowBand},
    {LossTestDialog::kSourceWaveId, Rect::FromSize(170, kRow2, 80, 22), "Arial", 18, 600, kRowText,
     kRowBand},
    {LossTestDialog::kLossLabelId, Rect::FromSize(290, kRow0, kMeterLabelWidth, 22), "Arial", 18,
     560, kRowText, kRowBand},
    {LossTestDialog::kLossId, Rect::FromSize(365, kRow0, 85, 22), "Arial", 18, 600, kRowText,
     kRowBand},
    {LossTestDialog::kPowerLabelId, Rect::FromSize(290, kRow1, kMeterLabelWidth, 22), "Arial", 18,
     560, kRowText, kWhite},
    {LossTestDialog::kPowerId, Rect::FromSize(365, kRow1, 90, 22), "Arial", 18, 600, kRowText,
     kWhite},
    {LossTestDialog::kMeterWaveLabelId, Rect::FromSize(290, kRow2, kMeterLabelWidth, 22), "Arial",
     18, 560, kRowText, kRowBand},
    {LossTestDialog::kMeterWaveId, Rect::FromSize(365, kRow2, 85, 22), "Arial", 18, 600, kRowText,
     kRowBand},
}};

constexpr auto kControls = [] {
    std::array<ui::ControlSpec, LossTestDialog::kTextCount + 1> layout{};
    for (size_t i = 0; i < kTexts.size(); ++i) {
        layout[i] = {ui::ControlKind::Static, static_cast<ui::UINT>(kTexts[i].id), kTexts[i].rect,
                     ui::WS_VISIBLE | ui::SS_CENTERIMAGE};
    }
    // The picture takes the one element after the texts, which is why the array has kTextCount + 1
    // of them.
    layout[kTexts.size()] = {ui::ControlKind::Static, LossTestDialog::kPictureId,
                             Rect::FromSize(195, 47, 35, 29), ui::SS_BITMAP};
    return layout;
}();

const ui::DialogTemplate kLayout{kFullPageRect, ui::WS_CHILD, kControls};

// The Chinese texts and the third resource language take the narrower places.
bool NarrowLayout() {
    return UiLanguage == 0 || (UiLanguage == 2 && ResourceLanguageIndex == 3);
}

} // namespace

LossTestDialog::LossTestDialog(ui::Window* parent)
    : MeterPage(kLayout, parent, kBackground, kBitmapLossTestBackground, kTexts) {}

void LossTestDialog::DoDataExchange(ui::DataExchange* dx) {
    // Binds texts_[i] to the control of kTexts[i]. PlaceTexts addresses the first three by number,
    // so the banner and the two headers must stay at the head of kTexts in that order.
    for (size_t i = 0; i < kTexts.size(); ++i) {
        ui::DDX_Control(dx, kTexts[i].id, texts_[i]);
    }
    ui::DDX_Control(dx, kPictureId, picture_);
}

bool LossTestDialog::OnInitDialog() {
    MeterPage::OnInitDialog();
    ApplyTextFonts();
    picture_.SetBitmap(gfx::Resources::Instance().Find(kBitmapLossTestPicture));
    // The row and unit are reset before anything is shown, because ShowSource and the meter index
    // below are worked out from SourceRow, and the placeholder power text is in dBm.
    SourceRow = 0;
    UnitFlag = 0;
    SetCaptions();
    SetText(kModeId, "CW");
    SetText(kLossId, kLossNoReadingText);
    SetText(kPowerId, kPowerNoReadingText);
    ShowSource();
    // This writes the global meter index, not just the page, so opening the page changes the
    // wavelength selected for the meter. It has to come before ShowMeterWavelength, which reads
    // the index.
    OpmWavelengthIndex = OpmIndexForWavelength(SourceRow);
    ShowMeterWavelength();
    dump_.Register("loss_test_page", [this](std::ostream& out) {
        out << "page loss_test visible " << (IsWindowVisible() ? 1 : 0) << " source_row "
            << SourceRow << " unit " << UnitFlag << '\n';
        // The texts whose values can change; the mode is left out because it is set to CW once.
        for (int id : {kTypeId, kSourceWaveId, kLossId, kPowerId, kMeterWaveId}) {
            out << "loss_test_text " << id << ' ' << DumpText(Text(id)) << '\n';
        }
    });
    return true;
}

void LossTestDialog::PlaceTexts() {
    const bool narrow = NarrowLayout();
    const int x0 = narrow ? 150 : 160;
    // The narrow banner is 130 pixels wide at x 150, the English one 160 wide at 175; both fit the
    // dark strip painted from 140 to 400.
    texts_[0].MoveWindow(narrow ? Rect::FromSize(150, 53, 130, 20) : kTexts[0].rect, false);
    texts_[1].MoveWindow(Rect::FromSize(x0, kHeaderY, 88, 22), false);
    texts_[2].MoveWindow(Rect::FromSize(x0 + kMeterHeaderOffset, kHeaderY, 88, 22), false);
}

void LossTestDialog::SetCaptions() {
    // Placed again with each change of captions, since the places depend on the language too.
    PlaceTexts();
    SetText(kBannerId, LanguageText("标准跳线/被测件", "SF / DUT", 237));
    SetText(kSourceHeaderId, LanguageText("光源", "LS", 239));
    SetText(kMeterHeaderId, LanguageText("光功率计", "OPM", 127));
    SetText(kModeLabelId, LanguageText("模式", "Mode", 47));
    SetText(kTypeLabelId, LanguageText("类型", "Type", 76));
    SetText(kSourceWaveLabelId, LanguageText("波长", "Wave", 9));
    SetText(kLossLabelId, LanguageText("插入损耗", "IL", 240));
    SetText(kPowerLabelId, LanguageText("绝对功率", "Abs. Pow", 241));
    SetText(kMeterWaveLabelId, LanguageText("波长", "Wave", 9));
}

void LossTestDialog::ShowSource() {
    // A row at or beyond ModuleWavelengthCount shows as SMF and 0 nm.
    SetText(kTypeId, FibreTypeOfRow(SourceRow));
    SetText(kSourceWaveId, ce::Format("%d nm", SourceRowNm(SourceRow)));
}

void LossTestDialog::ShowMeterWavelength() {
    // An index outside the table shows entry 0. The fallback serves the display only;
    // OpmWavelengthIndex keeps its value.
    const uint16_t w = OpmWavelengthIndex < kOpmWavelengthCount ? OpmWavelengthIndex : 0;
    SetText(kMeterWaveId, ce::Format(" %d nm", OpmWavelengthTable[w]));
}
