/*
 * Shows the instrument's screen and key panel in one SDL window and turns desktop input into UI
 * messages. Open builds the window, then the idle loop calls Pump, which drains SDL's events
 * through HandleEvent, repeats a held panel key and calls Present. Mouse input splits at the
 * screen's right edge: stylus messages to the left, PanelPress and PanelRelease to the right.
 * Present redraws only when the screen's change count or the panel's dirty flag calls for it, so
 * code that alters the panel's look must set that flag.
 */
#include "platform/display/SdlFrontEnd.h"

#include "platform/ce/Clock.h"
#include "platform/display/KeyMap.h"
#include "platform/display/KeyPanel.h"
#include "platform/display/Switches.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Shell.h"
#include "platform/ui/VirtualKeys.h"

#include <SDL.h>
#include <algorithm>
#include <vector>

namespace display {
namespace {

constexpr uint64_t kPumpPeriodUs = 10'000; // how often the window is looked at while idle
constexpr int kWindowWidth = ui::kScreenWidth + KeyPanel::kWidth;
constexpr int kWindowHeight = ui::kScreenHeight;
constexpr uint32_t kBackspace = 0x08;

// Decodes SDL's UTF-8 text into code points. C3 A9 has n = 1: the lead byte leaves 3, and 3 << 6 |
// 0x29 gives 0xE9. A sequence cut short ends at the first byte that is not a continuation, which
// includes the terminating zero, so the loop stays inside the string.
std::vector<uint32_t> DecodeUtf8(const char* s) {
    std::vector<uint32_t> out;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(s); *p;) {
        uint32_t cp = *p;
        int n = cp < 0x80 ? 0 : cp < 0xE0 ? 1 : cp < 0xF0 ? 2 : 3;
        if (n)
            cp &= 0x3F >> n;
        ++p;
        for (int k = 0; k < n && (*p & 0xC0) == 0x80; ++k, ++p)
            cp = (cp << 6) | (*p & 0x3F);
        out.push_back(cp);
    }
    return out;
}

} // namespace

// Owns the SDL objects. It is made only after the video subsystem has started, so its destructor's
// quit matches that start, and a half-built set is released too. Textures go before their
// renderer, and the renderer before its window.
struct SdlFrontEnd::Sdl {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* screen = nullptr;
    SDL_Texture* panel = nullptr;
    KeyPanel keys;
    gfx::Bitmap panelBitmap;

    ~Sdl() {
        if (panel)
            SDL_DestroyTexture(panel);
        if (screen)
            SDL_DestroyTexture(screen);
        if (renderer)
            SDL_DestroyRenderer(renderer);
        if (window)
            SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

// This body runs before the members are destroyed, so text input stops while SDL video is still
// up.
SdlFrontEnd::~SdlFrontEnd() {
    if (textInput_)
        SDL_StopTextInput();
}

std::unique_ptr<SdlFrontEnd> SdlFrontEnd::Open(int scale, std::string* error) {
    // A software renderer: the frame is one small texture, and it works on any X server.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    // The window's own X framebuffer, not one behind an OpenGL driver it would load for that.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (error)
            *error = SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<SdlFrontEnd> fe(new SdlFrontEnd);
    // Any scale other than 2 falls back to 1.
    fe->scale_ = scale == 2 ? 2 : 1;
    fe->sdl_ = std::make_unique<Sdl>();
    Sdl& s = *fe->sdl_;
    s.window = SDL_CreateWindow("OTDR", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                kWindowWidth * fe->scale_, kWindowHeight * fe->scale_, 0);
    if (s.window)
        s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_SOFTWARE);
    if (s.renderer) {
        // Drawing and mouse events then use 1x coordinates at either scale, so no other input code
        // has to divide by scale_.
        SDL_RenderSetLogicalSize(s.renderer, kWindowWidth, kWindowHeight);
        // Bitmap pixels are 0x00BBGGRR words: R, G, B, X in memory.
        s.screen =
            SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_XBGR8888, SDL_TEXTUREACCESS_STREAMING,
                              ui::kScreenWidth, ui::kScreenHeight);
        s.panel =
            SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_XBGR8888, SDL_TEXTUREACCESS_STREAMING,
                              KeyPanel::kWidth, KeyPanel::kHeight);
    }
    // One test covers a failed window, renderer or texture, since each later step is skipped when
    // an earlier one fails. The error text is copied before `fe` is destroyed, as teardown calls
    // SDL again.
    if (!s.screen || !s.panel) {
        if (error)
            *error = SDL_GetError();
        return nullptr;
    }
    SDL_StopTextInput(); // SDL starts with text input on; the input panel decides
    fe->Present(true);
    return fe;
}

