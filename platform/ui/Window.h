#pragma once

#include "platform/gfx/DC.h"
#include "platform/ui/Font.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Styles.h"
#include "platform/ui/Types.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ui {

class Window;

struct MSG {
    HWND hwnd;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    uint32_t time = 0; // tick count when it was queued
    Point pt;          // stylus position on the screen when it was queued
};

struct PAINTSTRUCT {
    Rect rcPaint; // client coordinates
    bool fErase = false;
};

struct DRAWITEMSTRUCT {
    UINT CtlType = 0;
    UINT CtlID = 0;
    UINT itemAction = 0;
    UINT itemState = 0;
    Window* hwndItem = nullptr;
    gfx::DC* pDC = nullptr;
    Rect rcItem;
};

// A window of the instrument's screen: a node of the one window tree that the UI thread owns.
//
// The object and its window are separate, as in the class library the pages were written for:
// a member control object exists before its window is created and can outlive it. Destroy the
// window (DestroyWindow) before deleting an object whose overrides must see OnDestroy; the base
// destructor only tears down what is left.
//
// Everything here runs on the UI thread, except PostMessage, SetTimer and KillTimer, which any
// thread may call (they touch only the handle and the thread-safe queue).
class Window {
public:
    Window();
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Creates the window as a child of `parent` (WS_CHILD) or, with WS_POPUP or no parent, as a
    // top-level window of the screen owned by `parent`'s top-level window. `rect` is in the
    // parent's client coordinates (screen coordinates for a top-level window).
    bool CreateEx(DWORD exStyle, std::string_view text, DWORD style, const Rect& rect,
                  Window* parent, UINT id);
    bool Create(std::string_view text, DWORD style, const Rect& rect, Window* parent, UINT id = 0) {
        return CreateEx(0, text, style, rect, parent, id);
    }
    virtual bool DestroyWindow();

    HWND GetSafeHwnd() const { return hwnd_; }
    bool IsCreated() const { return static_cast<bool>(hwnd_); }
    // The live window of a handle, or null (UI thread).
    static Window* FromHandle(HWND hwnd);
    // The class name the tree and tests see ("Button", "Static", "Dialog" ...).
    virtual const char* GetClassName() const { return "Window"; }

    // Tree. GetParent gives the parent of a child and the owner of a top-level window, so the
    // pre-translation walk climbs from a modal box to the window that opened it.
    Window* GetParent() const;
    Window* GetOwner() const { return owner_; }
    Window* GetTopLevelParent();
    bool IsChild() const { return (style_ & WS_CHILD) != 0; }
    bool IsDescendantOf(const Window* ancestor) const;
    Window* GetDlgItem(int id) const;
    // The first window with that id anywhere below this one (depth first), or null.
    Window* FindDescendant(int id) const;
    int GetDlgCtrlID() const { return static_cast<int>(id_); }
    void SetDlgCtrlID(int id) { id_ = static_cast<UINT>(id); }
    // Children bottom to top.
    const std::vector<Window*>& GetChildren() const { return children_; }
    // Moves the window to the top of its siblings.
    void BringWindowToTop();

    // Geometry. The client area is the whole window: borders are drawn inside it.
    bool MoveWindow(int x, int y, int width, int height, bool repaint = true);
    bool MoveWindow(const Rect& rect, bool repaint = true) {
        return MoveWindow(rect.left, rect.top, rect.Width(), rect.Height(), repaint);
    }
    void GetWindowRect(Rect* rect) const; // screen coordinates
    void GetClientRect(Rect* rect) const;
    Rect GetClientRect() const;
    Rect GetRectInParent() const { return rect_; }
    void ClientToScreen(Point* p) const;
    void ClientToScreen(Rect* r) const;
    void ScreenToClient(Point* p) const;
    void ScreenToClient(Rect* r) const;
    // The part of the screen the window can paint: its rectangle clipped by every ancestor.
    Rect VisibleScreenRect() const;

