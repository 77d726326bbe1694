/*
 * Installs the headless set of platform services, uses them through the Service locator, installs
 * a second set over the first and then removes it. The order is the point of the test: each step
 * works on the shared services the step before left behind.
 */
#include "engine/platform/platform_services.h"

#include <gtest/gtest.h>

#include "engine/core/service.h"
#include "engine/platform/audio.h"
#include "engine/platform/haptics.h"
#include "engine/platform/review_client.h"

using namespace engine;
using namespace engine::platform;

namespace {

TEST(PlatformServices, TheHeadlessTableInstallsEveryServiceAndTakesItAway) {
    // Works on a copy, so the added scheme does not reach the defaults used for the second
    // installation.
    std::vector<std::string> schemes = DEFAULT_URL_SCHEMES;
    schemes.push_back("mqqapi");
    InstallPlatformServices({.headless = true,
                             .app = {.version = "1.0.1", .identifier = "com.example.game"},
                             .urlSchemes = schemes});
    EXPECT_EQ(Service<DeviceInfo>::Get().App().identifier, "com.example.game");
    EXPECT_TRUE(Service<UrlOpener>::Get().Open("mqqapi://card/show_pslcard").ok());
    EXPECT_FALSE(Service<UrlOpener>::Get().Open("file:///etc/passwd").ok());
    // The cast holds because the headless set installs an SdlAudio under the Audio interface.
    auto& audio = static_cast<SdlAudio&>(Service<Audio>::Get());
    EXPECT_TRUE(audio.HasDevice()) << "the dummy driver always opens";
    Service<Haptics>::Get().Impact();
    EXPECT_TRUE(Service<ReviewClient>::IsInstalled());

    // Installing again replaces the table; the one mixer is closed and opened again.
    InstallPlatformServices({.headless = true, .app = {}, .urlSchemes = DEFAULT_URL_SCHEMES});
    // The service is fetched anew, because the reference taken above belonged to the first set and
    // must not be used after the replacement.
    EXPECT_TRUE(static_cast<SdlAudio&>(Service<Audio>::Get()).HasDevice());

    UninstallPlatformServices();
    EXPECT_FALSE(Service<Audio>::IsInstalled());
    EXPECT_FALSE(Service<DeviceInfo>::IsInstalled());
    EXPECT_FALSE(Service<UrlOpener>::IsInstalled());
}

}  // namespace
