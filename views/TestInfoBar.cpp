/*
 * Shows the OTDR information bar: lines and texts are painted by DrawPage, while the diagnosis
 * pictures, the message icon and a hidden save button are child controls. Texts are fetched at
 * every paint, so a change of parameters, events or language needs only an Invalidate. The icons
 * instead keep their state until RefreshIndicators asks the host for the diagnosis again. The
 * controls are bound in DoDataExchange, and OnInitDialog then gives them bitmaps, face and font.
 */
#include "views/TestInfoBar.h"

#include "app/Globals.h"
#include "files/TraceSource.h"
#include "platform/display/Dump.h"
#include "platform/gfx/Resources.h"
#include "settings/TestParameters.h"
#include "views/InfoBarTexts.h"
#include "views/TraceViewHost.h"
#include "views/ViewArtwork.h"
#include "views/ViewText.h"

#include <ostream>

namespace {

using ui::Rect;

// Registering and unregistering must use the same name.
constexpr const char* kDumpName = "info_bar";
constexpr gfx::COLORREF kBackground = gfx::RGB(23, 50, 96);
constexpr gfx::COLORREF kLineColour = gfx::RGB(24, 92, 113);
constexpr gfx::COLORREF kStaticTextColour = gfx::RGB(25, 189, 155);
constexpr gfx::COLORREF kValueColour = gfx::RGB(255, 255, 255);
constexpr Rect kTwinRect =
    Rect::FromSize(472, 104, FastSaveButton::kWidth, FastSaveButton::kHeight);

constexpr uint16_t kDiagnosisGood = 1;
constexpr uint16_t kDiagnosisFailed = 2;
constexpr uint32_t kFirstRepeatableMessage = 2;
constexpr uint32_t kLastRepeatableMessage = 6;

constexpr int kLabelX = 30;
constexpr int kValueX = 150;
constexpr int kSummaryLabelOffset = 22;
constexpr int kSummaryValueOffset = 155;
// Right edge shared by the file name and the summary values; both are fitted to end here.
constexpr int kFileNameRight = 538;
constexpr int kParameterFontHeight = 20;

constexpr ui::ControlSpec kControls[] = {
    {ui::ControlKind::Static, TestInfoBar::kDiagnosisGoodId, Rect::FromSize(110, 106, 120, 22),
     ui::SS_BITMAP, ""},
    {ui::ControlKind::Static, TestInfoBar::kDiagnosisFailedId, Rect::FromSize(110, 106, 120, 22),
     ui::SS_BITMAP, ""},
    {ui::ControlKind::Static, TestInfoBar::kMessageIconId, Rect::FromSize(240, 105, 23, 23),
     ui::SS_BITMAP | ui::SS_NOTIFY, ""},
    {ui::ControlKind::Button, TestInfoBar::kFastSaveTwinId, kTwinRect, ui::BS_OWNERDRAW, ""},
};
constexpr ui::DialogTemplate kLayout{TestInfoBar::kPlacement, ui::WS_CHILD, kControls};

// Text rows of the bar (top y), from its height.
int RowY(int row, int h) {
    static constexpr int kRowOffsets[] = {3, 2, 1, 0};
    return row * 4 * h / 20 + kRowOffsets[row];
}

// Text line of the bottom fifth, just below the horizontal rule: 104 for a height of 125, where
// the rule is at 97.
int BottomLineY(int h) {
    return 4 * h / 5 + 4;
}

} // namespace

TestInfoBar::TestInfoBar(ui::Window* parent, TraceViewHost& host)
    : InstrumentPage(kLayout, parent, kBackground), host_(host) {
    // A static control reports clicks only with SS_NOTIFY, which the icon's entry in kControls
    // carries.
    MapCommand(kMessageIconId, ui::STN_CLICKED, [this] { OnMessageIcon(); });
    MapClicked(kFastSaveTwinId, [this] { host_.OneKeySave(); });
}

TestInfoBar::~TestInfoBar() {
    // The provider captures this, so it must be gone before the object is, even if DestroyWindow
    // was not called.
    display::UnregisterDumpProvider(kDumpName);
}

