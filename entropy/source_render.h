#pragma once

#include <QImage>
#include <QSize>

namespace kestrova {

class Picture;
class Sound;

// The picture scaled to size, the share already used for entropy tinted red from the bottom up
// (the pixel rows are used bottom row first). Black when nothing is loaded.
QImage renderPicture(const Picture& picture, QSize size);

// The waveform over size: the samples already used in red, the rest in green, on black.
QImage renderWaveform(const Sound& sound, QSize size);

} // namespace kestrova
