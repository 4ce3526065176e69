// Whole WAV files: hostile chunk sizes and formats must never read outside the samples, divide by
// zero, stall the extractor or allocate what the file does not hold.
#include "entropy/sound.h"
#include "fuzz/fuzz_support.h"

using namespace kestrova;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::InputFile file;
    static fuzz::InputFile saved;
    fuzz::SilentNotifier notifier;
    Sound sound;
    const bool loaded = sound.loadWav(file.write(data, size), notifier);
    fuzz::require(loaded == sound.loaded(), "the result is the readiness");
    fuzz::require(sound.total() >= 0 && size_t(sound.total()) <= size,
                  "samples come from the file");
    fuzz::require(size_t(sound.total()) == sound.samples().size(), "total counts the samples");
    if (!loaded)
        return 0;
    fuzz::require(sound.format().channels > 0, "a loaded sound has channels");
    int bytes = 0;
    while (sound.nextByte() >= 0)
        ++bytes;
    fuzz::require(sound.position() <= sound.total(), "position within the samples");
    fuzz::require(bytes <= sound.total() / 16, "each byte takes at least sixteen samples");

    // Whatever was loaded, its safe form gives nothing again. A save of fewer than four bytes
    // has an empty data chunk, which has no body and so never loads.
    const std::string safe = sound.wavFile(true);
    Sound again;
    const bool reloaded = again.loadWav(
        saved.write(reinterpret_cast<const uint8_t*>(safe.data()), safe.size()), notifier);
    fuzz::require(reloaded == (sound.total() >= 4), "a saved sound loads when it has data");
    fuzz::require(again.total() == (sound.total() & ~3), "whole groups of four are saved");
    fuzz::require(again.nextByte() == -1, "a safe sound yields nothing");
    return 0;
}
