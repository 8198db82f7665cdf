// Wave devices driven by the test: every block or buffer handed to them is
// kept until the test hands it back, on the test's thread, as the system's
// device would on its own.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>
#include <deque>
#include <mutex>
#include <vector>

#include "audio_device.h"

namespace plavextest {

// Records a copy of each written block and keeps its index queued until CompleteOne reports it to
// the client given at Open, in write order. Reset completes every queued block unless
// returnOnReset is false.
class ScriptedWaveOut : public plavex::IWaveOutDevice {
public:
    // Holds a copy of the bytes, so the test can inspect a block after the caller has reused its
    // buffer.
    struct Block {
        uint32_t index;
        std::vector<uint8_t> bytes;
    };

    // When opens is false it returns before storing the client or counting an open.
    bool Open(const plavex::PcmFormat& f, plavex::IWaveOutClient* c) override {
        if (!opens) return false;
        format = f;
        client = c;
        ++openCount;
        return true;
    }
    bool Write(uint32_t index, const uint8_t* data, uint32_t length) override {
        std::lock_guard<std::mutex> hold(lock);
        writes.push_back({index, std::vector<uint8_t>(data, data + length)});
        queued.push_back(index);
        return true;
    }
    // The device gives nothing back on Reset unless told to.
    void Reset() override {
        if (!returnOnReset) return;
        while (CompleteOne()) {
        }
    }
    bool Close() override {
        ++closeCount;
        return true;
    }
    bool GetVolume(uint32_t* v) override {
        *v = volume;
        return true;
    }
    bool SetVolume(uint32_t v) override {
        volume = v;
        return true;
    }

    // Plays the oldest queued block; false when none is queued.
    bool CompleteOne() {
        // The lock is released before OnBlockDone, so the client can call Write from the callback
        // without deadlocking on the non-recursive mutex.
        uint32_t index = 0;
        {
            std::lock_guard<std::mutex> hold(lock);
            if (queued.empty()) return false;
            index = queued.front();
            queued.pop_front();
        }
        // Requires a successful Open first; client is null until then.
        client->OnBlockDone(index);
        return true;
    }
    // Needs at least one write; back() on an empty vector is undefined.
    Block LastWrite() {
        std::lock_guard<std::mutex> hold(lock);
        return writes.back();
    }

    bool opens = true;
    bool returnOnReset = true;
    // The value GetVolume reports until SetVolume changes it; the output test expects it back
    // after unmuting.
    uint32_t volume = 0x80008000u;
    // These are atomic because racing Start and Stop calls on two threads update them.
    std::atomic<int> openCount{0}, closeCount{0};
    plavex::PcmFormat format;
    plavex::IWaveOutClient* client = nullptr;
    std::mutex lock;
    std::vector<Block> writes;
    std::deque<uint32_t> queued;
};

// Holds the buffers the client adds until Fill records into the oldest and hands it back.
class ScriptedWaveIn : public plavex::IWaveInDevice {
public:
    struct Buffer {
        uint32_t index;
        uint8_t* data;
        uint32_t capacity;
    };

    bool Open(const plavex::PcmFormat& f, plavex::IWaveInClient* c) override {
        if (!opens) return false;
        format = f;
        client = c;
        ++openCount;
        return true;
    }
    bool Add(uint32_t index, uint8_t* data, uint32_t capacity) override {
        std::lock_guard<std::mutex> hold(lock);
        queued.push_back({index, data, capacity});
        return true;
    }
    bool Start() override { return true; }
    // Hands back every queued buffer with a count of zero, unless returnOnReset is false.
    void Reset() override {
        if (!returnOnReset) return;
        while (Fill(nullptr, 0)) {
        }
    }
    bool Close() override { return true; }
    // lastLine is recorded even when mixer is false, and in that case *v is left untouched.
    plavex::MixerResult GetLineVolume(plavex::MixerLine line, uint32_t* v) override {
        lastLine = line;
        if (!mixer) return plavex::MixerResult::kMissing;
        *v = mixerValue;
        return plavex::MixerResult::kOk;
    }
    plavex::MixerResult SetLineVolume(plavex::MixerLine line, uint32_t v) override {
        lastLine = line;
        if (!mixer) return plavex::MixerResult::kMissing;
        mixerValue = v;
        return plavex::MixerResult::kOk;
    }

    // Records `count` bytes of pcm into the oldest queued buffer and hands it
    // back; false when none is queued.
    bool Fill(const uint8_t* pcm, uint32_t count) {
        Buffer b{};
        {
            std::lock_guard<std::mutex> hold(lock);
            if (queued.empty()) return false;
            b = queued.front();
            queued.pop_front();
        }
        // Clips the count to the buffer; for example 400 bytes offered to a 320-byte buffer
        // reports 320.
        if (count > b.capacity) count = b.capacity;
        // A null pcm leaves the buffer's contents as they were but still reports count.
        if (pcm != nullptr) std::memcpy(b.data, pcm, count);
        client->OnBufferFilled(b.index, count);
        return true;
    }
    size_t Queued() {
        std::lock_guard<std::mutex> hold(lock);
        return queued.size();
    }

    bool opens = true;
    bool returnOnReset = true;
    bool mixer = false;
    uint32_t mixerValue = 0;
    int openCount = 0;
    plavex::MixerLine lastLine = plavex::MixerLine::kSpeakers;
    plavex::PcmFormat format;
    plavex::IWaveInClient* client = nullptr;
    std::mutex lock;
    std::deque<Buffer> queued;
};

}  // namespace plavextest
