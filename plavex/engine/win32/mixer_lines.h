// Volume controls of mixer lines, on the mixer that a wave-in device
// belongs to.
#pragma once

#include <windows.h>
// windows.h first: mmsystem.h builds on its types.
#include <mmsystem.h>

#include "audio_device.h"

namespace plavex {

// The mixer is the one of the open wave-in handle, or of wave-in device 0
// when none is open; it is opened and closed again on each call.
MixerResult GetMixerLineVolume(HWAVEIN waveIn, MixerLine line, uint32_t* value);
MixerResult SetMixerLineVolume(HWAVEIN waveIn, MixerLine line, uint32_t value);

}  // namespace plavex
