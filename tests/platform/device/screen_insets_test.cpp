#include "platform/device/screen_insets.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"

namespace {

// A fresh engine has no insets (the desktop's answer); the page's replace them whole, and a
// negative edge (a rounding of the page's measure) counts as none.
TEST(ScreenInsets, ZeroUntilSetThenReplacedWithNegativesAsZero) {
    engine::Engine e;
    EXPECT_EQ(engine::ScreenInsets::Of(e), engine::ScreenInsets{});
    engine::SetSafeArea(e, 0.0f, 47.0f, -0.25f, 34.0f);
    EXPECT_EQ(engine::ScreenInsets::Of(e), (engine::ScreenInsets{0.0f, 47.0f, 0.0f, 34.0f}));
    engine::SetSafeArea(e, 12.0f, 0.0f, 12.0f, 0.0f);
    EXPECT_EQ(engine::ScreenInsets::Of(e), (engine::ScreenInsets{12.0f, 0.0f, 12.0f, 0.0f}));
}

}  // namespace
