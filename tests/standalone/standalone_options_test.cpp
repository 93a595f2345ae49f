// The standalone program's command line: what it defaults to, what it takes,
// what it refuses, and which MIDI backend goes with which audio backend.
#include "tools/standalone/standalone_options.h"

#include <gtest/gtest.h>

#include "tools/standalone/device_match.h"

namespace orlo::standalone {
namespace {

// The "orlo" inserted in front stands for the program name in the first argument slot, so each
// test lists only its options. The vector is taken by value, so the insert never touches the
// caller's list.
ParsedOptions parse(std::vector<const char*> arguments) {
    arguments.insert(arguments.begin(), "orlo");
    return parseOptions(static_cast<int>(arguments.size()), arguments.data());
}

TEST(StandaloneOptions, TakesTheDeviceMidiAndProjectChoices) {
    // "--midi-in" is given twice, and both values are kept in the order given, as the vector
    // compared below shows. The flags "--play", "--no-editor" and "--no-connect" take no value.
    const ParsedOptions parsed =
        parse({"--backend", "jack", "--device", "system", "--rate", "48000", "--buffer", "128",
               "--outputs", "master", "--midi-in", "keyboard", "--midi-in", "2", "--tempo", "96.5",
               "--play", "--no-editor", "--no-connect"});
    ASSERT_TRUE(parsed.options) << parsed.message;
    const StandaloneOptions& options = *parsed.options;
    EXPECT_EQ(options.backend, "jack");
    EXPECT_EQ(options.device, "system");
    EXPECT_EQ(options.sampleRate, 48000u);
    EXPECT_EQ(options.bufferFrames, 128u);
    EXPECT_EQ(options.outputs, OutputChoice::Master);
    EXPECT_EQ(options.midiInputs, (std::vector<std::string>{"keyboard", "2"}));
    EXPECT_EQ(options.tempo, 96.5);
    EXPECT_TRUE(options.play);
    EXPECT_FALSE(options.editor);
    EXPECT_FALSE(options.connectOutputs);

    // An empty command line still parses. These are the values any option left out falls back to:
    // backend "auto", automatic outputs, the editor shown, tempo 120.
    const ParsedOptions defaults = parse({});
    ASSERT_TRUE(defaults.options);
    EXPECT_EQ(defaults.options->backend, "auto");
    EXPECT_EQ(defaults.options->outputs, OutputChoice::Automatic);
    EXPECT_TRUE(defaults.options->editor);
    EXPECT_EQ(defaults.options->tempo, 120.0);
}

TEST(StandaloneOptions, RefusesWhatCannotBePlayedInOneLine) {
    // Each case holds one unknown name or refused value: too small a buffer, rate or tempo, an
    // unknown backend or output choice, or a project file that is not there.
    const std::vector<std::vector<const char*>> cases = {
        {"--backend", "coreaudio"}, {"--buffer", "4"},     {"--rate", "1000"},
        {"--tempo", "0"},           {"--outputs", "some"}, {"--project", "/no/such.pop"},
        {"--midi-backend", "oss"},  {"--no-such-option"},
    };
    for (const auto& arguments : cases) {
        const ParsedOptions parsed = parse(arguments);
        // The first argument names the case in a failure message. Every refusal must give no
        // options, exit code 2 and a message without a line break.
        EXPECT_FALSE(parsed.options) << arguments[0];
        EXPECT_EQ(parsed.exitCode, 2) << arguments[0];
        EXPECT_EQ(parsed.message.find('\n'), std::string::npos) << parsed.message;
    }
}

TEST(StandaloneOptions, MidiFollowsTheAudioBackendUnlessChosen) {
    // A default StandaloneOptions makes MIDI follow the audio backend: jack gives jack, and both
    // alsa and pulse give alsa. Once midiBackend is set, it wins over the audio backend.
    StandaloneOptions options;
    EXPECT_EQ(midiBackendFor(options, "jack"), "jack");
    EXPECT_EQ(midiBackendFor(options, "alsa"), "alsa");
    EXPECT_EQ(midiBackendFor(options, "pulse"), "alsa");
    options.midiBackend = "alsa";
    EXPECT_EQ(midiBackendFor(options, "jack"), "alsa");
}

TEST(DeviceMatch, ChoosesByNumberThenWholeNameThenPartOfTheName) {
    const std::vector<std::string> names = {"hw:Generic,0", "Midi Through:0", "USB Keyboard",
                                            "keyboard"};
    // Each case gives the index the wanted text must find in names. "9" is read as a number past
    // the end, so it finds nothing. "KEYBOARD" matches "keyboard" (index 3) as a whole name, ahead
    // of the part match in "USB Keyboard". An empty text matches nothing.
    const struct {
        const char* wanted;
        std::optional<std::size_t> index;
    } cases[] = {{"2", 2},       {"9", std::nullopt},     {"KEYBOARD", 3},   {"usb", 2},
                 {"through", 1}, {"piano", std::nullopt}, {"", std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(matchName(names, c.wanted), c.index) << c.wanted;
}

}  // namespace
}  // namespace orlo::standalone
