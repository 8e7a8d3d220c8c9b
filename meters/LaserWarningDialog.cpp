/*
 * Builds a page with a single centred text over a painted warning sign. OnInitDialog sets the page
 * up in order: base initialisation, fonts, caption, then the dump entry. SetCaptions both places
 * and fills the text, so calling it again after a change of UiLanguage is enough to refresh the
 * page.
 */
#include "meters/LaserWarningDialog.h"

#include "app/Globals.h"
#include "app/LanguageResource.h"
#include "meters/MeterArtwork.h"
#include "platform/ui/Styles.h"

#include <ostream>

namespace {

constexpr gfx::COLORREF kBackground = gfx::RGB(28, 36, 48);
constexpr gfx::COLORREF kNoticeText = gfx::RGB(0, 0, 0);
constexpr gfx::COLORREF kNoticeBand = gfx::RGB(255, 255, 255);
// The notice's place, wide enough for its text in two lines in every language.
constexpr ui::Rect kNoticeRect = ui::Rect::FromSize(150, 313, 240, 40);
// Both places are centred on x 270 (150 + 240 / 2 and 144 + 252 / 2) and stay inside the white box
// the background paints from 138 to 402.
constexpr ui::Rect kNoticeRectResource = ui::Rect::FromSize(144, 313, 252, 40);

constexpr MeterText kNotice[] = {
    {LaserWarningDialog::kNoticeId, kNoticeRect, "Arial", 14, 460, kNoticeText, kNoticeBand},
};

const ui::ControlSpec kControls[] = {
    {ui::ControlKind::Static, LaserWarningDialog::kNoticeId, kNoticeRect,
     ui::WS_VISIBLE | ui::SS_CENTER},
};
const ui::DialogTemplate kLayout{kFullPageRect, ui::WS_CHILD, kControls};

} // namespace

LaserWarningDialog::LaserWarningDialog(ui::Window* parent)
    : MeterPage(kLayout, parent, kBackground, kBitmapLaserWarningBackground, kNotice) {}

void LaserWarningDialog::DoDataExchange(ui::DataExchange* dx) {
    ui::DDX_Control(dx, kNoticeId, notice_);
}

bool LaserWarningDialog::OnInitDialog() {
    MeterPage::OnInitDialog();
    ApplyTextFonts();
    SetCaptions();
    dump_.Register("laser_warning_page", [this](std::ostream& out) {
        out << "page laser_warning visible " << (IsWindowVisible() ? 1 : 0) << '\n';
        out << "laser_warning_text " << DumpText(notice_.GetWindowText()) << '\n';
    });
    return true;
}

void LaserWarningDialog::SetCaptions() {
    // The width is chosen along with the text, since the texts used when UiLanguage is 2 get the
    // 12 pixels wider place.
    notice_.MoveWindow(UiLanguage == 2 ? kNoticeRectResource : kNoticeRect, false);
    notice_.SetWindowText(LanguageText("避免直视激光输出口，激光会对人眼造成伤害！",
                                       "Don't view directly with optical instruments.", 372));
}
