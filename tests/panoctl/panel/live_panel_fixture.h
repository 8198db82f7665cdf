// A live panel hosted as the child of a plain window, with the simulated
// camera on 127.0.0.1 streaming the small test stream; the window tests of
// the panel start from it.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>

#include "camsim/camera_sim.h"
#include "panel/live_panel_dlg.h"
#include "panel_test_support.h"
#include "test_support.h"
#include "window_shots.h"

namespace panoctl_test {

class QuietHost : public panoctl::CLivePanelHost {
public:
    void OnPanelLeaveFullScreen() override {}
    void OnPanelSnapshot() override {}
};

class PanelOnCamera : public ::testing::Test {
protected:
    // What a test changes of the camera and of the panel before its window.
    virtual void Configure(camsim::Options&) {}
    virtual void Prepare(panoctl::CLivePanelDlg&) {}

    void SetUp() override {
        wf::SetPrompts(&prompts_);
        camsim::Options options;
        options.streamFile = qxtest::BinaryPath("tests/strevo/camsim_stream.264");
        options.width = 176;
        options.height = 144;
        options.packetIntervalMs = 5;
        Configure(options);
        camera_ = std::make_unique<camsim::CameraSim>(options);
        ASSERT_TRUE(camera_->Start());
        window_ = qxtest::MakeTestWindow(L"QxLivePanelHost", 40, 40, 360, 300);
        panel_ = std::make_unique<panoctl::CLivePanelDlg>(&host_);
        Prepare(*panel_);
        ASSERT_TRUE(panel_->Create(window_));
        ::MoveWindow(panel_->Handle(), 0, 0, 360, 300, TRUE);
        ::ShowWindow(panel_->Handle(), SW_SHOW);
    }
    void TearDown() override {
        if (panel_ && panel_->Handle() != nullptr) ::DestroyWindow(panel_->Handle());
        panel_.reset();
        ::DestroyWindow(window_);
        camera_.reset();
        wf::SetPrompts(nullptr);
    }
    std::string Base() const { return "http://127.0.0.1:" + std::to_string(camera_->Port()); }

    AnsweringPrompts prompts_;
    QuietHost host_;
    std::unique_ptr<camsim::CameraSim> camera_;
    HWND window_ = nullptr;
    std::unique_ptr<panoctl::CLivePanelDlg> panel_;
};

}  // namespace panoctl_test
