#pragma once

#include "platform/ui/Window.h"

#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace ui {

class Dialog;

// The kinds of control a layout table can declare.
enum class ControlKind {
    Button,      // push, owner-drawn, check box, radio button, group box (by BS_ style)
    Static,      // text or bitmap (SS_BITMAP)
    Edit,        // single line
    ComboBox,    // drop list
    ProgressBar, //
    ListView,    // report view with its header child
};

// One line of a page's layout table: what the instrument's templates held. Rectangles are in
// pixels of the dialog's client area. The first control lies on top, as in a template.
struct ControlSpec {
    ControlKind kind;
    UINT id;
    Rect rect;
    DWORD style = WS_VISIBLE;
    const char* caption = "";
    DWORD exStyle = 0;
};

// A page's layout: its own rectangle (parent client coordinates for a child page, screen
// coordinates for a modal box), its style (WS_CHILD for pages, WS_POPUP for boxes; WS_VISIBLE
// to be shown once initialised) and its controls.
struct DialogTemplate {
    Rect rect;
    DWORD style = WS_CHILD | WS_VISIBLE;
    std::span<const ControlSpec> controls;
    const char* caption = "";
};

// The data exchange of DoDataExchange. Controls are bound before the dialog's controls are
// created, so a member control (a derived button, a list with its own header) is the object
// the layout's window is built on.
class DataExchange {
public:
    DataExchange(Dialog* dialog, bool saveAndValidate, bool binding)
        : m_pDlgWnd(dialog), m_bSaveAndValidate(saveAndValidate), binding_(binding) {}
    Dialog* m_pDlgWnd;
    bool m_bSaveAndValidate;
    bool IsBinding() const { return binding_; }

private:
    bool binding_;
};

// Binds `control` to the layout's control `id`.
void DDX_Control(DataExchange* dx, int id, Window& control);
// Moves a control's text to or from `value`.
void DDX_Text(DataExchange* dx, int id, std::string& value);
void DDX_Text(DataExchange* dx, int id, int& value);

// A dialog built from a layout table: a modeless child page (Create) or a modal box (DoModal).
class Dialog : public Window {
public:
    explicit Dialog(const DialogTemplate& layout, Window* parent = nullptr);
    ~Dialog() override;
    const char* GetClassName() const override { return "Dialog"; }

    // Modeless: creates the window and its controls, runs OnInitDialog, shows it when the
    // layout says WS_VISIBLE.
    bool Create(Window* parent = nullptr);
    // Modal: disables the owner, runs a nested loop (timers, posted messages and the
    // pre-translation walk keep going) until EndDialog, then destroys the window and gives the
    // owner back its input. Returns the EndDialog value, or -1 when a quit ended the loop or
    // the window could not be made.
    virtual int DoModal();
    void EndDialog(int result);
    bool IsModal() const { return modal_; }
    bool UpdateData(bool saveAndValidate = true);
    bool DestroyWindow() override;

    // Every Dialog's layout table is checked on creation: duplicate ids or a bound control of
    // the wrong kind are programming faults, caught in debug builds.
    const DialogTemplate& Layout() const { return layout_; }

    // Runs at WM_INITDIALOG; true lets a modal box focus its first control.
    virtual bool OnInitDialog();
    virtual void DoDataExchange(DataExchange* dx) { (void)dx; }
    virtual void OnOK();
    virtual void OnCancel();

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    bool OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnClose() override { OnCancel(); }

private:
    friend void DDX_Control(DataExchange*, int, Window&);
    bool CreateFromLayout(DWORD style, Window* parent);
    void FocusFirstControl();

    DialogTemplate layout_;
    Window* parentAtConstruction_;
    std::map<UINT, Window*> bound_;
    std::vector<std::unique_ptr<Window>> owned_;
    bool modal_ = false;
    bool ended_ = false;
    int result_ = IDCANCEL;
};

// The control object the layer makes for a layout line that no member was bound to.
std::unique_ptr<Window> MakeControl(ControlKind kind);
// The class name a kind's windows report.
const char* ControlClassName(ControlKind kind);

} // namespace ui
