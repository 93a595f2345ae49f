// A file dialog for tests: answers the scripted paths in order (nullopt:
// the user cancels), then cancels; remembers the requests it was shown.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_dialog.h"

namespace orlo::test {

class ScriptedFileDialog final : public platform::FileDialog {
  public:
    explicit ScriptedFileDialog(std::deque<std::optional<std::string>> answers,
                                std::vector<platform::FileDialogRequest>* requests = nullptr)
        : answers_(std::move(answers)), requests_(requests) {}

    std::optional<std::string> choose(const platform::FileDialogRequest& request) override {
        if (requests_) requests_->push_back(request);
        if (answers_.empty()) return std::nullopt;
        auto answer = answers_.front();
        answers_.pop_front();
        return answer;
    }

  private:
    std::deque<std::optional<std::string>> answers_;
    std::vector<platform::FileDialogRequest>* requests_;
};

}  // namespace orlo::test
