// Whole image files through the picture loader: whatever Qt's BMP reader accepts must come out in
// the picture layout, be extracted within its bits, and save and load again in the safe form.
#include "entropy/picture_image.h"
#include "fuzz/fuzz_support.h"

#include <QImageReader>

using namespace kestrova;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::InputFile file;
    static fuzz::InputFile saved;
    // Refused sizes are Qt's own business; keep its decoding of huge headers quick.
    static const bool limited = (QImageReader::setAllocationLimit(1), true);
    (void)limited;
    fuzz::SilentNotifier notifier;
    auto picture = loadPicture(file.write(data, size), notifier);
    if (!picture)
        return 0;
    const Bitmap& bitmap = *picture->bitmap();
    // Every path is reached by small pictures; large ones only slow the run down.
    if (int64_t(bitmap.width()) * bitmap.height() > 4096)
        return 0;
    fuzz::require(picture->prepareBits(), "a loaded picture has bits");
    const auto& bits = picture->bits();
    fuzz::require(bits.size() == size_t(bitmap.width()) * size_t(bitmap.height()) * 4,
                  "four bytes a pixel");
    for (size_t i = 3; i < bits.size(); i += 4)
        fuzz::require(bits[i] == 0, "the fourth byte is 0");
    int bytes = 0;
    while (picture->nextByte() >= 0)
        ++bytes;
    fuzz::require(picture->position() <= picture->total(), "position within the bits");
    fuzz::require(bytes <= picture->total() / 16, "each byte takes at least sixteen values");

    fuzz::require(picture->saveSnapshot(saved.path(), true), "the snapshot saves");
    auto again = loadPicture(saved.path(), notifier);
    fuzz::require(again != nullptr && again->prepareBits(), "a saved snapshot loads");
    fuzz::require(again->bits().size() == bits.size(), "the same size");
    for (size_t i = 0; i < bits.size(); ++i)
        fuzz::require(again->bits()[i] == (bits[i] & 0xFE), "the safe form of the same pixels");
    fuzz::require(again->nextByte() == -1, "a safe snapshot yields nothing");
    return 0;
}
