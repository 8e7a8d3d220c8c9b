/*
 * Runs the modal box that shows the message chosen by the global MessageId and returns IDOK or
 * IDCANCEL. DoModal first checks that the message has a text; OnInitDialog then sets up fonts,
 * images and positions and calls SetButtons and SetMessageText, which look the wording up by
 * MessageId and UiLanguage. The free functions compute the box position, the text placement and
 * the shown text without touching a window. Keys go to the main window's filter, while clicks on
 * the two buttons end in OnOK and OnCancel.
 */
#include "app/PromptDialog.h"

#include "app/Artwork.h"
#include "app/Globals.h"
#include "platform/gfx/Resources.h"
#include "platform/ui/Screen.h"
#include "settings/InstrumentSettings.h"

#include <array>

namespace {

using ui::Rect;

// These are starting positions; OnInitDialog sets the rectangles again, and PlaceText then moves
// the icon and the message to suit the text.
constexpr ui::ControlSpec kControls[] = {
    // The icon lies over the start of the text's first line, so it comes first (on top).
    {ui::ControlKind::Static, PromptDialog::kIconId, Rect::FromSize(20, 84, 22, 19),
     ui::WS_VISIBLE | ui::SS_BITMAP},
    {ui::ControlKind::Static, PromptDialog::kMessageId, Rect::FromSize(50, 50, 250, 120),
     ui::WS_VISIBLE | ui::SS_LEFT},
    {ui::ControlKind::Static, PromptDialog::kTitleId, Rect::FromSize(10, 9, 350, 20),
     ui::WS_VISIBLE | ui::SS_LEFT},
    {ui::ControlKind::Button, PromptDialog::kOkId, Rect::FromSize(165, 155, 80, 29),
     ui::WS_VISIBLE | ui::BS_OWNERDRAW},
    {ui::ControlKind::Button, PromptDialog::kCancelId, Rect::FromSize(255, 155, 80, 29),
     ui::WS_VISIBLE | ui::BS_OWNERDRAW},
};
constexpr ui::DialogTemplate kLayout{Rect::FromSize(95, 100, 350, 200), ui::WS_POPUP, kControls};

constexpr int kBoxLeft = 95;
constexpr int kBoxWidth = 350;
constexpr int kBoxHeight = 200;
constexpr int kBoxTopOverKeyboard = 30;
constexpr int kBoxTopOverInputPanel = 140;
constexpr int kBoxTopDefault = 100;

constexpr Rect kTitleRect = Rect::FromSize(10, 9, 350, 20);
constexpr Rect kMessageRect = Rect::FromSize(50, 50, 250, 120);
constexpr Rect kOkRect = Rect::FromSize(165, 155, 80, 29);
constexpr Rect kCancelRect = Rect::FromSize(255, 155, 80, 29);

constexpr int kIconWidth = 22;
constexpr int kIconHeight = 19;

// Layout kinds 2..5: icon and text rectangles.
constexpr std::array<PromptTextPlacement, 4> kMultiLinePlacements = {{
    {Rect::FromSize(35, 77, kIconWidth, kIconHeight), Rect::FromSize(35, 78, 270, 36)},
    {Rect::FromSize(35, 69, kIconWidth, kIconHeight), Rect::FromSize(35, 70, 270, 54)},
    {Rect::FromSize(35, 64, kIconWidth, kIconHeight), Rect::FromSize(35, 65, 270, 72)},
    {Rect::FromSize(35, 54, kIconWidth, kIconHeight), Rect::FromSize(35, 55, 280, 90)},
}};
// Goes before the first line of a multi-line text only; later lines start at the left edge, under
// the icon.
constexpr const char* kIconIndent = "     ";

constexpr int kFontHeight = 18;
constexpr int kFontWeight = 560;
constexpr const char* kFontFace = "Arial";

constexpr int kButtonSizeValue = 12;
constexpr int kButtonBand = 24;
constexpr ui::COLORREF kButtonBackground = ui::RGB(0, 47, 108);
constexpr ui::COLORREF kButtonMask = ui::RGB(0, 0, 255);
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 29;

constexpr ui::COLORREF kWhite = ui::RGB(255, 255, 255);
constexpr ui::COLORREF kFrame = ui::RGB(50, 50, 60);
constexpr ui::COLORREF kTitleText = ui::RGB(0, 100, 200);
constexpr ui::COLORREF kMessageText = ui::RGB(20, 20, 20);
constexpr int kFrameTop = 35;
constexpr int kFrameEdge = 6;

// Null when there is no main window or it is not a PromptHost; callers then fall back to no save
// form and an empty save name.
const PromptHost* Host() {
    return dynamic_cast<const PromptHost*>(ui::GetMainWindow());
}

} // namespace

