// The Windows wave-in device: the wave mapper opened with a callback
// function; each buffer has its own header, prepared when it is queued and
// unprepared when the device hands it back.
#include <array>

#include "audio_device.h"
#include "mixer_lines.h"
#include "wave_format.h"

namespace plavex {
namespace {

// One header per buffer index; Add refuses any index from this count up.
constexpr uint32_t kHeaders = 16;

class Win32WaveInDevice : public IWaveInDevice {
public:
    ~Win32WaveInDevice() override { Close(); }

    // The format is queried before anything is stored, so an unsupported one fails without
    // opening; the client is set before waveInOpen because the callback may use it as soon as the
    // device is open.
    bool Open(const PcmFormat& format, IWaveInClient* client) override {
        if (handle_ != nullptr || client == nullptr) return false;
        WAVEFORMATEX wf = ToWaveFormat(format);
        if (waveInOpen(nullptr, WAVE_MAPPER, &wf, 0, 0, WAVE_FORMAT_QUERY) != MMSYSERR_NOERROR) {
            return false;
        }
        client_ = client;
        headers_ = {};
        const MMRESULT r =
            waveInOpen(&handle_, WAVE_MAPPER, &wf, reinterpret_cast<DWORD_PTR>(&Data),
                       reinterpret_cast<DWORD_PTR>(this), CALLBACK_FUNCTION);
        if (r != MMSYSERR_NOERROR) handle_ = nullptr;
        return handle_ != nullptr;
    }

    // The caller's buffer must stay valid until the device hands it back through the callback. If
    // queueing fails, the prepared header is unprepared and cleared, so the slot holds nothing.
    bool Add(uint32_t index, uint8_t* data, uint32_t capacity) override {
        if (handle_ == nullptr || index >= kHeaders) return false;
        WAVEHDR& h = headers_[index];
        h = WAVEHDR{};
        h.lpData = reinterpret_cast<LPSTR>(data);
        h.dwBufferLength = capacity;
        h.dwUser = index;
        if (waveInPrepareHeader(handle_, &h, sizeof(h)) != MMSYSERR_NOERROR) return false;
        if (waveInAddBuffer(handle_, &h, sizeof(h)) != MMSYSERR_NOERROR) {
            waveInUnprepareHeader(handle_, &h, sizeof(h));
            h = WAVEHDR{};
            return false;
        }
        return true;
    }

    bool Start() override { return handle_ != nullptr && waveInStart(handle_) == MMSYSERR_NOERROR; }

    void Reset() override {
        if (handle_ != nullptr) waveInReset(handle_);
    }

    // A failed close keeps the handle, so Close can be tried again; the destructor calls it too.
    bool Close() override {
        if (handle_ == nullptr) return true;
        if (waveInClose(handle_) != MMSYSERR_NOERROR) return false;
        handle_ = nullptr;
        return true;
    }

    // With no device open the handle is null, and the mixer of wave-in device 0 is used.
    MixerResult GetLineVolume(MixerLine line, uint32_t* value) override {
        return GetMixerLineVolume(handle_, line, value);
    }
    MixerResult SetLineVolume(MixerLine line, uint32_t value) override {
        return SetMixerLineVolume(handle_, line, value);
    }

private:
    // Runs on the system's callback thread. Messages other than WIM_DATA (open, close) are
    // ignored. The index and byte count are read from the header before it is unprepared, then
    // handed to the client.
    static void CALLBACK Data(HWAVEIN handle, UINT message, DWORD_PTR instance, DWORD_PTR param1,
                              DWORD_PTR) {
        if (message != WIM_DATA || instance == 0 || param1 == 0) return;
        auto* self = reinterpret_cast<Win32WaveInDevice*>(instance);
        auto* h = reinterpret_cast<WAVEHDR*>(param1);
        const uint32_t index = static_cast<uint32_t>(h->dwUser);
        const uint32_t recorded = static_cast<uint32_t>(h->dwBytesRecorded);
        waveInUnprepareHeader(handle, h, sizeof(*h));
        self->client_->OnBufferFilled(index, recorded);
    }

    HWAVEIN handle_ = nullptr;
    IWaveInClient* client_ = nullptr;
    std::array<WAVEHDR, kHeaders> headers_{};
};

}  // namespace

std::unique_ptr<IWaveInDevice> MakeWaveInDevice() {
    return std::make_unique<Win32WaveInDevice>();
}

}  // namespace plavex
