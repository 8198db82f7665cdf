#include <gtest/gtest.h>
#include <cstdio>
#include "video_decode_manager.h"
#include "file_reader_manager.h"
#include "file_test_parts.h"
using namespace plavex;
TEST(Dbg, Decode) {
    QX_PLAYER_FileAttr fa{};
    QX_PLAYER_VideoAttr v{4, 144, 176, 2000000, 25};
    QX_PLAYER_AudioAttr a{};
    CReaderManager rm;
    rm.Init(&fa, &v, &a);
    printf("open %x\n", rm.Open(plavextest::FixturePath(getenv("DBGF")).c_str()));
    printf("vs=%d as=%d vtype=%d\n", fa.VideoStream, fa.AudioStream, v.Type);
    CVideoDecodeManager m(nullptr);
    printf("open %x\n", m.Open(&v, 0));
    CVideoFrameBuffer out(1 << 20);
    CMediaBuffer f;
    for (int i = 0; i < 30; ++i) {
        int r = rm.ReadFrame(&f);
        if (r) { printf("read %x\n", r); break; }
        if (f.frame.streamNumber != 1) continue;
        int d = m.Decode(&f, &out, 0);
        printf("len=%u ts=%llu d=%x [%02x %02x %02x %02x %02x]\n", f.frame.length, (unsigned long long)f.frame.timeStamp, d, f.frame.data[0], f.frame.data[1], f.frame.data[2], f.frame.data[3], f.frame.data[4]);
    }
}