// Uploads what changed and draws the whole window again. `force` skips the change test, for a
// first frame or for a window whose contents were lost.
void SdlFrontEnd::Present(bool force) {
    Sdl& s = *sdl_;
    uint64_t change = ui::ScreenChangeCount();
    if (!force && change == shownScreen_ && !panelDirty_)
        return;
    const gfx::Bitmap& screen = ui::ScreenBitmap();
    // The pitch is in bytes, four to a pixel.
    SDL_UpdateTexture(s.screen, nullptr, screen.Pixels(), screen.Width() * 4);
    shownScreen_ = change;
    if (panelDirty_ || force) {
        const KeyPanel::Button* pressed =
            pressedButton_ >= 0 ? &s.keys.Buttons()[static_cast<size_t>(pressedButton_)] : nullptr;
        s.keys.Draw(s.panelBitmap, pressed, IsUsbDiskInserted(), IsSdCardInserted());
        SDL_UpdateTexture(s.panel, nullptr, s.panelBitmap.Pixels(), s.panelBitmap.Width() * 4);
        panelDirty_ = false;
    }
    SDL_Rect screenRect{0, 0, ui::kScreenWidth, ui::kScreenHeight};
    SDL_Rect panelRect{ui::kScreenWidth, 0, KeyPanel::kWidth, KeyPanel::kHeight};
    SDL_RenderClear(s.renderer);
    SDL_RenderCopy(s.renderer, s.screen, nullptr, &screenRect);
    SDL_RenderCopy(s.renderer, s.panel, nullptr, &panelRect);
    SDL_RenderPresent(s.renderer);
}

// Takes window coordinates: a click at (650, 40) is panel point (10, 40), which lies on F1. Keys
// act until released, while switches act once, on the press.
void SdlFrontEnd::PanelPress(int x, int y) {
    const auto& buttons = sdl_->keys.Buttons();
    const KeyPanel::Button* b = sdl_->keys.HitTest(ui::Point(x - ui::kScreenWidth, y));
    if (!b)
        return;
    // Kept as an index, with -1 for no button held.
    pressedButton_ = static_cast<int>(b - buttons.data());
    panelDirty_ = true;
    switch (b->action) {
    case KeyPanel::Action::Key:
        ui::PostKeyDown(b->vk, false);
        pressedSinceMs_ = SDL_GetTicks();
        // Zero lets the first repeat go out as soon as the initial delay has passed, without
        // waiting for a further interval.
        lastRepeatMs_ = 0;
        break;
    case KeyPanel::Action::Power:
        PressPowerSwitch();
        break;
    case KeyPanel::Action::UsbDisk:
        SetUsbDiskInserted(!IsUsbDiskInserted());
        break;
    case KeyPanel::Action::SdCard:
        SetSdCardInserted(!IsSdCardInserted());
        break;
    }
}

// Goes by the button that was pressed, not by where the mouse is now, so a key let go outside its
// rectangle still gets its key-up. Without a held button it does nothing, which lets every
// left-button release call it.
void SdlFrontEnd::PanelRelease() {
    if (pressedButton_ < 0)
        return;
    const KeyPanel::Button& b = sdl_->keys.Buttons()[static_cast<size_t>(pressedButton_)];
    if (b.action == KeyPanel::Action::Key)
        ui::PostKeyUp(b.vk);
    pressedButton_ = -1;
    panelDirty_ = true;
}

