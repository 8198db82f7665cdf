// plavex-live STREAM.264 WIDTH HEIGHT [--channels N] [--seconds S]
//             [--surface MODE] [--screenshot FILE.bmp] [--record FILE.avi]
//             [--latency 1]
//
// Plays an Annex-B H.264 file as live input through Plavex.dll, as a
// streaming client would, into N windows (one by default), paced at 25
// frames a second, for S seconds (the file again from its start as often as
// needed; once through by default); then saves a screenshot of the first
// window and prints, for every channel, the pictures it decoded and what
// its player measured, the processor time a channel took and the process's
// committed memory, and the first channel's latency from the input call that
// completes a picture to its decoded-frame callback (with --latency 1 also
// to its drawing, watched through the post-draw callback, which costs the
// renderer a copy of its surface). MODE is the display's surface mode (0
// automatic, 1 YUY2, 2 UYVY, 3 RGB, 4 GDI).
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "latency.h"
#include "live_window.h"
#include "qx_player.h"

namespace {

// Milliseconds on the performance counter (GetTickCount steps by 15 ms).
double NowMs();

constexpr uint32_t kStampStep = 40;  // ms between pictures, their time stamps

struct Channel {
    QX_PLAYER_Handle handle = nullptr;
    HWND window = nullptr;
    std::atomic<int> pictures{0};
    std::atomic<double> firstDecodedMs{-1};     // set by the player's thread
    double firstDrawnMs = -1;                   // when the window first showed a picture
    plavexlive::LatencyLog* latency = nullptr;  // the first channel's
};

int QX_STDCALL CountPicture(QX_PLAYER_Handle, QX_PLAYER_FrameInfo* frame, void* user, int) {
    Channel* ch = static_cast<Channel*>(user);
    if (ch->pictures++ == 0) ch->firstDecodedMs = NowMs();
    if (ch->latency != nullptr) ch->latency->NoteDecoded(frame->TimeStampLow, NowMs());
    return 0;
}

int QX_STDCALL NoteDrawn(QX_PLAYER_Handle, HDC*, int, int, int, int, uint32_t timeStampLow,
                         uint32_t, void* user) {
    static_cast<Channel*>(user)->latency->NoteDrawn(timeStampLow, NowMs());
    return 0;
}

double NowMs() {
    static const double perMs = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return double(f.QuadPart) / 1000.0;
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return double(now.QuadPart) / perMs;
}

double ProcessorSeconds() {
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) return 0;
    const auto seconds = [](const FILETIME& t) {
        return double((uint64_t(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 1e7;
    };
    return seconds(kernel) + seconds(user);
}

std::vector<uint8_t> ReadStream(const char* path) {
    std::vector<uint8_t> data;
    FILE* f = std::fopen(path, "rb");
    if (f == nullptr) return data;
    uint8_t buffer[65536];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) {
        data.insert(data.end(), buffer, buffer + n);
    }
    std::fclose(f);
    return data;
}

// Offsets where access units start: the first unit, then every unit after
// a slice that is not a further slice of the same picture (first_mb_in_slice
// 0 starts its ue(v) with a 1 bit).
std::vector<size_t> FrameStarts(const std::vector<uint8_t>& s) {
    std::vector<size_t> starts;
    bool afterSlice = false;
    for (size_t i = 0; i + 4 < s.size(); ++i) {
        if (s[i] != 0 || s[i + 1] != 0 || s[i + 2] != 1) continue;
        const int type = s[i + 3] & 31;
        const bool slice = type == 1 || type == 5;
        const bool firstSlice = slice && (s[i + 4] & 0x80) != 0;
        if (starts.empty() || (afterSlice && (!slice || firstSlice))) {
            starts.push_back(i > 0 && s[i - 1] == 0 ? i - 1 : i);
        }
        afterSlice = slice;
    }
    starts.push_back(s.size());
    return starts;
}

// A channel's first picture is drawn when its window first shows one (the
// screen read back), after the player decoded it.
void WatchFirstPictures(std::vector<Channel>& all, int started) {
    for (int c = 0; c < started; ++c) {
        Channel& ch = all[c];
        if (ch.firstDrawnMs >= 0 || ch.firstDecodedMs.load() < 0) continue;
        if (plavexlive::ShowsPicture(ch.window)) ch.firstDrawnMs = NowMs();
    }
}

// The time from each channel's first decoded picture to its first drawn one.
void ReportFirstPictures(const std::vector<Channel>& all, int started) {
    std::vector<double> waits;
    for (int c = 0; c < started; ++c) {
        if (all[c].firstDrawnMs >= 0) waits.push_back(all[c].firstDrawnMs - all[c].firstDecodedMs);
    }
    if (waits.empty()) {
        std::printf("plavex-live: first picture: no window showed one\n");
        return;
    }
    std::sort(waits.begin(), waits.end());
    std::printf(
        "plavex-live: first picture drawn after its decoding: median %.0f ms, longest %.0f ms "
        "(%zu of %d windows showed one)\n",
        waits[waits.size() / 2], waits.back(), waits.size(), started);
}

// Every frame of the file to every channel at 25 a second on a fixed
// schedule (a late frame does not shift the ones after it), the file
// repeated until `frames` were fed; returns the frames fed.
size_t Feed(const std::vector<uint8_t>& stream, const std::vector<size_t>& starts,
            std::vector<Channel>& all, int started, size_t frames) {
    const size_t inFile = starts.size() - 1;
    const double start = NowMs();
    uint32_t ts = 0;
    for (size_t n = 0; n < frames; ++n, ts += kStampStep) {
        const size_t f = n % inFile;
        if (started > 0 && all[0].latency != nullptr) all[0].latency->NoteInput(n, NowMs());
        for (int c = 0; c < started; ++c) {
            QX_PLAYER_InputVideoData(all[c].handle, stream.data() + starts[f],
                                     static_cast<int>(starts[f + 1] - starts[f]), ts, 0);
        }
        WatchFirstPictures(all, started);
        const double wait = start + double(kStampStep) * double(n + 1) - NowMs();
        plavexlive::PumpFor(wait > 0 ? uint32_t(wait) : 0);
    }
    return frames;
}

void ReportChannels(std::vector<Channel>& all, int started, size_t fed, double seconds,
                    double processor) {
    for (int c = 0; c < started; ++c) {
        QX_PLAYER_VideoAttr measured{};
        QX_PLAYER_GetMediaAttr(all[c].handle, QX_PLAYER_ATTR_VIDEO, &measured);
        std::printf(
            "plavex-live: channel %d decoded %d of %zu frames (%.1f a second), shows %dx%d at "
            "%d pictures/s, %d kbit/s\n",
            c + 1, all[c].pictures.load(), fed, all[c].pictures.load() / seconds, measured.Width,
            measured.Height, measured.FrameRate, measured.BitRate);
    }
    std::printf("plavex-live: processor time %.1f s in %.1f s, %.1f %% of one core a channel\n",
                processor, seconds, 100.0 * processor / seconds / (started > 0 ? started : 1));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr,
                     "usage: plavex-live STREAM.264 WIDTH HEIGHT [--channels N] [--seconds S]\n"
                     "                   [--surface MODE] [--screenshot F.bmp] [--record F.avi]\n"
                     "                   [--latency 1]\n");
        return 2;
    }
    const std::vector<uint8_t> stream = ReadStream(argv[1]);
    const int width = std::atoi(argv[2]), height = std::atoi(argv[3]);
    int channels = 1;
    double seconds = 0;
    int surface = 0;
    std::string shot, record;
    bool drawing = false;
    for (int i = 4; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--channels") == 0) channels = std::atoi(argv[i + 1]);
        if (std::strcmp(argv[i], "--screenshot") == 0) shot = argv[i + 1];
        if (std::strcmp(argv[i], "--record") == 0) record = argv[i + 1];
        if (std::strcmp(argv[i], "--seconds") == 0) seconds = std::atof(argv[i + 1]);
        if (std::strcmp(argv[i], "--surface") == 0) surface = std::atoi(argv[i + 1]);
        if (std::strcmp(argv[i], "--latency") == 0) drawing = std::atoi(argv[i + 1]) != 0;
    }
    if (stream.empty() || width <= 0 || height <= 0 || channels < 1 || channels > 64 ||
        surface < 0 || surface > 4) {
        std::fprintf(stderr, "plavex-live: no stream or bad size\n");
        return 2;
    }
    const uint64_t before = plavexlive::CommittedBytes();
    const QX_PLAYER_VideoAttr video = {QX_PLAYER_VIDEO_H264, height, width, 4000000, 25};
    QX_PLAYER_DisplayAttr display{};
    display.SurfaceMode = surface;
    const std::vector<size_t> starts = FrameStarts(stream);
    const size_t inFile = starts.size() - 1;
    const size_t frames = seconds > 0 ? size_t(seconds * 25) : inFile;
    plavexlive::LatencyLog latency(frames, kStampStep);
    std::vector<Channel> all(channels);
    all[0].latency = &latency;
    int started = channels;
    for (int c = 0; c < channels; ++c) {
        Channel& ch = all[c];
        const int shown = channels == 1 ? 1 : 4;  // many channels: quarter-size windows
        ch.window = plavexlive::MakeChannelWindow(c, width / shown, height / shown);
        if (QX_PLAYER_Initialize(&ch.handle) != 0 ||
            QX_PLAYER_SetDrawWnd(ch.handle, ch.window) != 0 ||
            QX_PLAYER_SetMediaAttr(ch.handle, QX_PLAYER_ATTR_VIDEO, &video) != 0 ||
            QX_PLAYER_SetMediaAttr(ch.handle, QX_PLAYER_ATTR_DISPLAY, &display) != 0 ||
            QX_PLAYER_SetDecCallBack(ch.handle, CountPicture, &ch) != 0 ||
            (c == 0 && drawing && QX_PLAYER_SetPostDrawCallBack(ch.handle, NoteDrawn, &ch) != 0) ||
            QX_PLAYER_Play(ch.handle) != 0) {
            std::fprintf(stderr, "plavex-live: channel %d cannot play (%.1f MB committed)\n", c + 1,
                         plavexlive::CommittedBytes() / 1048576.0);
            started = c;  // every channel is stopped and released below
            break;
        }
    }
    // The first channel records what it plays (AVI), for a file to play.
    if (!record.empty() && started > 0 &&
        QX_PLAYER_StartRecord(all[0].handle, record.c_str(), QX_PLAYER_RECORD_AVI,
                              QX_PLAYER_RECORD_VIDEO) != 0) {
        std::fprintf(stderr, "plavex-live: cannot record into %s\n", record.c_str());
    }
    plavexlive::PumpFor(300);  // the windows come up before the pictures
    const uint64_t made = plavexlive::CommittedBytes();
    const double cpuBefore = ProcessorSeconds(), timeBefore = NowMs();
    const size_t fed = inFile > 0 ? Feed(stream, starts, all, started, frames) : 0;
    const double processor = ProcessorSeconds() - cpuBefore;
    const double elapsed = (NowMs() - timeBefore) / 1000.0;
    const uint64_t playing = plavexlive::CommittedBytes();
    std::printf("plavex-live: %zu frames fed to %d channel(s) in %.1f s\n", fed, started, elapsed);
    plavexlive::PumpFor(600);  // the last pictures and a repaint or two
    WatchFirstPictures(all, started);
    ReportChannels(all, started, fed, elapsed > 0 ? elapsed : 1, processor);
    ReportFirstPictures(all, started);
    // What the players hold before any picture (their fixed buffers) apart
    // from what pictures add (decoders, surfaces).
    const double perChannel = 1048576.0 * (started > 0 ? started : 1);
    std::printf(
        "plavex-live: committed memory %.1f MB before, %.1f MB playing (%.1f MB a channel: %.1f "
        "MB made, %.1f MB with pictures)\n",
        before / 1048576.0, playing / 1048576.0, (playing - before) / perChannel,
        (made - before) / perChannel, (double(playing) - double(made)) / perChannel);
    int status = all[0].pictures.load() > 0 && started == channels ? 0 : 1;
    if (!shot.empty()) {
        double mean = 0;
        if (!plavexlive::SaveClientBmp(all[0].window, shot, &mean) || mean < 8.0 ||
            !plavexlive::ShowsPicture(all[0].window)) {
            std::fprintf(stderr, "plavex-live: the window shows no picture (mean %.1f)\n", mean);
            status = 1;
        } else {
            std::printf("plavex-live: screenshot %s\n", shot.c_str());
        }
    }
    if (!record.empty() && started > 0) QX_PLAYER_StopRecord(all[0].handle);
    for (Channel& ch : all) {
        if (ch.handle != nullptr) {
            QX_PLAYER_Stop(ch.handle);
            QX_PLAYER_Uninitialize(ch.handle);
        }
        if (ch.window != nullptr) DestroyWindow(ch.window);
    }
    if (started > 0) latency.Print(drawing);
    return status;
}
