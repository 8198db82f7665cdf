// Starts the socket layer around each network test.
#pragma once

#include <gtest/gtest.h>

#include "platform/socket.h"

// Bounds every network wait that should succeed.
constexpr uint32_t kLong = 5000;

class SocketTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(started_ = plat::SocketLayerStart()); }
    void TearDown() override {
        if (started_) plat::SocketLayerStop();
    }

private:
    bool started_ = false;
};
