#pragma once

#include "platform/gfx/Font.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Static.h"

// The notice shown while the instrument powers off after the power switch (template 184). The
// program never closes it: the power goes off while it shows.
class ShutdownNoticeDialog : public ui::Dialog {
public:
    static constexpr int kTemplateId = 184;
    static constexpr int kTitleId = 1307;
    static constexpr int kTextId = 1308;
    static constexpr ui::Rect kBoxRect = ui::Rect::FromSize(95, 140, 350, 180);

    explicit ShutdownNoticeDialog(ui::Window* parent);

    // The title and text of the current `UiLanguage`, with where the text goes.
    struct Texts {
        std::string title;
        std::string text;
        ui::Rect textRect;
    };
    static Texts TextsForLanguage();

protected:
    bool OnInitDialog() override;
    void DoDataExchange(ui::DataExchange* dx) override;
    gfx::Brush OnCtlColor(gfx::DC* dc, ui::Window* control, ui::UINT ctlColor) override;
    void OnPaint() override;
    bool OnEraseBkgnd(gfx::DC*) override { return true; }

private:
    ui::Static title_;
    ui::Static text_;
    gfx::Brush whiteBrush_;
    gfx::Brush frameBrush_;
    gfx::Font font_;
};
