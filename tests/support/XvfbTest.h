// A fixture whose test suite shares one private X server.
//
// Include it after every other header: Xlib's macros would clash with them.
#pragma once

#include "TestFolders.h"
#include "XvfbServer.h"

#include <gtest/gtest.h>

#include <memory>

#include "X11Probe.h"
#include "Requirement.h"

namespace test_support {

// The suite starts a 320x240x24 Xvfb (the tests skip without one); each test
// sees it as DISPLAY, set before TBase's SetUp runs, and reads it through probe.
// A derived SetUp calls TXvfbTest::SetUp() first and returns unless Ready().
template <class TBase = ::testing::Test>
class TXvfbTest : public TBase {
protected:
    static void SetUpTestSuite()
    {
        TBase::SetUpTestSuite();
        if (!CXvfbServer::FindProgram().empty()) server = new CXvfbServer("320x240x24");
    }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
        TBase::TearDownTestSuite();
    }

    void SetUp() override
    {
        DALTO_SKIP_UNLESS(server, "Xvfb is not installed");
        ASSERT_FALSE(server->DisplayName().empty()) << "Xvfb did not start";
        serverDisplay = std::make_unique<ScopedEnv>("DISPLAY", server->DisplayName());
        TBase::SetUp();
        if (this->HasFatalFailure() || this->IsSkipped()) return;
        probe = std::make_unique<CX11Probe>(server->DisplayName());
        ASSERT_TRUE(probe->IsOpen());
    }

    // Whether SetUp got as far as an open probe, with nothing failed or skipped.
    bool Ready() const { return probe && probe->IsOpen() && !this->HasFatalFailure() && !this->IsSkipped(); }

    static inline CXvfbServer* server = nullptr;
    std::unique_ptr<ScopedEnv> serverDisplay;
    std::unique_ptr<CX11Probe> probe;
};

} // namespace test_support
