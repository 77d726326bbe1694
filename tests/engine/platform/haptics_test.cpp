#include "engine/platform/haptics.h"

#include <SDL.h>
#include <gtest/gtest.h>

using engine::platform::DesktopHaptics;
using engine::platform::ImpactStyle;

namespace {

TEST(DesktopHaptics, CountsEveryImpactByStyleWithOrWithoutAController) {
    // The controller subsystem up, as in the window; a test machine has no pads plugged in.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    {
        DesktopHaptics haptics;
        for (int i = 0; i < 10; ++i) haptics.Impact();  // a coin flight lands ten tokens
        haptics.Impact(ImpactStyle::Heavy);
        EXPECT_EQ(haptics.ImpactCount(), 11u);
        EXPECT_EQ(haptics.ImpactCount(ImpactStyle::Light), 10u);
        EXPECT_EQ(haptics.ImpactCount(ImpactStyle::Heavy), 1u);
        EXPECT_EQ(haptics.LastImpactRumbled(), SDL_NumJoysticks() > 0);
    }
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    // Without the subsystem nothing is opened, and impacts still count.
    DesktopHaptics haptics;
    haptics.Impact();
    EXPECT_EQ(haptics.ImpactCount(), 1u);
    EXPECT_FALSE(haptics.LastImpactRumbled());
}

}  // namespace
