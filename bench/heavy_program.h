// The heaviest program the benchmarks play: every voice module in one chain
// (oscillators and noise into the mixer, then wave delay, shaper, both
// filters, formant filter, overdrive) and the three part effects, as stored
// values of the program record.
#pragma once

#include <cstdint>
#include <utility>

#include "params/param_id.h"

namespace orlo::bench {

inline constexpr std::pair<ParamId, std::uint8_t> kEverythingOn[] = {
    {ParamId::MixerSource1, 1},  {ParamId::MixerSource2, 2},    {ParamId::MixerSource3, 3},
    {ParamId::MixerSource4, 11}, {ParamId::MixerSource5, 16},   {ParamId::RingInputA, 4},
    {ParamId::ShaperInput, 7},   {ParamId::WaveDelayInput1, 8}, {ParamId::Filter1Input, 10},
    {ParamId::Filter2Input, 9},  {ParamId::FormantInput, 13},   {ParamId::AmpInputA, 12},
    {ParamId::AmpInputB, 6},     {ParamId::Overdrive, 40},      {ParamId::Volume, 45},
    {ParamId::DistortionOn, 1},  {ParamId::DelayOn, 1},         {ParamId::ChorusOn, 1},
};

}  // namespace orlo::bench
