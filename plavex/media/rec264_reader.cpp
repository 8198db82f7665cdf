/*
 * Reads two variants of a recorded H.264 stream container, which differ in header length (40 or
 * 512 bytes), header check and header layout. Opening reads the header, searches for the first
 * chunk marker, and walks every chunk once to count them and find the streams and channel. It then
 * fills the info records from the header and rewinds to the first chunk. GetFrame reads the chunk
 * at the input's position into buffer_ and leaves the position at the next chunk; on any failure
 * it puts the position back so the same chunk is tried again. Seek searches forward for a
 * key-frame marker.
 */
#include "rec264_reader.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "riff_format.h"

namespace plavex::media {
namespace {

constexpr char kTzMagic[] = "KVTP37WQ_6_H";
constexpr size_t kSearchBlock = 8192;
constexpr size_t kMarkerCarry = 7;  // a marker and its channel byte span 8 bytes

// A chunk id searched for one byte after the chunk's start; only "0dcH264" starts a key frame.
struct Marker {
    const char* text;
    size_t length;
    bool key;
};
constexpr Marker kMarkers[] = {{"0dcH264", 7, true},
                               {"1dcH264", 7, false},
                               {"1wb", 3, false},
                               {"2wb", 3, false},
                               {"3wb", 3, false}};

// Audio payloads are padded to 8 bytes within 16 bits; a size whose padding
// wraps would report bytes that are never read.
bool AudioPadding(uint32_t size, uint32_t* padded) {
    *padded = (size + 7) & 0xFFF8u;
    // Only the low 16 bits count. 13 pads to 16 and passes, while 0xFFFD pads to 0x10000, which is
    // kept as 0, falls below 0xFFFD and fails; 0x10005 pads to 8 and reads as 5.
    return *padded >= (size & 0xFFFFu);
}

// Frame sizes by the header's resolution code; code 0 and codes 15 and above give 0 by 0.
const uint32_t kRiWidths[15][2] = {{0, 0},      {176, 144},  {352, 288},  {352, 576},
                                   {720, 288},  {720, 576},  {320, 240},  {640, 480},
                                   {800, 480},  {800, 600},  {1024, 768}, {1280, 1024},
                                   {1280, 720}, {1440, 900}, {1920, 1080}};
// Sample rates by the header's rate code; codes 13 and above give 0.
const uint32_t kRiRates[13] = {8000,  11025, 16000, 22050, 24000,  32000, 44100,
                               48000, 64000, 88200, 96000, 176400, 19200};

}  // namespace

// These codec numbers and all-ones stream numbers are defaults that ScanChunks and the Describe
// methods overwrite; a stream number stays all ones when the scan finds no chunk of that kind.
RecordedStreamReader::RecordedStreamReader(Variant variant)
    : variant_(variant), headerBytes_(variant == Variant::kRi264 ? 40 : 512) {
    videoInfo_.codecFamily = 3;
    audioInfo_.codec = 10;
    fileInfo_.videoStream = uint32_t(-1);
    fileInfo_.audioStream = uint32_t(-1);
}

RecordedStreamReader* RecordedStreamReader::Open(const char* path, Variant variant) {
    if (path == nullptr || (variant == Variant::kRi264 && *path == 0)) return nullptr;
    std::unique_ptr<RecordedStreamReader> reader(new (std::nothrow) RecordedStreamReader(variant));
    if (reader == nullptr || !reader->file_.OpenFile(path) || !reader->Start()) return nullptr;
    std::strncpy(reader->fileInfo_.path, path, sizeof reader->fileInfo_.path - 1);
    return reader.release();
}

RecordedStreamReader* RecordedStreamReader::OpenMemory(const uint8_t* data, size_t size,
                                                       Variant variant) {
    std::unique_ptr<RecordedStreamReader> reader(new (std::nothrow) RecordedStreamReader(variant));
    if (reader == nullptr) return nullptr;
    reader->file_.OpenMemory(data, size);
    return reader->Start() ? reader.release() : nullptr;
}

// The header, the first chunk and the scan of every chunk, on the open input.
bool RecordedStreamReader::Start() {
    uint8_t header[512];
    if (!ReadHeader(header) || !FindFirstChunk()) {
        return false;
    }
    // The scan must come before DescribeTz264, which picks its channel record by the channel_ that
    // the scan finds.
    ScanChunks();
    if (variant_ == Variant::kRi264) {
        DescribeRi264(header);
    } else {
        DescribeTz264(header);
    }
    std::strcpy(fileInfo_.formatName, variant_ == Variant::kRi264 ? "Ri264" : "Tz264");
    // The scan and the header read moved the input, and GetFrame reads from the current position,
    // so the input is put back at the first chunk.
    file_.Seek(firstChunk_);
    return true;
}

bool RecordedStreamReader::ReadHeader(uint8_t* header) {
    fileEnd_ = file_.Size();
    if (file_.Read(header, size_t(headerBytes_)) != size_t(headerBytes_)) return false;
    // Ri264 needs the first little-endian 32-bit word to be 4; Tz264 needs the 12 magic bytes at
    // offset 80.
    if (variant_ == Variant::kRi264) return GetLe32(header) == 4;
    return std::memcmp(header + 80, kTzMagic, 12) == 0;
}

// The first position p at or after `from` whose bytes p+1... hold a marker
// (key-frame markers only, or all five); -1 when none follows. Blocks carry
// their last 7 bytes into the next, so that markers across blocks are found.
int64_t RecordedStreamReader::FindMarker(int64_t from, bool keyFramesOnly) {
    uint8_t window[kMarkerCarry + kSearchBlock];
    size_t carried = 0;
    int64_t windowAt = from;  // file position of window[0]
    if (!file_.Seek(from)) return -1;
    for (;;) {
        // Every read after the first lands behind the 7 carried bytes. Example: the first pass has
        // fill 8192 and end 8185, so positions 8185 to 8191 are carried; the second pass has fill
        // 8199 and end 8192.
        const size_t got = file_.Read(window + carried, kSearchBlock);
        const size_t fill = carried + got;
        const bool last = got < kSearchBlock;
        // Positions whose 8 bytes are all here; at the end of the file, all.
        const size_t end = last ? fill : fill - kMarkerCarry;
        for (size_t i = 0; i < end; ++i) {
            for (const Marker& m : kMarkers) {
                if (keyFramesOnly && !m.key) continue;
                // The length check keeps the last block's final positions from comparing past the
                // bytes read.
                if (i + 1 + m.length <= fill &&
                    std::memcmp(window + i + 1, m.text, m.length) == 0) {
                    return windowAt + int64_t(i);
                }
            }
        }
        if (last) return -1;
        // The 7 unchecked positions move to the front, and windowAt advances by the positions
        // checked, so window[0] keeps matching its file position.
        std::memmove(window, window + end, kMarkerCarry);
        windowAt += int64_t(end);
        carried = kMarkerCarry;
    }
}

bool RecordedStreamReader::FindFirstChunk() {
    // The search starts right after the header, so a marker inside the header is never taken.
    firstChunk_ = FindMarker(headerBytes_, false);
    return firstChunk_ >= 0;
}

// Reads the head of the chunk at `at`; kShort when the file ends inside it.
RecordedStreamReader::HeadResult RecordedStreamReader::ReadHead(int64_t at, ChunkHead* head) {
    uint8_t bytes[24];
    // Both heads start with 8 bytes: a channel byte, a code digit, "dc" or "wb", then 4 more
    // bytes. A head not wholly before fileEnd_ is kShort, which GetFrame retries once the file
    // grows.
    if (at + 8 > fileEnd_) return HeadResult::kShort;
    if (!file_.Seek(at) || file_.Read(bytes, 8) != 8) {
        return HeadResult::kShort;
    }
    head->channel = bytes[0];
    const bool video = std::memcmp(bytes + 2, "dc", 2) == 0 && (bytes[1] == '0' || bytes[1] == '1');
    const bool audio = std::memcmp(bytes + 2, "wb", 2) == 0 && bytes[1] >= '1' && bytes[1] <= '3';
    if (!video && !audio) return HeadResult::kOtherId;
    head->video = video;
    // Code '0' marks a video key frame; the digit is kept as codec so ScanChunks can pick the
    // audio codec.
    head->key = video && bytes[1] == '0';
    head->codec = bytes[1];
    if (audio) {
        const uint32_t size = GetLe32(bytes + 4);
        uint32_t padded = 0;
        if (!AudioPadding(size, &padded)) return HeadResult::kBad;
        head->size = size & 0xFFFFu;
        head->payloadAt = at + 8;
        head->next = head->payloadAt + padded;
        return HeadResult::kChunk;
    }
    if (at + 24 > fileEnd_ || file_.Read(bytes + 8, 16) != 16) return HeadResult::kShort;
    // Video heads are 24 bytes: the payload size at offset 8, a count of skipped bytes in the low
    // 16 bits at 12, and a 64-bit time stamp at 16. Example: a head at 1,000 with 0 skipped and
    // size 13 gives payload 1,024 and next 1,040.
    head->size = GetLe32(bytes + 8);
    head->timeStamp = GetLe64(bytes + 16);
    head->payloadAt = at + 24 + (GetLe32(bytes + 12) & 0xFFFFu);
    // In 64 bits: rounding a size near 4 GiB up to 8 must not wrap to 0.
    head->next = head->payloadAt + ((int64_t(head->size) + 7) & ~int64_t(7));
    return HeadResult::kChunk;
}

// Counts every chunk; ends at another id, a bad head or a chunk the file
// cuts short. Each step moves forward by at least one chunk head.
void RecordedStreamReader::ScanChunks() {
    // channel_ takes the channel digit of the first video chunk and then of the first audio chunk,
    // so whichever of the two comes later wins.
    bool seenVideo = false, seenAudio = false;
    for (int64_t at = firstChunk_;;) {
        ChunkHead head;
        if (ReadHead(at, &head) != HeadResult::kChunk) break;
        ++chunkCount_;
        if (head.video) {
            ++videoCount_;
            if (!seenVideo) {
                seenVideo = true;
                fileInfo_.videoStream = 0;
                ++fileInfo_.streamCount;
                videoInfo_.codecFamily = 0;
                firstVideoTime_ = head.timeStamp;
                channel_ = uint32_t(head.channel - '0');
            }
        } else {
            ++audioCount_;
            if (!seenAudio) {
                seenAudio = true;
                fileInfo_.audioStream = 1;
                ++fileInfo_.streamCount;
                channel_ = uint32_t(head.channel - '0');
                audioInfo_.codec = head.codec == '1' ? 4 : head.codec == '2' ? 7 : 9;
            }
        }
        // A chunk running past fileEnd_ has already been counted when the scan stops.
        if (head.next > fileEnd_ || head.next <= at) break;
        at = head.next;
    }
}

void RecordedStreamReader::DescribeRi264(const uint8_t* header) {
    const uint32_t resolution = GetLe32(header + 8);
    const uint32_t* size = kRiWidths[resolution < 15 ? resolution : 0];
    videoInfo_.width = size[0];
    videoInfo_.height = size[1];
    videoInfo_.frameRate = GetLe32(header + 12);
    videoInfo_.bitRate = 0;
    const uint32_t rateCode = GetLe32(header + 32);
    audioInfo_.codec = 10;
    audioInfo_.sampleRate = rateCode < 13 ? kRiRates[rateCode] : 0;
    audioInfo_.channels = rateCode == 1 ? 2 : 1;
    audioInfo_.bitsPerSample = rateCode == 0 ? 8 : rateCode == 2 ? 32 : 16;
    // Example: rate code 2 gives 16,000 Hz × 32 bits × 1 channel = 512,000.
    audioInfo_.bitRate = audioInfo_.bitsPerSample * audioInfo_.sampleRate * audioInfo_.channels;
    audioInfo_.blockAlign = 0;
    fileInfo_.durationSeconds = 0;
}

void RecordedStreamReader::DescribeTz264(const uint8_t* header) {
    const int32_t start = header[40] * 3600 + header[41] * 60 + header[42];
    // Start and end are hours, minutes and seconds: 23:50:00 to 00:10:00 gives 85,800 and 600, so
    // the duration is 600 + 86,400 − 85,800 = 1,200 s.
    const int32_t end = header[46] * 3600 + header[47] * 60 + header[48];
    // A recording across midnight ends on the next day.
    fileInfo_.durationSeconds = uint32_t(end >= start ? end - start : end + 86400 - start);
    // Each of four channels has a 40-byte header record. The frame rate is the low 5 bits of the
    // record's byte at 101, and the size code is its byte at 102; codes 4 and above give 0 by 0.
    const uint32_t c = channel_ & 3;
    videoInfo_.frameRate = header[101 + 40 * c] & 0x1F;
    static const uint32_t kSizes[4][2] = {{720, 576}, {720, 288}, {352, 288}, {176, 144}};
    const uint8_t code = header[102 + 40 * c];
    videoInfo_.width = code < 4 ? kSizes[code][0] : 0;
    videoInfo_.height = code < 4 ? kSizes[code][1] : 0;
    videoInfo_.bitRate = 0;
    audioInfo_.channels = header[56];
    audioInfo_.bitsPerSample = header[57];
    audioInfo_.sampleRate = GetLe32(header + 64);
    audioInfo_.bitRate = GetLe32(header + 60);
    // A bit rate of 0 is derived instead: 1 channel × 16 bits × 8,000 Hz gives 128,000.
    if (audioInfo_.bitRate == 0) {
        audioInfo_.bitRate = audioInfo_.channels * audioInfo_.bitsPerSample * audioInfo_.sampleRate;
    }
    audioInfo_.blockAlign = 0;
}

// Returns 0 with a frame, and 1 for a bad head, a failed read, a chunk over kMaxChunk or no
// memory. It returns 2 when the data reaches another id or a chunk is cut short; after a non-zero
// answer the input is back at the chunk's start.
int32_t RecordedStreamReader::GetFrame(ContainerFrame* frame) {
    if (frame == nullptr) return 1;
    ++reads_;
    const int64_t at = file_.Tell();
    ChunkHead head;
    HeadResult result = ReadHead(at, &head);
    // A recording still being written: where the data known so far ends,
    // the file's length is looked at again.
    const bool cut =
        result == HeadResult::kShort || (result == HeadResult::kChunk && head.next > fileEnd_);
    // A cut chunk is read again only when the file has grown since fileEnd_ was taken.
    if (cut && MoreWritten()) result = ReadHead(at, &head);
    if (result != HeadResult::kChunk) {
        file_.Seek(at);  // the end stays the end
        return result == HeadResult::kBad ? 1 : 2;
    }
    // The padded payload length is how many bytes are read; frame->size gets the unpadded size.
    const int64_t padded = head.next - head.payloadAt;
    if (padded > int64_t(kMaxChunk)) {
        file_.Seek(at);
        return 1;
    }
    if (head.next > fileEnd_) {  // cut short by the end of the file
        file_.Seek(at);
        return 2;
    }
    if (!buffer_.Reserve(size_t(padded))) {
        file_.Seek(at);
        return 1;
    }
    // Reading the whole padded payload leaves the input at head.next, where the next call begins.
    if (!file_.Seek(head.payloadAt) ||
        file_.Read(buffer_.Data(), size_t(padded)) != size_t(padded)) {
        file_.Seek(at);
        return 1;
    }
    *frame = ContainerFrame{};
    if (head.video) {
        // Video stamps count from the first video chunk, times 10: 1,040,000 after a first of
        // 1,000,000 gives 400,000. Audio frames keep stamp 0.
        const uint64_t ts = (head.timeStamp - firstVideoTime_) * 10;
        frame->timeStampLow = uint32_t(ts);
        frame->timeStampHigh = uint32_t(ts >> 32);
    }
    frame->data = buffer_.Data();
    frame->size = head.size;
    frame->chunkKind = head.video ? 2 : 1;
    frame->streamNumber = head.video ? 0 : 1;
    frame->keyFlag = head.video ? (head.key ? 1 : 0) : 1;
    frame->one = 1;
    return 0;
}

// True only when the input grew, and then fileEnd_ takes the new length.
bool RecordedStreamReader::MoreWritten() {
    const int64_t size = file_.Size();
    if (size <= fileEnd_) return false;
    fileEnd_ = size;
    return true;
}

// Searches key-frame markers from `back` bytes before the asked byte position, never before the
// header's end. Example: Ri264 position 1,000 searches from 910, and Tz264 position 600 gives 38,
// raised to 512. On success *position and the input move to the marker; otherwise the input
// returns to where it was.
int32_t RecordedStreamReader::Seek(Variant variant, uint64_t* position) {
    if (position == nullptr) return 3;
    const int64_t was = file_.Tell();
    const uint64_t back = variant == Variant::kRi264 ? 90 : 562;
    const int64_t floor = variant == Variant::kRi264 ? 40 : 512;
    int64_t from =
        *position > back ? int64_t(std::min<uint64_t>(*position - back, INT64_MAX)) : floor;
    from = std::max(from, floor);
    // A start at or past fileEnd_ finds nothing without reading.
    const int64_t found = from < fileEnd_ ? FindMarker(from, true) : -1;
    if (found < 0 || !file_.Seek(found)) {
        file_.Seek(was);
        return -1;
    }
    *position = uint64_t(found);
    return 0;
}

// A negative size, as when nothing is open, reads as 0.
uint64_t RecordedStreamReader::Length() const {
    const int64_t size = file_.Size();
    return size < 0 ? 0 : uint64_t(size);
}

uint64_t RecordedStreamReader::Tell() const {
    const int64_t at = file_.Tell();
    return at < 0 ? 0 : uint64_t(at);
}

}  // namespace plavex::media

