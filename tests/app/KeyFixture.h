#pragma once

#include "ShellFixture.h"
#include "platform/ui/VirtualKeys.h"
#include "views/TestInfoBar.h"
#include "views/TraceGraphPane.h"

#include <vector>

// The instrument started, with helpers to reach a page by its keys and to read what a key did
// to the board.
class KeyFixture : public ShellFixture {
protected:
    struct BoardWrite {
        dev::BoardLogKind kind;
        uint32_t address;
        uint32_t value;
        bool operator==(const BoardWrite&) const = default;
    };

    void StartOnMenu() {
        Start();
        ASSERT_EQ(dialog_->ScreenCode, kScreenMainMenu);
    }

    void StartOnOtdr() {
        StartOnMenu();
        ui_->Key(ui::kKeySoft1);
        ASSERT_EQ(dialog_->ScreenCode, kScreenOtdr);
    }

    void ClearBoardLog() { dev::CurrentBoard().Log().Clear(); }

    // Register writes and GPIO outputs since the last clear, in order.
    static std::vector<BoardWrite> BoardWrites() {
        std::vector<BoardWrite> writes;
        for (const dev::BoardLogEntry& e : dev::CurrentBoard().Log().Entries()) {
            if (e.kind == dev::BoardLogKind::Write || e.kind == dev::BoardLogKind::GpioOutput) {
                writes.push_back({e.kind, e.address, e.value});
            }
        }
        return writes;
    }

    static BoardWrite Reg(uint32_t address, uint32_t value) {
        return {dev::BoardLogKind::Write, address, value};
    }
    static BoardWrite Gpio(uint32_t line, uint32_t level) {
        return {dev::BoardLogKind::GpioOutput, line, level};
    }

    TraceCursorState& Cursors() { return dialog_->TraceGraph->Model.Cursors; }
    std::string Title() const { return dialog_->StaticControl(kIdPageTitle)->GetWindowText(); }
};
