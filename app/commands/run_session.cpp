#include "app/commands/run_session.h"

#include "entropy/web_random.h"

namespace kestrova {

void RunSession::refreshSetFlags() {
    const int count = deals.count();
    state.hasDeals = count > 0;
    state.setComplete = state.hasDeals && count == state.boardCount;
    state.dealsUnsaved = state.setComplete && !setSaved();
}

std::string RunSession::healthFailure() const {
    if (!health.enabled() || healthPrompt.empty())
        return {};
    // The question less its "Deal anyway?".
    const std::string question = " Deal anyway?";
    if (healthPrompt.ends_with(question))
        return healthPrompt.substr(0, healthPrompt.size() - question.size());
    return healthPrompt;
}

void RunSession::applySecurityFlags() {
    state.allowed.dealsLoad = settings.allowDealsLoad != 0;
    state.allowed.sourceFiles = settings.allowSourceFileLoad != 0;
    state.allowed.entropyFiles = settings.allowEntropyFileLoad != 0;
    state.allowed.securityChanges = settings.allowSecuritySettingsChanges != 0;
}

void RunSession::applyHealthSettings() {
    health.setEnabled(settings.healthChecks != 0);
    health.setSourceName(
        entropySourceName(static_cast<EntropySourceKind>(state.source), kRadioNoiseName));
}

} // namespace kestrova
