// InputScript: the small script orlo-editor-host plays against the editor, one
// command a line ('#' starts a comment):
//   move X Y            pointer to (X, Y) in the editor window's pixels
//   down X Y [BUTTON]   move there, press BUTTON (1 left, 2 middle, 3 right; default 1)
//   up X Y [BUTTON]     move there, release BUTTON
//   wheel X Y N         move there, N wheel notches (positive away from the user)
//   key NAME            press and release the key with X key name NAME ("a", "Left", "Return")
//   wait MS             keep the editor idling for MS milliseconds
//   screenshot FILE     save the editor window as a PNG file
//   param INDEX         print the parameter's value and text as the host sees them
#pragma once

#include <istream>
#include <stdexcept>
#include <string>
#include <vector>

namespace orlo::editorhost {

struct ScriptCommand {
    enum class Kind { Move, Down, Up, Wheel, Key, Wait, Screenshot, Param };

    Kind kind = Kind::Move;
    int line = 0;  // 1-based line of the script
    int x = 0;
    int y = 0;
    int amount = 0;    // button (down, up), notches (wheel), milliseconds (wait), index (param)
    std::string text;  // key name (key), file (screenshot)
};

class ScriptError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Reads a whole script. Throws ScriptError "line N: ..." at the first line
// that is not a command above with its arguments.
std::vector<ScriptCommand> parseScript(std::istream& in);

}  // namespace orlo::editorhost