// Language 0 is Chinese. With the form open and input style 2 the top is 140 in Chinese but 100 in
// another language, and an unknown style also gives 100.
int PromptBoxTop(bool saveFormPresent, int saveFormInputStyle, int language) {
    if (saveFormPresent && language == 0) {
        if (saveFormInputStyle == kSaveFormOwnKeyboard)
            return kBoxTopOverKeyboard;
        if (saveFormInputStyle == kSaveFormInputPanel)
            return kBoxTopOverInputPanel;
    }
    return kBoxTopDefault;
}

bool PlacePromptText(const MessageLayout& layout, PromptTextPlacement* placement) {
    if (layout.kind == kFirstLayoutKind) {
        // The offset shifts icon and text together while the text's right edge stays at 338. An
        // offset of 10 puts the icon at 30..52 and the text at 58 with a width of 280.
        const int x = layout.offset;
        placement->icon = Rect::FromSize(20 + x, 84, kIconWidth, kIconHeight);
        placement->text = Rect::FromSize(48 + x, 85, 290 - x, 18);
        return true;
    }
    // Kind 2 takes entry 0 and kind 5 entry 3. The text heights are 18 pixels per line, so 36 for
    // two lines and 90 for five.
    if (layout.kind > kFirstLayoutKind && layout.kind <= kLastLayoutKind) {
        *placement = kMultiLinePlacements[static_cast<size_t>(layout.kind - 2)];
        return true;
    }
    return false;
}

std::string PromptShownText(const MessageText& message) {
    const int kind = message.layout.kind;
    // A one-line text stands to the right of the icon and needs no indent.
    if (kind > kFirstLayoutKind && kind <= kLastLayoutKind)
        return kIconIndent + message.text;
    return message.text;
}

PromptDialog::PromptDialog(ui::Window* parent) : ui::Dialog(kLayout, parent) {
    MapClicked(kOkId, [this] { OnOK(); });
    MapClicked(kCancelId, [this] { OnCancel(); });
}

// Covers a box deleted while its window still exists: the window goes before the controls, images
// and fonts that belong to it.
PromptDialog::~PromptDialog() {
    if (IsCreated())
        PromptDialog::DestroyWindow();
}

// MessageId must be set before this call and stay unchanged until OnInitDialog has run, which
// reads it again for the captions and the text.
int PromptDialog::DoModal() {
    if (!HasMessageText(MessageId))
        return ui::IDCANCEL;
    return ui::Dialog::DoModal();
}

void PromptDialog::DoDataExchange(ui::DataExchange* dx) {
    ui::Dialog::DoDataExchange(dx);
    ui::DDX_Control(dx, kIconId, icon_);
    ui::DDX_Control(dx, kMessageId, message_);
    ui::DDX_Control(dx, kTitleId, title_);
    ui::DDX_Control(dx, kOkId, ok_);
    ui::DDX_Control(dx, kCancelId, cancel_);
}

bool PromptDialog::OnInitDialog() {
    ui::Dialog::OnInitDialog();

    whiteBrush_ = gfx::Brush(kWhite);
    frameBrush_ = gfx::Brush(kFrame);
    font_ = gfx::Font(kFontFace, kFontHeight, kFontWeight);
    SetFont(&font_, false);
    for (ui::Window* w : {static_cast<ui::Window*>(&title_), static_cast<ui::Window*>(&message_),
                          static_cast<ui::Window*>(&ok_), static_cast<ui::Window*>(&cancel_)})
        w->SetFont(&font_, false);

    images_.Create(kButtonWidth, kButtonHeight, 1, 0);
    // The order of these two calls fixes the indices used below: 0 is the OK picture, 1 the Cancel
    // picture.
    images_.AddResource(kBitmapPromptOk, kButtonMask);
    images_.AddResource(kBitmapPromptCancel, kButtonMask);

    ok_.SetCaptionStyle(kButtonSizeValue, kButtonBand, kButtonBackground);
    ok_.SetImageList(&images_);
    ok_.SetImageIndex(0);
    cancel_.SetCaptionStyle(kButtonSizeValue, kButtonBand, kButtonBackground);
    cancel_.SetImageList(&images_);
    cancel_.SetImageIndex(1);

    gfx::LoadBitmap(kBitmapPromptIcon, iconBitmap_);
    icon_.SetBitmap(&iconBitmap_);

    const PromptHost* host = Host();
    const bool saveForm = host != nullptr && host->SaveFormPresent();
    // 0 matches neither known input style, so without a host the box takes its default top.
    const int inputStyle = host != nullptr ? host->SaveFormInputStyle() : 0;
    MoveWindow(kBoxLeft, PromptBoxTop(saveForm, inputStyle, UiLanguage), kBoxWidth, kBoxHeight);

    title_.MoveWindow(kTitleRect);
    message_.MoveWindow(kMessageRect);
    ok_.MoveWindow(kOkRect);
    cancel_.MoveWindow(kCancelRect);

    // These come after the moves above because SetMessageText ends in PlaceText, whose rectangle
    // for the message would otherwise be overwritten by kMessageRect.
    SetButtons();
    SetMessageText();
    return true;
}

