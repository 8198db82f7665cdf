/*
 * Default part factory: each Make method builds one concrete part and hands it the pointers it is
 * given, such as the frame sink, display, decode manager or state listener. DefaultPartFactory
 * returns one function-local static instance, shared by every player made while no test factory is
 * set.
 */
#include "player_parts.h"

#include "audio_device.h"
#include "audio_managers.h"
#include "audio_output.h"
#include "audio_talk.h"
#include "display.h"
#include "file_player.h"
#include "recorder.h"
#include "snapshot.h"
#include "video_decode_manager.h"

namespace plavex {

// The parts below come with their own libraries; until one is linked in, the
// player runs without it and answers as for a missing part.
std::unique_ptr<IVideoDecodeManager> PlayerPartFactory::MakeVideoDecodeManager(
    IPlayerFrameSink* sink) {
    return std::make_unique<CVideoDecodeManager>(sink);
}
std::unique_ptr<IDisplay> PlayerPartFactory::MakeDisplay() {
    // The display gets the address of MakeDrawDevice, not a made device, unlike the sound output
    // and talk, whose devices are made here.
    return std::make_unique<CDisplay>(&MakeDrawDevice);
}
std::unique_ptr<IAudioDecodeManager> PlayerPartFactory::MakeAudioDecodeManager() {
    return std::make_unique<CAudioDecodeManager>();
}
std::unique_ptr<ISoundOutput> PlayerPartFactory::MakeSoundOutput() {
    return std::make_unique<CWaveOut>(MakeWaveOutDevice());
}
std::unique_ptr<ISnapshot> PlayerPartFactory::MakeSnapshot(IDisplay* display) {
    return std::make_unique<CSnapshot>(display);
}
std::unique_ptr<IWatermarkCtl> PlayerPartFactory::MakeWatermarkCtl(
    IDisplay* display, IVideoDecodeManager* videoDecode) {
    return std::make_unique<CWatermarkCtl>(display, videoDecode);
}
std::unique_ptr<IRecorder> PlayerPartFactory::MakeRecorder(const QX_PLAYER_VideoAttr* video,
                                                           const QX_PLAYER_AudioAttr* audio,
                                                           IPlayerStateSink* listener) {
    return std::make_unique<CRecorder>(video, audio, listener);
}
std::unique_ptr<IFileEngine> PlayerPartFactory::MakeFileEngine() {
    return std::make_unique<CFilePlayer>();
}
std::unique_ptr<ITalk> PlayerPartFactory::MakeTalk(IPlayerStateSink* listener) {
    // The talk owns its capture device, made here over a wave-in device; its listener is the
    // player's state sink.
    return std::make_unique<CTalk>(listener, std::make_unique<CCaptureDevice>(MakeWaveInDevice()));
}

PlayerPartFactory& DefaultPartFactory() {
    static PlayerPartFactory factory;
    return factory;
}

}  // namespace plavex
