#include "views/TestProgressPanel.h"

#include "app/LanguageResource.h"
#include "platform/ce/Format.h"
#include "platform/gfx/Resources.h"
#include "settings/TestParameters.h"
#include "views/ViewText.h"

#include <algorithm>

namespace {

constexpr int kPixelsPerPercent = 4;
constexpr int32_t kFull = 100;

constexpr ViewText kInitialising = {"正在初始化硬件...",
                                    "Initialize hardware and configure Test Parameter", 29};
constexpr ViewText kCheckingLight = {"正在进行来光检测...", "Check light in the fiber link", 30};
constexpr ViewText kJudgingLength = {"正在进行自动参数配置...", "Judge the fiber length", 31};
constexpr ViewText kTesting = {"正在测试中...", "Fiber testing ...", 32};
constexpr ViewText kFinished = {"光纤测试完成", "Fiber testing finished", 33};
constexpr int kProgressEntry = 34;

void DrawCap(gfx::DC& dc, int id, int x, int y) {
    if (const gfx::Bitmap* b = gfx::Resources::Instance().Find(id)) {
        dc.TransparentBlt(x, y, b->Width(), b->Height(), *b, 0, 0, b->Width(), b->Height(),
                          kEventMapArtworkMask);
    }
}

} // namespace

std::string TestProgressText(uint16_t measureMode, int32_t p, int16_t language) {
    const bool automatic = measureMode == kModeAutomatic;
    const ViewText* phase = &kTesting;
    if ((!automatic && p <= 5) || (automatic && p <= 10)) {
        phase = &kInitialising;
    } else if (automatic && p <= 20) {
        phase = &kCheckingLight;
    } else if (automatic && p <= 40) {
        phase = &kJudgingLength;
    } else if (p == kFull) {
        phase = &kFinished;
    } else if (p > kFull) {
        if (language == kLanguageResource) {
            return ce::Format("%s: %d", LanguageText(language, "", "", kProgressEntry).c_str(), p);
        }
        return ce::Format(language == kLanguageChinese ? "进度：%d" : "Process: %d", p);
    }
    return LanguageText(language, phase->chinese, phase->english, phase->resourceEntry);
}

void DrawProgressBar(gfx::DC& dc, int left, int right, int top, int bottom, int32_t p,
                     const ProgressCaps& caps) {
    const int shown = std::clamp<int32_t>(p, 0, kFull);
    const int done = std::min(left + kPixelsPerPercent * shown, right);
    dc.FillSolidRect(gfx::Rect(left, top, done, bottom), kProgressDoneColour);
    dc.FillSolidRect(gfx::Rect(done, top, right, bottom), kProgressLeftColour);
    DrawCap(dc, p < 1 ? caps.leftEmpty : caps.leftDone, left - kProgressCapWidth, top);
    DrawCap(dc, p < kFull ? caps.rightEmpty : caps.rightDone, right, top);
}
