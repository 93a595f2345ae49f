#include "engine/modulation/envelope.h"

namespace orlo {

void EnvelopeState::runStart(const EnvelopeSettings& settings, const EnvelopeTables& tables) {
    if (stage == EnvelopeStage::Delay) {
        if (delayCount > 0) {
            --delayCount;
            return;
        }
        beginAttack(settings, tables);
    }
    runAttack(settings);  // the attack starts in the sub-block the delay ends
}

// The times are fixed for the rest of the envelope's run when its delay ends.
void EnvelopeState::beginAttack(const EnvelopeSettings& settings, const EnvelopeTables& tables) {
    attackCoefficient = tables.timeCoefficient(settings.attack);
    decayCoefficient = tables.timeCoefficient(settings.decay);
    releaseCoefficient = tables.timeCoefficient(settings.release);
    stage = EnvelopeStage::Attack;
}

void EnvelopeState::runAttack(const EnvelopeSettings& settings) {
    level += (target - level) * attackCoefficient;
    if (level < 1.0f) return;
    level = 1.0f;
    target = sustain;
    stage = settings.afterAttack;
}

}  // namespace orlo
