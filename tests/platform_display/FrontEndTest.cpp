/*
 * Runs the front end as a whole: headless from a script, with a script that does not parse, and as
 * a desktop window on a private X server. The runs share one simple window whose colour tells
 * whether the F7 key reached it, and the tests read that colour back from PNG files. The desktop
 * run takes place in a forked child, which hands its result to the parent as an exit code and a
 * PNG file.
 */
#include "platform/display/FrontEnd.h"

#include "platform/ce/Clock.h"
#include "platform/display/Dump.h"
#include "platform/display/KeyPanel.h"
#include "platform/display/SdlFrontEnd.h"
#include "platform/gfx/Png.h"
#include "platform/ui/Automation.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Shell.h"
#include "platform/ui/UiThread.h"
#include "platform/ui/VirtualKeys.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves it to the program to declare this. It is passed to posix_spawn so that the X server
// inherits the environment of the test.
extern char** environ;

namespace fs = std::filesystem;
using namespace display;

namespace {

constexpr ui::COLORREF kMainColour = ui::RGB(20, 90, 160);
constexpr ui::COLORREF kPressedColour = ui::RGB(200, 30, 30);

// A main window in one colour that turns red once OK was pressed and closes on Back.
class MainWindow : public ui::Dialog {
public:
    static constexpr ui::DialogTemplate kLayout{ui::Rect(0, 0, 640, 480), ui::WS_POPUP, {}};
    MainWindow() : Dialog(kLayout) {}
    bool okPressed = false;