    // State.
    bool ShowWindow(int cmd);
    bool IsWindowVisible() const; // visible itself and every ancestor
    bool HasVisibleStyle() const { return (style_ & WS_VISIBLE) != 0; }
    bool EnableWindow(bool enable);
    bool IsWindowEnabled() const { return (style_ & WS_DISABLED) == 0; }
    void SetWindowText(std::string_view text);
    std::string GetWindowText() const { return text_; }
    void GetWindowText(std::string& out) const { out = text_; }
    int GetWindowTextLength() const { return static_cast<int>(text_.size()); }
    void SetFont(const Font* font, bool redraw = true);
    // The font set on this window, or the layer's default font.
    const Font* GetFont() const;
    bool HasOwnFont() const;
    DWORD GetStyle() const { return style_; }
    DWORD GetExStyle() const { return exStyle_; }
    bool ModifyStyle(DWORD remove, DWORD add);
    bool ModifyStyleEx(DWORD remove, DWORD add);

    // Painting. Invalidated parts are painted, in z-order, when the queue runs dry or at
    // UpdateWindow; `erase` asks for WM_ERASEBKGND before WM_PAINT.
    void Invalidate(bool erase = true);
    void InvalidateRect(const Rect* rect, bool erase = true);
    void ValidateRect(const Rect* rect);
    void UpdateWindow();
    // Inside WM_PAINT: the screen DC prepared for this window, clipped to what must be painted.
    gfx::DC BeginPaint(PAINTSTRUCT* ps);
    void EndPaint(const PAINTSTRUCT* ps);
    // A DC on the window's visible area outside WM_PAINT (the class library's client DC).
    // Windows above it that it drew over are repainted afterwards.
    gfx::DC GetClientDC();
    void ReleaseClientDC();

    // Messages.
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    bool PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    UINT_PTR SetTimer(UINT_PTR id, UINT elapseMs) const;
    bool KillTimer(UINT_PTR id) const;

    // Focus and capture.
    Window* SetFocus();
    static Window* GetFocus();
    Window* SetCapture();
    static Window* GetCapture();
    static void ReleaseCapture();
    // Whether a tap gives this window the keyboard focus.
    virtual bool TakesFocusOnTap() const { return false; }
    // A static without SS_NOTIFY or a group box lets taps through to its parent.
    virtual bool IsHitTransparent() const { return false; }
    // Whether a tap at a client point is this window's; a window that takes only part of its
    // rectangle lets the rest through to what lies beneath.
    virtual bool TakesTapAt(Point client) const {
        (void)client;
        return true;
    }

    // The window procedure: dispatches to the handlers below. Override for private messages
    // or use MapMessage.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Called for every queued message on its way from the target window up to the main
    // window; true consumes it.
    virtual bool PreTranslateMessage(MSG* msg);

    // Message map for what has no virtual handler: private messages, and command or notify
    // handlers by control id (a table per page instead of a switch).
    using MessageHandler = std::function<LRESULT(WPARAM, LPARAM)>;
    using CommandHandler = std::function<void()>;
    using NotifyHandler = std::function<void(NMHDR*, LRESULT*)>;
    void MapMessage(UINT message, MessageHandler handler);
    void MapCommand(UINT id, UINT code, CommandHandler handler);
    void MapClicked(UINT id, CommandHandler handler) {
        MapCommand(id, BN_CLICKED, std::move(handler));
    }
    void MapNotify(UINT id, UINT code, NotifyHandler handler);

    // Sends WM_COMMAND (id, code) to the parent; controls call it for their notifications.
    void NotifyParent(UINT code);
    // Sends WM_NOTIFY with `hdr` (its hwndFrom, idFrom filled here) to the parent.
    LRESULT NotifyParent(NMHDR* hdr, UINT code);
    // Asks the parent for this control's colours (its OnCtlColor); the DC gets the text
    // colour and background mode the parent set. Returns the background brush.
    gfx::Brush CtlColorFromParent(gfx::DC* dc, UINT ctlColor);

protected:
    // The body of a control's look setter: the new value is stored and painted, the old one
    // returned.
    template <typename T>
    T ReplaceAndRepaint(T& field, T value, bool erase = false) {
        T old = std::exchange(field, value);
        Invalidate(erase);
        return old;
    }

