#pragma once

#include "platform/ui/Window.h"

namespace ui {

// A single-line edit. Positions count UTF-16 units (TextUnits.h). The selection survives a
// loss of focus: a page whose on-screen key button took the focus gives it back and finds
// the selection where it was. Text typed from the soft input panel arrives as WM_CHAR.
class Edit : public Window {
public:
    const char* GetClassName() const override { return "Edit"; }

    // Start is the smaller end; the caret stands at the end last moved.
    void GetSel(int& start, int& end) const;
    DWORD GetSel() const;
    // (0, -1) selects everything; a start of -1 removes the selection and keeps the caret.
    void SetSel(int start, int end, bool noScroll = false);
    // Replaces the selection (or inserts at the caret) and puts the caret after the new text.
    void ReplaceSel(std::string_view text);
    void LimitText(int maxUnits) { limit_ = maxUnits <= 0 ? kNoLimit : maxUnits; }
    int GetLimitText() const { return limit_; }
    void SetReadOnly(bool readOnly);
    int GetCaretPos() const { return caret_; }
    // The unit position nearest a client x coordinate.
    int CharFromPos(Point p) const;

    bool TakesFocusOnTap() const override { return true; }

protected:
    void OnPaint() override;
    bool OnEraseBkgnd(gfx::DC*) override { return true; }
    void OnLButtonDown(UINT flags, Point point) override;
    void OnMouseMove(UINT flags, Point point) override;
    void OnKeyDown(UINT nChar, UINT repeatCount, UINT flags) override;
    void OnChar(UINT codePoint, UINT repeatCount, UINT flags) override;
    void OnSetFocus(Window* oldFocus) override;
    void OnKillFocus(Window* newFocus) override;
    void OnTextChanged() override;

private:
    static constexpr int kNoLimit = 30000;

    Rect TextRect() const;
    std::string DisplayText() const;
    int UnitX(int unit) const; // x of a unit position in text coordinates
    void MoveCaret(int pos, bool extend);
    void ScrollToCaret();
    void ReplaceRange(int start, int end, std::string_view text);

    int anchor_ = 0;
    int caret_ = 0;
    int scroll_ = 0;
    int limit_ = kNoLimit;
    bool selecting_ = false;
    bool ownChange_ = false;
};

} // namespace ui
