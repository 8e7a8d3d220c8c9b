#pragma once

// A held left or right key moves the trace cursor faster the longer it is held: the repeat
// count (capped at kMaxCursorRepeats) gives the columns of each step.
inline constexpr int kMaxCursorRepeats = 15;

// 0 for the first two repeats, then 1, 5 and 10 columns.
int CursorStepForRepeat(int repeatCount);
