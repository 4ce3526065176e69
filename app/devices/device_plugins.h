#pragma once

#include "app/devices/frame_grabber.h"
#include "app/devices/sample_source.h"

// The camera and the microphone over Qt Multimedia live in plugins of their own
// (dll/libkestrova_camera.so, dll/libkestrova_microphone.so), loaded when the Camera or the Sound
// recorder first opens, so that Qt Multimedia and its media back ends stay out of every start.
// Each plugin has one C-style entry that makes a new adapter, owned by the caller. Their names
// carry the interface's layout: a change of FrameGrabber or SampleSource takes new names.
namespace kestrova {

inline constexpr const char* kCameraPluginFile = "libkestrova_camera.so";
inline constexpr const char* kCameraPluginEntry = "kestrova_make_frame_grabber_v1";
using CameraPluginEntry = FrameGrabber* (*)();

inline constexpr const char* kMicrophonePluginFile = "libkestrova_microphone.so";
inline constexpr const char* kMicrophonePluginEntry = "kestrova_make_sample_source_v1";
using MicrophonePluginEntry = SampleSource* (*)();

} // namespace kestrova

#define KESTROVA_PLUGIN_ENTRY extern "C" __attribute__((visibility("default")))
