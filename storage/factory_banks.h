// FactoryBanks: the bank files of the factory sounds, built into the library
// (resources/banks, written by tools/factory/make_factory_banks): bank 1 the
// General MIDI sounds, bank 2 drums, bank 3 showcase sounds. A bank file of
// such a number that is missing from the install folder is written from
// here instead of as a new bank (BankSource); a file that is there, the
// user's, is never replaced.
#pragma once

#include <cstdint>
#include <span>

#include "storage/bank.h"

namespace orlo {

class FactoryBanks {
  public:
    static constexpr int kGeneralMidiBank = 1;
    static constexpr int kDrumBank = 2;
    static constexpr int kShowcaseBank = 3;

    // [any thread] The complete version-5 file of factory bank number, or an
    // empty span when number is not a factory bank (or the build embedded none).
    static std::span<const std::uint8_t> image(int number);

    // [any thread] Fills bank with factory bank number; answers false, leaving
    // bank untouched, when there is no such factory bank.
    static bool fill(int number, Bank& bank);
};

}  // namespace orlo
