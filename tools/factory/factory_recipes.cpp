// The factory banks as recipes. Bank 1 follows the General MIDI program
// order in sixteen families of eight; bank 2 holds drum sounds (built from
// noise, oscillators, pitch envelopes and filters, each tuned to sound right
// on key 60 = C4); bank 3 shows what the engine can do beyond that.
//
// Envelope times are bytes of the envelope time curve: about 1 ms at 0,
// 16 ms at 30, 60 ms at 45, 250 ms at 60, 1 s at 75, 4 s at 90, 10 s at 100.
// Levels are set afterwards from factory_levels.inc (see make_factory_banks).
#include "tools/factory/sound_recipe.h"

namespace orlo::factory {

namespace {

using S = SoundRecipe;
using P = ParamId;

// Mode numbers handed to chorus() as its first argument; every chorus, flanger and phaser in the
// three banks goes through that one call with one of these.
constexpr int kChorus = 2;
constexpr int kFlanger = 1;
constexpr int kPhaser = 0;
// Shape numbers handed to lfo() as its second argument; recipes that pass a bare 2 there use a
// shape that has no name in this list.
constexpr int kLfoSine = 0;
constexpr int kLfoTriangle = 1;
constexpr int kLfoRandom = 6;

// ---- Families ---------------------------------------------------------------------

// Struck strings: a bright attack that darkens while it dies away.
S piano(const char* name, Wave w1, Wave w2, int cutoff, int decay) {
    // The filter envelope's second entry is decay - 8, so it runs a little shorter on the time
    // curve than the amp's second entry. Grand Piano's 88 gives 80, and Bright Piano's 86 gives
    // 78. Callers pass 84 to 88, so both stay between the 1 s and 4 s points. Velocity also drives
    // DstCutoff1 at 84 on top of velocity(14), so how hard a key is struck moves the cutoff as
    // well.
    return S(name)
        .osc(1, w1, 80)
        .osc(2, w2, 50, 12, 3)
        .filter(Lp24Warm, cutoff, 5, 98, 90)
        .filterEnv({0, decay - 8, 20, 55})
        .amp({0, decay, 0, 58})
        .velocity(14)
        .mod(SrcVelocity, DstCutoff1, 84);
}

// Frequency modulation: oscillator 1 modulates a sine.
S fmKeys(const char* name, int ratio, int index, int decay) {
    // Oscillator 1 gets 0 as its third argument and oscillator 2 gets 100. `ratio` goes into
    // oscillator 1's fourth argument, the position other recipes use for offsets such as 12, -12
    // and -24; callers pass 0 (Tine), 12 (FM E-Piano) and 17 (Tubular Bells). SrcEg2 feeds
    // DstOsc2Fm at 100 on top of fm(2, index). The filter envelope's second entry is decay - 10,
    // so Tine's 86 gives 76.
    return S(name)
        .osc(1, Sine, 0, ratio)
        .osc(2, Sine, 100)
        .fm(2, index)
        .mod(SrcEg2, DstOsc2Fm, 100)
        .filterEnv({0, decay - 10, 10, 50})
        .filter(Lp12, 110, 0, 64, 64)
        .amp({0, decay, 0, 55})
        .velocity(16);
}

// Mallets and bells: sines with partials that fade faster than the body.
S mallet(const char* name, Wave w2, int semis, int decay, int cutoff = 110) {
    // Both envelopes hang on one `decay`. The filter envelope takes decay - 15 in its second and
    // fourth entries, and the amp takes decay - 5 in its fourth. Celesta's 76 gives 61 and 61 for
    // the filter and 76 and 71 for the amp. The smallest caller, Claves with 44, still leaves 29
    // and 39.
    return S(name)
        .osc(1, Sine, 90)
        .osc(2, w2, 45, semis)
        .filter(Lp12, cutoff, 0, 90, 90)
        .filterEnv({0, decay - 15, 0, decay - 15})
        .amp({0, decay, 0, decay - 5})
        .velocity(14);
}

// Drawbar-style organs: sustained sines and squares in octave and fifth.
S organ(const char* name, Wave w, int second, int third, int cutoff) {
    // The 12 and 19 in the fourth argument give the octave and the fifth above it named above.
    // `second` and `third` only set how much of each is used, so a 0 (Percussive Organ, Reed
    // Organ) leaves that partial at 0 unless the chain restates the oscillator. The amp's third
    // entry is 127, and no filter envelope is set.
    return S(name)
        .osc(1, w, 80)
        .osc(2, Sine, second, 12)
        .osc(3, Sine, third, 19)
        .filter(Lp12, cutoff, 0, 64, 64)
        .amp({3, 60, 127, 28});
}

// Plucked strings: a filter that closes fast after the pick.
S pluck(const char* name, Wave w1, Wave w2, int cutoff, int decay, int reso = 10) {
    // The filter envelope's second entry is decay - 20, so the pick darkens well before the note
    // fades. Muted Guitar's decay of 50 gives 30, about 16 ms on the curve, against 50 for the
    // amp. Every caller passes at least 50. `reso` defaults to 10; Clavinet and Shamisen raise it
    // to 50, and Sitar raises it to 60.
    return S(name)
        .osc(1, w1, 80)
        .osc(2, w2, 50, 0, 4)
        .filter(Lp24Warm, cutoff, reso, 100, 80)
        .filterEnv({0, decay - 20, 0, 45})
        .amp({0, decay, 0, 50})
        .velocity(14);
}

// The caller sets the filter's fourth argument (`envAmount`), from 80 for Fretless to 110 for
// Resonant Bass, and the amp gets a nonzero third entry of 40. Oscillator 2 takes -12 in its
// fourth argument. The filter envelope's second entry is decay - 10, so Slap Bass's 62 gives 52.
S bass(const char* name, Wave w1, Wave w2, int cutoff, int envAmount, int reso, int decay) {
    return S(name)
        .osc(1, w1, 85)
        .osc(2, w2, 55, -12)
        .filter(Lp24Warm, cutoff, reso, envAmount, 40)
        .filterEnv({0, decay - 10, 20, 40})
        .amp({0, decay, 40, 38})
        .velocity(12);
}

// Bowed strings and ensembles: slow attack, detuned saws, vibrato.
S strings(const char* name, int attack, int cutoff, int detune, int semis = 0) {
    // `attack` is the first entry of both the filter envelope and the amp, so one number slows
    // both alike. `semis` shifts both saws together, while `detune` goes only into the second
    // saw's fifth argument, ranging from 3 (Fiddle) to 18 (Synth Strings 2). The chorus at 90 is
    // part of every strings() sound.
    return S(name)
        .osc(1, Saw, 70, semis)
        .osc(2, Saw, 70, semis, detune)
        .filter(Lp24Warm, cutoff, 5, 70, 70)
        .filterEnv({attack, 80, 100, 70})
        .amp({attack, 90, 120, 68})
        .vibrato(10, 68)
        .chorus(kChorus, 90);
}

// The first entries are fixed at 38 for the filter envelope and 25 for the amp, so in every
// brass() sound the filter starts later than the level. Callers vary only the cutoff, `envAmount`
// and `semis`, and French Horn chains its own amp() with 35 first.
S brass(const char* name, Wave w, int cutoff, int envAmount, int semis = 0) {
    return S(name)
        .osc(1, w, 80, semis)
        .osc(2, Saw, 60, semis, 6)
        .filter(Lp24Warm, cutoff, 8, envAmount, 70)
        .filterEnv({38, 65, 70, 50})
        .amp({25, 80, 110, 45})
        .vibrato(8, 70)
        .velocity(12);
}

// A Band12 filter with the caller's `reso` shapes the tone, and noise(12) is mixed under the
// oscillators. Oscillator 2 follows `semis` with a fixed 3 in its fifth argument.
S reed(const char* name, Wave w, int cutoff, int reso, int semis = 0) {
    return S(name)
        .osc(1, w, 85, semis)
        .osc(2, Saw, 30, semis, 3)
        .noise(12)
        .filter(Band12, cutoff, reso, 80, 90)
        .filterEnv({20, 70, 80, 40})
        .amp({20, 80, 115, 40})
        .vibrato(9, 72);
}

// `breath` sets the noise amount, with the same true flag that noisy() passes as `pink`. It ranges
// from 10 for Clarinet and Whistle to 70 for Blown Bottle.
S pipe(const char* name, Wave w, int breath, int cutoff, int semis = 0) {
    return S(name)
        .osc(1, w, 90, semis)
        .noise(breath, true)
        .filter(Lp12, cutoff, 10, 76, 90)
        .filterEnv({30, 70, 60, 40})
        .amp({35, 80, 115, 45})
        .vibrato(9, 74);
}

// Every lead() sound gets glide(20) and the fixed filter envelope {0, 70, 70, 40}. Callers vary
// only the waveforms, cutoff and resonance, then chain extras such as a third oscillator or a
// second noise amount.
S lead(const char* name, Wave w1, Wave w2, int cutoff, int reso) {
    return S(name)
        .osc(1, w1, 80)
        .osc(2, w2, 65, 0, 8)
        .filter(Lp24Warm, cutoff, reso, 84, 80)
        .filterEnv({0, 70, 70, 40})
        .amp({0, 90, 120, 40})
        .vibrato(7, 72)
        .glide(20);
}

// The filter envelope starts at attack + 10 while the amp starts at attack, so the sweep trails
// the fade-in. For Warm Pad, 60 gives about 250 ms on the curve for the amp and 70 for the filter,
// between 250 ms and 1 s. LFO 1, a triangle, drives DstCutoff1 at 72. Recipes that chain another
// lfo(1, ...) or a SrcLfo1 route therefore work on this same LFO.
S pad(const char* name, Wave w1, Wave w2, int attack, int cutoff) {
    return S(name)
        .osc(1, w1, 70)
        .osc(2, w2, 70, 0, 9)
        .osc(3, w1, 40, 12, -7)
        .filter(Lp24Warm, cutoff, 20, 76, 64)
        .filterEnv({attack + 10, 90, 80, 80})
        .amp({attack, 95, 120, 80})
        .lfo(1, kLfoTriangle, 45)
        .mod(SrcLfo1, DstCutoff1, 72)
        .chorus(kChorus, 100);
}

// The three formant numbers feed only one cutoff: 70 plus their sum divided by 10 in integer
// arithmetic. Choir Aahs gives 49 + 79 + 95 = 223, so 92; Voice Oohs gives 188, so 88; Voice Lead
// gives 265, so 96. The `vowel` wave feeds both oscillators.
S voice(const char* name, Wave vowel, int attack, int f1, int f2, int f3) {
    return S(name)
        .osc(1, vowel, 80)
        .osc(2, vowel, 60, 0, 7)
        .filter(Lp12, 70 + (f1 + f2 + f3) / 10, 10, 64, 64)
        .amp({attack, 90, 120, 70})
        .vibrato(10, 70)
        .chorus(kChorus, 90);
}

// Sound effects and percussion built around noise.
S noisy(const char* name, FilterType type, int cutoff, int reso, Envelope e, bool pink = false) {
    // Noise at 100 is the whole source. The filter gets 64 and 0 in its last two arguments and no
    // filter envelope is set, so callers chain oscillators, LFO routes or a filterEnv (Gunshot)
    // onto it.
    return S(name).noise(100, pink).filter(type, cutoff, reso, 64, 0).amp(e);
}

// ---- Bank 1: General MIDI order ----------------------------------------------------

BankRecipe gmBank() {
    // The fields are number, name and sounds. make_factory_banks uses the number both to name the
    // bank file and to look up levels, and writes the name as the bank header.
    BankRecipe b{1, "ORLO GM Sounds", {}};
    // Push order is program order: make_factory_banks puts sounds[k] in program k and looks up its
    // level by (bank, k). Inserting, removing or moving a line therefore shifts every later sound
    // onto another program and another calibrated level.
    auto& v = b.sounds;
    // Pianos
    v.push_back(piano("Grand Piano", Saw, Square, 78, 88));
    v.push_back(piano("Bright Piano", Saw, Saw, 92, 86));
    v.push_back(piano("Electric Grand", Square, Saw, 86, 84).chorus(kChorus, 70));
    // The oscillator calls chained here come after piano()'s own. Oscillator 2 takes 14 in its
    // fifth argument where piano() put 3, and a third saw takes -12 there.
    v.push_back(
        piano("Honky-Tonk", Saw, Saw, 84, 84).osc(2, Saw, 60, 0, 14).osc(3, Saw, 40, 0, -12));
    v.push_back(fmKeys("Tine E-Piano", 0, 40, 86).chorus(kPhaser, 60));
    v.push_back(fmKeys("FM E-Piano", 12, 55, 82).chorus(kChorus, 80));
    v.push_back(pluck("Harpsichord", Square, Saw, 100, 70, 20).osc(3, Square, 40, 12));
    v.push_back(pluck("Clavinet", Square, Square, 90, 64, 50).filter(Band12, 80, 40, 92, 80));
    // Chromatic percussion
    v.push_back(mallet("Celesta", Triangle, 12, 76));
    // Passes cutoff 120 in place of mallet()'s default 110, as Crystal, Guitar Harmonics and
    // Tinkle Bell do; Marimba passes 90.
    v.push_back(mallet("Glockenspiel", Sine, 31, 78, 120));
    v.push_back(mallet("Music Box", Triangle, 24, 74).delay(40, 60, 40));
    v.push_back(
        mallet("Vibraphone", Sine, 24, 88).lfo(1, kLfoSine, 66).mod(SrcLfo1, DstVolume, 74));
    v.push_back(mallet("Marimba", Sine, 24, 66, 90).pitchEnv(4, 25));
    v.push_back(mallet("Xylophone", Triangle, 31, 60, 118).pitchEnv(3, 20));
    v.push_back(fmKeys("Tubular Bells", 17, 70, 96).delay(30, 70, 40));
    v.push_back(pluck("Dulcimer", Saw, Triangle, 96, 80, 20).osc(2, Saw, 60, 0, 10));
    // Organs
    v.push_back(organ("Drawbar Organ", Sine, 70, 50, 110).chorus(kChorus, 80, 80, 40));
    // organ() leaves oscillator 3 at 0, and the chain sets it again to 70. EG3 has decay 50,
    // between the 60 ms and 250 ms points of the curve, and sustain 0, and it drives DstMix2 at
    // 100. Once EG3 has decayed, that route adds nothing.
    v.push_back(organ("Percussive Organ", Sine, 60, 0, 110)
                    .osc(3, Sine, 70, 19)
                    .mod(SrcEg3, DstMix2, 100)
                    .set(P::Eg3Decay, 50)
                    .set(P::Eg3Sustain, 0));
    v.push_back(
        organ("Rock Organ", Square, 60, 50, 100).distortion(50, 60).chorus(kChorus, 90, 85));
    v.push_back(
        organ("Church Organ", Saw, 80, 70, 90).osc(3, Sine, 60, -12).amp({25, 60, 127, 60}));
    v.push_back(organ("Reed Organ", Square, 40, 0, 80).filter(Band12, 85, 10, 64, 64));
    v.push_back(reed("Accordion", Square, 95, 10).osc(2, Saw, 60, 0, 12).chorus(kChorus, 70));
    v.push_back(reed("Harmonica", Square, 88, 30).vibrato(14, 74));
    v.push_back(reed("Bandoneon", Saw, 85, 10).osc(2, Square, 60, 12, 10));
    // Guitars
    v.push_back(pluck("Nylon Guitar", Triangle, Saw, 82, 80));
    v.push_back(pluck("Steel Guitar", Saw, Saw, 96, 82));
    v.push_back(pluck("Jazz Guitar", Triangle, Square, 72, 80, 0));
    v.push_back(pluck("Clean Guitar", Saw, Square, 90, 84).chorus(kChorus, 90));
    v.push_back(pluck("Muted Guitar", Saw, Square, 80, 50, 20));
    v.push_back(
        pluck("Overdrive Guitar", Saw, Square, 96, 90).amp({0, 90, 90, 40}).distortion(60, 60, 2));
    v.push_back(
        pluck("Distortion Guitar", Saw, Saw, 100, 92).amp({0, 92, 100, 40}).distortion(90, 56, 0));
    v.push_back(mallet("Guitar Harmonics", Sine, 12, 80, 120).osc(1, Sine, 60, 12));
    // Basses
    v.push_back(bass("Acoustic Bass", Triangle, Sine, 70, 84, 0, 70).amp({0, 72, 0, 45}));
    v.push_back(bass("Finger Bass", Saw, Sine, 62, 88, 10, 78));
    v.push_back(bass("Pick Bass", Saw, Square, 74, 96, 15, 76));
    // glide(35) makes this the only bass() sound with glide, and it is the longest glide in the
    // file.
    v.push_back(bass("Fretless Bass", Sine, Saw, 66, 80, 10, 82).glide(35));
    v.push_back(bass("Slap Bass", Square, Saw, 80, 104, 40, 62));
    v.push_back(bass("Pop Bass", Saw, Square, 76, 106, 55, 60));
    v.push_back(bass("Synth Bass", Saw, Saw, 60, 108, 70, 70).osc(2, Saw, 60, 0, 10));
    v.push_back(bass("Resonant Bass", Square, Saw, 50, 110, 90, 66));
    // Strings
    v.push_back(strings("Violin", 40, 96, 4, 0).vibrato(16, 72).set(P::Lfo2Delay, 60));
    v.push_back(strings("Viola", 42, 90, 4, 0).vibrato(14, 70));
    v.push_back(strings("Cello", 44, 84, 4, -12).vibrato(14, 68));
    v.push_back(strings("Contrabass", 44, 76, 4, -12).osc(3, Saw, 50, -24));
    v.push_back(
        strings("Tremolo Strings", 30, 92, 8).lfo(1, kLfoSine, 86).mod(SrcLfo1, DstVolume, 80));
    v.push_back(pluck("Pizzicato", Saw, Triangle, 84, 62, 10).chorus(kChorus, 60));
    v.push_back(pluck("Harp", Triangle, Sine, 92, 86, 0).delay(25, 55, 30));
    // Built directly from S, like the other struck sounds below. The filter envelope and the amp
    // both have a zero third entry, as the struck families do, and pitchEnv(6, 40) is added.
    v.push_back(S("Timpani")
                    .osc(1, Sine, 100, -12)
                    .osc(2, Triangle, 40, -5)
                    .noise(25, true)
                    .filter(Lp24Warm, 70, 10, 90, 60)
                    .filterEnv({0, 50, 0, 50})
                    .amp({0, 82, 0, 80})
                    .pitchEnv(6, 40)
                    .velocity(16));
    // Ensembles
    v.push_back(strings("String Ensemble", 50, 92, 9).osc(3, Saw, 50, 12, -5));
    // Attack 68 lies between the 250 ms and 1 s points of the curve, the slowest of the strings()
    // calls; Violin's 40 lies between 16 ms and 60 ms.
    v.push_back(strings("Slow Strings", 68, 86, 10).osc(3, Saw, 50, -12, 6));
    v.push_back(strings("Synth Strings 1", 45, 98, 14).filter(Lp24Warm, 98, 30, 80, 60));
    v.push_back(strings("Synth Strings 2", 55, 88, 18).chorus(kPhaser, 100));
    v.push_back(voice("Choir Aahs", VocalA, 55, 49, 79, 95));
    v.push_back(voice("Voice Oohs", VocalO, 50, 38, 60, 90));
    v.push_back(voice("Synth Voice", VocalE, 45, 55, 88, 100).osc(2, Saw, 40, 0, 9));
    // pitchEnv gets -3 here, the only negative first argument to pitchEnv in this file.
    v.push_back(S("Orchestra Hit")
                    .osc(1, Saw, 80)
                    .osc(2, Saw, 70, 7, 10)
                    .osc(3, Saw, 60, -12, -8)
                    .noise(40)
                    .filter(Lp24Warm, 100, 10, 96, 60)
                    .filterEnv({0, 55, 0, 55})
                    .amp({0, 64, 0, 62})
                    .pitchEnv(-3, 30));
    // Brass
    v.push_back(brass("Trumpet", Saw, 80, 96));
    v.push_back(brass("Trombone", Saw, 72, 92, -12));
    v.push_back(brass("Tuba", Square, 62, 90, -24));
    v.push_back(brass("Muted Trumpet", Saw, 86, 90).filter(Band12, 90, 60, 86, 80));
    v.push_back(brass("French Horn", Triangle, 66, 86, -12).amp({35, 80, 110, 55}));
    v.push_back(brass("Brass Section", Saw, 78, 100).osc(3, Saw, 50, -12, -6).chorus(kChorus, 70));
    v.push_back(brass("Synth Brass 1", Saw, 70, 108).osc(2, Saw, 70, 0, 14).chorus(kChorus, 80));
    v.push_back(
        brass("Synth Brass 2", Square, 66, 110).osc(2, Saw, 70, 12, 12).chorus(kPhaser, 80));
    // Reeds
    v.push_back(reed("Soprano Sax", Saw, 96, 30, 0));
    v.push_back(reed("Alto Sax", Saw, 90, 30, 0).distortion(20, 60, 3));
    v.push_back(reed("Tenor Sax", Saw, 82, 35, -12).distortion(25, 60, 3));
    v.push_back(reed("Baritone Sax", Saw, 74, 35, -12));
    v.push_back(reed("Oboe", Square, 100, 50));
    v.push_back(reed("English Horn", Square, 90, 45));
    v.push_back(reed("Bassoon", Square, 76, 40, -12));
    v.push_back(pipe("Clarinet", Square, 10, 84).osc(2, Square, 30, 12));
    // Pipes
    v.push_back(pipe("Piccolo", Triangle, 30, 110, 12));
    v.push_back(pipe("Flute", Triangle, 35, 100));
    v.push_back(pipe("Recorder", Sine, 25, 96).osc(2, Triangle, 40, 12));
    v.push_back(pipe("Pan Flute", Sine, 55, 94).delay(30, 60, 40));
    v.push_back(pipe("Blown Bottle", Sine, 70, 80).filter(Band12, 80, 60, 70, 90));
    v.push_back(pipe("Shakuhachi", Triangle, 60, 90).vibrato(16, 66));
    v.push_back(pipe("Whistle", Sine, 10, 110, 12).vibrato(12, 78));
    v.push_back(pipe("Ocarina", Sine, 15, 100).osc(2, Triangle, 30));
    // Synth leads
    v.push_back(lead("Square Lead", Square, Square, 96, 20));
    v.push_back(lead("Saw Lead", Saw, Saw, 98, 25));
    v.push_back(lead("Calliope Lead", Triangle, Sine, 100, 0).noise(30, true).chorus(kChorus, 70));
    v.push_back(lead("Chiff Lead", Square, Triangle, 96, 10).noise(50).mod(SrcEg3, DstVolume, 90));
    v.push_back(lead("Charang Lead", Saw, Square, 94, 30).distortion(80, 56));
    v.push_back(voice("Voice Lead", VocalI, 10, 60, 95, 110).glide(20));
    v.push_back(lead("Fifths Lead", Saw, Saw, 96, 20).osc(2, Saw, 65, 7));
    v.push_back(lead("Bass + Lead", Saw, Square, 90, 30).osc(3, Saw, 60, -12).sub(40));
    // Synth pads
    v.push_back(pad("New Age Pad", Sine, Triangle, 50, 100).delay(40, 70, 60));
    v.push_back(pad("Warm Pad", Saw, Saw, 60, 80));
    v.push_back(pad("Polysynth Pad", Saw, Square, 30, 90).filterEnv({20, 70, 60, 60}));
    v.push_back(voice("Choir Pad", VocalA, 70, 45, 75, 95).osc(3, VocalO, 50, 12));
    v.push_back(pad("Bowed Pad", Saw, Triangle, 70, 84).filter(Band12, 84, 30, 76, 64));
    v.push_back(pad("Metallic Pad", Square, Saw, 55, 94).ringMod(50).chorus(kFlanger, 90));
    v.push_back(pad("Halo Pad", Sine, Saw, 72, 88).osc(3, Sine, 50, 19).delay(50, 80, 70));
    v.push_back(
        pad("Sweep Pad", Saw, Saw, 60, 70).lfo(1, kLfoSine, 30).mod(SrcLfo1, DstCutoff1, 90));
    // Synth effects
    v.push_back(pad("Rain", Sine, Triangle, 10, 110).noise(40, true).delay(60, 70, 80));
    v.push_back(pad("Soundtrack", Saw, Square, 75, 80).delay(50, 90, 70));
    v.push_back(mallet("Crystal", Sine, 31, 90, 120).osc(3, Triangle, 40, 24).delay(60, 64, 70));
    v.push_back(pad("Atmosphere", Triangle, Saw, 45, 92).delay(50, 75, 60));
    v.push_back(pad("Brightness", Saw, Square, 20, 110).osc(3, Saw, 40, 24));
    v.push_back(
        pad("Goblins", Saw, Square, 80, 70).lfo(1, kLfoRandom, 60).mod(SrcLfo1, DstCutoff1, 100));
    v.push_back(pluck("Echo Drops", Triangle, Sine, 100, 80, 20).delay(80, 80, 90));
    // Uses LFO 3, so pad()'s LFO 1 route to DstCutoff1 is left in place, and LFO 3 drives DstPitch
    // at 70.
    v.push_back(pad("Sci-Fi", Square, Saw, 30, 90)
                    .ringMod(60)
                    .lfo(3, kLfoSine, 70)
                    .mod(SrcLfo3, DstPitch, 70));
    // Ethnic
    v.push_back(pluck("Sitar", Saw, Saw, 100, 90, 60).osc(3, Saw, 30, 12, 4).chorus(kFlanger, 60));
    v.push_back(pluck("Banjo", Square, Saw, 104, 68, 30));
    v.push_back(pluck("Shamisen", Saw, Square, 100, 66, 50).filter(Band12, 95, 50, 96, 80));
    v.push_back(pluck("Koto", Triangle, Saw, 96, 78, 30).delay(25, 50, 30));
    v.push_back(mallet("Kalimba", Sine, 24, 66, 100).pitchEnv(2, 15));
    v.push_back(reed("Bagpipe", Saw, 100, 50).osc(3, Saw, 50, -12).vibrato(4, 80));
    v.push_back(strings("Fiddle", 25, 100, 3).vibrato(18, 74));
    v.push_back(reed("Shanai", Square, 104, 60).vibrato(16, 76));
    // Percussive
    v.push_back(mallet("Tinkle Bell", Sine, 40, 70, 120).ringMod(40));
    v.push_back(mallet("Agogo", Square, 19, 58, 100).filter(Band12, 100, 50, 80, 90));
    v.push_back(mallet("Steel Drums", Triangle, 19, 72, 100).pitchEnv(2, 20));
    v.push_back(noisy("Woodblock", Band12, 96, 90, {0, 40, 0, 40}).osc(1, Sine, 60, 12));
    v.push_back(S("Taiko Drum")
                    .osc(1, Sine, 100, -24)
                    .noise(50, true)
                    .filter(Lp24Warm, 60, 0, 100, 40)
                    .filterEnv({0, 45, 0, 45})
                    .amp({0, 66, 0, 66})
                    .pitchEnv(10, 30));
    v.push_back(S("Melodic Tom")
                    .osc(1, Sine, 100, -12)
                    .osc(2, Triangle, 40, -12)
                    .noise(30)
                    .filter(Lp24Warm, 80, 10, 90, 80)
                    .filterEnv({0, 45, 0, 45})
                    .amp({0, 64, 0, 64})
                    .pitchEnv(8, 40));
    v.push_back(S("Synth Drum")
                    .osc(1, Triangle, 100, -12)
                    .noise(30)
                    .filter(Lp24Warm, 90, 30, 90, 80)
                    .filterEnv({0, 40, 0, 40})
                    .amp({0, 60, 0, 60})
                    .pitchEnv(14, 45));
    // The amp's first entry of 88 lies near the 4 s point of the curve and its second is only 40.
    // The level therefore builds slowly and falls fast, unlike the other noisy() sounds, whose
    // first entries are at most 70.
    v.push_back(noisy("Reverse Cymbal", Hp12, 90, 10, {88, 40, 127, 30}));
    // Sound effects
    v.push_back(noisy("Fret Noise", Band12, 90, 70, {0, 40, 0, 40}).osc(1, Saw, 40));
    v.push_back(noisy("Breath Noise", Band12, 88, 40, {45, 60, 100, 50}, true));
    v.push_back(noisy("Seashore", Lp12, 80, 10, {70, 90, 120, 80}, true)
                    .lfo(1, kLfoSine, 35)
                    .mod(SrcLfo1, DstCutoff1, 100)
                    .mod(SrcLfo1, DstVolume, 90));
    // Pitch is moved two ways: by LFO 1 into DstPitch at 90, and by pitchEnv(20, 40). Its 20 is
    // the largest pitchEnv first argument in the file.
    v.push_back(S("Bird Tweet")
                    .osc(1, Sine, 100, 24)
                    .lfo(1, kLfoTriangle, 88)
                    .mod(SrcLfo1, DstPitch, 90)
                    .pitchEnv(20, 40)
                    .filter(Lp12, 120, 0, 64, 64)
                    .amp({10, 60, 60, 40}));
    v.push_back(S("Telephone Ring")
                    .osc(1, Square, 60, 24)
                    .osc(2, Square, 60, 28)
                    .lfo(1, 2, 100)
                    .mod(SrcLfo1, DstVolume, 100)
                    .filter(Band12, 104, 30, 64, 64)
                    .amp({0, 90, 127, 30}));
    v.push_back(noisy("Helicopter", Lp24Warm, 70, 60, {50, 90, 127, 60})
                    .lfo(1, 2, 82)
                    .mod(SrcLfo1, DstVolume, 110));
    v.push_back(noisy("Applause", Band12, 100, 20, {60, 80, 120, 70}, true)
                    .lfo(1, kLfoRandom, 110)
                    .mod(SrcLfo1, DstVolume, 110));
    // noisy() sets no filter envelope, so this chain adds one with 40 in both time entries.
    v.push_back(noisy("Gunshot", Lp24Warm, 100, 10, {0, 56, 0, 56}).filterEnv({0, 40, 0, 40}));
    return b;
}

// ---- Bank 2: drums ------------------------------------------------------------------

S kick(const char* name, int punch, int decay, int click, int tone) {
    // `punch` is pitchEnv's first argument with a fixed 38 second, `click` is the noise amount and
    // `tone` is the cutoff. The amp puts `decay` in both its second and fourth entries, the same
    // pattern snare(), hat(), tom(), cymbal() and clap() use.
    return S(name)
        .osc(1, Sine, 110, -24)
        .noise(click)
        .filter(Lp24Warm, tone, 0, 100, 0)
        .filterEnv({0, 30, 0, 30})
        .amp({0, decay, 0, decay})
        .pitchEnv(punch, 38)
        .velocity(12);
}

S snare(const char* name, int body, int snap, int cutoff, int decay) {
    // Oscillator 2 takes body / 2 in integer division, so Snare Bright's 60 gives 30 and Snare
    // Fat's 90 gives 45. `snap` sets the noise amount and `cutoff` sets the Hp12 filter.
    return S(name)
        .osc(1, Triangle, body, -12)
        .osc(2, Sine, body / 2, -5)
        .noise(snap)
        .filter(Hp12, cutoff, 10, 64, 0)
        .amp({0, decay, 0, decay})
        .pitchEnv(6, 30)
        .velocity(12);
}

S hat(const char* name, int cutoff, int decay) {
    // Noise at 110 plus two squares with 30 and 37 in their fourth argument are ring-modulated at
    // 50 and sent through Hp24. Only the cutoff and decay change per caller: Closed, Pedal and
    // Open use 110, 106 and 104, with decays of 42, 50 and 68. The 42 lies just under the 60 ms
    // point of the curve.
    return S(name)
        .noise(110)
        .osc(1, Square, 40, 30)
        .osc(2, Square, 40, 37)
        .ringMod(50)
        .filter(Hp24, cutoff, 20, 64, 0)
        .amp({0, decay, 0, decay})
        .velocity(14);
}

S tom(const char* name, int semis, int decay) {
    // `semis` moves both oscillators together. Low, Mid and High sit 5 apart at -17, -12 and -7.
    return S(name)
        .osc(1, Sine, 100, semis)
        .osc(2, Triangle, 40, semis)
        .noise(25, true)
        .filter(Lp24Warm, 80, 10, 90, 80)
        .filterEnv({0, 40, 0, 40})
        .amp({0, decay, 0, decay})
        .pitchEnv(9, 42)
        .velocity(12);
}

S cymbal(const char* name, int cutoff, int decay) {
    // The caller's Hp12 cutoff is followed by filter2(Lp12, 120, 0), so every cymbal() sound has
    // both filters. The two squares take 29 and 35, the second with 13 in its fifth argument, and
    // are ring-modulated at 70.
    return S(name)
        .osc(1, Square, 50, 29)
        .osc(2, Square, 50, 35, 13)
        .ringMod(70)
        .noise(90)
        .filter(Hp12, cutoff, 30, 64, 0)
        .filter2(Lp12, 120, 0)
        .amp({0, decay, 0, decay})
        .velocity(12);
}

S clap(const char* name, int cutoff, int decay) {
    // LFO 1 drives DstVolume at 100, with the sync set below. `cutoff` goes to a Band12 filter
    // with resonance 40.
    return S(name)
        .noise(110)
        .filter(Band12, cutoff, 40, 64, 0)
        .lfo(1, 2, 108)
        .mod(SrcLfo1, DstVolume, 100)
        .set(P::Lfo1Sync, 3)  // restarts with every key
        .amp({0, decay, 0, decay})
        .velocity(12);
}

BankRecipe drumBank() {
    // Bank number 2 names the second bank file and keys this bank's levels; as in bank 1, push
    // order is program order.
    BankRecipe b{2, "ORLO Drums", {}};
    auto& v = b.sounds;
    v.push_back(kick("Kick Deep", 12, 66, 20, 60));
    v.push_back(kick("Kick Punch", 16, 58, 40, 80));
    v.push_back(kick("Kick 808", 10, 78, 5, 50));
    v.push_back(kick("Kick Tight", 18, 50, 50, 90));
    v.push_back(snare("Snare Bright", 60, 100, 80, 56));
    v.push_back(snare("Snare Fat", 90, 90, 70, 60));
    v.push_back(snare("Snare Tight", 50, 100, 90, 48));
    v.push_back(snare("Rim Shot", 80, 60, 96, 40).filter(Band12, 100, 60, 64, 0));
    v.push_back(snare("Side Stick", 70, 30, 100, 36).filter(Band12, 104, 70, 64, 0));
    v.push_back(hat("Hi-Hat Closed", 110, 42));
    v.push_back(hat("Hi-Hat Pedal", 106, 50));
    v.push_back(hat("Hi-Hat Open", 104, 68));
    // Closed on C4, pedal on F#4, open on C5: the decay follows the key.
    v.push_back(hat("Hi-Hat Kit", 106, 42).mod(SrcKey, DstEg1Decay, 108));
    v.push_back(tom("Tom Low", -17, 66));
    v.push_back(tom("Tom Mid", -12, 64));
    v.push_back(tom("Tom High", -7, 62));
    // Follows the key over the whole kit, a little brighter on high toms.
    v.push_back(tom("Tom Kit", -12, 62).filter(Lp24Warm, 84, 10, 90, 100));
    v.push_back(clap("Clap", 90, 58));
    v.push_back(clap("Clap Wide", 84, 64).chorus(kChorus, 80));
    v.push_back(cymbal("Crash", 96, 84));
    v.push_back(cymbal("Ride", 104, 80).osc(3, Sine, 40, 36));
    v.push_back(cymbal("China", 92, 78).distortion(40, 56));
    v.push_back(cymbal("Splash", 100, 70));
    v.push_back(hat("Shaker", 112, 46).filter(Hp24, 112, 0, 64, 0).amp({20, 46, 0, 46}));
    v.push_back(
        noisy("Tambourine", Hp12, 108, 30, {0, 58, 0, 58}).ringMod(30).osc(1, Square, 30, 36));
    v.push_back(mallet("Cowbell", Square, 7, 58, 100)
                    .osc(1, Square, 80, 19)
                    .filter(Band12, 100, 40, 64, 0));
    v.push_back(noisy("Wood Block", Band12, 100, 100, {0, 38, 0, 38}).osc(1, Sine, 60, 24));
    v.push_back(mallet("Claves", Sine, 19, 44, 110).osc(1, Sine, 90, 19));
    v.push_back(tom("Conga", -5, 56).filter(Band12, 90, 30, 80, 80));
    v.push_back(tom("Bongo", 2, 50).filter(Band12, 96, 30, 80, 80));
    // One program for every other percussion key: its pitch follows the key.
    v.push_back(tom("Percussion Kit", 0, 54).noise(50).filter(Band12, 96, 40, 80, 100));
    v.push_back(snare("Snare Kit", 70, 100, 80, 56));
    // Uses the same SrcKey to DstEg1Decay route as Hi-Hat Kit, at 90 instead of 108.
    v.push_back(cymbal("Cymbal Kit", 98, 80).mod(SrcKey, DstEg1Decay, 90));
    return b;
}

// ---- Bank 3: showcase ---------------------------------------------------------------

BankRecipe showcaseBank() {
    // Bank number 3, with the same rule that position in `sounds` is the program number.
    BankRecipe b{3, "ORLO Showcase", {}};
    auto& v = b.sounds;
    v.push_back(pad("Glass Cathedral", Sine, Triangle, 70, 96)
                    .osc(3, Sine, 50, 24)
                    .delay(60, 90, 80)
                    .chorus(kChorus, 110));
    v.push_back(pad("Analog Dream", Saw, Saw, 60, 76)
                    .osc(2, Saw, 70, 0, 14)
                    .lfo(1, kLfoTriangle, 38)
                    .mod(SrcLfo1, DstCutoff1, 84)
                    .mod(SrcLfo1, DstPan, 100));
    v.push_back(S("Supersaw Lead")
                    .osc(1, Saw, 80)
                    .osc(2, Saw, 70, 0, 10)
                    .osc(3, Saw, 60, 12, -8)
                    .filter(Lp24Warm, 100, 20, 80, 70)
                    .amp({0, 90, 120, 45})
                    .unison(50)
                    .vibrato(6, 72)
                    .chorus(kChorus, 90)
                    .delay(40, 64, 50));
    // Cutoff 50 is the lowest in this bank, set against resonance 100 and 110 in the filter's
    // fourth argument, with glide(30) between notes.
    v.push_back(S("Acid Sequence")
                    .osc(1, Saw, 90)
                    .filter(Lp24Warm, 50, 100, 110, 60)
                    .filterEnv({0, 52, 0, 45})
                    .amp({0, 70, 60, 30})
                    .glide(30)
                    .distortion(40, 56)
                    .delay(40, 60, 60));
    // The three spectrum() recipes share their first two arguments, 100 and 127, and differ in the
    // last two; only Spectral Morph routes LFO 1 to DstMorph, at 127.
    v.push_back(S("Spectral Organ")
                    .spectrum(100, 127, 0, 0)
                    .filter(Lp12, 110, 0, 64, 64)
                    .amp({10, 60, 127, 40})
                    .chorus(kChorus, 80));
    v.push_back(S("Spectral Morph")
                    .spectrum(100, 127, 0, 3)
                    .lfo(1, kLfoTriangle, 40)
                    .mod(SrcLfo1, DstMorph, 127)
                    .filter(Lp12, 110, 0, 64, 64)
                    .amp({40, 80, 120, 60})
                    .delay(40, 80, 60));
    v.push_back(S("Spectrum Bells")
                    .spectrum(100, 127, 64, 8)
                    .filter(Lp12, 120, 0, 90, 80)
                    .filterEnv({0, 75, 0, 70})
                    .amp({0, 86, 0, 80})
                    .delay(40, 70, 60));
    // eightD() takes an index, a parameter and an amount. Indices 0 to 3 here target cutoff,
    // resonance, oscillator 2 tuning and chorus level, and the last takes -40, the only negative
    // amount in the file. Positions are then set once through the named P::EightDPosition1 and
    // once through eightDPositionId(1).
    v.push_back(pad("8D Morph Pad", Saw, Square, 55, 80)
                    .eightD(0, P::Filter1Cutoff, 50)
                    .eightD(1, P::Filter1Reso, 40)
                    .eightD(2, P::Osc2Tune, 30)
                    .eightD(3, P::ChorusLevel, -40)
                    .set(P::EightDPosition1, 100)
                    .set(eightDPositionId(1), 40));
    // Uses eightD indices 0, 1 and 4, and sets the position for index 4 through
    // eightDPositionId(4) to 100.
    v.push_back(lead("8D Morph Lead", Saw, Square, 90, 40)
                    .eightD(0, P::Filter1Cutoff, 60)
                    .eightD(1, P::Osc2Semitone, 20)
                    .eightD(4, P::DistortionDrive, 50)
                    .set(P::EightDPosition1, 30)
                    .set(eightDPositionId(4), 100));
    // A noise burst excites the wave delay, which rings on as a string.
    v.push_back(S("Karplus String")
                    .noise(0)
                    .mod(SrcEg3, DstMix5, 127)
                    .set(P::Eg3Attack, 0)
                    .set(P::Eg3Decay, 20)
                    .set(P::Eg3Sustain, 0)
                    .set(P::Eg3Release, 20)
                    .waveDelay(100, 120, 0)
                    .filter(Lp12, 110, 0, 64, 64)
                    .amp({0, 84, 0, 70}));
    // formant() gets the same first three numbers as Choir Aahs' voice() call, but here they are
    // not folded into a cutoff. LFO 1 then moves DstFormantDepth at 100.
    v.push_back(S("Formant Talker")
                    .osc(1, Saw, 40)
                    .osc(2, Saw, 30, 0, 8)
                    .filter(Lp12, 110, 0, 64, 64)
                    .formant(49, 79, 95, 40)
                    .lfo(1, kLfoTriangle, 50)
                    .mod(SrcLfo1, DstFormantDepth, 100)
                    .amp({20, 80, 120, 50})
                    .vibrato(8, 72));
    // Oscillator 2 gets 0 in its third argument, and ringMod(100) is the highest ring modulation
    // amount in the file.
    v.push_back(S("Ring Bells")
                    .osc(1, Sine, 40)
                    .osc(2, Sine, 0, 17, 11)
                    .ringMod(100)
                    .filter(Lp12, 120, 0, 64, 64)
                    .amp({0, 86, 0, 82})
                    .delay(50, 70, 60)
                    .chorus(kChorus, 80));
    v.push_back(S("Sync Sweep")
                    .osc(1, Saw, 0)
                    .osc(2, Saw, 90, 12)
                    .sync(2)
                    .lfo(1, kLfoTriangle, 44)
                    .mod(SrcLfo1, DstOsc2Pitch, 110)
                    .filter(Lp24Warm, 100, 20, 70, 64)
                    .amp({0, 90, 120, 40})
                    .chorus(kChorus, 70));
    v.push_back(S("Shaped Bass")
                    .osc(1, Sine, 100, -12)
                    .sub(60)
                    .shaper(3, 90)
                    .filter(Lp24Warm, 70, 30, 100, 40)
                    .filterEnv({0, 55, 20, 40})
                    .amp({0, 70, 80, 35}));
    // Follows fmKeys()'s pattern, with a 0 third argument on oscillator 1 and fm(2, ...). Here the
    // carrier is a saw and both oscillators take -12, and LFO 1, not an envelope, drives DstOsc2Fm
    // at 100.
    v.push_back(S("FM Growl")
                    .osc(1, Sine, 0, -12)
                    .osc(2, Saw, 100, -12)
                    .fm(2, 60)
                    .lfo(1, kLfoSine, 62)
                    .mod(SrcLfo1, DstOsc2Fm, 100)
                    .filter(Lp24Warm, 80, 50, 90, 60)
                    .amp({0, 80, 110, 40})
                    .distortion(50, 56));
    v.push_back(pad("Evolving Texture", Triangle, Saw, 80, 70)
                    .noise(30, true)
                    .lfo(3, kLfoRandom, 50)
                    .mod(SrcLfo3, DstCutoff1, 90)
                    .lfo(4, kLfoSine, 20)
                    .mod(SrcLfo1, DstPan, 110)
                    .delay(60, 100, 80));
    return b;
}

}  // namespace

// Builds all three banks afresh on each call. make_factory_banks calls it once to write and again
// to compare in --check. Each BankRecipe's own number, not its place in this list, decides its
// file and its levels.
std::vector<BankRecipe> factoryBankRecipes() {
    return {gmBank(), drumBank(), showcaseBank()};
}

}  // namespace orlo::factory
