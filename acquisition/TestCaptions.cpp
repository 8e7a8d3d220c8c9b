/*
 * Holds each caption as a Chinese text, an English text and a resource entry, from which Text
 * picks one by `UiLanguage` at call time, so a string already returned does not follow a later
 * language change.
 */
#include "acquisition/TestCaptions.h"

#include "app/Globals.h"

#include <array>

namespace {

// The suffix goes only onto the resource text; the built-in literals already carry their own dots
// or colon.
struct Caption {
    const char* chinese;
    const char* english;
    int resourceEntry;
    const char* resourceSuffix;
};

constexpr Caption kTestIdle = {"测 试", "Test", 144, ""};
constexpr Caption kTestRunning = {"停 止", "Stop", 219, ""};
constexpr Caption kTesting = {"测试中...", "Testing ...", 233, " ..."};
constexpr Caption kSaveFile = {"文件保存: ", "Save file:", 234, ":"};
// Indexed by the measure mode, so the order matters: mode 2 gives "Mode: Av.".
constexpr std::array<Caption, 4> kModes = {{
    {"测量模式:自动", "Mode: Auto", 227, ""},
    {"测量模式:实时", "Mode: Real", 228, ""},
    {"测量模式:平均", "Mode: Av.", 229, ""},
    {"测量模式:盲区", "Mode: Blind", 230, ""},
}};

std::string Text(const Caption& caption) {
    switch (UiLanguage) {
    case 0:
        return caption.chinese;
    case 2:
        return ResourceTextTable[caption.resourceEntry] + caption.resourceSuffix;
    default:
        return caption.english;
    }
}

} // namespace

std::string TestButtonCaption(bool running) {
    return Text(running ? kTestRunning : kTestIdle);
}

std::string ModeCaption(uint16_t measureMode) {
    return measureMode < kModes.size() ? Text(kModes[measureMode]) : std::string();
}

std::string TestingCaption() {
    return Text(kTesting);
}

std::string SaveFileCaption() {
    return Text(kSaveFile);
}
