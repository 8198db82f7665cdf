// The write side: "ftyp" and the "mdat" header at open, the movie box at
// close. No call adds tracks, so a written file holds a movie without them.
#include <string>

#include "mp4/mp4_model.h"

namespace plavex::media::mp4 {
namespace {

class ByteWriter {
public:
    void U8(uint32_t v) { bytes_.push_back(uint8_t(v)); }
    void U16(uint32_t v) {
        U8(v >> 8);
        U8(v);
    }
    void U32(uint32_t v) {
        U16(v >> 16);
        U16(v);
    }
    void Type(const char* t) {
        for (int i = 0; i < 4; ++i) U8(uint8_t(t[i]));
    }
    void Zeros(size_t n) { bytes_.insert(bytes_.end(), n, 0); }
    void Raw(const std::vector<uint8_t>& b) { bytes_.insert(bytes_.end(), b.begin(), b.end()); }
    const std::vector<uint8_t>& Bytes() const { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
};

struct Brands {
    const char* major;
    uint32_t minor;
    const char* compatible[3];
};

const Brands kBrands[3] = {{"mp42", 1, {"mp42", "isom", "3gp6"}},
                           {"3gp5", 0x500, {"3gp5", "3gp4", "isom"}},
                           {"3g2a", 1, {"3g2a", "isom", "mp42"}}};

std::string Directory(const std::string& path) {
    const size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? std::string(".") : path.substr(0, cut);
}

std::vector<uint8_t> MovieBox(const Mp4File* f) {
    ByteWriter mvhd;
    mvhd.U32(108);
    mvhd.Type("mvhd");
    mvhd.U32(0);  // version and flags
    mvhd.U32(0);  // creation and modification times
    mvhd.U32(0);
    mvhd.U32(f->movieTimescale);
    mvhd.U32(uint32_t(f->movieDuration));
    mvhd.U32(0x00010000);
    mvhd.U16(0x0100);
    mvhd.Zeros(10);
    for (uint32_t m : {0x00010000u, 0u, 0u, 0u, 0x00010000u, 0u, 0u, 0u, 0x40000000u}) mvhd.U32(m);
    mvhd.Zeros(24);
    mvhd.U32(f->nextTrackId);
    ByteWriter iods;
    if (f->kind == 0) {
        iods.U32(21);
        iods.Type("iods");
        iods.U32(0);
        iods.U8(0x10);
        iods.U8(7);
        iods.U16(0x004F);
        for (uint32_t b :
             {0xFFu, 0xFFu, uint32_t(f->audioProfile), uint32_t(f->visualProfile), 0xFEu}) {
            iods.U8(b);
        }
    }
    ByteWriter moov;
    moov.U32(uint32_t(8 + mvhd.Bytes().size() + iods.Bytes().size()));
    moov.Type("moov");
    moov.Raw(mvhd.Bytes());
    moov.Raw(iods.Bytes());
    return moov.Bytes();
}

}  // namespace

int32_t OpenForWriting(Mp4File* f, const char* path, int mode, uint32_t kind) {
    f->writing = true;
    f->writeMode = mode;
    f->kind = kind;
    f->movieTimescale = 1000;
    if (!f->stream.Open(path, plat::FileStream::Mode::kCreate)) return kMp4OpenFailed;
    if (mode == 1 && !f->tables.OpenTemporary(Directory(path), "mp4tab")) return kMp4TempCreate;
    const Brands& b = kBrands[kind];
    ByteWriter head;
    head.U32(28);
    head.Type("ftyp");
    head.Type(b.major);
    head.U32(b.minor);
    for (const char* c : b.compatible) head.Type(c);
    f->mdatAt = 28;
    head.U32(0);
    head.Type("mdat");
    const auto& bytes = head.Bytes();
    return f->stream.Write(bytes.data(), bytes.size()) ? kMp4Ok : kMp4WriteFailed;
}

int32_t CompleteFile(Mp4File* f) {
    const int64_t end = f->stream.Size();
    if (end < f->mdatAt + 8) return kMp4WriteFailed;
    ByteWriter size;
    size.U32(uint32_t(end - f->mdatAt));
    const std::vector<uint8_t> moov = MovieBox(f);
    const bool ok = f->stream.Seek(f->mdatAt, plat::SeekFrom::kBegin) &&
                    f->stream.Write(size.Bytes().data(), 4) &&
                    f->stream.Seek(end, plat::SeekFrom::kBegin) &&
                    f->stream.Write(moov.data(), moov.size());
    return ok ? kMp4Ok : kMp4WriteFailed;
}

}  // namespace plavex::media::mp4