void TestInfoBar::DoDataExchange(ui::DataExchange* dx) {
    ui::DDX_Control(dx, kDiagnosisGoodId, good_);
    ui::DDX_Control(dx, kDiagnosisFailedId, failed_);
    ui::DDX_Control(dx, kMessageIconId, message_);
    ui::DDX_Control(dx, kFastSaveTwinId, fastSaveTwin_);
}

bool TestInfoBar::OnInitDialog() {
    InstrumentPage::OnInitDialog();
    const gfx::Resources& table = gfx::Resources::Instance();
    good_.SetBitmap(table.Find(kDiagnosisGoodBitmap));
    failed_.SetBitmap(table.Find(kDiagnosisFailedBitmap));
    message_.SetBitmap(table.Find(kMessageIconBitmap));
    fastSaveTwin_.SetUpFace(kInfoBarFastSaveBitmap);
    twinFont_ = gfx::Font(kLatinFace, 16, 560);
    // The button is handed a pointer, which is why the font is a member and not a local.
    fastSaveTwin_.SetFont(&twinFont_, false);
    // The OTDR screen's fast-save button is the pane's; this twin never shows.
    fastSaveTwin_.ShowWindow(ui::SW_HIDE);
    LayoutIndicators();
    UpdateFastSaveCaption();
    RefreshIndicators();
    RegisterDump();
    return true;
}

bool TestInfoBar::DestroyWindow() {
    display::UnregisterDumpProvider(kDumpName);
    // The face is released while the window still exists, then the base class destroys it.
    fastSaveTwin_.ReleaseFace();
    return InstrumentPage::DestroyWindow();
}

// These positions replace those of the layout. Outside Chinese the icons stand 5 pixels further
// right.
void TestInfoBar::LayoutIndicators() {
    const bool chinese = UiLanguage == kLanguageChinese;
    const int iconX = chinese ? 110 : 115;
    const int messageX = chinese ? 240 : 245;
    good_.MoveWindow(Rect::FromSize(iconX, 106, 120, 22));
    failed_.MoveWindow(Rect::FromSize(iconX, 106, 120, 22));
    message_.MoveWindow(Rect::FromSize(messageX, 105, 23, 23));
}

// Call this after a language change: it moves the icons, renews the caption and repaints the
// texts.
void TestInfoBar::UpdateFastSaveCaption() {
    LayoutIndicators();
    fastSaveTwin_.UpdateCaption();
    Invalidate(false);
}

void TestInfoBar::RefreshIndicators() {
    ShowStatusIcons();
    Invalidate(false);
}

void TestInfoBar::ShowStatusIcons() {
    // Hiding all three first means a diagnosis that is neither good nor failed leaves no icon, and
    // good and failed never show together. The message icon accompanies only a failed one.
    good_.ShowWindow(ui::SW_HIDE);
    failed_.ShowWindow(ui::SW_HIDE);
    message_.ShowWindow(ui::SW_HIDE);
    const uint16_t diagnosis = host_.TestDiagnosis();
    if (diagnosis == kDiagnosisGood) {
        good_.ShowWindow(ui::SW_SHOW);
    } else if (diagnosis == kDiagnosisFailed) {
        failed_.ShowWindow(ui::SW_SHOW);
        message_.ShowWindow(ui::SW_SHOW);
    }
}

void TestInfoBar::OnMessageIcon() {
    // Clicks are ignored while a test runs, and in automatic mode as soon as there is progress.
    if (TestRunning.load() == 1 ||
        (TestParameters.MeasureMode == kModeAutomatic && TestProgress.load() >= 1)) {
        return;
    }
    // Shows the current message again, but only for numbers 2 to 6; with another number the click
    // does nothing.
    if (MessageId >= kFirstRepeatableMessage && MessageId <= kLastRepeatableMessage) {
        host_.ShowPrompt(MessageId);
    }
}

gfx::Brush TestInfoBar::OnCtlColor(gfx::DC* dc, ui::Window* control, ui::UINT ctlColor) {
    gfx::Brush brush = InstrumentPage::OnCtlColor(dc, control, ctlColor);
    // Only the caption's text colour changes here; the background brush stays the one the base
    // class chose.
    if (dc && control && control->GetDlgCtrlID() == static_cast<int>(kFastSaveTwinId)) {
        dc->SetTextColor(kFastSaveText);
    }
    return brush;
}

