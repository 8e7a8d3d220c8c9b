/*
 * Checks printf-style formatting: zero padding, rounding, an empty result and a 5001-character
 * text that is not cut.
 */
#include "platform/ce/Format.h"

#include <gtest/gtest.h>

TEST(Format, BuildsTexts) {
    EXPECT_EQ(ce::Format("%02d%02d%02d", 26, 1, 9), "260109");
    EXPECT_EQ(ce::Format("%.3f dB", 0.4567), "0.457 dB");
    EXPECT_EQ(ce::Format("%s", ""), "");
    std::string longText(5000, 'x');
    EXPECT_EQ(ce::Format("%s!", longText.c_str()).size(), 5001u);
}
