#include "remote/NetworkSettings.h"

#include <gtest/gtest.h>

TEST(NetworkSettings, IsValidIpv4TakesFourDecimalPartsOnly) {
    for (const char* good : {"0.0.0.0", "127.0.0.1", "255.255.255.255", "192.168.111.249",
                             "255.255.255.000", "010.1.1.1"}) {
        EXPECT_TRUE(IsValidIpv4(good)) << good;
    }
    for (const char* bad :
         {"", "foo", "999.1.1.1", "1.2.3.256", "1.2.3", "1.2.3.4.5", "1..3.4", ".1.2.3", "1.2.3.",
          " 1.2.3.4", "1.2.3.4 ", "1.2.3.4\r\n", "+1.2.3.4", "-1.2.3.4", "1.2.3.0004", "1.2.3.4:80",
          "1,2,3,4", "0x7f.0.0.1", "1.2.3.4/24"}) {
        EXPECT_FALSE(IsValidIpv4(bad)) << '"' << bad << '"';
    }
    EXPECT_FALSE(IsValidIpv4(std::string_view("1.2.3.4\0", 8)));
}