    // Handlers.
    virtual int OnCreate() { return 0; }
    virtual void OnDestroy() {}
    virtual void OnPaint();
    // Fills the client with the window's background; returns true when the background is
    // erased (a page that paints everything itself returns true without drawing).
    virtual bool OnEraseBkgnd(gfx::DC* dc);
    virtual void OnTimer(UINT_PTR id) { (void)id; }
    // WM_COMMAND; true when handled. The default runs MapCommand handlers.
    virtual bool OnCommand(WPARAM wParam, LPARAM lParam);
    // WM_NOTIFY; true when handled. The default runs MapNotify handlers.
    virtual bool OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
    // The colours of a child control (or CTLCOLOR_DLG for a dialog's own background): set the
    // text colour and background mode on `dc`, return the background brush (a hollow brush
    // leaves the background unpainted).
    virtual gfx::Brush OnCtlColor(gfx::DC* dc, Window* control, UINT ctlColor);
    virtual void OnLButtonDown(UINT flags, Point point) { (void)flags, (void)point; }
    virtual void OnLButtonUp(UINT flags, Point point) { (void)flags, (void)point; }
    virtual void OnLButtonDblClk(UINT flags, Point point) { (void)flags, (void)point; }
    virtual void OnMouseMove(UINT flags, Point point) { (void)flags, (void)point; }
    virtual void OnKeyDown(UINT nChar, UINT repeatCount, UINT flags) {
        (void)nChar, (void)repeatCount, (void)flags;
    }
    virtual void OnKeyUp(UINT nChar, UINT repeatCount, UINT flags) {
        (void)nChar, (void)repeatCount, (void)flags;
    }
    virtual void OnChar(UINT codePoint, UINT repeatCount, UINT flags) {
        (void)codePoint, (void)repeatCount, (void)flags;
    }
    virtual void OnSetFocus(Window* oldFocus) { (void)oldFocus; }
    virtual void OnKillFocus(Window* newFocus) { (void)newFocus; }
    virtual void OnShowWindow(bool show) { (void)show; }
    virtual void OnSize(int cx, int cy) { (void)cx, (void)cy; }
    virtual void OnEnable(bool enabled) { (void)enabled; }
    virtual void OnClose() { DestroyWindow(); }
    virtual void OnDrawItem(int id, DRAWITEMSTRUCT* dis) { (void)id, (void)dis; }
    virtual void OnCaptureChanged(Window* newCapture) { (void)newCapture; }
    // After SetWindowText changed the text.
    virtual void OnTextChanged() {}
    // After the window and its children exist, before the first message of its own.
    virtual void PreSubclassWindow() {}

private:
    friend class WindowSystem;

    void DestroyTree();
    void DetachFromParent();
    void InvalidateScreenArea(const Rect& screenRect) const;

    HWND hwnd_;
    UINT id_ = 0;
    DWORD style_ = 0;
    DWORD exStyle_ = 0;
    Rect rect_; // parent client coordinates (screen coordinates when top-level)
    std::string text_;
    const Font* font_ = nullptr;
    Window* parent_ = nullptr; // the screen's desktop for a top-level window
    Window* owner_ = nullptr;
    std::vector<Window*> children_;

    // Painting state, screen coordinates.
    Rect dirty_;
    bool eraseDirty_ = false;
    bool inPaint_ = false;
    Rect paintClip_;
    bool clientDcOpen_ = false;

    struct CommandEntry {
        UINT id;
        UINT code;
        CommandHandler fn;
    };
    struct NotifyEntry {
        UINT id;
        UINT code;
        NotifyHandler fn;
    };
    struct MessageEntry {
        UINT message;
        MessageHandler fn;
    };
    std::vector<CommandEntry> commands_;
    std::vector<NotifyEntry> notifies_;
    std::vector<MessageEntry> messages_;
};

} // namespace ui
