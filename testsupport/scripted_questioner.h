#pragma once

#include "engine/questioner.h"

#include <deque>
#include <string>
#include <vector>

namespace kestrova::test {

// Answers Yes/No questions from a queue; every question is kept with its caption.
class ScriptedQuestioner : public Questioner {
  public:
    void answer(bool yes) { answers.push_back(yes); }

    bool ask(const std::string& text, const std::string& caption) override {
        asked.push_back(text);
        captions.push_back(caption);
        if (answers.empty())
            return false; // an unexpected question is answered No, its default
        const bool yes = answers.front();
        answers.pop_front();
        return yes;
    }

    std::deque<bool> answers;
    std::vector<std::string> asked;
    std::vector<std::string> captions;
};

} // namespace kestrova::test
