// Where the writer's boxes go: a sink that only counts (to learn a box's
// size before its header is written) or one that writes to the file. Sample
// tables collected in a table file pass through without being held whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/file_stream.h"

namespace plavex::media::mp4 {

class WriteTable;

class BoxSink {
public:
    virtual ~BoxSink() = default;
    virtual void Put(const uint8_t* data, size_t size) = 0;
    virtual void PutTable(const WriteTable& table) = 0;

    void U8(uint32_t v) {
        const uint8_t b = uint8_t(v);
        Put(&b, 1);
    }
    void U16(uint32_t v) {
        const uint8_t b[2] = {uint8_t(v >> 8), uint8_t(v)};
        Put(b, 2);
    }
    void U32(uint32_t v) {
        const uint8_t b[4] = {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
        Put(b, 4);
    }
    void Type(const char* t) { Put(reinterpret_cast<const uint8_t*>(t), 4); }
    void Zeros(size_t n) {
        for (size_t i = 0; i < n; ++i) U8(0);
    }
    void Raw(const std::vector<uint8_t>& b) { Put(b.data(), b.size()); }
    bool ok = true;
};

class CountingSink : public BoxSink {
public:
    void Put(const uint8_t*, size_t size) override { count += size; }
    void PutTable(const WriteTable& table) override;
    uint64_t count = 0;
};

// Buffered writes at the output's current position; tables held in the
// table file are copied from it in blocks.
class FileSink : public BoxSink {
public:
    FileSink(plat::FileStream* out, plat::FileStream* tables) : out_(out), tables_(tables) {}
    ~FileSink() override { Flush(); }
    void Put(const uint8_t* data, size_t size) override;
    void PutTable(const WriteTable& table) override;
    bool Flush();

private:
    plat::FileStream* out_;
    plat::FileStream* tables_;
    std::vector<uint8_t> buffer_;
};

// A box: its size is learnt by running body on a counting sink first.
template <typename Body>
void PutBox(BoxSink& s, const char* type, Body body) {
    CountingSink count;
    body(count);
    s.U32(uint32_t(8 + count.count));
    s.Type(type);
    body(s);
}

template <typename Body>
void PutFullBox(BoxSink& s, const char* type, uint32_t versionAndFlags, Body body) {
    PutBox(s, type, [&](BoxSink& b) {
        b.U32(versionAndFlags);
        body(b);
    });
}

}  // namespace plavex::media::mp4
