// The registered control for the tests: its file, regsvr32 runs, and a host
// window with one control created by ProgID in it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ole_host.h"

namespace panoctltest {

// The control's module as Windows sees it ("Z:\...\Panoctl.ocx").
std::string OcxPath();
// Runs a system program with a command line; its exit code, or -1 when it
// did not start or end within the time limit. Output goes to outputFile
// when one is given.
int RunProgram(const std::string& commandLine, const std::string& outputFile = {});
// regsvr32 /s (and /u) on the control; the exit code.
int Regsvr32(bool unregister);

// Registers the control once per program; the last test unregisters.
class RegisteredControl : public ::testing::Test {
public:
    static void SetUpTestSuite();
};

// A window with the control created by ProgID, in place.
class HostedControl : public RegisteredControl {
protected:
    void SetUp() override;
    void TearDown() override;

    // Calls a member by name; the result's HRESULT.
    HRESULT Call(const wchar_t* name, std::vector<VARIANT> args, VARIANT* result = nullptr);
    // A long (or boolean as 0/1) result of a call that must succeed.
    LONG CallLong(const wchar_t* name, std::vector<VARIANT> args = {});

    // True when the control made its live panel (a child window).
    bool HasPanel() const;

    HWND window_ = nullptr;
    std::unique_ptr<panohost::OleHost> host_;
};

}  // namespace panoctltest
