// FactoryPatterns: what the 512 patterns hold when the sequencer is created.
// Bank 0 (patterns 0..127) holds arpeggios over the held keys (each row a key
// order, each column a rhythm), bank 1 basslines on C1 built from the major
// seventh chord, bank 2 melodic figures on C2 over chords from the chord table
// (some drawn from the sequencer's generator), bank 3 drum-style gates on C2
// with accents and rests.
#pragma once

#include <array>

#include "engine/dsp/random_generator.h"
#include "performance/sequencer_pattern.h"

namespace orlo {

class FactoryPatterns {
  public:
    static constexpr int kPatterns = 512;

    static void fill(std::array<SequencerPattern, kPatterns>& patterns, RandomGenerator& random);
};

}  // namespace orlo
