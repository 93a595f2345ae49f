/*
 * Copies the master section's six chorus values into the part chorus's settings, with the type
 * fixed to Chorus; any other Settings field keeps its default.
 */
#include "engine/effects/master_chorus.h"

namespace orlo {

PartChorus::Settings MasterChorus::settingsOf(const MasterParams& m) {
    PartChorus::Settings s;
    s.type = ChorusType::Chorus;
    s.rate = m.value(MasterSetting::ChorusRate);
    s.spread = m.value(MasterSetting::ChorusSpread);
    s.delay = m.value(MasterSetting::ChorusDelay);
    s.depth = m.value(MasterSetting::ChorusDepth);
    s.feedback = m.value(MasterSetting::ChorusFeedback);
    s.level = m.value(MasterSetting::ChorusReturn);
    return s;
}

}  // namespace orlo
