#include "writers/dlm_writer.h"

#include "engine/deal_set.h"
#include "writers/board_conventions.h"

#include <cstdio>

namespace kestrova {
namespace {

constexpr std::string_view kCrLf = "\r\n";
constexpr int kMachineSlots = 99;
constexpr std::string_view kPlaceholderLetters = "aaaaaabffffffkkkkkklpppppp";

// Two cards per letter: 'a' + 4 * holder of the first + holder of the second.
std::string dealLetters(const Deal& deal) {
    std::string letters;
    for (int k = 0; k < kCards / 2; ++k)
        letters += static_cast<char>('a' + 4 * deal[2 * k] + deal[2 * k + 1]);
    return letters;
}

void writeSlot(std::ostream& out, int number, std::string_view letters) {
    int checksum = number;
    for (char c : letters)
        checksum ^= static_cast<unsigned char>(c);
    char text[64];
    std::snprintf(text, sizeof text, "Duplicates %02d=0", number);
    out << text << kCrLf;
    std::snprintf(text, sizeof text, "Board %02d=", number);
    out << text << letters;
    std::snprintf(text, sizeof text, "%03d", checksum);
    out << text << kCrLf;
}

} // namespace

Outcome writeDlm(const WriteContext& context, OutputPaths& paths) {
    Outcome outcome;
    std::ostringstream out = outputText();
    const RenumberedRange range = compatibleRenumber(context, 99, "DLM", outcome);
    const DealSet& set = *context.dealSet;

    out << "[Document]" << kCrLf;
    out << "Headline=Created by " << context.title << ", for " << context.site << ", "
        << context.event << ", " << dateText(context.date) << kCrLf;
    out << "Status=Show" << kCrLf;
    out << "Duplicates=1" << kCrLf;
    out << "From board=" << range.from << kCrLf;
    out << "To board=" << range.to << kCrLf;
    out << "Next board to duplimate=0" << kCrLf;
    out << "PrintOuts=0" << kCrLf;
    out << "Crypto key=0" << kCrLf;
    out << "Checksum=" << (range.from ^ range.to) << kCrLf;

    // The machine always has 99 slots: those outside the range get a fixed placeholder deal.
    for (int n = 1; n < range.from; ++n)
        writeSlot(out, n, kPlaceholderLetters);
    for (int b = range.from; b <= range.to; ++b)
        writeSlot(out, b, dealLetters(set.deal(b - range.first)));
    for (int n = range.to + 1; n <= kMachineSlots; ++n)
        writeSlot(out, n, kPlaceholderLetters);

    out << "[STARTUP]" << kCrLf;
    out << "SuppressDeals=Yes" << kCrLf;
    outcome.add(saveWriterOutput(context, OutputFormatId::Dlm, out.str(), paths));
    return outcome;
}

} // namespace kestrova
