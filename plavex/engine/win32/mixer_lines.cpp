/*
 * Gets and sets the volume of the microphone line or the speakers destination line, on a mixer
 * opened afresh for each call. Each public function opens a Mixer, finds the line, asks for that
 * line's one volume control and reads or writes a single unsigned value for it. A mixer that does
 * not open, or a line or control that is not found, gives kMissing; a failing read or write gives
 * kFailed. The mixer is closed when the Mixer object leaves scope.
 */
#include "mixer_lines.h"

namespace plavex {
namespace {

class Mixer {
public:
    // The mixer of the capture device itself: mixer 0 may belong to
    // another card than the microphone's.
    explicit Mixer(HWAVEIN waveIn) {
        // With MIXER_OBJECTF_HWAVEIN the open wave-in handle itself is passed, cast through UINT;
        // without a handle, wave-in device 0 is used.
        const MMRESULT r =
            waveIn != nullptr
                ? mixerOpen(&handle_, static_cast<UINT>(reinterpret_cast<UINT_PTR>(waveIn)), 0, 0,
                            MIXER_OBJECTF_HWAVEIN)
                : mixerOpen(&handle_, 0, 0, 0, MIXER_OBJECTF_WAVEIN);
        // A null handle on failure is what Valid and the destructor test, so a failed open is
        // never closed.
        if (r != MMSYSERR_NOERROR) handle_ = nullptr;
    }
    ~Mixer() {
        if (handle_ != nullptr) mixerClose(handle_);
    }
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    HMIXEROBJ Object() const { return reinterpret_cast<HMIXEROBJ>(handle_); }
    bool Valid() const { return handle_ != nullptr; }

private:
    HMIXER handle_ = nullptr;
};

bool LineByType(const Mixer& m, DWORD type, MIXERLINEA* line) {
    *line = MIXERLINEA{};
    line->cbStruct = sizeof(*line);
    line->dwComponentType = type;
    return mixerGetLineInfoA(m.Object(), line, MIXER_GETLINEINFOF_COMPONENTTYPE) ==
           MMSYSERR_NOERROR;
}

// The microphone is a source line of the wave-in destination.
bool MicrophoneLine(const Mixer& m, MIXERLINEA* line) {
    MIXERLINEA dest;
    if (!LineByType(m, MIXERLINE_COMPONENTTYPE_DST_WAVEIN, &dest)) return false;
    // Each source index of the destination is tried in turn; a source whose info cannot be read is
    // skipped, and the first microphone found wins.
    for (DWORD i = 0; i < dest.cConnections; ++i) {
        *line = MIXERLINEA{};
        line->cbStruct = sizeof(*line);
        line->dwDestination = dest.dwDestination;
        line->dwSource = i;
        if (mixerGetLineInfoA(m.Object(), line, MIXER_GETLINEINFOF_SOURCE) != MMSYSERR_NOERROR) {
            continue;
        }
        if (line->dwComponentType == MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE) return true;
    }
    return false;
}

bool VolumeControl(const Mixer& m, MixerLine which, MIXERCONTROLA* control) {
    MIXERLINEA line;
    const bool found = which == MixerLine::kMicrophone
                           ? MicrophoneLine(m, &line)
                           : LineByType(m, MIXERLINE_COMPONENTTYPE_DST_SPEAKERS, &line);
    if (!found) return false;
    MIXERLINECONTROLSA controls{};
    controls.cbStruct = sizeof(controls);
    controls.dwLineID = line.dwLineID;
    controls.dwControlType = MIXERCONTROL_CONTROLTYPE_VOLUME;
    controls.cControls = 1;
    controls.cbmxctrl = sizeof(*control);
    controls.pamxctrl = control;
    return mixerGetLineControlsA(m.Object(), &controls, MIXER_GETLINECONTROLSF_ONEBYTYPE) ==
           MMSYSERR_NOERROR;
}

MMRESULT Details(const Mixer& m, const MIXERCONTROLA& control, MIXERCONTROLDETAILS_UNSIGNED* v,
                 bool set) {
    MIXERCONTROLDETAILS d{};
    d.cbStruct = sizeof(d);
    d.dwControlID = control.dwControlID;
    // One channel makes the control read or set as a single value for all its channels.
    d.cChannels = 1;
    d.cbDetails = sizeof(*v);
    d.paDetails = v;
    return set ? mixerSetControlDetails(m.Object(), &d, MIXER_SETCONTROLDETAILSF_VALUE)
               : mixerGetControlDetails(m.Object(), &d, MIXER_GETCONTROLDETAILSF_VALUE);
}

}  // namespace

MixerResult GetMixerLineVolume(HWAVEIN waveIn, MixerLine line, uint32_t* value) {
    Mixer m(waveIn);
    MIXERCONTROLA control{};
    control.cbStruct = sizeof(control);
    // A mixer that did not open and a missing line or control both give kMissing, before any value
    // is read.
    if (!m.Valid() || !VolumeControl(m, line, &control)) return MixerResult::kMissing;
    MIXERCONTROLDETAILS_UNSIGNED v{};
    if (Details(m, control, &v, false) != MMSYSERR_NOERROR) return MixerResult::kFailed;
    *value = v.dwValue;
    return MixerResult::kOk;
}

MixerResult SetMixerLineVolume(HWAVEIN waveIn, MixerLine line, uint32_t value) {
    Mixer m(waveIn);
    MIXERCONTROLA control{};
    control.cbStruct = sizeof(control);
    if (!m.Valid() || !VolumeControl(m, line, &control)) return MixerResult::kMissing;
    MIXERCONTROLDETAILS_UNSIGNED v{};
    // The value is passed on unchanged; its range is the control's own.
    v.dwValue = value;
    return Details(m, control, &v, true) == MMSYSERR_NOERROR ? MixerResult::kOk
                                                             : MixerResult::kFailed;
}

}  // namespace plavex
