// The wave format record of a PCM format.
#pragma once

#include <windows.h>
// windows.h first: mmsystem.h builds on its types.
#include <mmsystem.h>

#include "audio_device.h"

namespace plavex {

inline WAVEFORMATEX ToWaveFormat(const PcmFormat& f) {
    WAVEFORMATEX wf{};
    wf.wFormatTag = WAVE_FORMAT_PCM;
    wf.nChannels = f.channels;
    wf.nSamplesPerSec = f.samplesPerSec;
    wf.nAvgBytesPerSec = f.avgBytesPerSec;
    wf.nBlockAlign = f.blockAlign;
    wf.wBitsPerSample = f.bitsPerSample;
    wf.cbSize = 0;
    return wf;
}

}  // namespace plavex
