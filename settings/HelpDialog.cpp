#include "settings/HelpDialog.h"

#include "app/Globals.h"
#include "app/LanguageResource.h"
#include "platform/gfx/Resources.h"
#include "platform/ui/Screen.h"
#include "settings/SettingsArtwork.h"

#include <algorithm>
#include <ostream>

namespace {

using ui::Rect;

constexpr gfx::COLORREF kWhite = gfx::RGB(255, 255, 255);
constexpr gfx::COLORREF kTitleText = gfx::RGB(42, 167, 226);
constexpr gfx::COLORREF kText = gfx::RGB(113, 113, 114);
constexpr ui::DWORD kTappable = ui::WS_VISIBLE | ui::SS_LEFT | ui::SS_NOTIFY;
constexpr ui::DWORD kPicture = ui::WS_VISIBLE | ui::SS_BITMAP | ui::SS_NOTIFY;

constexpr ui::ControlSpec Row(int k) {
    return {ui::ControlKind::Static, static_cast<ui::UINT>(HelpDialog::kFirstRowId + k - 1),
            Rect::FromSize(60, 45 + 40 * (k - 1), 400, 20), kTappable};
}

using H = HelpDialog;
constexpr ui::ControlSpec kControls[] = {
    {ui::ControlKind::Static, H::kListButtonId, Rect::FromSize(490, 395, 42, 42), kPicture},
    {ui::ControlKind::Static, H::kPreviousButtonId, Rect::FromSize(220, 400, 42, 42), kPicture},
    {ui::ControlKind::Static, H::kNextButtonId, Rect::FromSize(360, 400, 42, 42), kPicture},
    {ui::ControlKind::Static, H::kMarkerId, Rect::FromSize(23, 46, 18, 18), kPicture},
    Row(1),
    Row(2),
    Row(3),
    Row(4),
    Row(5),
    Row(6),
    Row(7),
    Row(8),
    Row(9),
    {ui::ControlKind::Static, H::kTitleId, Rect::FromSize(20, 8, 400, 28),
     ui::WS_VISIBLE | ui::SS_LEFT},
    {ui::ControlKind::Static, H::kTextId, Rect::FromSize(35, 70, 500, 360), ui::SS_LEFT},
};

const ui::DialogTemplate kLayout{kFullPageRect, ui::WS_CHILD, kControls};

constexpr std::array<int, 6> kBitmapIds = {kHelpMarkerBitmap,   kHelpListBitmap,
                                           kHelpListGreyBitmap, kHelpPreviousBitmap,
                                           kHelpNextBitmap,     kHelpNextGreyBitmap};

} // namespace

HelpDialog::HelpDialog(ui::Window* parent) : InstrumentPage(kLayout, parent, kWhite) {
    for (int k = 1; k <= kRowCount; ++k) {
        MapCommand(static_cast<ui::UINT>(kFirstRowId + k - 1), ui::STN_CLICKED, [this, k] {
            CurrentPage = k;
            SelectedTopic = k;
            Refresh();
        });
    }
    MapCommand(kMarkerId, ui::STN_CLICKED, [this] {
        CurrentPage = SelectedTopic;
        Refresh();
    });
    MapCommand(kListButtonId, ui::STN_CLICKED, [this] {
        CurrentPage = 0;
        Refresh();
    });
    MapCommand(kPreviousButtonId, ui::STN_CLICKED, [this] { PrevTopic(); });
    MapCommand(kNextButtonId, ui::STN_CLICKED, [this] { NextTopic(); });
}

void HelpDialog::DoDataExchange(ui::DataExchange* dx) {
    for (int k = 0; k < kRowCount; ++k) {
        ui::DDX_Control(dx, kFirstRowId + k, rows_[static_cast<size_t>(k)]);
    }
    ui::DDX_Control(dx, kTextId, text_);
    ui::DDX_Control(dx, kMarkerId, marker_);
    ui::DDX_Control(dx, kListButtonId, list_);
    ui::DDX_Control(dx, kPreviousButtonId, previous_);
    ui::DDX_Control(dx, kNextButtonId, next_);
}

bool HelpDialog::OnInitDialog() {
    InstrumentPage::OnInitDialog();
    titleFont_ = gfx::Font("Arial", 22, 600);
    rowFont_ = gfx::Font("Arial", 22, 500);
    textFont_ = gfx::Font("Arial", 19, 500);
    GetDlgItem(kTitleId)->SetFont(&titleFont_, false);
    for (ui::Static& row : rows_) {
        row.SetFont(&rowFont_, false);
    }
    text_.SetFont(&textFont_, false);
    for (size_t i = 0; i < kBitmapIds.size(); ++i) {
        gfx::LoadBitmap(kBitmapIds[i], bitmaps_[i]);
    }
    marker_.SetBitmap(&bitmaps_[0]);
    previous_.SetBitmap(&bitmaps_[3]);

    GetDlgItem(kTitleId)->SetWindowText(
        UiLanguage == 2 ? ResourceTextTable[256] + "......"
                        : LanguageText("帮助文件......", "Help File......", 256));
    for (int k = 1; k <= kHelpTopicCount; ++k) {
        rows_[static_cast<size_t>(k - 1)].SetWindowText(HelpTopicCaption(k, UiLanguage));
    }
    ui::Static& spare = rows_[kRowCount - 1];
    spare.SetWindowText("");
    spare.EnableWindow(false);
    spare.ShowWindow(ui::SW_HIDE);

    CurrentPage = 0;
    TopicCount = kHelpTopicCount;
    ShowTopic(0);
    SelectedTopic = 1;
    ShowMarker(0, 1);
    dump_.Start("help", [this](std::ostream& out) {
        out << "page help page " << CurrentPage << " selected " << SelectedTopic << " marker "
            << (MarkerShown() ? 1 : 0) << " list_bitmap " << listBitmapId_ << " next_bitmap "
            << nextBitmapId_ << "\n";
        out << "help_text " << Quoted(ShownText()) << "\n";
    });
    return true;
}

