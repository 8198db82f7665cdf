/*
 * Opens one window per channel on a thread of its own, hands each window to its channel through
 * QX_STRKIT_SetWnd, and measures how long after a channel decodes its first picture that picture
 * appears in its window. Open starts the thread and waits up to 10 seconds for Run to create every
 * window before assigning them. Run then pumps messages and polls the windows until the destructor
 * sets stop and joins the thread. FirstPictures can be called meanwhile and sums up the per-window
 * delays.
 */
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>

#include "live_window.h"
#include "platform/clock.h"
#include "platform/event.h"
#include "platform/thread.h"
#include "soak_windows.h"

namespace soak {

// Shared between the caller's thread and Run's thread. channels and windows are filled before made
// is set and only read after it, so they need no lock. drawnAtMs is changed while FirstPictures
// may read it, so it is guarded by lock.
struct SoakWindows::Impl {
    std::vector<SoakChannel*> channels;
    std::vector<HWND> windows;
    mutable std::mutex lock;         // drawnAtMs
    std::vector<int64_t> drawnAtMs;  // -1 until the window shows a picture
    std::atomic<bool> stop{false};
    // Set by Run once every window exists; Open reads windows only after waiting on it.
    plat::Event made{true, false};
    plat::Thread thread;

    // The windows' own thread: makes them, then keeps their messages going
    // and reads back every window whose channel decoded a picture until it
    // shows one.
    void Run(int width, int height) {
        for (size_t i = 0; i < channels.size(); ++i) {
            windows.push_back(plavexlive::MakeChannelWindow(int(i), width, height));
        }
        {
            const std::lock_guard<std::mutex> hold(lock);
            // Filled under the lock, since FirstPictures may already be reading from another
            // thread.
            drawnAtMs.assign(channels.size(), -1);
        }
        // Set only after windows and drawnAtMs are complete, so Open never indexes a window that
        // is still being created.
        made.Set();
        while (!stop) {
            plavexlive::PumpFor(20);
            for (size_t i = 0; i < channels.size(); ++i) {
                // Skips windows already timed, and channels whose FirstPictureMs is still 0,
                // meaning nothing has been decoded yet.
                if (Drawn(i) || channels[i]->FirstPictureMs() == 0) continue;
                if (plavexlive::ShowsPicture(windows[i])) {
                    const std::lock_guard<std::mutex> hold(lock);
                    // Recorded once per window; FirstPictures subtracts the channel's
                    // FirstPictureMs from this value.
                    drawnAtMs[i] = int64_t(plat::MonotonicMs());
                }
            }
        }
        // Windows are destroyed here because Win32 requires a window to be destroyed by the thread
        // that created it.
        for (HWND w : windows) DestroyWindow(w);
    }
    bool Drawn(size_t i) const {
        const std::lock_guard<std::mutex> hold(lock);
        return drawnAtMs[i] >= 0;
    }
};

SoakWindows::SoakWindows() : impl_(std::make_unique<Impl>()) {}

SoakWindows::~SoakWindows() {
    impl_->stop = true;
    impl_->thread.Join();
}

bool SoakWindows::Open(const std::vector<SoakChannel*>& channels, int width, int height) {
    impl_->channels = channels;
    // Fails if the thread cannot start or the windows are not made within 10000 ms.
    if (!impl_->thread.Start([this, width, height] { impl_->Run(width, height); }) ||
        !impl_->made.Wait(10000)) {
        return false;
    }
    for (size_t i = 0; i < channels.size(); ++i) {
        // A null window means creation failed; on the first failure, channels before it keep the
        // windows already assigned to them.
        if (impl_->windows[i] == nullptr ||
            QX_STRKIT_SetWnd(channels[i]->Handle(), impl_->windows[i]) != 0) {
            return false;
        }
    }
    return true;
}

// Read while the watching thread still runs: a window not yet drawn counts
// as not drawn.
std::string SoakWindows::FirstPictures() const {
    std::vector<double> waits;
    const std::lock_guard<std::mutex> hold(impl_->lock);
    for (size_t i = 0; i < impl_->drawnAtMs.size(); ++i) {
        const int64_t drawn = impl_->drawnAtMs[i];
        if (drawn >= 0)
            waits.push_back(double(drawn - int64_t(impl_->channels[i]->FirstPictureMs())));
    }
    char line[160];
    if (waits.empty()) return "first picture drawn: in no window";
    // Sorted so that the element at size/2 is the median. For {5, 12, 40} that is 12. With four
    // values {5, 12, 40, 90} it is index 2, the upper median 40.
    std::sort(waits.begin(), waits.end());
    std::snprintf(line, sizeof line,
                  "first picture drawn after its decoding: median %.0f ms, longest %.0f ms (%zu "
                  "of %zu windows)",
                  waits[waits.size() / 2], waits.back(), waits.size(), impl_->channels.size());
    return line;
}

}  // namespace soak
