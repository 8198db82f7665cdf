/*
 * Resolves the build's test-data, source and binary folders to paths the running program can open,
 * and under Windows maps them onto drive Z:. It also gives each test a fresh scratch folder named
 * after that test, and turns free text into names fit for test cases.
 */
#include "test_support.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>

namespace qxtest {
namespace {

// Under Wine the build machine's root is drive Z:.
std::string HostPath(const std::string& unixPath) {
#ifdef _WIN32
    // For example, "/a/b" becomes "Z:\a\b".
    std::string p = "Z:" + unixPath;
    for (char& c : p)
        if (c == '/') c = '\\';
    return p;
#else
    return unixPath;
#endif
}

}  // namespace

std::string TestDataPath(const std::string& relative) {
    return HostPath(std::string(QX_TESTDATA_DIR) + "/" + relative);
}

std::string SourcePath(const std::string& relative) {
    return HostPath(std::string(QX_SOURCE_DIR) + "/" + relative);
}

std::string BinaryPath(const std::string& relative) {
    return HostPath(std::string(QX_BINARY_DIR) + "/" + relative);
}

std::string ScratchDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "global";
    // Parameterized test names contain '/', which would otherwise add folder levels.
    for (char& c : name)
        if (c == '/') c = '_';
    std::filesystem::path dir =
        std::filesystem::path(HostPath(std::string(QX_BINARY_DIR) + "/scratch/tests")) / name;
    std::error_code ec;
    // Each call empties the folder first, and errors land in ec rather than throwing.
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directories(dir, ec);
    return dir.string();
}

std::string CaseName(const std::string& text) {
    std::string name = text;
    // For example, "a-b c" becomes "a_b_c", and with index 3 the other overload gives "3_a_b_c".
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

std::string CaseName(size_t index, const std::string& text) {
    return std::to_string(index) + "_" + CaseName(text);
}

}  // namespace qxtest
