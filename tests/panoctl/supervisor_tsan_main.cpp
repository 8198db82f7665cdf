// ThreadSanitizer run of the connection supervisor: on several slots a
// streaming stand-in raises playing, link-loss and disconnect events from
// threads of its own under its lock, while the window thread connects and
// disconnects the same slots, and disconnects them again while closing.
// Bounded by a watchdog; exit status 0 when every thread ended.
#include <cstdio>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/thread.h"
#include "qx_strkit.h"
#include "supervisor_standin.h"

int main() {
    using namespace panoctl;
    constexpr int32_t kSlots = 4;
    constexpr int kCycles = 30;
    standin::Watchdog dog(90);
    standin::Port port;
    standin::NoticeQueue queue;
    ReconnectSupervisor sup(&port, &queue, ReconnectTiming{1, 1, 6, 3, 3});
    std::vector<std::unique_ptr<plat::Event>> left;
    for (int32_t s = 0; s < kSlots; ++s) left.push_back(std::make_unique<plat::Event>(true, false));
    sup.SetTrace([&](int32_t slot, SlotStep step, int32_t, SlotActor) {
        if (step == SlotStep::kThreadLeft && slot < kSlots) left[size_t(slot)]->Set();
    });
    port.onConnect = [&](int32_t slot, int calls) {
        // Every other request comes up at once, raised under the lock.
        std::lock_guard<std::mutex> hold(port.lib);
        if (calls % 2 == 0) {
            port.state[slot] = QX_STRKIT_SESSION_PLAYING;
            sup.OnStreamEvent(slot, QX_STRKIT_EVENT_PLAYING, 0);
            return 0;
        }
        return int32_t(0xA1868001);
    };
    std::vector<plat::Thread> raisers(kSlots);
    for (int32_t s = 0; s < kSlots; ++s) {
        raisers[size_t(s)].Start([&, s] {
            for (int c = 0; c < kCycles; ++c) {
                std::lock_guard<std::mutex> hold(port.lib);
                sup.OnStreamEvent(s, QX_STRKIT_EVENT_RECORD_STARTED, 0);
                sup.OnStreamEvent(s, QX_STRKIT_EVENT_RECORD_STOPPED, 0);
                sup.OnStreamEvent(s, QX_STRKIT_EVENT_DISCONNECTED, 0);
                port.state[s] = QX_STRKIT_SESSION_DISCONNECTED;
                sup.OnStreamEvent(s, QX_STRKIT_EVENT_LINK_LOST, 0);
            }
        });
    }
    const PumpFn pump = [&] { queue.Drain(); };
    for (int c = 0; c < kCycles; ++c) {
        const int32_t s = c % kSlots;
        sup.Connect(s);
        sup.Disconnect(1, s, pump);
        if (c % 10 == 0) {
            sup.ConnectAll(1, pump);
            sup.ConnectAll(0, pump);
        }
        queue.Drain();
    }
    for (plat::Thread& t : raisers) t.Join();
    // Closing, while a disconnect of each slot comes from the window's
    // messages just after that slot's thread has left its loop (every slot
    // served above has a thread, and closing ends them in slot order).
    int32_t next = 0;
    const PumpFn closing = [&] {
        queue.Drain();
        if (next >= kSlots || !left[size_t(next)]->Wait(10000)) return;
        sup.Disconnect(1, next++, nullptr);
    };
    sup.Shutdown(closing);
    if (next != kSlots) {
        std::fprintf(stderr, "%d of %d disconnects while closing\n", next, kSlots);
        return 1;
    }
    if (sup.LiveThreads() != 0) {
        std::fprintf(stderr, "%d supervisor threads left\n", sup.LiveThreads());
        return 1;
    }
    return 0;
}
