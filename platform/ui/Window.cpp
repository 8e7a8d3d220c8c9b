/*
 * Implements the window object: its place in the tree, its visible and enabled state, its painting
 * surface and the dispatch of its messages. Child lists run from bottom to top, and top-level
 * windows are children of a desktop window, with a separate owner link for popups. Shared state
 * such as focus, capture, the handle table and the screen bitmap lives in WindowSystem. State
 * changes mark areas for a later paint, while sent messages run at once through WindowProc, where
 * mapped handlers come before the virtual ones. Handlers may destroy the window, so code after a
 * sent message must check before going on.
 */
#include "platform/ui/Window.h"

#include "platform/ui/MessageLoop.h"
#include "platform/ui/UiThread.h"
#include "platform/ui/WindowSystem.h"

#include <algorithm>

namespace ui {
namespace {

// The class library's default colours: 3D face behind dialogs and buttons, white in edits
// and lists.
constexpr COLORREF kFaceColour = RGB(192, 192, 192);
constexpr COLORREF kWindowColour = RGB(255, 255, 255);

WindowSystem& Sys() {
    return WindowSystem::Get();
}

} // namespace

Window::Window() = default;

// The derived part is already gone here, so virtual calls made during this teardown reach Window's
// versions and not a derived class's overrides.
Window::~Window() {
    if (IsCreated())
        Window::DestroyWindow();
}

// Links the window into the tree, then lets OnCreate accept or refuse it. False when it already
// exists, when OnCreate returns a negative value, or when the window was destroyed while being
// created.
bool Window::CreateEx(DWORD exStyle, std::string_view text, DWORD style, const Rect& rect,
                      Window* parent, UINT id) {
    UI_ASSERT_THREAD();
    if (IsCreated())
        return false;
    WindowSystem& ws = Sys();
    // WS_CHILD counts only with a created parent; otherwise the window becomes a popup on the
    // desktop.
    bool child = (style & WS_CHILD) != 0 && parent != nullptr && parent->IsCreated();
    if (!child)
        style = (style & ~WS_CHILD) | WS_POPUP;
    style_ = style;
    exStyle_ = exStyle;
    rect_ = rect;
    text_ = std::string(text);
    id_ = id;
    // The object can be created again after DestroyWindow, so leftover paint state must go.
    dirty_ = Rect();
    eraseDirty_ = false;
    if (child) {
        parent_ = parent;
        owner_ = nullptr;
    } else {
        parent_ = &ws.Desktop();
        // A popup opened from a button deep in a dialog belongs to the dialog, not to the button,
        // and so outlives the button.
        owner_ = parent ? parent->GetTopLevelParent() : nullptr;
    }
    // Registering and linking come before OnCreate so that it can already use the handle and
    // create children under this window.
    hwnd_ = ws.Register(this);
    parent_->children_.push_back(this);
    if (OnCreate() < 0) {
        DestroyWindow();
        return false;
    }
    // OnCreate may have destroyed the window and still returned success.
    if (!IsCreated())
        return false;
    PreSubclassWindow();
    if (HasVisibleStyle())
        Invalidate(true);
    return true;
}

// Takes down this window and its children. WM_DESTROY goes out first, while the children and the
// handle still exist, so the handler can still reach them.
void Window::DestroyTree() {
    // Kept in a local because a handler that destroys the window clears hwnd_.
    HWND self = hwnd_;
    SendMessage(WM_DESTROY);
    // The handler already finished the destruction, so there is nothing left to undo.
    if (Sys().Find(self) != this)
        return;
    // Top child first, as the children go away their siblings stay consistent.
    while (!children_.empty()) {
        Window* c = children_.back();
        c->DestroyTree();
        if (!children_.empty() && children_.back() == c)
            children_.pop_back(); // a child that refused to leave must not stall us
    }
    Sys().Forget(this, true);
    KillWindowTimers(self);
    Sys().Unregister(self);
    DetachFromParent();
    Sys().ClearDirty(this);
    hwnd_ = HWND{};
    owner_ = nullptr;
    inPaint_ = false;
}

// Removing in place keeps the z-order of the remaining siblings.
void Window::DetachFromParent() {
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = nullptr;
}

bool Window::DestroyWindow() {
    UI_ASSERT_THREAD();
    if (!IsCreated())
        return false;
    WindowSystem& ws = Sys();
    // Measured first, because the position and the parent link are lost once the window is
    // destroyed.
    Rect area = IsWindowVisible() ? VisibleScreenRect() : Rect();
    // Owned windows go first, as the platform destroys an owner's popups with it.
    std::vector<HWND> owned;
    // Handles are collected instead of pointers: destroying one popup changes the desktop's list
    // and may take another popup with it. The lookup below then skips those that are gone.
    for (Window* top : ws.Desktop().children_) {
        if (top->owner_ == this)
            owned.push_back(top->hwnd_);
    }
    for (HWND h : owned) {
        if (Window* w = ws.Find(h))
            w->DestroyWindow();
    }
    DestroyTree();
    if (!area.IsRectEmpty())
        ws.Expose(area);
    return true;
}

Window* Window::FromHandle(HWND hwnd) {
    return Sys().Find(hwnd);
}

// For a popup this is the owner and not the desktop, so notifications from a popup reach the
// window that opened it. Null when it has no owner.
Window* Window::GetParent() const {
    if (!IsCreated())
        return nullptr;
    if (IsChild())
        return parent_;
    return owner_;
}

Window* Window::GetTopLevelParent() {
    Window* w = this;
    while (w->IsChild() && w->parent_)
        w = w->parent_;
    return w->IsCreated() ? w : nullptr;
}

// A window does not count as its own descendant, and owner links are not followed, so a popup is
// not a descendant of its owner.
bool Window::IsDescendantOf(const Window* ancestor) const {
    for (const Window* w = parent_; w != nullptr; w = w->parent_) {
        if (w == ancestor)
            return true;
    }
    return false;
}

// Looks at direct children only. With duplicate ids the lowest in z-order wins.
Window* Window::GetDlgItem(int id) const {
    for (Window* c : children_) {
        if (c->GetDlgCtrlID() == id)
            return c;
    }
    return nullptr;
}

// All direct children are tried before going deeper, so a near window wins over a nested one with
// the same id.
Window* Window::FindDescendant(int id) const {
    for (Window* c : children_) {
        if (c->GetDlgCtrlID() == id)
            return c;
    }
    for (Window* c : children_) {
        if (Window* d = c->FindDescendant(id))
            return d;
    }
    return nullptr;
}

void Window::BringWindowToTop() {
    UI_ASSERT_THREAD();
    if (!parent_)
        return;
    auto& sib = parent_->children_;
    auto it = std::find(sib.begin(), sib.end(), this);
    // Already last in the list means already on top, so no repaint is needed.
    if (it == sib.end() || it + 1 == sib.end())
        return;
    sib.erase(it);
    sib.push_back(this);
    Invalidate(true);
}

// Negative sizes are stored as 0. WM_SIZE is sent after the new rectangle is in place, so its
// handler can lay out children from GetClientRect, and a pure move sends none.
bool Window::MoveWindow(int x, int y, int width, int height, bool repaint) {
    UI_ASSERT_THREAD();
    if (!IsCreated())
        return false;
    bool visible = IsWindowVisible();
    // The old area must be read before rect_ changes, or the place the window left would not be
    // repainted.
    Rect oldArea = visible ? VisibleScreenRect() : Rect();
    bool resized = width != rect_.Width() || height != rect_.Height();
    rect_ = Rect::FromSize(x, y, std::max(0, width), std::max(0, height));
    if (visible && repaint) {
        if (!oldArea.IsRectEmpty())
            Sys().Expose(oldArea);
        Invalidate(true);
    }
    if (resized)
        SendMessage(WM_SIZE, 0, MAKELPARAM(rect_.Width(), rect_.Height()));
    return true;
}

void Window::GetWindowRect(Rect* rect) const {
    Point o = Sys().ScreenOrigin(this);
    *rect = Rect(o.x, o.y, o.x + rect_.Width(), o.y + rect_.Height());
}

void Window::GetClientRect(Rect* rect) const {
    *rect = GetClientRect();
}

// The client area is the whole window: borders are not subtracted, so controls that draw an edge
// must inset their own content.
Rect Window::GetClientRect() const {
    return Rect(0, 0, rect_.Width(), rect_.Height());
}

void Window::ClientToScreen(Point* p) const {
    Point o = Sys().ScreenOrigin(this);
    p->x += o.x;
    p->y += o.y;
}

void Window::ClientToScreen(Rect* r) const {
    Point o = Sys().ScreenOrigin(this);
    r->OffsetRect(o.x, o.y);
}

void Window::ScreenToClient(Point* p) const {
    Point o = Sys().ScreenOrigin(this);
    p->x -= o.x;
    p->y -= o.y;
}

void Window::ScreenToClient(Rect* r) const {
    Point o = Sys().ScreenOrigin(this);
    r->OffsetRect(-o.x, -o.y);
}

// Cuts the window to each ancestor in turn: a window spanning x 50..150 in a parent ending at 120
// gives 50..120. Siblings or popups lying on top are not subtracted.
Rect Window::VisibleScreenRect() const {
    Rect r;
    GetWindowRect(&r);
    for (const Window* a = parent_; a != nullptr; a = a->parent_) {
        Rect ar;
        a->GetWindowRect(&ar);
        r = Intersection(r, ar);
    }
    return r;
}

// Any command except SW_HIDE shows the window, without changing z-order or focus. Returns the
// previous state of its own flag, which can be true while a hidden ancestor keeps it off the
// screen.
bool Window::ShowWindow(int cmd) {
    UI_ASSERT_THREAD();
    if (!IsCreated())
        return false;
    bool wasVisible = HasVisibleStyle();
    bool show = cmd != SW_HIDE;
    if (show == wasVisible)
        return wasVisible;
    if (!show) {
        // Must come before the flag is cleared, since a hidden window would report an empty area
        // and nothing would be exposed.
        Rect area = IsWindowVisible() ? VisibleScreenRect() : Rect();
        style_ &= ~WS_VISIBLE;
        Sys().Forget(this, false);
        Sys().ClearDirtyTree(this);
        if (!area.IsRectEmpty())
            Sys().Expose(area);
    } else {
        style_ |= WS_VISIBLE;
        Invalidate(true);
    }
    SendMessage(WM_SHOWWINDOW, show ? 1 : 0);
    return wasVisible;
}

bool Window::IsWindowVisible() const {
    if (!IsCreated())
        return false;
    // One hidden ancestor is enough to hide the window.
    for (const Window* w = this; w != nullptr; w = w->parent_) {
        if (!w->HasVisibleStyle())
            return false;
    }
    return true;
}

// Returns true when the window was disabled before the call. Asking for the state it already has
// sends no WM_ENABLE and causes no repaint.
bool Window::EnableWindow(bool enable) {
    UI_ASSERT_THREAD();
    bool wasDisabled = !IsWindowEnabled();
    if (enable == !wasDisabled)
        return wasDisabled;
    if (enable) {
        style_ &= ~WS_DISABLED;
    } else {
        style_ |= WS_DISABLED;
        WindowSystem& ws = Sys();
        // A disabled window, or a control inside it, must not go on receiving the stylus, so a
        // drag in progress ends here.
        if (ws.capture && (ws.capture == this || ws.capture->IsDescendantOf(this)))
            ws.SetCapture(nullptr);
    }
    if (IsCreated()) {
        SendMessage(WM_ENABLE, enable ? 1 : 0);
        Invalidate(true);
    }
    return wasDisabled;
}

void Window::SetWindowText(std::string_view text) {
    UI_ASSERT_THREAD();
    // Setting equal text does nothing, so OnTextChanged runs only on a real change.
    if (text_ == text)
        return;
    text_ = std::string(text);
    OnTextChanged();
    if (IsCreated())
        Invalidate(true);
}

void Window::SetFont(const Font* font, bool redraw) {
    UI_ASSERT_THREAD();
    // Only the pointer is stored, so the font must outlive its use here. Null returns the window
    // to the default font.
    font_ = font;
    if (redraw && IsCreated())
        Invalidate(true);
}

const Font* Window::GetFont() const {
    return font_ ? font_ : DefaultFont();
}

bool Window::HasOwnFont() const {
    return font_ != nullptr;
}

// Bits are removed first and then added, so a whole field can be swapped: removing SS_TYPEMASK and
// adding SS_RIGHT turns type 0x1 into 0x2. Returns whether the style changed.
bool Window::ModifyStyle(DWORD remove, DWORD add) {
    DWORD old = style_;
    // Visibility and enabling have their own calls, with their side effects.
    DWORD keep = WS_VISIBLE | WS_DISABLED | WS_CHILD | WS_POPUP;
    style_ = (style_ & ~(remove & ~keep)) | (add & ~keep);
    if (style_ != old && IsCreated())
        Invalidate(true);
    return style_ != old;
}

bool Window::ModifyStyleEx(DWORD remove, DWORD add) {
    DWORD old = exStyle_;
    exStyle_ = (exStyle_ & ~remove) | add;
    if (exStyle_ != old && IsCreated())
        Invalidate(true);
    return exStyle_ != old;
}

void Window::Invalidate(bool erase) {
    InvalidateRect(nullptr, erase);
}

// The rectangle is in client coordinates, and null means the whole client area. It is converted
// because dirty areas are kept in screen coordinates.
void Window::InvalidateRect(const Rect* rect, bool erase) {
    UI_ASSERT_THREAD();
    if (!IsCreated())
        return;
    Rect r = rect ? *rect : GetClientRect();
    ClientToScreen(&r);
    Sys().Invalidate(this, r, erase);
}

void Window::ValidateRect(const Rect* rect) {
    UI_ASSERT_THREAD();
    if (dirty_.IsRectEmpty())
        return;
    Rect r = rect ? *rect : GetClientRect();
    ClientToScreen(&r);
    // A union cannot lose a piece from its middle; only a whole cover validates.
    if (Intersection(r, dirty_) == dirty_)
        Sys().ClearDirty(this);
}

void Window::UpdateWindow() {
    UI_ASSERT_THREAD();
    // Runs the paint pass for the whole window system, so other windows with pending areas may be
    // painted too.
    Sys().PaintAll();
}

// Hands out a context that draws straight into the screen bitmap, with (0, 0) at the window's
// corner.
gfx::DC Window::BeginPaint(PAINTSTRUCT* ps) {
    UI_ASSERT_THREAD();
    gfx::DC dc(&Sys().Screen());
    Point origin = Sys().ScreenOrigin(this);
    dc.SetViewportOrg(origin);
    // Within a paint pass the area chosen by that pass applies; a call from elsewhere gets the
    // whole visible part.
    Rect clip = inPaint_ ? paintClip_ : VisibleScreenRect();
    if (!IsWindowVisible())
        clip = Rect();
    dc.SetSystemClip(clip);
    if (ps) {
        ps->rcPaint = clip;
        ps->rcPaint.OffsetRect(-origin.x, -origin.y);
        ps->fErase = false;
    }
    return dc;
}

// Nothing to release: the context is a value held by the caller.
void Window::EndPaint(const PAINTSTRUCT*) {}

// For drawing outside a paint pass. Pair it with ReleaseClientDC, because the clip does not leave
// out windows lying above, and those are repaired only on release.
gfx::DC Window::GetClientDC() {
    UI_ASSERT_THREAD();
    clientDcOpen_ = true;
    gfx::DC dc(&Sys().Screen());
    dc.SetViewportOrg(Sys().ScreenOrigin(this));
    dc.SetSystemClip(IsWindowVisible() ? VisibleScreenRect() : Rect());
    Sys().NoteScreenChanged();
    return dc;
}

void Window::ReleaseClientDC() {
    UI_ASSERT_THREAD();
    if (!clientDcOpen_)
        return;
    clientDcOpen_ = false;
    // The drawing may have gone over windows higher in z-order, so they are marked for repainting.
    if (IsWindowVisible())
        Sys().InvalidateAbove(this, VisibleScreenRect());
}

// Runs the handler before returning. A window that is not created answers 0, which cannot be told
// from a handler's own 0.
LRESULT Window::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    UI_ASSERT_THREAD();
    if (!IsCreated())
        return 0;
    return WindowProc(message, wParam, lParam);
}

