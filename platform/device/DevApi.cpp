#include "platform/device/DevApi.h"

#include "platform/device/FibreFile.h"

#include <atomic>
#include <mutex>

namespace dev {

namespace {

std::mutex g_installMutex;
std::unique_ptr<Board> g_owned;
std::atomic<Board*> g_board{nullptr};

Board& Current() {
    Board* board = g_board.load(std::memory_order_acquire);
    return board != nullptr ? *board : CurrentBoard();
}

} // namespace

Board& CurrentBoard() {
    std::lock_guard lock(g_installMutex);
    if (!g_owned) {
        g_owned = std::make_unique<Board>();
        g_board.store(g_owned.get(), std::memory_order_release);
    }
    return *g_owned;
}

void InstallBoard(std::unique_ptr<Board> board) {
    std::lock_guard lock(g_installMutex);
    g_board.store(board.get(), std::memory_order_release);
    g_owned = std::move(board);
}

bool SetUpBoard(const BoardOptions& options, const std::string& fibreFile, std::string& error) {
    FibreLink link = DefaultFibreLink();
    if (!fibreFile.empty()) {
        FibreFileError fault;
        if (!LoadFibreFile(fibreFile, link, fault)) {
            error = fibreFile + ": " + fault.Message();
            return false;
        }
    }
    InstallBoard(std::make_unique<Board>(std::move(link), options));
    return true;
}

} // namespace dev

int API_SRAM_Open() {
    return dev::Current().Open();
}

void API_SRAM_Close() {
    dev::Current().Close();
}

void API_SRAM_Write(uint32_t address, uint16_t value) {
    dev::Current().Write(address, value);
}

void API_SRAM_Read(uint32_t address, uint16_t* value) {
    const uint16_t word = dev::Current().Read(address);
    if (value != nullptr) {
        *value = word;
    }
}

void API_ADC_Read(uint8_t channel, uint16_t* value) {
    const uint16_t word = dev::Current().ReadAdc(channel);
    if (value != nullptr) {
        *value = word;
    }
}

void API_GPIO_Input(uint8_t line, uint8_t* value) {
    const uint8_t level = dev::Current().ReadGpio(line);
    if (value != nullptr) {
        *value = level;
    }
}

void API_GPIO_Output(uint8_t line, uint8_t value) {
    dev::Current().WriteGpio(line, value);
}

void API_BL_SetLevel(uint8_t level, uint8_t) {
    dev::Current().SetBacklight(level);
}

void API_WDT_SetTimeOut(uint8_t code) {
    dev::Current().SetWatchdogTimeout(code);
}

void API_WDT_Enable() {
    dev::Current().EnableWatchdog();
}
