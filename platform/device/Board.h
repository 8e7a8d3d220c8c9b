#pragma once

#include "platform/device/BoardLog.h"
#include "platform/device/BoardOptions.h"
#include "platform/device/Fibre.h"
#include "platform/device/NoiseSource.h"
#include "platform/device/PowerMeterPort.h"
#include "platform/device/WaveformCache.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

namespace dev {

// Registers the board interprets (byte addresses of 16-bit registers).
inline constexpr uint32_t kRegStart = 0xA80;
inline constexpr uint32_t kRegRangeCode = 0xA88;
inline constexpr uint32_t kRegPhaseDelay = 0xA8C;
inline constexpr uint32_t kRegLaser = 0xA90;
inline constexpr uint32_t kRegReceiver = 0xA94;
inline constexpr uint32_t kRegOffsetDac = 0xA98;
inline constexpr uint32_t kRegBiasDac = 0xA9C;
inline constexpr uint32_t kRegBank = 0xAA0;
inline constexpr uint32_t kRegOpmGain = 0xABC;
inline constexpr uint32_t kRegOpmWord = 0xACC;
inline constexpr uint32_t kSampleMemoryBase = 0xD0000; // word k at base + 4 k

inline constexpr uint8_t kGpioResetButton = 0;  // input, high = released
inline constexpr uint8_t kGpioCharger = 2;      // input
inline constexpr uint8_t kGpioFaultLocator = 4; // output, 1 = laser on
inline constexpr uint8_t kGpioPowerOff = 5;     // output 1 = power off; input reads it back
inline constexpr int kGpioLines = 8;

inline constexpr double kDefaultNoiseRmsCounts = 8.0;
inline constexpr uint32_t kDefaultSeed = 1;
// Dark level of the ADC per step of the offset DAC: code 80 gives 1000 counts.
inline constexpr double kDarkCountsPerOffsetCode = 12.5;

// The simulated acquisition board: registers, two banks of sample memory filled at each start
// from the fibre's response, the power-meter port, GPIO, ADC, backlight and watchdog. Every call
// of the device library lands here; every write is logged with the clock's time. Thread-safe.
class Board {
public:
    explicit Board(FibreLink link = DefaultFibreLink(), BoardOptions options = {});
    ~Board();
    Board(const Board&) = delete;
    Board& operator=(const Board&) = delete;

    // The device library's operations.
    int Open();
    void Close();
    void Write(uint32_t address, uint16_t value);
    uint16_t Read(uint32_t address);
    uint16_t ReadAdc(uint8_t channel);
    uint8_t ReadGpio(uint8_t line);
    void WriteGpio(uint8_t line, uint8_t level);
    void SetBacklight(uint8_t level);
    void SetWatchdogTimeout(uint8_t code);
    void EnableWatchdog();

    // The simulator's side: scenario, inputs, and what the program did.
    BoardLog& Log() { return log_; }
    void SetFibre(const FibreLink& link);
    FibreLink Fibre() const;
    void SetFaults(const BoardFaults& faults);
    BoardFaults Faults() const;
    void SetLiveLight(bool on);
    void SetNothingConnected(bool on);
    void SetTestPattern(TestPattern pattern);
    void SetLaserWavelengths(const std::array<int, 4>& nmBySelector);
    void SetOpmPort(const OpmPortOptions& opm);
    OpmPortOptions OpmPort() const;
    void SetBatteryMillivolts(uint16_t mv);
    void SetGpioInput(uint8_t line, uint8_t level);
    // Called (outside the board's lock) when the power-off line is driven high / when the
    // watchdog expires. Without a handler the request is only recorded.
    void SetPowerOffHandler(std::function<void()> handler);
    void SetRestartHandler(std::function<void()> handler);

    bool IsOpen() const;
    bool PowerOffRequested() const;
    bool RestartRequested() const;
    uint8_t Backlight() const;
    uint8_t GpioOutput(uint8_t line) const;
    uint16_t RegisterValue(uint32_t address) const; // last value written, 0 if never
    uint64_t Acquisitions() const;
    uint32_t DoneLatencyMs() const; // for the range code now programmed, faults aside
    uint16_t SampleWord(int bank, size_t k) const;
    double NoiseRmsCounts() const;

private:
    struct Token; // lets clock callbacks outlive the board safely

    uint16_t Reg(uint32_t address) const;
    void ApplyScenario();
    void StartAcquisition();
    void FillMemory();
    void FillRamp(int phaseDelay);
    void ScheduleDone();
    void RaiseDone(uint64_t acquisition);
    void Expire();
    int LaserNm(uint16_t laser) const;
    std::optional<int> SourceNm() const;

    mutable std::mutex mutex_;
    BoardLog log_;
    FibreLink fibre_;
    BoardOptions options_;
    double liveLightCounts_ = 0;
    WaveformCache cache_;
    NoiseSource noise_;
    PowerMeterPort opm_;
    std::shared_ptr<Token> token_;

    bool open_ = false;
    std::unordered_map<uint32_t, uint16_t> registers_;
    std::array<std::vector<uint16_t>, 2> memory_;
    size_t bank_ = 0; // selected for reads
    uint64_t acquisitions_ = 0;
    uint64_t pendingDone_ = 0;
    std::array<uint8_t, kGpioLines> gpioIn_{};
    std::array<uint8_t, kGpioLines> gpioOut_{};
    uint8_t backlight_ = 0;
    uint8_t watchdogCode_ = 1;
    bool watchdogRunning_ = false;
    bool powerOff_ = false;
    bool restart_ = false;
    std::function<void()> powerOffHandler_;
    std::function<void()> restartHandler_;
};

} // namespace dev
