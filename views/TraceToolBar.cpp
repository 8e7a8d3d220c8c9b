#include "views/TraceToolBar.h"

#include "platform/gfx/Resources.h"
#include "platform/ui/Screen.h"
#include "views/TraceGraphPane.h"
#include "views/TraceViewHost.h"
#include "views/ViewArtwork.h"

namespace {

constexpr int kButtonWidth = 59;
constexpr int kButtonHeight = 30;
constexpr int kButtonPitch = 60;
constexpr int kCaptionBand = 10;
constexpr gfx::COLORREF kBarBackground = gfx::RGB(0, 245, 245);
constexpr gfx::COLORREF kSeparator = gfx::RGB(180, 180, 180);
constexpr gfx::COLORREF kButtonFace = gfx::RGB(0, 47, 108);

} // namespace

struct TraceToolBar::ButtonSpec {
    ui::UINT id;
    void (TraceToolBar::*action)();
};

namespace {

// Buttons left to right; the button at place i shows image i of the image list.
constexpr ui::UINT kButtonIds[TraceToolBar::kButtonCount] = {1123, 1124, 1125, 1126, 1127,
                                                             1129, 1128, 1130, 1131};

constexpr ui::ControlSpec Spec(int place) {
    return {ui::ControlKind::Button, kButtonIds[place],
            ui::Rect::FromSize(place * kButtonPitch, 0, kButtonWidth, kButtonHeight),
            ui::WS_VISIBLE | ui::BS_OWNERDRAW, ""};
}

constexpr ui::ControlSpec kControls[] = {Spec(0), Spec(1), Spec(2), Spec(3), Spec(4),
                                         Spec(5), Spec(6), Spec(7), Spec(8)};
constexpr ui::DialogTemplate kLayout{TraceToolBar::kPlacement, ui::WS_CHILD, kControls};

} // namespace

TraceToolBar::TraceToolBar(ui::Window* parent, TraceViewHost& host)
    : Dialog(kLayout, parent), host_(host) {
    static constexpr ButtonSpec kButtons[kButtonCount] = {
        {1123, &TraceToolBar::ZoomInVertical},   {1124, &TraceToolBar::ZoomOutVertical},
        {1125, &TraceToolBar::ZoomInHorizontal}, {1126, &TraceToolBar::ZoomOutHorizontal},
        {1127, &TraceToolBar::RestoreScale},     {1129, &TraceToolBar::StepLeft},
        {1128, &TraceToolBar::SwitchCursor},     {1130, &TraceToolBar::StepRight},
        {1131, &TraceToolBar::NextTrace},
    };
    for (const ButtonSpec& spec : kButtons) {
        MapClicked(spec.id, [this, &spec] { Run(spec); });
    }
}

void TraceToolBar::DoDataExchange(ui::DataExchange* dx) {
    for (int i = 0; i < kButtonCount; ++i) {
        ui::DDX_Control(dx, static_cast<int>(kButtonIds[i]), buttons_[i]);
    }
}

bool TraceToolBar::OnInitDialog() {
    Dialog::OnInitDialog();
    images_.Create(kButtonWidth, kButtonHeight, kButtonCount);
    for (int bitmap : kToolBarBitmaps) {
        images_.AddResource(bitmap, gfx::RGB(0, 0, 0));
    }
    for (int i = 0; i < kButtonCount; ++i) {
        buttons_[i].SetCaptionStyle(0, kCaptionBand, kButtonFace);
        buttons_[i].SetImageList(&images_);
        buttons_[i].SetImageIndex(i);
    }
    return true;
}

bool TraceToolBar::DestroyWindow() {
    for (ImageButton& b : buttons_) {
        b.SetImageList(nullptr);
    }
    images_ = gfx::ImageList();
    buffer_ = gfx::MemoryDC();
    return Dialog::DestroyWindow();
}

bool TraceToolBar::PreTranslateMessage(ui::MSG* msg) {
    if (msg->message != ui::WM_KEYDOWN && msg->message != ui::WM_KEYUP) {
        return false; // taps reach the main window's filter on their way, then the buttons
    }
    if (ui::Window* main = ui::GetMainWindow(); main != nullptr && main != this) {
        main->PreTranslateMessage(msg);
    }
    return true;
}

void TraceToolBar::OnPaint() {
    ui::PAINTSTRUCT ps;
    gfx::DC dc = BeginPaint(&ps);
    const ui::Rect client = GetClientRect();
    if (buffer_.Width() != client.Width() || buffer_.Height() != client.Height()) {
        buffer_.Create(client.Width(), client.Height());
    }
    buffer_.FillSolidRect(client, kBarBackground);
    const gfx::Pen old = buffer_.SelectPen(gfx::Pen(gfx::PS_SOLID, 1, kSeparator));
    for (int i = 1; i < kButtonCount; ++i) {
        const int x = i * kButtonPitch - 1;
        buffer_.MoveTo(x, 2);
        buffer_.LineTo(x, 28);
    }
    buffer_.SelectPen(old);
    dc.BitBlt(0, 0, client.Width(), client.Height(), buffer_, 0, 0);
    EndPaint(&ps);
}

void TraceToolBar::Run(const ButtonSpec& spec) {
    if (host_.TracePane() != nullptr) {
        (this->*spec.action)();
    }
}

void TraceToolBar::ZoomInVertical() {
    host_.TracePane()->ZoomButtonFlag = 1;
    host_.TracePane()->ZoomInVerticalCommand();
}

void TraceToolBar::ZoomOutVertical() {
    host_.TracePane()->ZoomButtonFlag = 1;
    host_.TracePane()->ZoomOutVerticalCommand();
}

void TraceToolBar::ZoomInHorizontal() {
    host_.TracePane()->ZoomButtonFlag = 1;
    host_.TracePane()->ZoomInHorizontalCommand();
}

void TraceToolBar::ZoomOutHorizontal() {
    host_.TracePane()->ZoomButtonFlag = 1;
    host_.TracePane()->ZoomOutHorizontalCommand();
}

void TraceToolBar::RestoreScale() {
    host_.TracePane()->RestoreScale();
}

void TraceToolBar::StepLeft() {
    host_.TracePane()->MoveCursorLeft(1);
    host_.TracePane()->ZoomButtonFlag = 0;
}

void TraceToolBar::SwitchCursor() {
    host_.TracePane()->SwitchActiveCursor();
}

void TraceToolBar::StepRight() {
    host_.TracePane()->MoveCursorRight(1);
    host_.TracePane()->ZoomButtonFlag = 0;
}

void TraceToolBar::NextTrace() {
    host_.TracePane()->NextTrace();
}
