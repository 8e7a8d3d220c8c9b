#pragma once

#include "app/ImageButton.h"
#include "app/InstrumentPage.h"
#include "platform/gfx/Font.h"
#include "platform/gfx/ImageList.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Static.h"

#include <cstdint>
#include <string>

class EventViewHost;

// The add / change event panel under the trace (template 180): the position the edit will use
// (the trace graph's active cursor), in change mode also the old position and type of the event,
// and OK and Cancel, which run the main window's OK and Return. The main window changes the
// event table and measures it again.
class EventEditDialog : public InstrumentPage {
public:
    static constexpr int kTemplateId = 180;
    static constexpr ui::Rect kPageRect = ui::Rect::FromSize(0, 320, 540, 160);
    static constexpr int kAddMode = 0;
    static constexpr int kChangeMode = 1;
    static constexpr ui::UINT kTitleId = 1224;
    static constexpr ui::UINT kNewLabelId = 1225;
    static constexpr ui::UINT kNewPositionId = 1042;
    static constexpr ui::UINT kOldLabelId = 1226;
    static constexpr ui::UINT kOldPositionId = 1043;
    static constexpr ui::UINT kTypeLabelId = 1227;
    static constexpr ui::UINT kTypeComboId = 1228;
    static constexpr ui::UINT kOkId = 1020;
    static constexpr ui::UINT kCancelId = 1021;

    EventEditDialog(ui::Window* parent, EventViewHost& host);
    ~EventEditDialog() override;

    bool OnInitDialog() override;
    bool DestroyWindow() override;

    // The texts for the mode in a language.
    void SetCaptions(int uiLanguage);
    // The sample the edit would use (the active cursor's), as a distance.
    void ShowNewPosition(int sample);
    // Layout for the mode, the old position and the type of the event to change.
    void ShowEventValues();

    // The positions as shown: " %.5f km", " %.4f kft" or " %.5f mi".
    static std::string PositionText(double km, uint16_t unit);

    int Mode = kAddMode; // set by the main window before the calls above
    int EventRow = 0;    // the event to change in change mode
    int NewPosition = 0;

protected:
    void DoDataExchange(ui::DataExchange* dx) override;
    gfx::Brush OnCtlColor(gfx::DC* dc, ui::Window* control, ui::UINT ctlColor) override;

private:
    void LayOut();
    void RegisterDump();

    EventViewHost& host_;
    ui::Static title_;
    ui::Static newLabel_;
    ui::Edit newPosition_;
    ui::Static oldLabel_;
    ui::Edit oldPosition_;
    ui::Static typeLabel_;
    ui::ComboBox type_;
    ImageButton ok_;
    ImageButton cancel_;
    gfx::ImageList buttonImages_;
    gfx::Font titleFont_;
    gfx::Font textFont_;
    double newKm_ = 0.0;
    double oldKm_ = 0.0;
};
