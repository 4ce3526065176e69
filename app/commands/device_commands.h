#pragma once

#include "app/commands/command_context.h"
#include "app/devices/device_seams.h"

#include <QImage>

namespace kestrova {

class CommandRegistry;
class EntropyCommands;

// The camera and the microphone: Snap runs the Camera dialog and Record the Sound recorder; what
// they capture becomes the run's camera picture or microphone recording and the ready source.
class DeviceCommands {
  public:
    // Empty members of devices take the real camera and sound input.
    DeviceCommands(const CommandContext& context, EntropyCommands& entropy, DeviceSeams devices);
    void registerCommands(CommandRegistry& registry);

  private:
    void snap();
    void record();

    CommandContext x_;
    EntropyCommands& entropy_;
    DeviceSeams devices_;
    // The first Snap of the run sets this for good; OK then takes the last frame snapped.
    bool grabbed_ = false;
    QImage lastFrame_;
};

} // namespace kestrova
