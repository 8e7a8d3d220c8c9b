#include "acquisition/AcquisitionEngine.h"
#include "acquisition/BoardRegisters.h"
#include "app/MainDialog.h"
#include "app/PageOps.h"
#include "meters/LightSourceDialog.h"
#include "meters/LightSourceSlots.h"
#include "platform/ce/Clock.h"
#include "settings/TestParameters.h"

#include <algorithm>

// The light source's four channel keys: at most one channel lit at a time.

namespace {

constexpr int kSourceGroup = 3;
constexpr int16_t kControlLightSource = 0x08;
constexpr int16_t kKeptSourceOff = 0x22;
constexpr uint32_t kSourceSettleMs = 2;

std::span<const uint16_t> ModuleCodes() {
    return {ModuleWavelengths.data(),
            std::min<size_t>(ModuleWavelengthCount, ModuleWavelengths.size())};
}

} // namespace

void MainDialog::ToggleSourceSlot(int slot) {
    const uint16_t code = SourceChannelCode(ModelCode, ModuleCodes(), slot);
    if (code == kNoSourceCode) {
        return;
    }
    std::array<int, 5> states = {-1, -1, -1, -1, -1};
    const auto k = static_cast<size_t>(slot);
    SourceOn[k] = SourceOn[k] != 0 ? 0 : 1;
    const bool lit = SourceOn[k] != 0;
    states[k] = lit ? 1 : 0;
    for (size_t other = 0; other < SourceOn.size(); ++other) {
        if (other != k && SourceOn[other] != 0) {
            SourceOn[other] = 0;
            states[other] = 0;
        }
    }
    ResetSourcePictures();
    if (lit) {
        SelectSourceWavelength(code);
    } else if (Acquisition) {
        Acquisition->LaserOff();
    }
    SetToggleButtonStates(kSourceGroup, states);
    BoardControlBits = lit ? static_cast<int16_t>(BoardControlBits | kControlLightSource)
                           : static_cast<int16_t>(BoardControlBits & kKeptSourceOff);
    if (Acquisition) {
        Acquisition->WriteControlRegister(BoardControlBits);
    }
}

void MainDialog::SelectSourceWavelength(uint16_t wavelengthCode) {
    if (LightSource) {
        ShowPage(LightSource->Picture(wavelengthCode, false), false);
        ShowPage(LightSource->Picture(wavelengthCode, true), true);
    }
    if (Acquisition) {
        Acquisition->SetSourceLaser(wavelengthCode);
    }
    ce::Sleep(kSourceSettleMs);
}

void MainDialog::ResetSourcePictures() {
    if (!PageVisible(LightSource.get())) {
        return;
    }
    for (const LightSourceDialog::PicturePair& pair : LightSourceDialog::kPicturePairs) {
        ui::Window* lit = LightSource->Picture(pair.wavelengthCode, true);
        ui::Window* dark = LightSource->Picture(pair.wavelengthCode, false);
        if (lit->HasVisibleStyle() || dark->HasVisibleStyle()) {
            ShowPage(dark, true);
            ShowPage(lit, false);
        }
    }
}
