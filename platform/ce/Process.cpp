/*
 * Keeps two lists behind one mutex: a log of starts and the programs that count as running.
 * StartProcess adds to both under a shared id, while CloseSimulatedProgram takes entries off the
 * running list alone. Readers get copies, so a returned list does not follow later changes.
 */
#include "platform/ce/Process.h"

#include "platform/ce/Clock.h"
#include "platform/ce/Text.h"

#include <mutex>

namespace ce {

namespace {

struct ProcessTable {
    std::mutex mu;
    // ClearProcessLog leaves this counter alone, so ids go on rising after a clear.
    uint32_t nextId = 0x100;
    std::vector<ProcessStart> started;
    std::vector<ProcessEntry> running;
};

ProcessTable& Table() {
    // Never deleted, so the table can still be used while static objects are being destroyed.
    static ProcessTable* table = new ProcessTable();
    return *table;
}

std::string FileNameOf(std::string_view path) {
    // "\Userflash\APP\amcap.exe" gives "amcap.exe"; a path without a separator is returned whole.
    size_t cut = path.find_last_of("\\/");
    return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

} // namespace

bool StartProcess(std::string_view path, std::string_view arguments, uint32_t* processId) {
    if (path.empty()) {
        return false;
    }
    uint64_t now = Clock::NowUs();
    ProcessTable& table = Table();
    std::lock_guard<std::mutex> guard(table.mu);
    uint32_t id = table.nextId++;
    table.started.push_back({id, std::string(path), std::string(arguments), now});
    table.running.push_back({id, FileNameOf(path)});
    if (processId != nullptr) {
        *processId = id;
    }
    return true;
}

std::vector<ProcessStart> StartedProcesses() {
    ProcessTable& table = Table();
    std::lock_guard<std::mutex> guard(table.mu);
    return table.started;
}

std::vector<ProcessEntry> ProcessSnapshot() {
    ProcessTable& table = Table();
    std::lock_guard<std::mutex> guard(table.mu);
    return table.running;
}

int CloseSimulatedProgram(std::string_view exeName) {
    ProcessTable& table = Table();
    std::lock_guard<std::mutex> guard(table.mu);
    size_t closed = std::erase_if(table.running, [&](const ProcessEntry& entry) {
        return EqualsNoCase(entry.exeName, exeName);
    });
    return static_cast<int>(closed);
}

void ClearProcessLog() {
    ProcessTable& table = Table();
    std::lock_guard<std::mutex> guard(table.mu);
    table.started.clear();
    table.running.clear();
}

} // namespace ce
