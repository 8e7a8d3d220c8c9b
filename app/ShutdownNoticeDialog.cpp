/*
 * Shows a framed box with a title and one line of text in the current language. OnInitDialog
 * creates the brushes and the font and places the texts; OnCtlColor and OnPaint then draw with
 * those same brushes, so they depend on it having run. OnPaint fills the entire client area
 * itself, because the class suppresses background erasing.
 */
#include "app/ShutdownNoticeDialog.h"

#include "app/Globals.h"
#include "platform/ui/Styles.h"

namespace {

constexpr gfx::COLORREF kWhite = gfx::RGB(255, 255, 255);
// Written as 0xBBGGRR, the Win32 order: red 0x32, green 0x32, blue 0x3C.
constexpr gfx::COLORREF kFrame = 0x3C3232;
constexpr gfx::COLORREF kTitleColour = 0xC86400;
constexpr gfx::COLORREF kTextColour = 0x141414;
constexpr int kTitleBand = 35;
constexpr int kEdgeBand = 6;
constexpr ui::Rect kTitleRect = ui::Rect::FromSize(10, 9, 350, 20);
constexpr ui::Rect kChineseTextRect = ui::Rect::FromSize(20, 95, 310, 60);
constexpr ui::Rect kTextRect = ui::Rect::FromSize(20, 100, 310, 60);
constexpr int kTitleResourceEntry = 330;
constexpr const char* kShuttingDown = "Shutting down, please waite a moment...";

const ui::ControlSpec kControls[] = {
    {ui::ControlKind::Static, ShutdownNoticeDialog::kTitleId, kTitleRect, ui::WS_VISIBLE},
    {ui::ControlKind::Static, ShutdownNoticeDialog::kTextId, kTextRect, ui::WS_VISIBLE},
};

const ui::DialogTemplate kLayout{ShutdownNoticeDialog::kBoxRect, ui::WS_POPUP, kControls};

} // namespace

ShutdownNoticeDialog::ShutdownNoticeDialog(ui::Window* parent) : ui::Dialog(kLayout, parent) {}

ShutdownNoticeDialog::Texts ShutdownNoticeDialog::TextsForLanguage() {
    // Language 2 takes only its title from the resource table and shares the English text; a value
    // other than 0 or 2 gets English for both. The Chinese text sits 5 pixels higher than the
    // others.
    switch (UiLanguage) {
    case 0:
        return {"提示信息......", "正在关机，请稍等...", kChineseTextRect};
    case 2:
        return {ResourceTextTable[kTitleResourceEntry] + "...", kShuttingDown, kTextRect};
    default:
        return {"Tip Information...", kShuttingDown, kTextRect};
    }
}

void ShutdownNoticeDialog::DoDataExchange(ui::DataExchange* dx) {
    ui::DDX_Control(dx, kTitleId, title_);
    ui::DDX_Control(dx, kTextId, text_);
}

bool ShutdownNoticeDialog::OnInitDialog() {
    ui::Dialog::OnInitDialog();
    MoveWindow(kBoxRect);
    whiteBrush_ = gfx::Brush(kWhite);
    frameBrush_ = gfx::Brush(kFrame);
    // The font is a member because the controls are handed its address below.
    font_ = gfx::Font("Arial", 18, 560);
    SetFont(&font_, false);
    title_.SetFont(&font_, false);
    text_.SetFont(&font_, false);
    title_.MoveWindow(kTitleRect);
    Texts texts = TextsForLanguage();
    title_.SetWindowText(texts.title);
    text_.SetWindowText(texts.text);
    // The layout table placed the text at kTextRect; the language's own rectangle is known only
    // now.
    text_.MoveWindow(texts.textRect);
    return true;
}

gfx::Brush ShutdownNoticeDialog::OnCtlColor(gfx::DC* dc, ui::Window* control, ui::UINT) {
    if (control == &title_) {
        dc->SetTextColor(kTitleColour);
        dc->SetBkMode(gfx::TRANSPARENT);
        // The title lies on the dark title band, so its background takes the frame brush instead
        // of white.
        return frameBrush_;
    }
    if (control == &text_) {
        dc->SetTextColor(kTextColour);
        dc->SetBkMode(gfx::TRANSPARENT);
    }
    return whiteBrush_;
}

void ShutdownNoticeDialog::OnPaint() {
    ui::PAINTSTRUCT ps;
    gfx::DC dc = BeginPaint(&ps);
    ui::Rect client = GetClientRect();
    // White goes down first and the four bands over it. In a client area 180 high the bottom band
    // covers rows 174 to 179.
    dc.FillRect(client, whiteBrush_);
    dc.FillRect(ui::Rect(client.left, client.top, client.right, client.top + kTitleBand),
                frameBrush_);
    dc.FillRect(ui::Rect(client.left, client.bottom - kEdgeBand, client.right, client.bottom),
                frameBrush_);
    dc.FillRect(ui::Rect(client.left, client.top, client.left + kEdgeBand, client.bottom),
                frameBrush_);
    dc.FillRect(ui::Rect(client.right - kEdgeBand, client.top, client.right, client.bottom),
                frameBrush_);
    EndPaint(&ps);
}
