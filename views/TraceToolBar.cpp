/*
 * Builds the button strip from one table, kButtons, whose place number links a button's position,
 * control id, image and command. The constructor maps clicks to Run, DoDataExchange ties the
 * controls to the button objects, and OnInitDialog gives them their images. Run fetches the trace
 * pane anew on each click, so the bar holds no pointer to it. The buttons point into the bar's own
 * image list, which DestroyWindow therefore detaches before replacing.
 */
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

// How a button leaves the pane's zoom-button flag: the zoom buttons raise it before their
// command, the two step buttons clear it after theirs.
enum class ZoomFlag { Keep, RaiseFirst, ClearAfter };

// Plain function pointers are enough because the table's lambdas capture nothing, and they let the
// table be constexpr.
struct ToolButton {
    ui::UINT id;
    ZoomFlag flag;
    void (*command)(TraceGraphPane&);
};

// Buttons left to right; the button at place i shows image i of the image list. A zoom
// command at its limit does nothing.
constexpr ToolButton kButtons[TraceToolBar::kButtonCount] = {
    {1123, ZoomFlag::RaiseFirst, [](TraceGraphPane& p) { p.ZoomInVerticalCommand(); }},
    {1124, ZoomFlag::RaiseFirst, [](TraceGraphPane& p) { p.ZoomOutVerticalCommand(); }},
    {1125, ZoomFlag::RaiseFirst, [](TraceGraphPane& p) { p.ZoomInHorizontalCommand(); }},
    {1126, ZoomFlag::RaiseFirst, [](TraceGraphPane& p) { p.ZoomOutHorizontalCommand(); }},
    {1127, ZoomFlag::Keep, [](TraceGraphPane& p) { p.RestoreScale(); }},
    {1129, ZoomFlag::ClearAfter, [](TraceGraphPane& p) { p.MoveCursorLeft(1); }},
    {1128, ZoomFlag::Keep, [](TraceGraphPane& p) { p.SwitchActiveCursor(); }},
    {1130, ZoomFlag::ClearAfter, [](TraceGraphPane& p) { p.MoveCursorRight(1); }},
    {1131, ZoomFlag::Keep, [](TraceGraphPane& p) { p.NextTrace(); }},
};

// Buttons are 59 wide on a pitch of 60, so place 3 starts at x = 180 and leaves column 239 free
// for the separator that DrawPage draws.
constexpr ui::ControlSpec ButtonControl(int place) {
    return {ui::ControlKind::Button, kButtons[place].id,
            ui::Rect::FromSize(place * kButtonPitch, 0, kButtonWidth, kButtonHeight),
            ui::WS_VISIBLE | ui::BS_OWNERDRAW, ""};
}

// Needs one entry per place in kButtons; a new button has to be added here as well as to the table
// and kButtonCount.
constexpr ui::ControlSpec kControls[] = {ButtonControl(0), ButtonControl(1), ButtonControl(2),
                                         ButtonControl(3), ButtonControl(4), ButtonControl(5),
                                         ButtonControl(6), ButtonControl(7), ButtonControl(8)};
constexpr ui::DialogTemplate kLayout{TraceToolBar::kPlacement, ui::WS_CHILD, kControls};

} // namespace

TraceToolBar::TraceToolBar(ui::Window* parent, TraceViewHost& host)
    : InstrumentPage(kLayout, parent, kBarBackground), host_(host) {
    for (int place = 0; place < kButtonCount; ++place) {
        // The place is captured by value because the loop variable is gone by the time a click
        // arrives.
        MapClicked(kButtons[place].id, [this, place] { Run(place); });
    }
}

void TraceToolBar::DoDataExchange(ui::DataExchange* dx) {
    for (int i = 0; i < kButtonCount; ++i) {
        ui::DDX_Control(dx, static_cast<int>(kButtons[i].id), buttons_[i]);
    }
}

bool TraceToolBar::OnInitDialog() {
    InstrumentPage::OnInitDialog();
    images_.Create(kButtonWidth, kButtonHeight, kButtonCount);
    // Images are appended in array order, and that order alone makes index i the picture for
    // button i.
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
    return InstrumentPage::DestroyWindow();
}

bool TraceToolBar::PreTranslateMessage(ui::MSG* msg) {
    if (msg->message != ui::WM_KEYDOWN && msg->message != ui::WM_KEYUP) {
        return false; // taps reach the main window's filter on their way, then the buttons
    }
    // The main window's answer is ignored: key messages count as handled either way. The test
    // against this prevents the filter from calling itself without end.
    if (ui::Window* main = ui::GetMainWindow(); main != nullptr && main != this) {
        main->PreTranslateMessage(msg);
    }
    return true;
}

void TraceToolBar::DrawPage(gfx::DC& dc) {
    const gfx::Pen old = dc.SelectPen(gfx::Pen(gfx::PS_SOLID, 1, kSeparator));
    for (int i = 1; i < kButtonCount; ++i) {
        // Separator i falls in the gap before button i: x = 59 for the first and 479 for the last.
        const int x = i * kButtonPitch - 1;
        dc.MoveTo(x, 2);
        dc.LineTo(x, 28);
    }
    // Puts the previous pen back so that later drawing on this DC does not inherit the separator
    // colour.
    dc.SelectPen(old);
}

void TraceToolBar::Run(int place) {
    TraceGraphPane* pane = host_.TracePane();
    if (pane == nullptr) {
        return;
    }
    const ToolButton& button = kButtons[place];
    // The flag has to be up before the call for the command to see it. Run leaves it raised after
    // a zoom; here only the step buttons lower it again.
    if (button.flag == ZoomFlag::RaiseFirst) {
        pane->ZoomButtonFlag = 1;
    }
    button.command(*pane);
    if (button.flag == ZoomFlag::ClearAfter) {
        pane->ZoomButtonFlag = 0;
    }
}
