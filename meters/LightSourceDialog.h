#pragma once

#include "app/InstrumentPage.h"
#include "platform/ui/Static.h"

#include <array>
#include <cstdint>

// The light-source page (template 178): one lit and one dark picture per source wavelength.
class LightSourceDialog : public InstrumentPage {
public:
    static constexpr int kTemplateId = 178;

    // The picture pair of a wavelength code: dark and lit static ids.
    struct PicturePair {
        uint16_t wavelengthCode;
        int darkId;
        int litId;
    };
    static constexpr std::array<PicturePair, 7> kPicturePairs = {{
        {1, 1229, 1230},
        {5, 1231, 1232},
        {6, 1233, 1234},
        {8, 1235, 1236},
        {9, 1247, 1248},
        {10, 1244, 1245},
        {11, 1241, 1242},
    }};

    explicit LightSourceDialog(ui::Window* parent);

    // The lit or dark picture of a wavelength code; null for a code without a pair.
    ui::Static* Picture(uint16_t wavelengthCode, bool lit);

protected:
    void DoDataExchange(ui::DataExchange* dx) override;

private:
    std::array<ui::Static, 7> dark_;
    std::array<ui::Static, 7> lit_;
};