    // Sees a message before it is dispatched; true means it is used up here. Both keys act on
    // release, so a press alone changes nothing. Invalidate only marks the window for painting, so
    // the new colour shows at the next paint.
    bool PreTranslateMessage(ui::MSG* msg) override {
        if (msg->message == ui::WM_KEYUP && msg->wParam == ui::VK_F7) {
            okPressed = true;
            Invalidate(false);
            return true;
        }
        if (msg->message == ui::WM_KEYUP && msg->wParam == ui::VK_F8) {
            EndDialog(ui::IDCANCEL);
            return true;
        }
        return false;
    }

protected:
    // The task bar stays hidden from here until OnDestroy shows it again. A test that finds it
    // visible after the run therefore knows that the window was really torn down.
    bool OnInitDialog() override {
        ui::ShowWindow(ui::FindWindow("HHTaskBar", nullptr), ui::SW_HIDE);
        return Dialog::OnInitDialog();
    }
    void OnDestroy() override { ui::ShowWindow(ui::FindWindow("HHTaskBar", nullptr), ui::SW_SHOW); }
    // Claims the background as done, because OnPaint fills the whole client area itself.
    bool OnEraseBkgnd(gfx::DC*) override { return true; }
    void OnPaint() override {
        ui::PAINTSTRUCT ps;
        gfx::DC dc = BeginPaint(&ps);
        dc.FillSolidRect(GetClientRect(), okPressed ? kPressedColour : kMainColour);
    }
};

// The process id in the name keeps test processes that run side by side apart. Tests within one
// process get the same path, which works because each removes the folder before the next one
// starts.
struct TempDir {
    fs::path path;
    TempDir() {
        path = fs::temp_directory_path() / ("otdr-frontend-" + std::to_string(getpid()));
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
};

TEST(FrontEnd, HeadlessScriptDrivesTheMainWindowAndWritesFiles) {
    TempDir dir;
    fs::path script = dir.path / "run.txt";
    fs::path before = dir.path / "before.png";
    fs::path dump = dir.path / "dump.txt";
    fs::path atExit = dir.path / "exit.png";
    {
        // The inner block closes the stream, so the script is complete on disk before the front
        // end reads it.
        std::ofstream s(script);
        // The first shot comes before the key and must show the main colour. The picture taken at
        // exit comes after it and must show the pressed one.
        s << "shot " << before.string() << "\nkey F7\nwait 100\ndump " << dump.string() << "\n";
    }
    ClearDumpProviders();
    RegisterDumpProvider("screen", [](std::ostream& o) { o << "screen_code 0x1000\n"; });
    FrontEndOptions options;
    options.headless = true;
    options.virtualTime = true;
    options.scriptPath = script.string();
    options.screenshotPath = atExit.string();
    MainWindow* made = nullptr;
    int status = RunFrontEnd(options, [&] {
        auto w = std::make_unique<MainWindow>();
        // Kept only to show that the factory was called. The window belongs to the returned
        // unique_ptr, so this pointer must not be followed after the run.
        made = w.get();
        return w;
    });
    EXPECT_EQ(status, 0);
    EXPECT_NE(made, nullptr);
    EXPECT_TRUE(ui::IsTaskBarVisible()); // restored by the teardown the script's end ran
    gfx::Bitmap shot;
    ASSERT_TRUE(gfx::ReadPng(before.string(), shot));
    EXPECT_EQ(shot.GetPixel(320, 240), kMainColour);
    ASSERT_TRUE(gfx::ReadPng(atExit.string(), shot));
    EXPECT_EQ(shot.GetPixel(320, 240), kPressedColour); // the last frame, not the teardown
    std::ifstream d(dump);
    std::string line;
    std::getline(d, line);
    EXPECT_EQ(line, "screen_code 0x1000");
    ClearDumpProviders();
}

TEST(FrontEnd, ABadScriptLineStopsBeforeTheProgramStarts) {
    TempDir dir;
    fs::path script = dir.path / "bad.txt";
    // The first line is valid on purpose: the whole script is parsed before anything starts, so
    // even a good line ahead of the bad one has no effect.
    std::ofstream(script) << "key F7\nkey F99\n";
    FrontEndOptions options;
    options.headless = true;
    options.virtualTime = true;
    options.scriptPath = script.string();
    bool made = false;
    testing::internal::CaptureStderr();
    int status = RunFrontEnd(options, [&] {
        made = true;
        return std::make_unique<MainWindow>();
    });
    std::string err = testing::internal::GetCapturedStderr();
    // Status 2 tells a script error from the 0 of a normal end, and the factory was never called.
    EXPECT_EQ(status, 2);
    EXPECT_FALSE(made);
    EXPECT_NE(err.find("line 2: unknown key 'F99'"), std::string::npos) << err;
}

// Returns the first executable of that name in PATH order, or an empty string if there is none. An
// unset PATH falls back to two standard folders, and empty entries are skipped. With "/a:" the
// second round starts at 3, the length of the text, finds an empty entry and ends.
std::string FindOnPath(const char* name) {
    const char* path = std::getenv("PATH");
    std::string all = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= all.size()) {
        size_t end = all.find(':', start);
        std::string dir =
            all.substr(start, end == std::string::npos ? std::string::npos : end - start);
        fs::path candidate = fs::path(dir) / name;
        if (!dir.empty() && access(candidate.c_str(), X_OK) == 0)
            return candidate.string();
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return {};
}

// The desktop window under a private X server: the child process opens it, shows a page,
// captures the window and exits without running the X libraries' teardown.
TEST(SdlFrontEnd, DrawsTheScreenAndTheKeyPanelUnderXvfb) {
    std::string xvfb = FindOnPath("Xvfb");
    if (xvfb.empty())
        GTEST_SKIP() << "Xvfb is not installed";
    TempDir dir;
    // Gives 90 to 489, so that parallel runs seldom meet on one display. Process 1234 takes 1234 %
    // 400 + 90 = 124, hence ":124" and the socket X124.
    int displayNumber = 90 + getpid() % 400;
    std::string display = ":" + std::to_string(displayNumber);
    fs::path socket = "/tmp/.X11-unix/X" + std::to_string(displayNumber);
    std::vector<std::string> args = {xvfb,          display,     "-screen", "0",
                                     "1024x768x24", "-nolisten", "tcp"};
    // The pointers lead into the strings of `args`, which must stay unchanged until the spawn. The
    // list has to end with a null pointer.
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t server = 0;
    ASSERT_EQ(posix_spawn(&server, xvfb.c_str(), nullptr, nullptr, argv.data(), environ), 0);
    // The socket appears once the server listens; the wait gives up after 100 rounds of 50 ms,
    // about five seconds.
    for (int i = 0; i < 100 && !fs::exists(socket); ++i)
        usleep(50'000);
    ASSERT_TRUE(fs::exists(socket)) << "Xvfb did not start on " << display;

    fs::path capture = dir.path / "window.png";
    // The child has its own copy of the process, so the DISPLAY variable, the virtual clock and
    // the UI thread binding set there do not reach the parent's other tests.
    pid_t child = fork();
    if (child == 0) {
        setenv("DISPLAY", display.c_str(), 1);
        // Stands for failure until the picture has been captured and written, so each earlier way
        // out reports an error.
        int rc = 1;
        ce::Clock::UseVirtualTime(true);
        ui::BindUiThread();
        std::string why;
        auto fe = SdlFrontEnd::Open(1, &why);
        if (fe) {
            ui::Automation driver([] {
                MainWindow w;
                w.DoModal();
            });
            // Lets the front end handle its window while the driver runs the modal loop. The first
            // RunUntilIdle brings the window up before the key is sent.
            driver.SetPump([&] { return fe->Pump(); });
            driver.RunUntilIdle();
            driver.Key(ui::VK_F7);
            gfx::Bitmap frame;
            if (fe->CaptureWindow(frame) && gfx::WritePng(frame, capture.string()))
                rc = 0;
            driver.Quit(0);
        }
        // Also skips the destructor of `dir`, which would delete the picture before the parent has
        // read it.
        _exit(rc);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // The server is stopped and collected before the assertion, since a failed one leaves the test
    // at once and would keep the server running.
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the window could not be made";

    gfx::Bitmap frame;
    ASSERT_TRUE(gfx::ReadPng(capture.string(), frame));
    // The key panel stands to the right of the screen, so its own coordinates are shifted by the
    // screen width in the checks below.
    EXPECT_EQ(frame.Width(), ui::kScreenWidth + KeyPanel::kWidth);
    EXPECT_EQ(frame.GetPixel(320, 240), kPressedColour); // the screen, after OK was pressed
    KeyPanel panel;
    for (const KeyPanel::Button& b : panel.Buttons()) {
        // Four pixels in from the corner, to read the face of the button and not its edge.
        ui::COLORREF face = frame.GetPixel(ui::kScreenWidth + b.rect.left + 4, b.rect.top + 4);
        if (b.action == KeyPanel::Action::Key)
            EXPECT_EQ(face, KeyPanel::kKeyColour) << b.label;
        else
            EXPECT_NE(face, KeyPanel::kPanelColour) << b.label; // a switch, in its own colour
    }
    EXPECT_EQ(frame.GetPixel(ui::kScreenWidth + 1, 1), KeyPanel::kPanelColour);
}

} // namespace
