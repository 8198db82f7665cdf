// Paths that tests need, the same way in both flavours.
#pragma once

#include <cstddef>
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
// A parameterised case's name made from a text of the case: its letters and
// digits, every other character '_' (gtest takes nothing else). Test names
// then read as the case, never as raw bytes or addresses of printed values.
std::string CaseName(const std::string& text);
// The same behind the case's index, for texts that may be alike or empty.
std::string CaseName(size_t index, const std::string& text);
// True in the Windows build (tests run under Wine).
constexpr bool kWindows =
#ifdef _WIN32
    true;
#else
    false;
#endif
// False where the address sanitizer takes the fault signals for itself: a
// test that makes a real access fault or division by zero runs elsewhere.
constexpr bool kRealFaults =
#if defined(__SANITIZE_ADDRESS__)
    false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    false;
#else
    true;
#endif
#else
        true;
#endif

}  // namespace qxtest
