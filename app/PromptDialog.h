#pragma once

#include "app/ImageButton.h"
#include "app/MessageTexts.h"
#include "platform/gfx/ImageList.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Static.h"

#include <string>

// What the message box needs of the main window, which implements it. Without it (a box
// opened before the main window exists) the box assumes no save form is open.
class PromptHost {
public:
    // True while the main window holds its save form, shown or not.
    virtual bool SaveFormPresent() const = 0;
    // How the save form takes typed text: 1 its own keyboard, 2 the system input panel.
    virtual int SaveFormInputStyle() const = 0;
    // The name of the last one-key save, for the fast-save notice.
    virtual std::string FastSaveName() const = 0;

protected:
    ~PromptHost() = default;
};

inline constexpr int kSaveFormOwnKeyboard = 1;
inline constexpr int kSaveFormInputPanel = 2;

// Where the box stands: above the save form's keyboard or input panel while the form is
// open in Chinese, else in the middle of the screen.
int PromptBoxTop(bool saveFormPresent, int saveFormInputStyle, int language);

struct PromptTextPlacement {
    ui::Rect icon;
    ui::Rect text;
};
// The icon and text rectangles of a layout; false for a kind outside 1..5 (nothing moves).
bool PlacePromptText(const MessageLayout& layout, PromptTextPlacement* placement);
// The text as the box shows it: texts of two to five lines start after five spaces, so the
// first line clears the icon lying over its start.
std::string PromptShownText(const MessageText& message);

// The one message and question box. Every caller does the same:
//     MessageId = 10;
//     PromptDialog* box = new PromptDialog(this);
//     main->Prompt = box;             // the key filter routes OK and Back to it meanwhile
//     int result = box->DoModal();    // IDOK or IDCANCEL
//     delete box;
//     main->Prompt = nullptr;
// The main window's key filter sends the OK key to OnOK and Back to OnCancel and swallows the
// other keys while the box is open. An id without a text shows no box: DoModal returns
// IDCANCEL at once, so a question without a text is never taken as confirmed.
class PromptDialog : public ui::Dialog {
public:
    enum : ui::UINT {
        kIconId = 1189,
        kMessageId = 1019,
        kTitleId = 1018,
        kOkId = 1020,
        kCancelId = 1021,
    };

    explicit PromptDialog(ui::Window* parent = nullptr);
    ~PromptDialog() override;

    int DoModal() override;
    bool OnInitDialog() override;
    void DoDataExchange(ui::DataExchange* dx) override;
    void OnOK() override;
    void OnCancel() override;
    bool PreTranslateMessage(ui::MSG* msg) override;
    bool DestroyWindow() override;

    void SetButtons();
    void SetMessageText();
    void PlaceText(int offset, int kind);

protected:
    gfx::Brush OnCtlColor(gfx::DC* dc, ui::Window* control, ui::UINT ctlColor) override;
    void OnPaint() override;

private:
    FastSaveNotice CurrentFastSave() const;

    ui::Static icon_;
    ui::Static message_;
    ui::Static title_;
    ImageButton ok_;
    ImageButton cancel_;
    gfx::ImageList images_;
    gfx::Brush whiteBrush_;
    gfx::Brush frameBrush_;
    gfx::Font font_;
    gfx::Bitmap iconBitmap_;
};
