#pragma once

#include "KeyFixture.h"
#include "analysis/EventTable.h"
#include "files/TraceSource.h"
#include "files/TraceStorage.h"
#include "platform/ce/Paths.h"
#include "platform/ui/Shell.h"
#include "settings/InstrumentSettings.h"
#include "views/FileNameNumber.h"

#include <string>

// The instrument started for the trace-file commands and pages: the save names and modes at
// their defaults, traces as a finished test leaves them, and everything put back afterwards.
class FileFixture : public KeyFixture {
protected:
    void SetUp() override {
        KeyFixture::SetUp();
        ResetFileState();
    }
    void TearDown() override {
        KeyFixture::TearDown();
        ResetFileState();
        ce::SetVolumePresent(ce::Volume::UsbDisk, false);
        ui::SipShowIM(false);
    }

    static void ResetFileState() {
        FileNameBase = kDefaultFileNameBase;
        SaveStorageChoice = kStorageInternal;
        FileStorageSource = kStorageInternal;
        CurrentFileName.clear();
        FastSaveMode = 0;
        AutoSaveMode = 0;
        DataSource = 0;
        TraceHeaderFields = TraceHeaderFieldSet{};
        for (TraceSlot& slot : TraceSamples) {
            slot.fill(0);
        }
        for (int k = 0; k < kTraceSlots; ++k) {
            ClearEventSlot(k);
        }
    }

    static std::string Root() { return TraceStorageRoot(kStorageInternal); }

    // Traces as a finished test leaves them, on the OTDR screen.
    void StartWithTraces(uint16_t mask = 1, uint16_t count = 1) {
        StartOnOtdr();
        TestParameters.WavelengthMask = mask;
        TestParameters.TraceCount = count;
        for (int k = 0; k < kTraceSlots; ++k) {
            for (int i = 0; i < kTracePoints; ++i) {
                TraceSamples[static_cast<size_t>(k)][static_cast<size_t>(i)] =
                    static_cast<uint16_t>(25000 - i + 500 * k);
            }
        }
    }

    // A page of the file menu by its soft key.
    void OpenFileMenuPage(ui::UINT key, uint32_t code) {
        ui_->Key(ui::kKeySoft4);
        ASSERT_EQ(dialog_->ScreenCode, kScreenFileMenu);
        ui_->Key(key);
        ASSERT_EQ(dialog_->ScreenCode, code);
    }
};
