// SoundRecipe: a readable description of one factory program, turned into
// the bytes of a program record. A recipe starts from the new-program record
// and names only what differs: oscillators and their mixer levels, noise and
// sub-oscillator, filters, the two main envelopes, modulation, effects and
// level. Every number is a stored byte as the editor shows it (0..127 unless
// said otherwise), so a recipe reads like the editor's panel.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "params/param_id.h"
#include "storage/program.h"

namespace orlo::factory {

// Waveform numbers of the oscillators' wave menu.
enum Wave : std::uint8_t {
    Saw = 0,
    Parabolic = 1,
    Square = 2,
    Triangle = 3,
    Sine = 4,
    Formant1 = 5,
    VocalSource = 17,
    VocalA = 19,
    VocalE = 20,
    VocalI = 21,
    VocalO = 22,
    VocalU = 23,
    Add3 = 24,
    Add5 = 25,
    Octave = 26,
    Quint = 27,
    Prime1 = 28,
    ResoPulse1 = 31,
    Slope1 = 43,
    NegSlope1 = 55,
};

// Filter types of the filter type menu.
enum FilterType : std::uint8_t {
    Lp24 = 0,
    Hp24 = 1,
    Band12 = 2,
    Notch12 = 3,
    Lp12 = 4,
    Hp12 = 5,
    Lp24Warm = 6,
    Lp18 = 7,
};

// Modulation sources and destinations of the matrix menus.
enum ModSource : std::uint8_t {
    SrcKey = 1,
    SrcVelocity = 3,
    SrcEg1 = 5,
    SrcEg2 = 6,
    SrcEg3 = 7,
    SrcEg4 = 8,
    SrcLfo1 = 9,
    SrcLfo2 = 10,
    SrcLfo3 = 11,
    SrcWheel = 13,
};
enum ModDest : std::uint8_t {
    DstPitch = 0,
    DstOsc2Pitch = 3,
    DstOsc2Fm = 5,
    DstMix2 = 9,
    DstMix5 = 12,
    DstCutoff1 = 13,
    DstVolume = 22,
    DstPan = 23,
    DstFormantDepth = 40,
    DstEg1Decay = 59,
    DstSpectrum = 57,
    DstMorph = 82,
};

// Audio sources of the source menus.
enum Source : std::uint8_t {
    SrcOpen = 0,
    Osc1 = 1,
    Osc2 = 2,
    Osc3 = 3,
    White = 4,
    Pink = 5,
    Ring = 6,
    Mixer = 7,
    Filter1 = 9,
    SubOsc = 11,
    Formant = 12,
    Filter2 = 13,
    Submix13 = 14,
    Spectrum = 16,
};

struct Envelope {
    int attack, decay, sustain, release;
};

class SoundRecipe {
  public:
    explicit SoundRecipe(std::string name);

    const std::string& name() const { return name_; }

    // Oscillator n (1..3): wave, mixer level, semitone offset (0 = none) and
    // fine tune (0 = none, +-50).
    SoundRecipe& osc(int n, Wave wave, int level, int semitones = 0, int fine = 0);
    // Oscillator n's pitch does not follow the keys.
    SoundRecipe& fixedPitch(int n);
    // Oscillator n is frequency-modulated by oscillator 1 (n = 2) or 2 (n = 3).
    SoundRecipe& fm(int n, int index);
    SoundRecipe& sync(int n);
    SoundRecipe& ringMod(int level);                   // oscillators 1 x 2 into mixer input 5
    SoundRecipe& sub(int level);                       // sub-oscillator into mixer input 4
    SoundRecipe& noise(int level, bool pink = false);  // into mixer input 5
    SoundRecipe& spectrum(int level, int amount, int morph, int mode);  // into mixer input 4
    SoundRecipe& filter(FilterType type, int cutoff, int reso = 0, int envAmount = 64,
                        int keyTrack = 64);
    // Filter 2 after filter 1.
    SoundRecipe& filter2(FilterType type, int cutoff, int reso = 0);
    // The formant filter after the filters, on vowel bands 1..3.
    SoundRecipe& formant(int f1, int f2, int f3, int depth = 127);
    SoundRecipe& amp(Envelope e);
    SoundRecipe& filterEnv(Envelope e);
    SoundRecipe& pitchEnv(int amount, int decay);  // envelope 3 on the pitch
    // Any other matrix slot: source, destination, amount (64 = none).
    SoundRecipe& mod(ModSource source, ModDest dest, int amount);
    SoundRecipe& lfo(int n, int wave, int rate);
    SoundRecipe& vibrato(int amount, int rate = 70);  // LFO 2 on the pitch
    SoundRecipe& velocity(int amount);                // velocity on the volume
    SoundRecipe& glide(int time);
    SoundRecipe& unison(int spread);
    SoundRecipe& chorus(int type, int level, int rate = 50, int depth = 60);
    SoundRecipe& delay(int level, int time = 58, int feedback = 62);
    SoundRecipe& distortion(int drive, int level = 56, int type = 1);
    SoundRecipe& overdrive(int amount);
    SoundRecipe& shaper(int shape, int level);
    SoundRecipe& waveDelay(int level, int feedback, int semitones = 0);
    SoundRecipe& volume(int value);
    SoundRecipe& set(ParamId id, int value);
    // 8D: dimension d (0..7) moves parameter target by amount (-63..63).
    SoundRecipe& eightD(int dimension, ParamId target, int amount);

    // The new-program record with the recipe applied.
    Program program() const;

  private:
    struct Write {
        int index;
        int value;
    };
    void put(ParamId id, int value);
    int nextSlot();
    void addToMixer(int input, Source source, int level);

    std::string name_;
    std::vector<Write> writes_;
    Source ampSource_ = Filter1;  // what the formant filter takes
    int usedSlots_ = 0;
    int eightDEntries_ = 0;
};

struct BankRecipe {
    int number;
    std::string name;
    std::vector<SoundRecipe> sounds;  // at most 128; the rest are new programs
};

// The factory banks: 1 General MIDI sounds, 2 drums, 3 showcase.
std::vector<BankRecipe> factoryBankRecipes();

}  // namespace orlo::factory
