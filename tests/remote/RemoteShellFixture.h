#pragma once

#include "app/ShellFixture.h"
#include "remote/RemoteState.h"
#include "support/RemoteClient.h"

#include <chrono>
#include <optional>
#include <thread>

// The instrument of the network-controlled variant with its remote port on a free port, run
// in-process on the virtual clock. The client talks real TCP; Pump runs the UI while the
// server's threads carry the bytes.
class RemoteShellFixture : public ShellFixture {
protected:
    void StartNetworkVariant(dev::BoardOptions options = {}) {
        ProductVariant = 1;
        dev::BootDrivers({});
        dev::InstallBoard(std::make_unique<dev::Board>(dev::DefaultFibreLink(), options));
        ui_ = std::make_unique<UiHarness>([this] {
            dialog_ = std::make_unique<MainDialog>();
            dialog_->RemoteSetup.listenPort = 0;
            ui::SetMainWindow(dialog_.get());
            dialog_->DoModal();
            ui::SetMainWindow(nullptr);
        });
        ASSERT_EQ(RemoteServerRunning.load(), 1);
    }

    uint16_t Port() const { return dialog_->Server.BoundPort(); }

    // Runs the UI in steps of `stepMs` clock time until `done` holds or `realMs` of host time
    // have passed.
    template <typename Done>
    bool PumpUntil(Done done, int realMs = 5000, uint32_t stepMs = 40) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(realMs);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            ui_->Wait(stepMs);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // The next frame from the instrument, running the UI meanwhile.
    std::optional<std::vector<uint8_t>> Await(RemoteClient& client, int realMs = 5000) {
        std::optional<std::vector<uint8_t>> frame;
        PumpUntil([&] { return (frame = client.ReceiveFrame(0)).has_value(); }, realMs);
        return frame;
    }
};
