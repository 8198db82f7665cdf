// Decoding whole streams into per-picture MD5s for the stream tests.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "h264dec.h"
#include "md5.h"
#include "picture_io.h"

namespace h264test {

// Reads the whole file as raw bytes; a file that cannot be opened gives an empty vector.
inline std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>());
}

inline std::vector<std::string> ReadLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    // Empty lines are dropped here, which lets ReadFrameMd5 read line[0] without a length check.
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

// MD5s of a stream's framemd5 file (the last field of every picture line).
inline std::vector<std::string> ReadFrameMd5(const std::string& path) {
    std::vector<std::string> md5s;
    for (const std::string& line : ReadLines(path)) {
        // Lines starting with '#' are header lines and carry no picture MD5.
        if (line[0] == '#') continue;
        // A line without a comma gives npos, and npos + 1 wraps to 0, so the whole line is taken
        // as the MD5.
        const size_t comma = line.find_last_of(',');
        std::string md5 = line.substr(comma + 1);
        // Strips the spaces after the comma; a field of only spaces gives npos here and is erased
        // to an empty string.
        md5.erase(0, md5.find_first_not_of(' '));
        md5s.push_back(md5);
    }
    return md5s;
}

struct DecodeOptions {
    // 22 x 18 macroblocks is 352 x 288 samples.
    uint32_t maxWidthMbs = 22;  // CIF; instances are made as small as the stream allows
    uint32_t maxHeightMbs = 18;
    uint32_t maxRefFrames = 16;
    uint32_t flags = H264DEC_FLAG_PICTURE_ORDER;
    int32_t processorLevel = 2;  // the portable kernel set
    // SIZE_MAX sets no picture limit; both decode loops in DecodeMd5s stop at this count.
    size_t maxPictures = SIZE_MAX;
    bool keepLeftCrop = true;  // false: as a reference decoder that drops unaligned left crops
    h264tool::Md5* whole = nullptr;  // when set: takes every output picture, cropped as coded
};

// The MD5 of a stream's whole output in its MANIFEST row ("-" for none).
inline std::string ManifestMd5(const std::string& manifestPath, const std::string& file) {
    for (const std::string& line : ReadLines(manifestPath)) {
        // The tab after the name makes this match the whole first field, so "a.264" does not match
        // a row for "a.2640".
        if (line.compare(0, file.size() + 1, file + "\t") != 0) continue;
        std::vector<std::string> fields;
        size_t start = 0;
        for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
            fields.push_back(line.substr(start, tab - start));
        fields.push_back(line.substr(start));
        // Fields are tab-separated and the MD5 is the sixth; a row with fewer fields, or no
        // matching row, gives an empty string.
        return fields.size() > 5 ? fields[5] : std::string();
    }
    return std::string();
}

// NAL units of an Annex-B stream, emulation prevention removed.
inline std::vector<std::vector<uint8_t>> SplitNalUnits(const std::vector<uint8_t>& s) {
    std::vector<std::vector<uint8_t>> units;
    std::vector<uint8_t>* cur = nullptr;
    for (size_t i = 0; i < s.size(); ++i) {
        // Each 00 00 01 start code opens a new unit; bytes before the first start code are
        // skipped.
        if (i + 2 < s.size() && s[i] == 0 && s[i + 1] == 0 && s[i + 2] == 1) {
            if (cur)
                while (!cur->empty() && cur->back() == 0) cur->pop_back();
            units.emplace_back();
            cur = &units.back();
            i += 2;
            continue;
        }
        if (!cur) continue;
        // Drops an emulation prevention 03 that follows two zeros, so 00 00 03 01 becomes 00 00
        // 01.
        if (s[i] == 3 && cur->size() >= 2 && (*cur)[cur->size() - 1] == 0 &&
            (*cur)[cur->size() - 2] == 0)
            continue;
        cur->push_back(s[i]);
    }
    return units;
}

// Returns one MD5 per output picture, or an empty list if no decoder instance can be created.
inline std::vector<std::string> DecodeMd5s(const std::vector<uint8_t>& stream,
                                           const DecodeOptions& o = {}) {
    H264DecoderParams params{};
    params.maxWidthMbs = o.maxWidthMbs;
    params.maxHeightMbs = o.maxHeightMbs;
    params.maxRefFrames = o.maxRefFrames;
    params.flags = o.flags;
    H264Decoder* d = H264Dec_Create(&params);
    std::vector<std::string> md5s;
    if (!d) return md5s;
    H264Dec_SelectKernels(d, o.processorLevel);
    DecodedPicture pic{};
    const uint8_t* data = stream.data();
    uint32_t length = uint32_t(stream.size());
    // The picture is taken by value, so clearing cropLeft changes neither pic nor the cropped
    // samples already hashed into whole.
    auto take = [&](DecodedPicture p) {
        if (o.whole) {
            const std::vector<uint8_t> samples = h264tool::CroppedI420(p);
            o.whole->Update(samples.data(), samples.size());
        }
        if (!o.keepLeftCrop) p.cropLeft = 0;
        md5s.push_back(h264tool::PictureMd5(p));
    };
    // The stream goes in only on the first call; later calls pass no data and collect the pictures
    // still held from that input until a call returns no picture.
    while (md5s.size() < o.maxPictures &&
           H264Dec_Decode(d, data, length, 0, 0, &pic, 0) == H264DEC_PICTURE) {
        data = nullptr;
        length = 0;
        take(pic);
    }
    // Flushing returns the pictures kept back for output order, still capped at maxPictures.
    while (md5s.size() < o.maxPictures &&
           H264Dec_Decode(d, nullptr, 0, 0, 0, &pic, H264DEC_DECODE_FLUSH) == H264DEC_PICTURE)
        take(pic);
    H264Dec_Destroy(d);
    return md5s;
}

}  // namespace h264test
