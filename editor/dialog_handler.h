// DialogHandler: the logic behind an editor dialog. The editor opens the
// layout's dialog with the handler's number and reads and writes the dialog's
// text fields through it. Called on the editor's thread.
#pragma once

#include <string>

namespace orlo {

class DialogHandler {
  public:
    virtual ~DialogHandler() = default;
    // Which dialog of the layout this handler drives.
    virtual int dialogNumber() const = 0;
    virtual void dialogOpened() {}
    virtual void dialogClosed() {}
    // Text of a named field; answers false (and gives "n/a") for unknown names.
    virtual bool getText(const std::string& field, std::string& text) = 0;
    // Stores the text of a named field; answers false for unknown names.
    virtual bool setText(const std::string& field, const std::string& text) = 0;
};

}  // namespace orlo