bool Window::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
    // The ui:: prefix is needed, since the plain name would find this member function again.
    return ui::PostMessage(hwnd_, message, wParam, lParam);
}

UINT_PTR Window::SetTimer(UINT_PTR id, UINT elapseMs) const {
    return ui::SetTimer(hwnd_, id, elapseMs);
}

bool Window::KillTimer(UINT_PTR id) const {
    return ui::KillTimer(hwnd_, id);
}

Window* Window::SetFocus() {
    UI_ASSERT_THREAD();
    // Read before the change so that the caller can give the focus back later.
    Window* old = Sys().focus;
    if (IsCreated())
        Sys().SetFocus(this);
    return old;
}

Window* Window::GetFocus() {
    return Sys().focus;
}

Window* Window::SetCapture() {
    UI_ASSERT_THREAD();
    Window* old = Sys().capture;
    if (IsCreated())
        Sys().SetCapture(this);
    return old;
}

Window* Window::GetCapture() {
    return Sys().capture;
}

void Window::ReleaseCapture() {
    // Ends the capture whichever window holds it.
    Sys().SetCapture(nullptr);
}

bool Window::PreTranslateMessage(MSG*) {
    return false;
}

// Entries are searched in the order they were added and the first match wins, so mapping the same
// message again has no effect.
void Window::MapMessage(UINT message, MessageHandler handler) {
    messages_.push_back(MessageEntry{message, std::move(handler)});
}

