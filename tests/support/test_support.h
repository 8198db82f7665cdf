// Paths that tests need, the same way in both flavours.
#pragma once

#include <string>

namespace qxtest {

// A file of the shared test data, read in place ("h264/CI1_FT_B.264").
std::string TestDataPath(const std::string& relative);
// A file of the source tree ("tests/tunolink/fixtures/x").
std::string SourcePath(const std::string& relative);
// A file of the build tree ("bin/h264dec").
std::string BinaryPath(const std::string& relative);
// A fresh, empty folder for the calling test, inside the build tree.
std::string ScratchDir();
// True in the Windows build (tests run under Wine).
constexpr bool kWindows =
#ifdef _WIN32
    true;
#else
    false;
#endif

}  // namespace qxtest
