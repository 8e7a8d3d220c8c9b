#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

namespace dev {

enum class BoardLogKind {
    Open, // value: the result (1 opened, 0 failed)
    Close,
    Write,           // address, value
    GpioOutput,      // address: the line, value: the level
    GpioInput,       // a simulated input line changed (button, charger): line, level
    Backlight,       // value: the level
    WatchdogTimeout, // value: the time-out code
    WatchdogEnable,
    AcquisitionDone, // "USER0_EVENT" raised; value: the acquisition's number
    PowerOff,        // the power-off line was driven: the simulated run ends
    Restart,         // the watchdog expired: a restart is requested
};

struct BoardLogEntry {
    uint64_t timeUs = 0; // on ce::Clock
    BoardLogKind kind = BoardLogKind::Write;
    uint32_t address = 0;
    uint32_t value = 0;

    bool operator==(const BoardLogEntry&) const = default;
};

// What the program did to the board, with the clock's time, so tests can assert sequences.
// Sample-memory and register reads are not logged (an acquisition reads thousands of words).
// Thread-safe. Holds the newest kCapacity entries.
class BoardLog {
public:
    static constexpr size_t kCapacity = 1 << 18;

    void Add(BoardLogKind kind, uint32_t address = 0, uint32_t value = 0);
    void Clear();

    std::vector<BoardLogEntry> Entries() const;
    // Entries of one kind, and the writes to one register.
    std::vector<BoardLogEntry> Of(BoardLogKind kind) const;
    std::vector<BoardLogEntry> WritesTo(uint32_t address) const;
    size_t Size() const;
    uint64_t Dropped() const; // entries pushed out by the capacity since the last Clear

private:
    mutable std::mutex mutex_;
    std::deque<BoardLogEntry> entries_;
    uint64_t dropped_ = 0;
};

} // namespace dev