void Window::MapCommand(UINT id, UINT code, CommandHandler handler) {
    commands_.push_back(CommandEntry{id, code, std::move(handler)});
}

void Window::MapNotify(UINT id, UINT code, NotifyHandler handler) {
    notifies_.push_back(NotifyEntry{id, code, std::move(handler)});
}

// The id goes in the low word and the code in the high word: id 1001 with STN_DBLCLK gives
// 0x000103E9. Ids above 65535 would be cut to 16 bits.
void Window::NotifyParent(UINT code) {
    Window* p = GetParent();
    if (p)
        p->SendMessage(WM_COMMAND, MAKEWPARAM(id_, code), static_cast<LPARAM>(hwnd_.value));
}

// The header may be the first member of a larger struct such as NMLISTVIEW, which the handler
// casts back to. It need only live until this call returns, because the message is sent and not
// posted.
LRESULT Window::NotifyParent(NMHDR* hdr, UINT code) {
    Window* p = GetParent();
    hdr->hwndFrom = hwnd_;
    hdr->idFrom = id_;
    hdr->code = code;
    if (!p)
        return 0;
    return p->SendMessage(WM_NOTIFY, id_, reinterpret_cast<LPARAM>(hdr));
}

// Calls the parent's OnCtlColor directly, so a WM_CTLCOLOR handler added with MapMessage is not
// consulted. Without a parent the control picks its own colours.
gfx::Brush Window::CtlColorFromParent(gfx::DC* dc, UINT ctlColor) {
    Window* p = GetParent();
    if (!p)
        return OnCtlColor(dc, this, ctlColor);
    return p->OnCtlColor(dc, this, ctlColor);
}

