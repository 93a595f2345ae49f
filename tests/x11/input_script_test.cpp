// Reading orlo-editor-host's input scripts.
#include "tools/editor_host/input_script.h"

#include <gtest/gtest.h>

#include <sstream>

namespace orlo::editorhost {
namespace {

using Kind = ScriptCommand::Kind;

// This wraps the text in a stream, because parseScript reads from an input stream.
std::vector<ScriptCommand> parse(const std::string& text) {
    std::istringstream in(text);
    return parseScript(in);
}

TEST(InputScript, EveryCommandWithItsArguments) {
    const auto script = parse(
        "# a comment line\n"
        "move 10 20\n"
        "down 11 21\n"
        "down 12 22 3   # right button\n"
        "\n"
        "up 13 23 2\n"
        "wheel 14 24 -2\n"
        "key Left\n"
        "wait 250\n"
        "screenshot out/a.png\n"
        "param 12\r\n");
    // The script has eleven lines, two of which carry no command, which leaves nine commands.
    ASSERT_EQ(script.size(), 9u);
    struct Expected {
        Kind kind;
        int line, x, y, amount;
        const char* text;
    };
    const Expected expected[] = {
        {Kind::Move, 2, 10, 20, 1, ""},   {Kind::Down, 3, 11, 21, 1, ""},
        {Kind::Down, 4, 12, 22, 3, ""},   {Kind::Up, 6, 13, 23, 2, ""},
        {Kind::Wheel, 7, 14, 24, -2, ""}, {Kind::Key, 8, 0, 0, 1, "Left"},
        {Kind::Wait, 9, 0, 0, 250, ""},   {Kind::Screenshot, 10, 0, 0, 1, "out/a.png"},
        {Kind::Param, 11, 0, 0, 12, ""},
    };
    for (std::size_t i = 0; i < script.size(); ++i) {
        EXPECT_EQ(script[i].kind, expected[i].kind) << i;
        EXPECT_EQ(script[i].line, expected[i].line) << i;
        // Key and screenshot carry only a word, so their numeric fields are not checked.
        if (expected[i].kind != Kind::Key && expected[i].kind != Kind::Screenshot) {
            EXPECT_EQ(script[i].x, expected[i].x) << i;
            EXPECT_EQ(script[i].y, expected[i].y) << i;
            EXPECT_EQ(script[i].amount, expected[i].amount) << i;
        }
        EXPECT_EQ(script[i].text, expected[i].text) << i;
    }
}

// Every malformed script must throw ScriptError. rfind(message, 0) == 0 is a prefix test, so the
// error text must begin with the expected words and may add more after them.
TEST(InputScript, FaultsNameTheirLine) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"move 1 2\njump 3 4\n", "line 2: unknown command 'jump'"},
        {"move 1\n", "line 1: move takes 2 numbers"},
        {"move 1 2 3\n", "line 1: move takes 2 numbers"},
        {"down 1 2 3 4\n", "line 1: down takes 2 numbers and an optional button"},
        {"down 1 2 4\n", "line 1: down: the button is 1, 2 or 3"},
        {"up 1 2 0\n", "line 1: up: the button is 1, 2 or 3"},
        {"move 1 two\n", "line 1: move: 'two' is not a whole number"},
        {"wait 1.5\n", "line 1: wait: '1.5' is not a whole number"},
        {"wait -1\n", "line 1: wait: the time cannot be negative"},
        {"param -3\n", "line 1: param: the index cannot be negative"},
        {"key\n", "line 1: key takes one word"},
        {"screenshot a.png b.png\n", "line 1: screenshot takes one word"},
    };
    for (const Case& c : cases) {
        try {
            parse(c.text);
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const ScriptError& error) {
            EXPECT_EQ(std::string(error.what()).rfind(c.message, 0), 0u)
                << error.what() << " for " << c.text;
        }
    }
}

}  // namespace
}  // namespace orlo::editorhost
