#include "app/TouchCalibration.h"

#include "app/Globals.h"
#include "platform/ce/File.h"
#include "platform/ce/Registry.h"

#include <string>

namespace {

constexpr const char* kPictureFolder = "\\UserFlash\\APP\\BK_TS_";
constexpr const char* kPictureExtension = ".bmp";

std::string LanguagePictureName() {
    switch (UiLanguage) {
    case 0:
        return "Chinese";
    case 1:
        return "English";
    default:
        return ResourceLanguageIndex < LanguageNames.size() ? LanguageNames[ResourceLanguageIndex]
                                                            : std::string();
    }
}

} // namespace

bool PrepareCalibrationBitmap() {
    const std::string name = LanguagePictureName();
    if (name.empty()) {
        return false;
    }
    return ce::CopyFile(kPictureFolder + name + kPictureExtension, kCalibrationPicture);
}

// On the PC the mouse stands in for the stylus and has nothing to calibrate; the picture and the
// registry are still kept as the instrument keeps them.
void CalibrateTouchScreen() {
    PrepareCalibrationBitmap();
    ce::FlushRegistry();
}