void Window::OnPaint() {
    PAINTSTRUCT ps;
    BeginPaint(&ps);
    EndPaint(&ps);
}

bool Window::OnEraseBkgnd(gfx::DC* dc) {
    gfx::Brush b = OnCtlColor(dc, this, CTLCOLOR_DLG);
    // A hollow brush leaves the pixels underneath, which gives a transparent background.
    if (!b.IsHollow())
        dc->FillRect(GetClientRect(), b);
    return true;
}

// Both id and code must match an entry. False tells the sender, through WindowProc, that nobody
// handled the command.
bool Window::OnCommand(WPARAM wParam, LPARAM) {
    UINT id = LOWORD(wParam);
    UINT code = HIWORD(wParam);
    for (const CommandEntry& c : commands_) {
        if (c.id == id && c.code == code) {
            CommandHandler fn = c.fn; // the handler may remap
            fn();
            return true;
        }
    }
    return false;
}

bool Window::OnNotify(WPARAM, LPARAM lParam, LRESULT* result) {
    // lParam must point to a live NMHDR; it is read without a null check.
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    for (const NotifyEntry& n : notifies_) {
        if (n.id == hdr->idFrom && n.code == hdr->code) {
            // Copied for the same reason as in OnCommand: the handler may change the list being
            // walked.
            NotifyHandler fn = n.fn;
            fn(hdr, result);
            return true;
        }
    }
    return false;
}

