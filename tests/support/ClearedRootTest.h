// A suite under a private X server whose root window starts each test without
// a wallpaper.
#pragma once

#include "XvfbTest.h"

#include "platform/gui/X11RootWallpaper.h"

namespace test_support {

template <class TBase> class TClearedRootTest : public TXvfbTest<TBase> {
protected:
    void SetUp() override
    {
        TXvfbTest<TBase>::SetUp();
        if (!this->Ready()) return;
        const auto root = platform::CX11RootWallpaper::Connect();
        ASSERT_TRUE(root && root->Clear());
    }
};

} // namespace test_support
