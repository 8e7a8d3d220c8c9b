#pragma once

#include "platform/ce/Clock.h"
#include "platform/ce/Event.h"
#include "platform/device/Board.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

// A board on the virtual clock with "USER0_EVENT", and a plain reference read-out of its sample
// memory (phases, strides, banks) written from the board's register contract.
namespace harness {

inline constexpr uint16_t kReceiverAtt0 = 0x80 | 0x04 | 0x02; // OTDR front end on, step 0
inline constexpr uint16_t kReceiverDark = 0x60 | 0x04;        // step 4, path bit 0
inline constexpr uint16_t kLaser1550 = 0x80 | 0x00;           // fire, selector 1
inline constexpr uint16_t kLaser1310 = 0x80 | 0x10;           // fire, selector 0
inline constexpr uint16_t kOffsetCode = 80;                   // 1000 counts of dark
inline constexpr double kDark = 1000.0;

inline uint16_t ReceiverWithStep(int step) {
    static constexpr uint16_t kBits[] = {0x80, 0x00, 0xC0, 0xE0, 0x60};
    return static_cast<uint16_t>(kBits[step] | 0x04 | 0x02);
}

// Sampling of a range index: phases per cycle, phase-delay step, words per phase.
struct RangeSampling {
    int rangeCode;
    int phases;
    int delayStep;
    int words;
    int stride; // memory stride (2 on range 9)
};
inline RangeSampling SamplingOf(int range) {
    static const RangeSampling kTable[] = {
        {1, 32, 1, 512, 1},  {1, 32, 1, 512, 1}, {1, 32, 1, 512, 1}, {1, 32, 1, 512, 1},
        {2, 16, 2, 1024, 1}, {3, 8, 4, 2048, 1}, {3, 4, 8, 4096, 1}, {4, 2, 16, 8192, 1},
        {5, 1, 0, 16384, 1}, {6, 1, 0, 16384, 2}};
    return kTable[range];
}

class BoardHarness {
public:
    explicit BoardHarness(dev::FibreLink link = dev::DefaultFibreLink(),
                          dev::BoardOptions options = {}) {
        ce::Clock::UseVirtualTime(true);
        done_ = ce::Event::Create("USER0_EVENT", false, false);
        done_->Reset();
        board = std::make_unique<dev::Board>(std::move(link), std::move(options));
        board->Open();
    }
    ~BoardHarness() {
        board.reset();
        ce::Event::RemoveName("USER0_EVENT");
        ce::Clock::UseVirtualTime(false);
    }

    void Program(int rangeCode, uint16_t laser, uint16_t receiver, uint16_t offset = kOffsetCode) {
        board->Write(dev::kRegRangeCode, static_cast<uint16_t>(rangeCode));
        board->Write(dev::kRegLaser, laser);
        board->Write(dev::kRegReceiver, receiver);
        board->Write(dev::kRegOffsetDac, offset);
    }

    // Starts one acquisition at phase register d and waits (on the clock) for its end.
    bool Shot(int phaseDelay = 120, uint32_t timeoutMs = 1000) {
        board->Write(dev::kRegPhaseDelay, static_cast<uint16_t>(phaseDelay));
        board->Write(dev::kRegStart, 0);
        return done_->Wait(timeoutMs) == ce::WaitResult::Signalled;
    }

    uint16_t Word(int bank, size_t k) {
        board->Write(dev::kRegBank, static_cast<uint16_t>(bank));
        return board->Read(dev::kSampleMemoryBase + 4 * static_cast<uint32_t>(k));
    }

    std::vector<double> Bank(int bank, size_t from, size_t count) {
        board->Write(dev::kRegBank, static_cast<uint16_t>(bank));
        std::vector<double> out(count);
        for (size_t i = 0; i < count; ++i) {
            out[i] = board->Read(dev::kSampleMemoryBase + 4 * static_cast<uint32_t>(from + i));
        }
        return out;
    }

    // One full cycle of a range, interleaved into points: point P i + ph of phase ph, starting
    // at memory word `start`; range 9 reads every second word of both banks.
    std::vector<double> Cycle(int range, size_t start, int cycles = 1) {
        const RangeSampling s = SamplingOf(range);
        std::vector<double> sums(static_cast<size_t>(s.words) * static_cast<size_t>(s.phases), 0);
        for (int c = 0; c < cycles; ++c) {
            for (int ph = 0; ph < s.phases; ++ph) {
                if (!Shot(120 - ph * s.delayStep)) {
                    return {};
                }
                std::vector<double> raw;
                if (s.stride == 2) {
                    for (int bank = 0; bank < 2; ++bank) {
                        board->Write(dev::kRegBank, static_cast<uint16_t>(bank));
                        for (int i = 0; i < s.words / 2; ++i) {
                            raw.push_back(board->Read(dev::kSampleMemoryBase +
                                                      4 * static_cast<uint32_t>(start + 2 * i)));
                        }
                    }
                } else {
                    raw = Bank(0, start, static_cast<size_t>(s.words));
                }
                for (size_t i = 0; i < raw.size(); ++i) {
                    sums[static_cast<size_t>(s.phases) * i + static_cast<size_t>(ph)] += raw[i];
                }
            }
        }
        for (double& v : sums) {
            v /= cycles;
        }
        return sums;
    }

    std::unique_ptr<dev::Board> board;

private:
    std::shared_ptr<ce::Event> done_;
};

// Levels of averaged words above the dark level, as the acquisition converts them.
inline std::vector<double> Levels(const std::vector<double>& words, double dark = kDark) {
    std::vector<double> out;
    for (double w : words) {
        out.push_back(w - dark > 1 ? 5000.0 * std::log10(w - dark) : 0.0);
    }
    return out;
}

} // namespace harness
