/*
 * Parses a script line by line: comments and blank lines are dropped, the first word picks a row
 * of kCommands, and that row's shape decides how many integer or word arguments the line needs.
 * Arguments land in x, y, amount or text of a ScriptCommand, then checkRanges applies per-command
 * limits. Every error throws ScriptError naming the line, so parsing stops at the first bad line.
 */
#include "tools/editor_host/input_script.h"

#include <array>
#include <charconv>
#include <optional>
#include <sstream>
#include <string_view>

namespace orlo::editorhost {
namespace {

using Kind = ScriptCommand::Kind;

struct CommandShape {
    std::string_view name;
    Kind kind;
    int numbers;          // integer arguments that must follow
    bool optionalNumber;  // one more integer may follow
    bool text;            // a word follows instead of numbers
};

constexpr std::array<CommandShape, 8> kCommands{{
    {"move", Kind::Move, 2, false, false},
    {"down", Kind::Down, 2, true, false},
    {"up", Kind::Up, 2, true, false},
    {"wheel", Kind::Wheel, 3, false, false},
    {"key", Kind::Key, 0, false, true},
    {"wait", Kind::Wait, 1, false, false},
    {"screenshot", Kind::Screenshot, 0, false, true},
    {"param", Kind::Param, 1, false, false},
}};

std::optional<int> toInteger(const std::string& word) {
    int value = 0;
    // from_chars rejects leading spaces and a "+" sign and the end check rejects trailing text, so
    // "12" and "-3" pass while "+3", "12px" and values outside int fail.
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size()) return std::nullopt;
    return value;
}

// Marked noreturn so shapeOf needs no return statement after its call.
[[noreturn]] void fail(int line, const std::string& message) {
    throw ScriptError("line " + std::to_string(line) + ": " + message);
}

const CommandShape& shapeOf(const std::string& name, int line) {
    for (const CommandShape& shape : kCommands) {
        if (shape.name == name) return shape;
    }
    fail(line, "unknown command '" + name + "'");
}

void checkRanges(const ScriptCommand& command, const std::string& name) {
    const bool buttonCommand = command.kind == Kind::Down || command.kind == Kind::Up;
    // Wheel notches and move coordinates have no limit, and a 0 wheel amount is accepted.
    if (buttonCommand && (command.amount < 1 || command.amount > 3)) {
        fail(command.line, name + ": the button is 1, 2 or 3");
    }
    if (command.kind == Kind::Wait && command.amount < 0) {
        fail(command.line, "wait: the time cannot be negative");
    }
    if (command.kind == Kind::Param && command.amount < 0) {
        fail(command.line, "param: the index cannot be negative");
    }
}

ScriptCommand parseLine(const std::string& text, int line) {
    std::istringstream words(text);
    std::vector<std::string> arguments;
    std::string name;
    words >> name;
    for (std::string word; words >> word;) arguments.push_back(word);

    const CommandShape& shape = shapeOf(name, line);
    ScriptCommand command;
    command.kind = shape.kind;
    command.line = line;
    command.amount = 1;  // the left button when none is named
    if (shape.text) {
        if (arguments.size() != 1) fail(line, name + " takes one word");
        command.text = arguments[0];
        return command;
    }
    // Down takes 2 numbers plus an optional one, so 2 or 3 arguments pass and any other count
    // fails.
    const std::size_t most =
        static_cast<std::size_t>(shape.numbers) + (shape.optionalNumber ? 1 : 0);
    if (arguments.size() < static_cast<std::size_t>(shape.numbers) || arguments.size() > most) {
        fail(line, name + " takes " + std::to_string(shape.numbers) + " numbers" +
                       (shape.optionalNumber ? " and an optional button" : ""));
    }
    std::vector<int> numbers;
    for (const std::string& argument : arguments) {
        const auto number = toInteger(argument);
        if (!number) fail(line, name + ": '" + argument + "' is not a whole number");
        numbers.push_back(*number);
    }
    // Only wait and param take a single number, into amount; the rest take x and y and a third
    // into amount: "down 10 20" keeps button 1, "down 10 20 3" sets 3, "wheel 5 5 -2" gives -2
    // notches.
    if (shape.numbers == 1) {
        command.amount = numbers[0];
    } else {
        command.x = numbers[0];
        command.y = numbers[1];
        if (numbers.size() > 2) command.amount = numbers[2];
    }
    checkRanges(command, name);
    return command;
}

}  // namespace

std::vector<ScriptCommand> parseScript(std::istream& in) {
    std::vector<ScriptCommand> commands;
    int line = 0;
    for (std::string text; std::getline(in, text);) {
        // The count includes skipped lines, so errors name the line as it stands in the file.
        ++line;
        const auto comment = text.find('#');
        // A '#' anywhere ends the line, including one inside a screenshot file name.
        if (comment != std::string::npos) text.erase(comment);
        // Counting carriage returns as blank lets CRLF files skip their empty lines.
        if (text.find_first_not_of(" \t\r") == std::string::npos) continue;
        commands.push_back(parseLine(text, line));
    }
    return commands;
}

}  // namespace orlo::editorhost
