#pragma once

#include "app/InstrumentPage.h"
#include "platform/gfx/Font.h"
#include "platform/ui/Static.h"
#include "settings/HelpTopics.h"
#include "settings/SettingsDump.h"

#include <array>

// The help page (template 116): the list of eight topics and, one at a time, a topic's
// paragraphs, with a marker on the list and list, previous and next buttons. Created by the
// main window on entry; nothing of it is kept.
class HelpDialog : public InstrumentPage {
public:
    static constexpr int kTemplateId = 116;
    static constexpr int kTitleId = 1209;
    static constexpr int kMarkerId = 1210;
    static constexpr int kFirstRowId = 1211; // rows 1..9: 1211..1219
    static constexpr int kTextId = 1220;
    static constexpr int kListButtonId = 1221;
    static constexpr int kPreviousButtonId = 1222;
    static constexpr int kNextButtonId = 1223;
    static constexpr int kRowCount = 9;

    explicit HelpDialog(ui::Window* parent);

    bool OnInitDialog() override;
    void ShowTopic(int page);
    void ShowMarker(int page, int selected);
    void PrevTopic();
    void NextTopic();
    // Up and down on the list move the marker; on a topic they page like left and right.
    void StepUp();
    void StepDown();
    bool PreTranslateMessage(ui::MSG* msg) override;
    bool DestroyWindow() override;

    int CurrentPage = 0; // 0 the list, 1..8 a topic
    int SelectedTopic = 1;
    int TopicCount = kHelpTopicCount;

    std::string ShownText() const;
    bool MarkerShown() const;
    int NextButtonBitmap() const { return nextBitmapId_; }
    int ListButtonBitmap() const { return listBitmapId_; }

protected:
    void DoDataExchange(ui::DataExchange* dx) override;
    gfx::Brush OnCtlColor(gfx::DC* dc, ui::Window* control, ui::UINT ctlColor) override;

private:
    void Refresh();
    void SetButtonBitmap(ui::Static& button, int id, int* shownId);

    PageDump dump_;
    std::array<ui::Static, kRowCount> rows_;
    ui::Static text_;
    ui::Static marker_;
    ui::Static list_;
    ui::Static previous_;
    ui::Static next_;
    std::array<gfx::Bitmap, 6> bitmaps_; // marker, list blue / grey, previous, next blue / grey
    int listBitmapId_ = 0;
    int nextBitmapId_ = 0;
    gfx::Font titleFont_;
    gfx::Font rowFont_;
    gfx::Font textFont_;
};
