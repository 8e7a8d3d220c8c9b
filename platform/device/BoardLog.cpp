#include "platform/device/BoardLog.h"

#include "platform/ce/Clock.h"

namespace dev {

void BoardLog::Add(BoardLogKind kind, uint32_t address, uint32_t value) {
    const BoardLogEntry entry{ce::Clock::NowUs(), kind, address, value};
    std::lock_guard lock(mutex_);
    if (entries_.size() >= kCapacity) {
        entries_.pop_front();
        ++dropped_;
    }
    entries_.push_back(entry);
}

void BoardLog::Clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
    dropped_ = 0;
}

std::vector<BoardLogEntry> BoardLog::Entries() const {
    std::lock_guard lock(mutex_);
    return {entries_.begin(), entries_.end()};
}

std::vector<BoardLogEntry> BoardLog::Of(BoardLogKind kind) const {
    std::lock_guard lock(mutex_);
    std::vector<BoardLogEntry> out;
    for (const BoardLogEntry& e : entries_) {
        if (e.kind == kind) {
            out.push_back(e);
        }
    }
    return out;
}

std::vector<BoardLogEntry> BoardLog::WritesTo(uint32_t address) const {
    std::lock_guard lock(mutex_);
    std::vector<BoardLogEntry> out;
    for (const BoardLogEntry& e : entries_) {
        if (e.kind == BoardLogKind::Write && e.address == address) {
            out.push_back(e);
        }
    }
    return out;
}

size_t BoardLog::Size() const {
    std::lock_guard lock(mutex_);
    return entries_.size();
}

uint64_t BoardLog::Dropped() const {
    std::lock_guard lock(mutex_);
    return dropped_;
}

} // namespace dev
