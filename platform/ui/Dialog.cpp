/*
 * Builds a dialog's window and controls from a layout, moves values between controls and members,
 * and runs the box modally. DoModal and Create both go through CreateFromLayout, which first lets
 * DoDataExchange bind member controls to ids, then creates the controls, then sends WM_INITDIALOG,
 * whose default handler fills them. The same DoDataExchange serves later passes in either
 * direction through UpdateData. OK and Cancel end in EndDialog, which only records the result and
 * hides the window; DoModal then leaves its loop and destroys it.
 */
#include "platform/ui/Dialog.h"

#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/ListView.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Static.h"
#include "platform/ui/UiThread.h"

#include <cassert>
#include <cstdlib>
#include <cstring>
#include <set>

namespace ui {

std::unique_ptr<Window> MakeControl(ControlKind kind) {
    switch (kind) {
    case ControlKind::Button:
        return std::make_unique<Button>();
    case ControlKind::Static:
        return std::make_unique<Static>();
    case ControlKind::Edit:
        return std::make_unique<Edit>();
    case ControlKind::ComboBox:
        return std::make_unique<ComboBox>();
    case ControlKind::ProgressBar:
        return std::make_unique<ProgressBar>();
    case ControlKind::ListView:
        return std::make_unique<ListView>();
    }
    return std::make_unique<Window>();
}

// Must name the same class as GetClassName of what MakeControl makes; CreateFromLayout compares
// the two for bound controls.
const char* ControlClassName(ControlKind kind) {
    switch (kind) {
    case ControlKind::Button:
        return "Button";
    case ControlKind::Static:
        return "Static";
    case ControlKind::Edit:
        return "Edit";
    case ControlKind::ComboBox:
        return "ComboBox";
    case ControlKind::ProgressBar:
        return "ProgressBar";
    case ControlKind::ListView:
        return "ListView";
    }
    return "Window";
}

void DDX_Control(DataExchange* dx, int id, Window& control) {
    if (!dx->IsBinding())
        return; // bound when the controls were made
    // Only the address is kept, so the control must stay alive as long as the binding; it takes
    // the place of the one MakeControl would make for that id.
    dx->m_pDlgWnd->bound_[static_cast<UINT>(id)] = &control;
}

void DDX_Text(DataExchange* dx, int id, std::string& value) {
    if (dx->IsBinding())
        return;
    Window* w = dx->m_pDlgWnd->GetDlgItem(id);
    if (!w)
        return;
    if (dx->m_bSaveAndValidate)
        value = w->GetWindowText();
    else
        w->SetWindowText(value);
}

void DDX_Text(DataExchange* dx, int id, int& value) {
    if (dx->IsBinding())
        return;
    Window* w = dx->m_pDlgWnd->GetDlgItem(id);
    if (!w)
        return;
    // Text with no leading number reads as 0, and 12ab as 12.
    if (dx->m_bSaveAndValidate)
        value = std::atoi(w->GetWindowText().c_str());
    else
        w->SetWindowText(std::to_string(value));
}

Dialog::Dialog(const DialogTemplate& layout, Window* parent)
    : layout_(layout), parentAtConstruction_(parent) {}

Dialog::~Dialog() {
    if (IsCreated())
        Dialog::DestroyWindow();
}

// With modal_ off, EndDialog just hides the window; it exists until DestroyWindow or the
// destructor.
bool Dialog::Create(Window* parent) {
    if (parent == nullptr)
        parent = parentAtConstruction_;
    modal_ = false;
    ended_ = false;
    return CreateFromLayout(layout_.style, parent);
}

bool Dialog::CreateFromLayout(DWORD style, Window* parent) {
    UI_ASSERT_THREAD();
    if (IsCreated())
        return false;
    // The window is created hidden and shown after WM_INITDIALOG, so it first appears filled in,
    // and not at all if the handler ended it.
    bool visible = (style & WS_VISIBLE) != 0;
    if (!CreateEx(0, layout_.caption ? layout_.caption : "", style & ~WS_VISIBLE, layout_.rect,
                  parent, 0))
        return false;
    // Kept because the WM_INITDIALOG handler may destroy the window: the handle then no longer
    // leads back to this object.
    HWND self = GetSafeHwnd();

    bound_.clear();
    // The binding pass has to come before the loop below, which looks up each id in bound_ and
    // makes a control of its own only if it is missing.
    DataExchange bind(this, false, true);
    DoDataExchange(&bind);

#ifndef NDEBUG
    std::set<UINT> ids;
    for (const ControlSpec& line : layout_.controls)
        assert((line.id == 0 || ids.insert(line.id).second) && "duplicate control id in layout");
#endif
    // Made from the last line up, each on top of the ones before, so the first line ends on
    // top as in a template.
    for (auto it = layout_.controls.rbegin(); it != layout_.controls.rend(); ++it) {
        const ControlSpec& line = *it;
        Window* control = nullptr;
        auto b = bound_.find(line.id);
        if (b != bound_.end()) {
            control = b->second;
            assert(std::strcmp(control->GetClassName(), ControlClassName(line.kind)) == 0 &&
                   "control bound to a layout line of another kind");
        } else {
            owned_.push_back(MakeControl(line.kind));
            control = owned_.back().get();
        }
        if (HasOwnFont() && !control->HasOwnFont())
            control->SetFont(GetFont(), false);
        control->CreateEx(line.exStyle, line.caption ? line.caption : "", line.style | WS_CHILD,
                          line.rect, this, line.id);
    }

    bool focusFirst = SendMessage(WM_INITDIALOG) != 0;
    if (FromHandle(self) != this)
        return false;
    if (visible && !ended_)
        ShowWindow(SW_SHOW);
    if (modal_ && focusFirst && !ended_)
        FocusFirstControl();
    return true;
}

void Dialog::FocusFirstControl() {
    // The top of the z-order is the first line of the layout.
    const auto& children = GetChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        Window* c = *it;
        if (c->HasVisibleStyle() && c->IsWindowEnabled() && c->TakesFocusOnTap()) {
            c->SetFocus();
            return;
        }
    }
    SetFocus();
}

