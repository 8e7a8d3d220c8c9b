#include "meters/LightSourceDialog.h"

#include "platform/ui/Styles.h"

namespace {

constexpr gfx::COLORREF kBackground = gfx::RGB(0, 0, 0);
constexpr int kPictureWidth = 98;
constexpr int kPictureHeight = 187;
constexpr int kPictureTop = 182;

constexpr ui::ControlSpec Picture(int id, int x) {
    return {ui::ControlKind::Static, static_cast<ui::UINT>(id),
            ui::Rect::FromSize(x, kPictureTop, kPictureWidth, kPictureHeight),
            ui::SS_BITMAP | ui::SS_NOTIFY};
}

// Hidden until the page lays itself out for the module.
const ui::ControlSpec kControls[] = {
    Picture(1229, 58),  Picture(1230, 59),  Picture(1231, 168), Picture(1232, 169),
    Picture(1233, 279), Picture(1234, 280), Picture(1235, 390), Picture(1236, 389),
    Picture(1247, 390), Picture(1248, 389), Picture(1244, 58),  Picture(1245, 59),
    Picture(1241, 279), Picture(1242, 280),
};

const ui::DialogTemplate kLayout{kFullPageRect, ui::WS_CHILD, kControls};

} // namespace

LightSourceDialog::LightSourceDialog(ui::Window* parent)
    : InstrumentPage(kLayout, parent, kBackground) {}

void LightSourceDialog::DoDataExchange(ui::DataExchange* dx) {
    for (size_t i = 0; i < kPicturePairs.size(); ++i) {
        ui::DDX_Control(dx, kPicturePairs[i].darkId, dark_[i]);
        ui::DDX_Control(dx, kPicturePairs[i].litId, lit_[i]);
    }
}

ui::Static* LightSourceDialog::Picture(uint16_t wavelengthCode, bool lit) {
    for (size_t i = 0; i < kPicturePairs.size(); ++i) {
        if (kPicturePairs[i].wavelengthCode == wavelengthCode) {
            return lit ? &lit_[i] : &dark_[i];
        }
    }
    return nullptr;
}
