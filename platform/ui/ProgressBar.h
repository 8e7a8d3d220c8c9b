#pragma once

#include "platform/ui/Window.h"

namespace ui {

// A progress bar: a range, a position and a step; drawn in blocks, or smooth with PBS_SMOOTH.
class ProgressBar : public Window {
public:
    const char* GetClassName() const override { return "ProgressBar"; }

    void SetRange(int lower, int upper);
    void GetRange(int& lower, int& upper) const {
        lower = lower_;
        upper = upper_;
    }
    int SetPos(int pos); // returns the previous position
    int GetPos() const { return pos_; }
    int OffsetPos(int delta) { return SetPos(pos_ + delta); }
    int SetStep(int step);
    int StepIt();
    COLORREF SetBarColor(COLORREF colour);
    COLORREF SetBkColor(COLORREF colour);

protected:
    void OnPaint() override;
    bool OnEraseBkgnd(gfx::DC*) override { return true; }

private:
    // The position kept inside the range, whichever way round its ends are.
    int Clamped(int pos) const;

    int lower_ = 0;
    int upper_ = 100;
    int pos_ = 0;
    int step_ = 10;
    COLORREF bar_ = RGB(0, 0, 128);
    COLORREF bk_ = RGB(192, 192, 192);
};

} // namespace ui