int Dialog::DoModal() {
    UI_ASSERT_THREAD();
    if (IsCreated())
        return -1;
    Window* main = GetMainWindow();
    Window* owner = parentAtConstruction_ ? parentAtConstruction_->GetTopLevelParent()
                                          : (main != this ? main : nullptr);
    // A box opened over another box belongs to the one on top, as the class library picks
    // the owner's last active popup: so the box below is disabled too.
    for (bool found = owner != nullptr; found;) {
        // Climbs one level per round: if the main window owns box A and A owns box B, the owner
        // goes from main to A to B. An open combo list is passed over, as it is only a popup of
        // its control.
        found = false;
        const auto& tops = TopLevelWindows();
        for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
            Window* w = *it;
            if (w != this && w->GetOwner() == owner && w->HasVisibleStyle() &&
                w->IsWindowEnabled() && std::strcmp(w->GetClassName(), "ComboLBox") != 0) {
                owner = w;
                found = true;
                break;
            }
        }
    }
    // Handles are kept beside the pointers because either window may be destroyed while the loop
    // runs; FromHandle tells before the pointer is used.
    HWND ownerHandle = owner ? owner->GetSafeHwnd() : kNoWindow;
    Window* focus = Window::GetFocus();
    HWND focusHandle = focus ? focus->GetSafeHwnd() : kNoWindow;

    // An owner that was already disabled stays so afterwards.
    bool ownerWasEnabled = owner && owner->IsWindowEnabled();
    if (ownerWasEnabled)
        owner->EnableWindow(false);
    modal_ = true;
    ended_ = false;
    result_ = -1;
    DWORD style = (layout_.style & ~WS_CHILD) | WS_POPUP | WS_VISIBLE;
    bool created = CreateFromLayout(style, owner);
    HWND self = GetSafeHwnd();
    bool quit = false;
    if (created) {
        // The second condition ends the loop when a handler destroyed the dialog without
        // EndDialog. A quit gives -1 even if a result was set.
        quit = !RunMessageLoop([&] { return ended_ || FromHandle(self) != this; });
        if (quit)
            result_ = -1;
    }
    // The owner gets its input back before this box goes, so the focus has somewhere to go.
    if (ownerWasEnabled && FromHandle(ownerHandle) == owner)
        owner->EnableWindow(true);
    if (FromHandle(self) == this)
        DestroyWindow();
    modal_ = false;
    if (Window* f = FromHandle(focusHandle))
        f->SetFocus();
    return created ? result_ : -1;
}

void Dialog::EndDialog(int result) {
    UI_ASSERT_THREAD();
    result_ = result;
    ended_ = true;
    if (IsCreated()) {
        ShowWindow(SW_HIDE);
        // Wakes the modal loop, which only looks at the flag after a message: EndDialog may
        // come from outside any message (a timer callback of the clock, a driver).
        if (modal_)
            PostMessage(WM_NULL);
    }
}

bool Dialog::UpdateData(bool saveAndValidate) {
    DataExchange dx(this, saveAndValidate, false);
    DoDataExchange(&dx);
    return true;
}

bool Dialog::DestroyWindow() {
    bool destroyed = Window::DestroyWindow();
    // The control objects go after the window, whose child list points to them while it is
    // destroyed.
    owned_.clear();
    bound_.clear();
    return destroyed;
}

bool Dialog::OnInitDialog() {
    UpdateData(false);
    // True lets a modal box put the focus on its first control; an override that sets the focus
    // itself returns false.
    return true;
}

void Dialog::OnOK() {
    if (!UpdateData(true))
        return;
    EndDialog(IDOK);
}

void Dialog::OnCancel() {
    EndDialog(IDCANCEL);
}

bool Dialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    // The base gets the command first; only if it is not handled there do OK and Cancel act. The
    // high word holds the notification, the low word the control id.
    if (Window::OnCommand(wParam, lParam))
        return true;
    if (HIWORD(wParam) != BN_CLICKED)
        return false;
    if (LOWORD(wParam) == IDOK) {
        OnOK();
        return true;
    }
    if (LOWORD(wParam) == IDCANCEL) {
        OnCancel();
        return true;
    }
    return false;
}

LRESULT Dialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The result travels back through SendMessage to CreateFromLayout as the choice about the
    // first focus.
    if (message == WM_INITDIALOG)
        return OnInitDialog() ? 1 : 0;
    return Window::WindowProc(message, wParam, lParam);
}

} // namespace ui
