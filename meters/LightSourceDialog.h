#pragma once

#include "meters/MeterDump.h"
#include "meters/MeterPage.h"
#include "platform/ui/Static.h"

#include <array>
#include <cstdint>

// The light-source page (template 178): a picture per channel slot, dark or lit, of the
// module's wavelength there, or a not-fitted picture. A tap on a wavelength's picture toggles
// its slot as the slot's key does.
class LightSourceDialog : public MeterPage {
public:
    static constexpr int kTemplateId = 178;
    static constexpr int kFirstSourceKeyId = 1239; // the main window's key of slot 0
    static constexpr int kPictureCount = 21;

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
    // The not-fitted picture of each slot, and the multimode module's of slots 0 and 2.
    static constexpr std::array<int, 4> kNotFittedIds = {1237, 1238, 1239, 1240};
    static constexpr int kNotFittedMultimode850Id = 1246;
    static constexpr int kNotFittedMultimode1300Id = 1243;
    static constexpr int kSpareId = 1249;

    explicit LightSourceDialog(ui::Window* parent);

    bool OnInitDialog() override;

    // The lit or dark picture of a wavelength code; null for a code without a pair.
    ui::Static* Picture(uint16_t wavelengthCode, bool lit);
    // Places the pictures of the module's slots; every channel shown dark.
    void LayoutForModel(uint16_t modelCode);
    // A tap on a picture of the wavelength: the slot it stands for is toggled.
    void OnWavelengthButton(uint16_t wavelengthCode);

protected:
    void DoDataExchange(ui::DataExchange* dx) override;

private:
    void PlacePicture(int id, int x, bool show);
    void RegisterDump();

    std::array<ui::Static, kPictureCount> pictures_;
    PageDumpLines dump_;
};
