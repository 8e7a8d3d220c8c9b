/*
 * Checks that booting the drivers creates the named events, and that the power, USB and SD
 * switches set their events and volume flags. Events are looked up by name and volumes are asked
 * for globally, so the tests share state. Each test therefore boots first, and those that leave
 * events out boot in full again at the end.
 */
#include "platform/device/Drivers.h"

#include "platform/ce/Event.h"
#include "platform/ce/Paths.h"
#include "platform/device/BoardOptions.h"

#include <gtest/gtest.h>

namespace {

TEST(Drivers, BootCreatesTheNamedEventsButTheLeftOutOnes) {
    dev::BootDrivers();
    for (const char* name : dev::kDriverEventNames) {
        auto e = ce::Event::Open(name);
        ASSERT_NE(e, nullptr) << name;
        EXPECT_FALSE(e->IsSet()) << name;
    }
    // The argument lists events to leave out. The first boot created these two, so a null here
    // also shows that a new boot drops what the previous one made.
    dev::BootDrivers({"USER0_EVENT", "UDISK_REMOVED"});
    EXPECT_EQ(ce::Event::Open("USER0_EVENT"), nullptr);
    EXPECT_EQ(ce::Event::Open("UDISK_REMOVED"), nullptr);
    EXPECT_NE(ce::Event::Open("UDISK_INSERTED"), nullptr);
    dev::BootDrivers();
}

TEST(Drivers, SwitchesSetTheirEventsAndVolumes) {
    dev::BootDrivers();
    const auto power = ce::Event::Open("POWER_SW_EVENT");
    const auto inserted = ce::Event::Open("UDISK_INSERTED");
    const auto removed = ce::Event::Open("UDISK_REMOVED");
    dev::PressPowerSwitch();
    // A zero timeout polls without blocking. The first wait consumes the signal, so the second has
    // to time out.
    EXPECT_EQ(power->Wait(0), ce::WaitResult::Signalled);
    EXPECT_EQ(power->Wait(0), ce::WaitResult::TimedOut) << "auto-reset";

    dev::SetUsbDiskInserted(true);
    EXPECT_TRUE(ce::IsVolumePresent(ce::Volume::UsbDisk));
    EXPECT_EQ(inserted->Wait(0), ce::WaitResult::Signalled);
    dev::SetUsbDiskInserted(false);
    EXPECT_FALSE(ce::IsVolumePresent(ce::Volume::UsbDisk));
    EXPECT_EQ(removed->Wait(0), ce::WaitResult::Signalled);

    dev::SetSdCardInserted(true);
    EXPECT_TRUE(ce::IsVolumePresent(ce::Volume::StorageCard));
    dev::SetSdCardInserted(false);
    EXPECT_FALSE(ce::IsVolumePresent(ce::Volume::StorageCard));
}

TEST(Drivers, SwitchesWithoutTheirEventsDoNothingHarmful) {
    dev::BootDrivers({"POWER_SW_EVENT", "UDISK_INSERTED"});
    dev::PressPowerSwitch();
    dev::SetUsbDiskInserted(true);
    EXPECT_TRUE(ce::IsVolumePresent(ce::Volume::UsbDisk));
    dev::SetUsbDiskInserted(false);
    dev::BootDrivers();
}

} // namespace
