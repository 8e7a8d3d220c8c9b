#pragma once

#include "platform/device/Board.h"
#include "platform/device/BoardOptions.h"

#include <cstdint>
#include <memory>
#include <string>

// The instrument's device library, by its own names, over the simulated board. Register and
// sample-memory access needs a successful API_SRAM_Open; before it (or after a failed one)
// writes are only logged and reads give 0. ADC, GPIO, backlight and watchdog work regardless.
int API_SRAM_Open(); // nonzero on success
void API_SRAM_Close();
void API_SRAM_Write(uint32_t address, uint16_t value);
void API_SRAM_Read(uint32_t address, uint16_t* value);
void API_ADC_Read(uint8_t channel, uint16_t* value);
void API_GPIO_Input(uint8_t line, uint8_t* value);
void API_GPIO_Output(uint8_t line, uint8_t value);
void API_BL_SetLevel(uint8_t level, uint8_t reserved);
void API_WDT_SetTimeOut(uint8_t code);
void API_WDT_Enable();

namespace dev {

// The process-wide board behind the calls above; a default board (built-in fibre, default
// options) until one is installed.
Board& CurrentBoard();

// Replaces the process-wide board. Only while no thread is calling the device library.
void InstallBoard(std::unique_ptr<Board> board);

// Builds the board main() runs with: the fibre file (the built-in link when `fibreFile` is
// empty) and the options, then installs it. A fibre file with an error is refused with its
// line and reason in `error`, and nothing is installed.
bool SetUpBoard(const BoardOptions& options, const std::string& fibreFile, std::string& error);

} // namespace dev