using plavex::media::RecordedStreamReader;

namespace {

RecordedStreamReader* AsReader(Rec264Context context) {
    return static_cast<RecordedStreamReader*>(context);
}

// Copies one info record through a member accessor; returns -1 for a null context or destination,
// 0 otherwise.
template <typename Record>
int32_t CopyRecord(Rec264Context context, const Record& (RecordedStreamReader::*get)() const,
                   Record* to) {
    if (context == nullptr || to == nullptr) return -1;
    *to = (AsReader(context)->*get)();
    return 0;
}

}  // namespace

extern "C" {

Rec264Context Rec264_Open(const char* path) {
    return RecordedStreamReader::Open(path, RecordedStreamReader::Variant::kRi264);
}

Rec264Context Rec264_OpenTz264(const char* path) {
    return RecordedStreamReader::Open(path, RecordedStreamReader::Variant::kTz264);
}

void Rec264_Close(Rec264Context context) {
    delete AsReader(context);
}

int32_t Rec264_GetFileInfo(Rec264Context context, ContainerFileInfo* info) {
    return CopyRecord(context, &RecordedStreamReader::FileInfo, info);
}

int32_t Rec264_GetVideoInfo(Rec264Context context, ContainerVideoInfo* info) {
    return CopyRecord(context, &RecordedStreamReader::VideoInfo, info);
}

int32_t Rec264_GetAudioInfo(Rec264Context context, ContainerAudioInfo* info) {
    return CopyRecord(context, &RecordedStreamReader::AudioInfo, info);
}

int32_t Rec264_GetFrame(Rec264Context context, ContainerFrame* frame) {
    return context == nullptr ? 1 : AsReader(context)->GetFrame(frame);
}

// The reader already holds its variant, so the Tz264 frame and tell calls forward to the shared
// ones; only seeking passes the variant.
int32_t Rec264_GetFrameTz264(Rec264Context context, ContainerFrame* frame) {
    return Rec264_GetFrame(context, frame);
}

int32_t Rec264_Seek(Rec264Context context, uint64_t* bytePosition) {
    if (context == nullptr) return 3;
    return AsReader(context)->Seek(RecordedStreamReader::Variant::kRi264, bytePosition);
}

int32_t Rec264_SeekTz264(Rec264Context context, uint64_t* bytePosition) {
    if (context == nullptr) return 3;
    return AsReader(context)->Seek(RecordedStreamReader::Variant::kTz264, bytePosition);
}

uint64_t Rec264_GetLength(Rec264Context context) {
    return context == nullptr ? 0 : AsReader(context)->Length();
}

uint64_t Rec264_Tell(Rec264Context context) {
    return context == nullptr ? 0 : AsReader(context)->Tell();
}

uint64_t Rec264_TellTz264(Rec264Context context) {
    return Rec264_Tell(context);
}

}  // extern "C"
