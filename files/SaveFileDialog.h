#pragma once

#include "app/InstrumentPage.h"
#include "app/PromptDialog.h"
#include "files/SaveModes.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Font.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/FittedCaptions.h"
#include "platform/ui/Static.h"

#include <array>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>

// The save form (template 106): the file name, storage and file type, the fast-save and
// automatic-save modes, and the header fields every saved file carries, over 5 form pages in
// Chinese and 3 otherwise. It saves nothing itself: the main window's OK reads it and saves.
// Text is typed on the form's own keyboard (OnScreenKeyboard.h), or in Chinese through the
// platform's soft input panel.
class SaveFileDialog : public InstrumentPage {
public:
    static constexpr int kTemplateId = 106;
    static constexpr int kFileNameEditId = 1042;
    static constexpr int kStorageListId = 1045; // 0 internal, 1 USB disk
    static constexpr int kFileTypeListId = 1046;

    explicit SaveFileDialog(ui::Window* parent);

    void PrevPage();
    void NextPage();
    void FirstPage();
    void ShowPage();

    // The name proposed at every opening: `FileNameBase` with the number at its end advanced.
    static void AdvanceFileName();
    // The mode buttons for a stored mode.
    void SetFastSaveMode(int32_t mode);
    void SetAutoSaveMode(int32_t mode);

    // The keyboard: key `index` pressed, applied to the edit that last had the focus.
    void OnKey(int index);
    void OnKeyboardKey();
    void SetFocusedEditText(const std::string& text, int caret);
    // Labels the letter keys in the case of Caps Lock; a caption too wide for its key in the
    // form's face ("Caps Lock", "Backspace") is drawn smaller.
    void SetKeyCase();
    void OnSwapLocations();
    void UseSystemInputPanel();
    // The up / down keys: the next or previous entry of the list that has the focus.
    void StepFocusedList(int direction);

    // Dump lines: the form's state, its mode buttons and the texts of its edits (last).
    void WriteDump(std::ostream& out) const;

    ui::Edit FileNameEdit;
    ui::ComboBox StorageList;
    ui::ComboBox FileTypeList;
    int PageIndex = 0;
    int PageCount = 3;
    int FocusFieldIndex = 0;
    int KeyIndex = 0;
    bool CapsLock = false;
    // How the form takes typed text, its own keyboard or the system input panel (the message
    // box stands clear of either).
    int InputStyle = kSaveFormOwnKeyboard;
    // Called after a click changed the one-key mode, so the trace pane shows or hides its
    // fast-save button.
    std::function<void()> FastSaveModeChanged;

protected:
    void DoDataExchange(ui::DataExchange* dx) override;
    bool OnInitDialog() override;
    gfx::Brush OnCtlColor(gfx::DC* dc, ui::Window* control, ui::UINT ctlColor) override;
    bool PreTranslateMessage(ui::MSG* msg) override;

private:
    void BindMessages();
    void CreateFonts();
    void LayoutControls();
    void SetTexts();
    void FillHeaderControls();
    void OnModeClick(SaveModeButton button, int id);
    SaveModeButtons ReadModeButtons() const;
    void ShowModeButtons(const SaveModeButtons& buttons);
    void HidePageControls();
    ui::Button* ButtonOf(int id) const;
    ui::Edit* FocusedEdit() const;

    gfx::Brush whiteBrush_;
    gfx::Font font_;
    gfx::Font titleFont_;
    gfx::Font radioFont_;
    ui::FittedCaptions fitted_;
    gfx::Bitmap prevBitmap_;
    gfx::Bitmap nextBitmap_;
    gfx::Bitmap swapBitmap_;
};
