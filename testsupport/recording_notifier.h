#pragma once

#include "engine/notifier.h"
#include "engine/outcome.h"

#include <functional>
#include <optional>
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

// Shows an outcome's messages as the command groups do, and hands it back for checking.
inline Outcome told(Outcome outcome, Notifier& notifier) {
    tell(outcome, notifier);
    return outcome;
}
inline std::optional<Outcome> told(std::optional<Outcome> outcome, Notifier& notifier) {
    if (outcome)
        tell(*outcome, notifier);
    return outcome;
}

} // namespace kestrova::test
