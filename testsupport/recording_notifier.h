#pragma once

#include "engine/notifier.h"

#include <functional>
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
        if (onMessage)
            onMessage();
    }
    std::vector<Message> messages;
    // Runs as each message arrives, to see the program's state while the box would be up.
    std::function<void()> onMessage;
};

} // namespace kestrova::test