bool HelpDialog::DestroyWindow() {
    dump_.Stop();
    return InstrumentPage::DestroyWindow();
}

void HelpDialog::ShowTopic(int page) {
    if (page == 0) {
        for (int k = 1; k <= kRowCount; ++k) {
            ui::Static& row = rows_[static_cast<size_t>(k - 1)];
            row.MoveWindow(60, 45 + 40 * (k - 1), 400, 20);
            // Row 9 carries no topic; it stays out of sight.
            row.ShowWindow(k <= TopicCount ? ui::SW_SHOW : ui::SW_HIDE);
        }
        text_.ShowWindow(ui::SW_HIDE);
        return;
    }
    for (ui::Static& row : rows_) {
        row.ShowWindow(ui::SW_HIDE);
    }
    text_.ShowWindow(ui::SW_SHOW);
    if (page >= 1 && page <= TopicCount) {
        ui::Static& heading = rows_[static_cast<size_t>(page - 1)];
        heading.MoveWindow(20, 40, 400, 20);
        heading.ShowWindow(ui::SW_SHOW);
        text_.SetWindowText(HelpTopicText(page, UiLanguage));
    }
}

void HelpDialog::SetButtonBitmap(ui::Static& button, int id, int* shownId) {
    const auto it = std::find(kBitmapIds.begin(), kBitmapIds.end(), id);
    if (it != kBitmapIds.end()) {
        button.SetBitmap(&bitmaps_[static_cast<size_t>(it - kBitmapIds.begin())]);
        button.Invalidate(false);
    }
    *shownId = id;
}

void HelpDialog::ShowMarker(int page, int selected) {
    if (page == 0 && selected >= 1 && selected <= kRowCount) {
        marker_.MoveWindow(23, 46 + 40 * (selected - 1), 18, 18);
        marker_.ShowWindow(ui::SW_SHOW);
    } else if (page == 0 && selected != 0) {
        marker_.ShowWindow(ui::SW_SHOW);
    } else {
        marker_.ShowWindow(ui::SW_HIDE);
    }
    SetButtonBitmap(list_, page == 0 ? kHelpListGreyBitmap : kHelpListBitmap, &listBitmapId_);
    SetButtonBitmap(next_, page == TopicCount ? kHelpNextGreyBitmap : kHelpNextBitmap,
                    &nextBitmapId_);
}

void HelpDialog::Refresh() {
    ShowTopic(CurrentPage);
    ShowMarker(CurrentPage, SelectedTopic);
}

void HelpDialog::PrevTopic() {
    if (CurrentPage == 0) {
        CurrentPage = SelectedTopic;
    } else {
        --CurrentPage;
        SelectedTopic = CurrentPage == 0 ? 1 : CurrentPage;
    }
    Refresh();
}

void HelpDialog::NextTopic() {
    if (CurrentPage == 0) {
        CurrentPage = SelectedTopic;
    } else if (CurrentPage < TopicCount) {
        ++CurrentPage;
        SelectedTopic = CurrentPage;
    }
    Refresh();
}

void HelpDialog::StepUp() {
    if (CurrentPage != 0) {
        PrevTopic();
    } else if (SelectedTopic > 1) {
        --SelectedTopic;
        ShowMarker(CurrentPage, SelectedTopic);
    }
}

void HelpDialog::StepDown() {
    if (CurrentPage != 0) {
        NextTopic();
    } else if (SelectedTopic < TopicCount) {
        ++SelectedTopic;
        ShowMarker(CurrentPage, SelectedTopic);
    }
}

std::string HelpDialog::ShownText() const {
    return text_.HasVisibleStyle() ? text_.GetWindowText() : std::string();
}

bool HelpDialog::MarkerShown() const {
    return marker_.HasVisibleStyle();
}

gfx::Brush HelpDialog::OnCtlColor(gfx::DC* dc, ui::Window* control, ui::UINT ctlColor) {
    const int id = control != nullptr && ctlColor != ui::CTLCOLOR_DLG ? control->GetDlgCtrlID() : 0;
    dc->SetTextColor(id == kTitleId ? kTitleText : kText);
    dc->SetBkMode(gfx::TRANSPARENT);
    return gfx::Brush(kWhite);
}

bool HelpDialog::PreTranslateMessage(ui::MSG* msg) {
    return PassKeysToMainWindow(msg);
}