// Sets the text and background colours on the context and returns the matching brush. A null
// context is allowed and yields just the brush.
gfx::Brush Window::OnCtlColor(gfx::DC* dc, Window* control, UINT ctlColor) {
    (void)control;
    COLORREF bg =
        ctlColor == CTLCOLOR_EDIT || ctlColor == CTLCOLOR_LISTBOX ? kWindowColour : kFaceColour;
    if (dc) {
        dc->SetTextColor(RGB(0, 0, 0));
        dc->SetBkColor(bg);
    }
    return gfx::Brush(bg);
}

// A mapped handler replaces the case below completely: with WM_DESTROY mapped, OnDestroy runs only
// if the handler calls it.
LRESULT Window::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    for (const MessageEntry& m : messages_) {
        if (m.message == message) {
            MessageHandler fn = m.fn;
            return fn(wParam, lParam);
        }
    }
    // For key messages, 0x40000001 splits into a repeat count of 1 and flags 0x4000, which is
    // KF_REPEAT.
    UINT flagsDown = static_cast<UINT>(HIWORD(static_cast<uintptr_t>(lParam)));
    UINT repeat = LOWORD(static_cast<uintptr_t>(lParam));
    switch (message) {
    case WM_DESTROY:
        OnDestroy();
        return 0;
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_ERASEBKGND:
        return OnEraseBkgnd(reinterpret_cast<gfx::DC*>(wParam)) ? 1 : 0;
    case WM_TIMER:
        OnTimer(wParam);
        return 0;
    case WM_COMMAND:
        return OnCommand(wParam, lParam) ? 1 : 0;
    case WM_NOTIFY: {
        LRESULT result = 0;
        // The reply travels in result, which stays 0 when no entry matches.
        OnNotify(wParam, lParam, &result);
        return result;
    }
    case WM_LBUTTONDOWN:
        OnLButtonDown(static_cast<UINT>(wParam), LParamToPoint(lParam));
        return 0;
    case WM_LBUTTONUP:
        OnLButtonUp(static_cast<UINT>(wParam), LParamToPoint(lParam));
        return 0;
    case WM_LBUTTONDBLCLK:
        OnLButtonDblClk(static_cast<UINT>(wParam), LParamToPoint(lParam));
        return 0;
    case WM_MOUSEMOVE:
        OnMouseMove(static_cast<UINT>(wParam), LParamToPoint(lParam));
        return 0;
    case WM_KEYDOWN:
        OnKeyDown(static_cast<UINT>(wParam), repeat, flagsDown);
        return 0;
    case WM_KEYUP:
        OnKeyUp(static_cast<UINT>(wParam), repeat, flagsDown);
        return 0;
    case WM_CHAR:
        OnChar(static_cast<UINT>(wParam), repeat, flagsDown);
        return 0;
    case WM_SETFOCUS:
        // The other window travels as a handle, so one destroyed in the meantime arrives as null
        // instead of a dangling pointer.
        OnSetFocus(FromHandle(HWND{static_cast<uint32_t>(wParam)}));
        return 0;
    case WM_KILLFOCUS:
        OnKillFocus(FromHandle(HWND{static_cast<uint32_t>(wParam)}));
        return 0;
    case WM_SHOWWINDOW:
        OnShowWindow(wParam != 0);
        return 0;
    case WM_SIZE:
        // Width and height are unsigned 16-bit values here, unlike the signed stylus positions.
        OnSize(LOWORD(static_cast<uintptr_t>(lParam)), HIWORD(static_cast<uintptr_t>(lParam)));
        return 0;
    case WM_ENABLE:
        OnEnable(wParam != 0);
        return 0;
    case WM_CLOSE:
        OnClose();
        return 0;
    case WM_DRAWITEM:
        OnDrawItem(static_cast<int>(wParam), reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
        return 1;
    case WM_CAPTURECHANGED:
        OnCaptureChanged(FromHandle(HWND{static_cast<uint32_t>(lParam)}));
        return 0;
    case WM_SETTEXT:
        // lParam must be a non-null, zero-terminated string; the text is copied before the call
        // returns.
        SetWindowText(reinterpret_cast<const char*>(lParam));
        return 1;
    case WM_SETFONT:
        SetFont(reinterpret_cast<const Font*>(wParam), lParam != 0);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(GetFont());
    default:
        return DefWindowProc(message, wParam, lParam);
    }
}

// Messages without a case or a mapping end here and answer 0.
LRESULT Window::DefWindowProc(UINT, WPARAM, LPARAM) {
    return 0;
}

} // namespace ui