void PromptDialog::SetButtons() {
    const PromptCaptions captions = LookUpPromptCaptions(UiLanguage, MessageId);
    title_.SetWindowText(captions.title);
    ok_.SetWindowText(captions.ok);
    cancel_.SetWindowText(captions.cancel);
}

// Built afresh for each lookup, so the notice carries the name of the latest save.
FastSaveNotice PromptDialog::CurrentFastSave() const {
    const PromptHost* host = Host();
    return {FastSaveMode, host != nullptr ? host->FastSaveName() : std::string()};
}

void PromptDialog::SetMessageText() {
    const MessageText message = LookUpMessage(MessageId, UiLanguage, CurrentFastSave());
    message_.SetWindowText(PromptShownText(message));
    PlaceText(message.layout.offset, message.layout.kind);
}

void PromptDialog::PlaceText(int offset, int kind) {
    PromptTextPlacement placement;
    // The parameters arrive as offset, kind, but MessageLayout takes kind first; both are int, so
    // the compiler would not notice a swap. An unknown kind leaves icon and message where they
    // are.
    if (!PlacePromptText(MessageLayout{kind, offset}, &placement))
        return;
    icon_.MoveWindow(placement.icon);
    message_.MoveWindow(placement.text);
}

gfx::Brush PromptDialog::OnCtlColor(gfx::DC* dc, ui::Window* control, ui::UINT ctlColor) {
    // The dialog itself and a missing control count as id 0, which matches no control here and so
    // gets the white brush.
    const int id = ctlColor == ui::CTLCOLOR_DLG || control == nullptr ? 0 : control->GetDlgCtrlID();
    if (id == kTitleId) {
        dc->SetTextColor(kTitleText);
        dc->SetBkMode(gfx::TRANSPARENT);
        return frameBrush_;
    }
    // The message sets its own text colour but shares the white brush returned below.
    if (id == kMessageId) {
        dc->SetTextColor(kMessageText);
        dc->SetBkMode(gfx::TRANSPARENT);
    }
    return whiteBrush_;
}

// Paints only the frame. For a 350 x 200 client the title band covers y 0..35, the bottom edge
// 194..200 and the sides x 0..6 and 344..350.
void PromptDialog::OnPaint() {
    ui::PAINTSTRUCT ps;
    gfx::DC dc = BeginPaint(&ps);
    const Rect c = GetClientRect();
    dc.FillRect(Rect(c.left, c.top, c.right, c.top + kFrameTop), frameBrush_);
    dc.FillRect(Rect(c.left, c.bottom - kFrameEdge, c.right, c.bottom), frameBrush_);
    dc.FillRect(Rect(c.left, c.top, c.left + kFrameEdge, c.bottom), frameBrush_);
    dc.FillRect(Rect(c.right - kFrameEdge, c.top, c.right, c.bottom), frameBrush_);
    EndPaint(&ps);
}

bool PromptDialog::PreTranslateMessage(ui::MSG* msg) {
    if (msg->message == ui::WM_KEYDOWN || msg->message == ui::WM_KEYUP) {
        ui::Window* main = ui::GetMainWindow();
        // Without a separate main window the key takes the normal dialog route, which also keeps
        // this method from calling itself.
        if (main == nullptr || main == this)
            return ui::Dialog::PreTranslateMessage(msg);
        // The main window's filter answers OK and Back for the box; no key reaches the
        // box's own controls.
        main->PreTranslateMessage(msg);
        return true;
    }
    // A touch goes on up the walk to the main window, whose filter wakes a dimmed screen,
    // and then to the button under it.
    return ui::Dialog::PreTranslateMessage(msg);
}

void PromptDialog::OnOK() {
    // Ends the modal loop; the value becomes the result of DoModal.
    EndDialog(ui::IDOK);
}

void PromptDialog::OnCancel() {
    EndDialog(ui::IDCANCEL);
}

bool PromptDialog::DestroyWindow() {
    // The result is kept so that the images can be dropped after the window is gone and its
    // buttons no longer draw from them.
    const bool destroyed = ui::Dialog::DestroyWindow();
    images_ = gfx::ImageList();
    return destroyed;
}