void SdlFrontEnd::HandleEvent(const void* ev) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(ev);
    switch (e.type) {
    case SDL_QUIT:
        closeRequested_ = true;
        ui::PostQuitMessage(0);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        bool down = e.type == SDL_KEYDOWN;
        // SDL reports Backspace as a key, not as text, so it is posted as a character here. With
        // the input panel hidden it falls through to MapPcKey, which has no entry for it.
        if (down && e.key.keysym.sym == SDLK_BACKSPACE && ui::IsSipShown()) {
            ui::PostChar(kBackspace); // the input panel's backspace
            break;
        }
        ui::UINT vk = MapPcKey(e.key.keysym.sym, (e.key.keysym.mod & KMOD_SHIFT) != 0);
        if (vk == 0)
            break;
        if (down)
            ui::PostKeyDown(vk, e.key.repeat != 0);
        else
            ui::PostKeyUp(vk);
        break;
    }
    case SDL_TEXTINPUT:
        for (uint32_t cp : DecodeUtf8(e.text.text))
            ui::PostChar(cp);
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.button != SDL_BUTTON_LEFT)
            break;
        if (e.button.x < ui::kScreenWidth) {
            stylusDown_ = true;
            ui::PostStylusDown(ui::Point(e.button.x, e.button.y));
        } else {
            PanelPress(e.button.x, e.button.y);
        }
        break;
    case SDL_MOUSEMOTION:
        // Only a drag that began on the screen moves the stylus. Over the key panel its x is held
        // at the last screen column, 639.
        if (stylusDown_)
            ui::PostStylusMove(ui::Point(std::min(e.motion.x, ui::kScreenWidth - 1), e.motion.y));
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.button != SDL_BUTTON_LEFT)
            break;
        // The stylus goes up wherever the button is released, so a drag that ends over the panel
        // does not leave it down.
        if (stylusDown_) {
            stylusDown_ = false;
            ui::PostStylusUp(ui::Point(std::min(e.button.x, ui::kScreenWidth - 1), e.button.y));
        }
        PanelRelease();
        break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED)
            Present(true);
        break;
    default:
        break;
    }
}

// One idle step, returning the clock time at which the next is due, 10 ms on. Text input is
// switched first, so that SDL's text events follow the input panel being shown or hidden.
uint64_t SdlFrontEnd::Pump() {
    bool wantText = ui::IsSipShown();
    if (wantText != textInput_) {
        textInput_ = wantText;
        if (wantText)
            SDL_StartTextInput();
        else
            SDL_StopTextInput();
    }
    SDL_Event e;
    while (SDL_PollEvent(&e))
        HandleEvent(&e);
    // A panel key held with the mouse repeats like a held instrument key.
    if (pressedButton_ >= 0) {
        const KeyPanel::Button& b = sdl_->keys.Buttons()[static_cast<size_t>(pressedButton_)];
        uint32_t now = SDL_GetTicks();
        // Unsigned subtraction stays right when SDL's millisecond counter wraps. Hold times use
        // that counter, while the returned wake time uses ce::Clock.
        uint32_t held = now - pressedSinceMs_;
        if (b.action == KeyPanel::Action::Key && held >= ui::kKeyRepeatDelayMs &&
            now - lastRepeatMs_ >= ui::kKeyRepeatIntervalMs) {
            ui::PostKeyDown(b.vk, true);
            lastRepeatMs_ = now;
        }
    }
    // Comes after the events, so a press or switch change shows in the same step.
    Present(false);
    return ce::Clock::NowUs() + kPumpPeriodUs;
}

// Copies the window as rendered, key panel included, into a 1x bitmap. `out` is resized before the
// read, so on failure it may already have lost its old contents.
bool SdlFrontEnd::CaptureWindow(gfx::Bitmap& out) {
    Present(true);
    if (!out.Create(kWindowWidth, kWindowHeight))
        return false;
    // Read back what was rendered, at the logical (1x) size the window was laid out in.
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(
        0, kWindowWidth * scale_, kWindowHeight * scale_, 32, SDL_PIXELFORMAT_XBGR8888);
    if (!frame)
        return false;
    bool ok = SDL_RenderReadPixels(sdl_->renderer, nullptr, SDL_PIXELFORMAT_XBGR8888, frame->pixels,
                                   frame->pitch) == 0;
    if (ok) {
        for (int y = 0; y < kWindowHeight; ++y) {
            // Takes the top left pixel of each scaled block: at scale 2, (10, 5) comes from (20,
            // 10). The pitch is in bytes, so it is divided by 4 to step through 32-bit pixels.
            const auto* row = static_cast<const uint32_t*>(frame->pixels) +
                              static_cast<size_t>(y * scale_) * (frame->pitch / 4);
            for (int x = 0; x < kWindowWidth; ++x)
                out.Row(y)[x] = row[x * scale_] & gfx::kColourMask;
        }
    }
    SDL_FreeSurface(frame);
    return ok;
}

} // namespace display
