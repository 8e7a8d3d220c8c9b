/*
 * Simulates the instrument's acquisition board at the level of registers, GPIO lines, ADC,
 * watchdog and sample memory. Writing the start register fills both memory banks at once from the
 * fibre's waveform, the receiver gain, the offset and noise, then schedules the done event on
 * ce::Clock; Read serves words from the selected bank. Scenario setters change the options, and
 * ApplyScenario carries fibre, light and noise changes over to the waveform cache and noise
 * source. mutex_ guards the board's state, and a token shared with the scheduled callbacks tells
 * them whether the Board still exists.
 */
#include "platform/device/Board.h"

#include "platform/ce/Clock.h"
#include "platform/ce/Event.h"
#include "platform/device/Waveform.h"

#include <algorithm>
#include <cmath>

namespace dev {

namespace {

constexpr uint16_t kLaserFire = 0x80;
constexpr uint16_t kLaserCw = 0x40;
constexpr uint16_t kPulseIndexMask = 0x0F;
constexpr uint16_t kReceiverOtdrOn = 0x04;
constexpr uint16_t kReceiverOpmOn = 0x08;
constexpr uint16_t kDacMask = 0x0FFF;
constexpr uint16_t kAllOnes = 0xFFFF;
constexpr uint8_t kBatteryChannel = 0;

// Laser selector by bits 4-5 of the laser register (0x10 is selector 0, 0x00 selector 1).
constexpr int kSelectorByBits[4] = {1, 0, 2, 3};
// Attenuation step by bits 5-7 of the receiver register: 0x80 -> 0, 0x00 -> 1, 0xC0 -> 2,
// 0xE0 -> 3, 0x60 -> 4. Patterns the program never writes act like the 0x00 step.
constexpr int kAttenuationByBits[8] = {1, 1, 1, 4, 0, 1, 2, 3};

struct RangeLatency {
    uint16_t code;
    uint32_t ms;
};
// The board finishes just inside the wait the acquisition start allows for the range.
constexpr RangeLatency kDoneLatency[] = {{1, 11}, {2, 24}, {3, 24}, {4, 59}, {5, 99}, {6, 199}};
constexpr uint32_t kOtherRangeLatencyMs = 99;

constexpr uint32_t kMsToUs = 1000;
constexpr uint32_t kWatchdogMsPerCode = 1000;

// Far enough that no fibre end or reflection appears anywhere in the sample memory.
constexpr double kBeyondRangeM = 450000;

// Replaces the end of the link with more fibre of the same kind as its last section, up to 450 km
// in all: 20 km of fibre gets another 430 km. A link with nothing connected is returned unchanged.
FibreLink ExtendedBeyondRange(FibreLink link) {
    if (link.nothingConnected) {
        return link;
    }
    auto end = std::find_if(link.elements.begin(), link.elements.end(),
                            [](const FibreElement& e) { return e.kind == ElementKind::End; });
    // Drops the End element and whatever follows it; without an End nothing is erased.
    link.elements.erase(end, link.elements.end());
    // Keeps its default values when the link has no section to copy from.
    FibreSection last;
    for (const FibreElement& e : link.elements) {
        if (e.kind == ElementKind::Section) {
            last = e.section;
        }
    }
    const double missing = kBeyondRangeM - link.LengthM();
    if (missing > 0) {
        link.Fibre(missing, last.attenuationDbPerKm, last.groupIndex, last.backscatterDb);
    }
    return link;
}

} // namespace

// Callbacks hold a share of this instead of a bare Board pointer. They keep its mutex locked while
// they use the board, so the destructor waits for one that is under way.
struct Board::Token {
    std::mutex mutex;
    Board* board = nullptr;
};

Board::Board(FibreLink link, BoardOptions options)
    : fibre_(std::move(link)), options_(std::move(options)), cache_(options_.launchDelayNs),
      token_(std::make_shared<Token>()) {
    token_->board = this;
    memory_[0].assign(kWordsPerBank, 0);
    memory_[1].assign(kWordsPerBank, 0);
    gpioIn_[kGpioResetButton] = 1;
    gpioIn_[kGpioCharger] = options_.chargerLine;
    opm_.SetOptions(options_.opm);
    // A seed in the options outranks the link's own, and the default serves when neither is given.
    noise_.Reseed(options_.seed.value_or(fibre_.seed.value_or(kDefaultSeed)));
    ApplyScenario();
}

Board::~Board() {
    {
        // Clearing the pointer comes first, so a callback that can no longer be cancelled finds
        // null and does nothing. The watchdog relies on this, as its timer id is not kept.
        std::lock_guard lock(token_->mutex);
        token_->board = nullptr;
    }
    ce::Clock::Cancel(pendingDone_);
}

// --- the device library ---

int Board::Open() {
    std::lock_guard lock(mutex_);
    open_ = !options_.faults.openFails;
    log_.Add(BoardLogKind::Open, 0, open_ ? 1 : 0);
    return open_ ? 1 : 0;
}

void Board::Close() {
    std::lock_guard lock(mutex_);
    open_ = false;
    log_.Add(BoardLogKind::Close);
}

void Board::Write(uint32_t address, uint16_t value) {
    std::lock_guard lock(mutex_);
    // Writes are logged even while the board is closed, though they then change nothing.
    log_.Add(BoardLogKind::Write, address, value);
    if (!open_) {
        return;
    }
    // Values are kept for later, since an acquisition takes its settings from here when it starts.
    // Only the three registers below act at once.
    registers_[address] = value;
    switch (address) {
    case kRegStart:
        StartAcquisition();
        break;
    case kRegOpmGain:
        opm_.WriteGain(value);
        break;
    case kRegBank:
        bank_ = value & 1;
        break;
    default:
        break;
    }
}

uint16_t Board::Read(uint32_t address) {
    std::lock_guard lock(mutex_);
    if (!open_) {
        return 0;
    }
    if (address >= kSampleMemoryBase) {
        // Sample words lie 4 address units apart, so base + 8 is word 2. Addresses past the end of
        // the bank read as 0.
        const size_t k = (address - kSampleMemoryBase) / 4;
        return k < kWordsPerBank ? memory_[bank_][k] : 0;
    }
    // The power meter word is worked out on each read from the receiver and laser settings, not
    // taken from the stored registers.
    if (address == kRegOpmWord) {
        return opm_.Read((Reg(kRegReceiver) & kReceiverOpmOn) != 0, SourceNm());
    }
    return Reg(address);
}

uint16_t Board::ReadAdc(uint8_t channel) {
    std::lock_guard lock(mutex_);
    return channel == kBatteryChannel ? options_.batteryMillivolts : 0;
}

uint8_t Board::ReadGpio(uint8_t line) {
    std::lock_guard lock(mutex_);
    if (line >= kGpioLines) {
        return 0;
    }
    // The power-off line reads back the level last written; the others give their input level.
    return line == kGpioPowerOff ? gpioOut_[line] : gpioIn_[line];
}

void Board::WriteGpio(uint8_t line, uint8_t level) {
    std::function<void()> handler;
    {
        std::lock_guard lock(mutex_);
        log_.Add(BoardLogKind::GpioOutput, line, level);
        if (line >= kGpioLines) {
            return;
        }
        gpioOut_[line] = level;
        // Only the first non-zero level on the power-off line requests power-off; later ones are
        // just logged and stored.
        if (line != kGpioPowerOff || level == 0 || powerOff_) {
            return;
        }
        powerOff_ = true;
        log_.Add(BoardLogKind::PowerOff);
        handler = powerOffHandler_;
    }
    // Called after mutex_ is released, so the handler may use the Board without locking itself
    // out.
    if (handler) {
        handler();
    }
}

void Board::SetBacklight(uint8_t level) {
    std::lock_guard lock(mutex_);
    backlight_ = level;
    log_.Add(BoardLogKind::Backlight, 0, level);
}

void Board::SetWatchdogTimeout(uint8_t code) {
    std::lock_guard lock(mutex_);
    watchdogCode_ = code;
    log_.Add(BoardLogKind::WatchdogTimeout, 0, code);
}

void Board::EnableWatchdog() {
    std::lock_guard lock(mutex_);
    log_.Add(BoardLogKind::WatchdogEnable);
    // Enabling a running watchdog does not put off its expiry.
    if (watchdogRunning_) {
        return;
    }
    // The time-out is one second per code, with 0 treated as 1: code 0 expires after 1 s and code
    // 30 after 30 s. A code set later does not move a due time already scheduled.
    watchdogRunning_ = true;
    // Nobody serves the watchdog, so it expires after its time-out and restarts the instrument.
    const uint64_t due = ce::Clock::NowUs() + uint64_t{std::max<uint8_t>(watchdogCode_, 1)} *
                                                  kWatchdogMsPerCode * kMsToUs;
    ce::Clock::ScheduleAt(due, [token = token_] {
        std::lock_guard lock(token->mutex);
        if (token->board != nullptr) {
            token->board->Expire();
        }
    });
}

// Runs from the watchdog callback with the token's mutex held but mutex_ released before the
// handler, so the handler may call the Board but must not destroy it.
void Board::Expire() {
    std::function<void()> handler;
    {
        std::lock_guard lock(mutex_);
        restart_ = true;
        log_.Add(BoardLogKind::Restart);
        handler = restartHandler_;
    }
    if (handler) {
        handler();
    }
}

// --- acquisition ---

uint16_t Board::Reg(uint32_t address) const {
    auto it = registers_.find(address);
    // A register that was never written reads as 0.
    return it == registers_.end() ? 0 : it->second;
}

int Board::LaserNm(uint16_t laser) const {
    return options_.laserNm[static_cast<size_t>(kSelectorByBits[(laser >> 4) & 3])];
}

std::optional<int> Board::SourceNm() const {
    const uint16_t laser = Reg(kRegLaser);
    // The laser is a steady source only with both bits set. 0xD0 has both, and its bits 4-5 give
    // selector 0; 0x90 only fires pulses and yields no wavelength.
    if ((laser & (kLaserFire | kLaserCw)) != (kLaserFire | kLaserCw)) {
        return std::nullopt;
    }
    return LaserNm(laser);
}

void Board::StartAcquisition() {
    // Counted first, because ScheduleDone compares this number with the fault limit and hands it
    // to the callback.
    ++acquisitions_;
    FillMemory();
    ScheduleDone();
}

void Board::FillMemory() {
    // This fault comes before the test pattern and the fibre model, so it overrides both.
    if (options_.faults.allWordsFfff) {
        for (auto& bank : memory_) {
            std::fill(bank.begin(), bank.end(), kAllOnes);
        }
        return;
    }
    const int phaseDelay = Reg(kRegPhaseDelay) & 0xFF;
    if (options_.pattern == TestPattern::Ramp) {
        FillRamp(phaseDelay);
        return;
    }
    const uint16_t laser = Reg(kRegLaser);
    const uint16_t receiver = Reg(kRegReceiver);
    const double gain = AttenuationGain(kAttenuationByBits[(receiver >> 5) & 7]);
    // The dark level follows the 12-bit offset code and bypasses the attenuation; only the live
    // light is scaled by the gain.
    const float base = static_cast<float>(
        kDarkCountsPerOffsetCode * (Reg(kRegOffsetDac) & kDacMask) + liveLightCounts_ * gain);
    // A pulse needs the OTDR receiver on and the laser firing but not in CW mode. Otherwise the
    // wave stays empty and the words hold only base level and noise.
    const bool fires = (receiver & kReceiverOtdrOn) && (laser & kLaserFire) && !(laser & kLaserCw);
    std::span<const float> wave;
    if (fires) {
        wave = cache_.PhaseWave(LaserNm(laser), laser & kPulseIndexMask, phaseDelay);
    }
    // The bias DAC sets the APD gain; the model keeps it at unity.
    const float g = static_cast<float>(gain);
    for (size_t b = 0; b < memory_.size(); ++b) {
        // Clipping comes last, after the noise, so a saturated stretch is exactly flat.
        const size_t first = b * kBankOffsetWords;
        // Each bank starts further into the wave. The comparison keeps the unsigned subtraction
        // from wrapping when the wave ends before this bank begins.
        const size_t shaped = wave.size() > first ? wave.size() - first : 0;
        noise_.MakeWords(base, g, shaped > 0 ? wave.data() + first : nullptr, shaped,
                         memory_[b].data(), kWordsPerBank);
    }
}

// Fills each word with its own position in phase steps, without noise, so a reader can check order
// and phase handling. Negative positions become 0 and large ones wrap at 16 bits: 65537 is stored
// as 1.
void Board::FillRamp(int phaseDelay) {
    for (size_t b = 0; b < memory_.size(); ++b) {
        for (size_t k = 0; k < kWordsPerBank; ++k) {
            const long m = static_cast<long>((b * kBankOffsetWords + k) * kPhaseStepsPerWord) +
                           kPhaseDelayZero - phaseDelay;
            memory_[b][k] = static_cast<uint16_t>(std::max(0L, m) & 0xFFFF);
        }
    }
}

void Board::ScheduleDone() {
    const BoardFaults& f = options_.faults;
    // With FailAfter and a limit of 3, acquisitions 1 to 3 can finish and the fourth schedules no
    // done event.
    if (f.done == DoneFault::Never ||
        (f.done == DoneFault::FailAfter && acquisitions_ > f.failAfter)) {
        return;
    }
    uint32_t ms = 0;
    for (const RangeLatency& r : kDoneLatency) {
        // No table entry is 0 ms, so 0 afterwards means the code was not found: code 4 gives 59
        // ms, code 9 the fallback of 99.
        ms = r.code == Reg(kRegRangeCode) ? r.ms : ms;
    }
    ms = ms == 0 ? kOtherRangeLatencyMs : ms;
    if (f.done == DoneFault::Late) {
        ms += f.lateMs;
    }
    // A new start supersedes the acquisition still under way.
    ce::Clock::Cancel(pendingDone_);
    pendingDone_ = ce::Clock::ScheduleAt(ce::Clock::NowUs() + uint64_t{ms} * kMsToUs,
                                         [token = token_, n = acquisitions_] {
                                             std::lock_guard lock(token->mutex);
                                             if (token->board != nullptr) {
                                                 token->board->RaiseDone(n);
                                             }
                                         });
}

void Board::RaiseDone(uint64_t acquisition) {
    log_.Add(BoardLogKind::AcquisitionDone, 0, static_cast<uint32_t>(acquisition));
    // When there is no event of that name to open, the log entry is the only trace of the finished
    // acquisition.
    if (std::shared_ptr<ce::Event> done = ce::Event::Open(kDriverEventNames[0])) {
        done->Set();
    }
}

// Gives the table value for the current range code, without the extra delay of the Late fault.
uint32_t Board::DoneLatencyMs() const {
    std::lock_guard lock(mutex_);
    for (const RangeLatency& r : kDoneLatency) {
        if (r.code == Reg(kRegRangeCode)) {
            return r.ms;
        }
    }
    return kOtherRangeLatencyMs;
}

// --- scenario ---

void Board::ApplyScenario() {
    // Works on a copy, so fibre_ keeps the link as it was given and a fault or option can be
    // turned off again.
    FibreLink link = fibre_;
    link.nothingConnected = link.nothingConnected || options_.noFibre;
    if (options_.faults.fibreBeyondRange) {
        link = ExtendedBeyondRange(link);
    }
    // The option raises the light to at least the default level but never lowers a link that
    // already carries more.
    liveLightCounts_ = options_.liveLight ? std::max(link.liveLightCounts, kDefaultLiveLightCounts)
                                          : link.liveLightCounts;
    noise_.SetSigma(
        options_.noiseRmsCounts.value_or(fibre_.noiseRmsCounts.value_or(kDefaultNoiseRmsCounts)));
    cache_.SetFibre(link);
}

void Board::SetFibre(const FibreLink& link) {
    std::lock_guard lock(mutex_);
    fibre_ = link;
    // The noise sequence restarts only if the link brings a seed and the options do not fix one;
    // otherwise it runs on.
    if (link.seed && !options_.seed) {
        noise_.Reseed(*link.seed);
    }
    ApplyScenario();
}

FibreLink Board::Fibre() const {
    std::lock_guard lock(mutex_);
    return fibre_;
}

void Board::SetFaults(const BoardFaults& faults) {
    std::lock_guard lock(mutex_);
    // Of the faults, only this one changes the link itself; the others are looked up when they
    // apply, so the waveform need not be set again for them.
    const bool beyond = options_.faults.fibreBeyondRange != faults.fibreBeyondRange;
    options_.faults = faults;
    if (beyond) {
        ApplyScenario();
    }
}

BoardFaults Board::Faults() const {
    std::lock_guard lock(mutex_);
    return options_.faults;
}

void Board::SetLiveLight(bool on) {
    std::lock_guard lock(mutex_);
    options_.liveLight = on;
    ApplyScenario();
}

void Board::SetNothingConnected(bool on) {
    std::lock_guard lock(mutex_);
    // Combined with the link's own flag, so switching this off does not connect a link that is
    // itself marked as unconnected.
    options_.noFibre = on;
    ApplyScenario();
}

void Board::SetTestPattern(TestPattern pattern) {
    std::lock_guard lock(mutex_);
    // Takes effect at the next start; words already in memory stay as they are.
    options_.pattern = pattern;
}

void Board::SetLaserWavelengths(const std::array<int, 4>& nmBySelector) {
    std::lock_guard lock(mutex_);
    options_.laserNm = nmBySelector;
}

void Board::SetOpmPort(const OpmPortOptions& opm) {
    std::lock_guard lock(mutex_);
    // Kept in both places: OpmPort reports this copy, while opm_ uses its own when the power meter
    // is read.
    options_.opm = opm;
    opm_.SetOptions(opm);
}

OpmPortOptions Board::OpmPort() const {
    std::lock_guard lock(mutex_);
    return options_.opm;
}

void Board::SetBatteryMillivolts(uint16_t mv) {
    std::lock_guard lock(mutex_);
    options_.batteryMillivolts = mv;
}

void Board::SetGpioInput(uint8_t line, uint8_t level) {
    std::lock_guard lock(mutex_);
    // The power-off line is an output, so setting it as an input is ignored without a log entry,
    // as is a line out of range.
    if (line < kGpioLines && line != kGpioPowerOff) {
        gpioIn_[line] = level;
        log_.Add(BoardLogKind::GpioInput, line, level);
    }
}

void Board::SetPowerOffHandler(std::function<void()> handler) {
    std::lock_guard lock(mutex_);
    powerOffHandler_ = std::move(handler);
}

void Board::SetRestartHandler(std::function<void()> handler) {
    std::lock_guard lock(mutex_);
    restartHandler_ = std::move(handler);
}

bool Board::IsOpen() const {
    std::lock_guard lock(mutex_);
    return open_;
}

bool Board::PowerOffRequested() const {
    std::lock_guard lock(mutex_);
    return powerOff_;
}

bool Board::RestartRequested() const {
    std::lock_guard lock(mutex_);
    return restart_;
}

uint8_t Board::Backlight() const {
    std::lock_guard lock(mutex_);
    return backlight_;
}

uint8_t Board::GpioOutput(uint8_t line) const {
    std::lock_guard lock(mutex_);
    return line < kGpioLines ? gpioOut_[line] : 0;
}

uint16_t Board::RegisterValue(uint32_t address) const {
    std::lock_guard lock(mutex_);
    return Reg(address);
}

uint64_t Board::Acquisitions() const {
    std::lock_guard lock(mutex_);
    return acquisitions_;
}

uint16_t Board::SampleWord(int bank, size_t k) const {
    std::lock_guard lock(mutex_);
    // Only the lowest bit of the bank number counts, so bank 2 means bank 0. Unlike Read, this
    // ignores the selected bank and works while the board is closed.
    return k < kWordsPerBank ? memory_[static_cast<size_t>(bank) & 1][k] : 0;
}

double Board::NoiseRmsCounts() const {
    std::lock_guard lock(mutex_);
    return noise_.Sigma();
}

} // namespace dev