void TestInfoBar::DrawPage(gfx::DC& dc) {
    const Rect client = GetClientRect();
    const int w = client.Width();
    const int h = client.Height();
    const gfx::Pen old = dc.SelectPen(gfx::Pen(gfx::PS_SOLID, 1, kLineColour));
    // The centre line is drawn in two pieces that leave a gap around the horizontal rule. At a
    // height of 125 they run from 4 to 93 and from 101 to 123, with the rule at 97.
    dc.MoveTo(w / 2, 4);
    dc.LineTo(w / 2, 4 * h / 5 - 7);
    dc.MoveTo(w / 2, 4 * h / 5 + 1);
    dc.LineTo(w / 2, h - 2);
    dc.MoveTo(2, 4 * h / 5 - 3);
    dc.LineTo(w - 2, 4 * h / 5 - 3);
    // Puts the earlier pen back, so the line pen does not stay selected in the caller's context.
    dc.SelectPen(old);
    dc.SetBkMode(gfx::TRANSPARENT);
    DrawStaticTexts(dc, client);
    DrawParameters(dc, client);
}

void TestInfoBar::DrawStaticTexts(gfx::DC& dc, const Rect& client) const {
    const int w = client.Width();
    const int bottom = BottomLineY(client.Height());
    const char* face = LanguageFace(UiLanguage);
    const gfx::Font fileFont(face, 16, 460);
    dc.SetTextColor(kStaticTextColour);
    dc.SelectFont(fileFont);
    dc.TextOut(w / 2 + 22, bottom, FileLabel(UiLanguage));
    // A name is drawn only for traces that came from a file; otherwise the label stands alone.
    if (DataSource == kTracesFromFile) {
        const bool wide = UiLanguage == kLanguageResource && ResourceLanguageIndex == 2;
        // The name starts further right for one resource language, and its room shrinks to match:
        // with a width of 560 it is 538 - 280 - 70 = 188 pixels, or 174 at offset 84.
        const int offset = wide ? 84 : 70;
        const int room = kFileNameRight - w / 2 - offset;
        const std::string name =
            FitFileName(host_.TraceFileName(CurrentTrace < 4 ? CurrentTrace : 0), room,
                        [&](std::string_view s) { return fileFont.GetTextExtent(s).cx; });
        dc.TextOut(w / 2 + offset, bottom, name);
    }
    dc.SelectFont(gfx::Font(face, 18, 560));
    dc.TextOut(kLabelX, bottom, DiagnosisLabel(UiLanguage));
}

void TestInfoBar::DrawParameters(gfx::DC& dc, const Rect& client) const {
    const int w = client.Width();
    const int h = client.Height();
    const bool chinese = UiLanguage == kLanguageChinese;
    const char* face = LanguageFace(UiLanguage);
    const int weight = chinese ? 560 : 480;
    dc.SelectFont(gfx::Font(face, kParameterFontHeight, weight));
    dc.SetTextColor(kValueColour);
    // Both sets hold four rows and share the same y, so parameters and summary line up across the
    // centre line.
    const auto parameters = TestParameterRows(UiLanguage);
    const auto summary = EventSummaryRows(UiLanguage);
    for (int row = 0; row < 4; ++row) {
        const int y = RowY(row, h);
        dc.TextOut(kLabelX, y, parameters[row].label);
        dc.TextOut(kValueX, y, parameters[row].value);
        dc.TextOut(w / 2 + kSummaryLabelOffset, y, summary[row].label);
        // A long value ("12.345 dB/km") is drawn smaller rather than cut at the bar's edge.
        TextOutWithin(dc, w / 2 + kSummaryValueOffset, y, kFileNameRight, summary[row].value, face,
                      kParameterFontHeight, weight);
    }
}

void TestInfoBar::RegisterDump() {
    // The lambda runs whenever a dump is asked for and reads the live controls and host, so it is
    // valid only until DestroyWindow or the destructor unregisters it.
    display::RegisterDumpProvider(kDumpName, [this](std::ostream& out) {
        out << "page info_bar visible " << (IsWindowVisible() ? 1 : 0) << " diagnosis "
            << host_.TestDiagnosis() << " icon_good " << (good_.HasVisibleStyle() ? 1 : 0)
            << " icon_failed " << (failed_.HasVisibleStyle() ? 1 : 0) << " icon_message "
            << (message_.HasVisibleStyle() ? 1 : 0) << "\n";
    });
}
