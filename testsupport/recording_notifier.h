#pragma once

#include "engine/notifier.h"

#include <string>
#include <vector>

namespace kestrova::test {

struct Message {
    std::string text;
    std::string caption;
    friend bool operator==(const Message&, const Message&) = default;
};

// Records every message instead of showing it.
class RecordingNotifier : public Notifier {
  public:
    void message(const std::string& text, const std::string& caption) override {
        messages.push_back({text, caption});
    }
    std::vector<Message> messages;
};

} // namespace kestrova::test
