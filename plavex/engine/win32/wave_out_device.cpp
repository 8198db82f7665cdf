// The Windows wave-out device: the wave mapper opened with a callback
// function; each block has its own header, prepared when it is written and
// unprepared when the device hands it back.
#include <windows.h>
// windows.h first: mmsystem.h builds on its types.
#include <mmsystem.h>

#include <array>

#include "audio_device.h"
#include "wave_format.h"

namespace plavex {
namespace {

constexpr uint32_t kHeaders = 8;

// The blocks are refilled from the device's callback, which runs no sooner
// than the system timer ticks: the finest period the timer offers, held for
// as long as the device object lives, keeps a 20 ms block from waiting a
// whole default tick.
class TimerPeriod {
public:
    TimerPeriod() {
        TIMECAPS caps{};
        if (timeGetDevCaps(&caps, sizeof caps) != TIMERR_NOERROR) return;
        const UINT period = caps.wPeriodMin < 1 ? 1 : caps.wPeriodMin;
        if (period <= caps.wPeriodMax && timeBeginPeriod(period) == TIMERR_NOERROR)
            period_ = period;
    }
    ~TimerPeriod() {
        if (period_ != 0) timeEndPeriod(period_);
    }
    TimerPeriod(const TimerPeriod&) = delete;
    TimerPeriod& operator=(const TimerPeriod&) = delete;

private:
    UINT period_ = 0;
};

class Win32WaveOutDevice : public IWaveOutDevice {
public:
    ~Win32WaveOutDevice() override { Close(); }

    bool Open(const PcmFormat& format, IWaveOutClient* client) override {
        if (handle_ != nullptr || client == nullptr) return false;
        WAVEFORMATEX wf = ToWaveFormat(format);
        if (waveOutOpen(nullptr, WAVE_MAPPER, &wf, 0, 0, WAVE_FORMAT_QUERY) != MMSYSERR_NOERROR) {
            return false;
        }
        client_ = client;
        headers_ = {};
        const MMRESULT r =
            waveOutOpen(&handle_, WAVE_MAPPER, &wf, reinterpret_cast<DWORD_PTR>(&Done),
                        reinterpret_cast<DWORD_PTR>(this), CALLBACK_FUNCTION);
        if (r != MMSYSERR_NOERROR) handle_ = nullptr;
        return handle_ != nullptr;
    }

    bool Write(uint32_t index, const uint8_t* data, uint32_t length) override {
        if (handle_ == nullptr || index >= kHeaders || length == 0) return false;
        WAVEHDR& h = headers_[index];
        h = WAVEHDR{};
        h.lpData = reinterpret_cast<LPSTR>(const_cast<uint8_t*>(data));
        h.dwBufferLength = length;
        h.dwUser = index;
        if (waveOutPrepareHeader(handle_, &h, sizeof(h)) != MMSYSERR_NOERROR) return false;
        if (waveOutWrite(handle_, &h, sizeof(h)) != MMSYSERR_NOERROR) {
            waveOutUnprepareHeader(handle_, &h, sizeof(h));
            h = WAVEHDR{};
            return false;
        }
        return true;
    }

    void Reset() override {
        if (handle_ != nullptr) waveOutReset(handle_);
    }

    bool Close() override {
        if (handle_ == nullptr) return true;
        if (waveOutClose(handle_) != MMSYSERR_NOERROR) return false;
        handle_ = nullptr;
        return true;
    }

    bool GetVolume(uint32_t* volume) override {
        DWORD v = 0;
        const HWAVEOUT target = handle_ != nullptr ? handle_ : reinterpret_cast<HWAVEOUT>(0);
        if (waveOutGetVolume(target, &v) != MMSYSERR_NOERROR) return false;
        *volume = v;
        return true;
    }

    bool SetVolume(uint32_t volume) override {
        const HWAVEOUT target = handle_ != nullptr ? handle_ : reinterpret_cast<HWAVEOUT>(0);
        return waveOutSetVolume(target, volume) == MMSYSERR_NOERROR;
    }

private:
    TimerPeriod timerPeriod_;
    static void CALLBACK Done(HWAVEOUT handle, UINT message, DWORD_PTR instance, DWORD_PTR param1,
                              DWORD_PTR) {
        if (message != WOM_DONE || instance == 0 || param1 == 0) return;
        auto* self = reinterpret_cast<Win32WaveOutDevice*>(instance);
        auto* h = reinterpret_cast<WAVEHDR*>(param1);
        const uint32_t index = static_cast<uint32_t>(h->dwUser);
        waveOutUnprepareHeader(handle, h, sizeof(*h));
        self->client_->OnBlockDone(index);
    }

    HWAVEOUT handle_ = nullptr;
    IWaveOutClient* client_ = nullptr;
    std::array<WAVEHDR, kHeaders> headers_{};
};

}  // namespace

std::unique_ptr<IWaveOutDevice> MakeWaveOutDevice() {
    return std::make_unique<Win32WaveOutDevice>();
}

}  // namespace plavex
