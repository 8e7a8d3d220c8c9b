#pragma once

#include "platform/ui/Window.h"

namespace ui {

// Push buttons (plain and owner-drawn), check boxes, radio buttons and group boxes, chosen by
// the BS_ type in the style. A click (stylus released inside, or the space key) sends
// BN_CLICKED to the parent.
class Button : public Window {
public:
    const char* GetClassName() const override { return "Button"; }

    DWORD GetButtonStyle() const { return GetStyle() & BS_TYPEMASK; }
    int GetCheck() const { return check_; }
    void SetCheck(int check);
    // How wide the caption may be: inside a push button's border, beside the box of a check
    // box or radio button, between the indents of a group box's frame, all of an owner-drawn
    // button.
    int CaptionRoom() const;
    // BST_PUSHED while shown pressed, BST_CHECKED, BST_FOCUS.
    UINT GetState() const;
    // Shows the button pressed (true) or released without clicking it.
    void SetState(bool pushed);
    // What a click does: state change of automatic boxes, then BN_CLICKED.
    void Click();

    bool TakesFocusOnTap() const override { return GetButtonStyle() != BS_GROUPBOX; }
    bool IsHitTransparent() const override { return GetButtonStyle() == BS_GROUPBOX; }

    // Owner-drawn buttons: called for every paint. The default hands the drawing to the
    // parent's OnDrawItem (WM_DRAWITEM); skinned buttons override it.
    virtual void DrawItem(DRAWITEMSTRUCT* dis);

protected:
    void OnPaint() override;
    bool OnEraseBkgnd(gfx::DC*) override { return true; }
    void OnLButtonDown(UINT flags, Point point) override;
    void OnLButtonUp(UINT flags, Point point) override;
    void OnMouseMove(UINT flags, Point point) override;
    void OnKeyDown(UINT nChar, UINT repeatCount, UINT flags) override;
    void OnKeyUp(UINT nChar, UINT repeatCount, UINT flags) override;
    void OnSetFocus(Window* oldFocus) override;
    void OnKillFocus(Window* newFocus) override;
    void OnCaptureChanged(Window* newCapture) override;

private:
    bool IsCheckKind() const;
    bool IsRadioKind() const;
    void PaintPush(gfx::DC& dc);
    void PaintCheck(gfx::DC& dc);
    void PaintGroup(gfx::DC& dc);
    void UncheckRadioGroup();

    bool pushed_ = false;
    bool tracking_ = false;
    int check_ = BST_UNCHECKED;
};

} // namespace ui
