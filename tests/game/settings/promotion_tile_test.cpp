// The promotion tile in the settings panel: its poster until the promoted game's animation has
// arrived, the animation once it has. The address is the remote value OurNewAppGifURL: the build's
// default (our own GIF among the game's files), or a server on loopback.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <set>
#include <thread>

#include "engine/core/log.h"
#include "engine/ui/raw_image.h"
#include "game/presentation/gif_loader.h"
#include "game/services/remote_config_data_store.h"
#include "game/settings/links.h"
#include "game/settings/settings_panel.h"
#include "tests/engine/assets/local_http_server.h"
#include "tests/game/scenes/game_test_world.h"

namespace game::settings {
namespace {

using game::presentation::GifLoader;

std::string ContentBytes(const char* relative) {
    std::ifstream in(std::filesystem::path(DRAWFIX_SOURCE_DIR) / "content" / relative, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(PromotionTile, PlaysTheServedAnimationAndKeepsItsPosterWhenTheDownloadFails) {
    const std::string gif = ContentBytes("settings/promo/plumwick.gif");
    ASSERT_GT(gif.size(), 6u);
    drawfix_test::LocalHttpServer server;
    server.Add("/plumwick.gif", drawfix_test::LocalHttpServer::Body(200, gif));
    server.Add("/broken.gif", drawfix_test::LocalHttpServer::Body(200, gif.substr(0, gif.size() / 3)));
    struct Case {
        const char* path;  // on the server; nullptr: the build's default address
        bool plays;
        const char* logged;
    };
    const Case cases[] = {
        {nullptr, true, ""},
        {"/plumwick.gif", true, ""},
        {"/missing.gif", false, "File load error."},  // the server answers 404
        {"/broken.gif", false, "Gif texture get error."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path ? c.path : "the default address");
        game_test::World world;
        ASSERT_TRUE(world.Ok());
        world.StartGame();
        auto* store = game::services::RemoteConfigDataStore::Instance();
        ASSERT_NE(store, nullptr);
        if (c.path) store->OurNewAppGifURL.Value = server.Url(c.path);
        auto* clip = world.Engine().FindObjectOfType<OurGamesVideoClip>(true);
        ASSERT_NE(clip, nullptr);
        auto* image = clip->Owner().FindChild("Gif")->GetComponent<engine::ui::RawImage>();
        const std::shared_ptr<engine::render::Texture> poster = image->GetTexture();
        ASSERT_TRUE(poster && poster->IsValid());
        // Nothing is fetched before the tile first shows.
        EXPECT_EQ(GifLoader::Singleton.Get(), nullptr);

        engine::LogCapture log;
        const engine::ui::Vec3 open =
            world.Engine().FindObject("SettingsOpenBtn")->GetComponent<engine::ui::UiRect>()->Position();
        world.Pointer().Tap({open.x, open.y});
        world.Engine().Step();
        ASSERT_TRUE(world.Engine().FindObjectOfType<SettingsPanel>(true)->IsShown());
        GifLoader* loader = GifLoader::Singleton.Get();
        ASSERT_NE(loader, nullptr);
        // A file from the streaming folder can be read, and delivered, within the frames of the tap
        // on a busy machine; while it is on its way the poster stays.
        if (loader->nowState() == GifLoader::State::Loading) {
            EXPECT_EQ(image->GetTexture(), poster);
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (loader->nowState() != GifLoader::State::Ready && std::chrono::steady_clock::now() < deadline &&
               !log.Contains("error.")) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            world.Engine().Step();
        }

        // Two seconds of play: every picture shown is one of the animation's frames, and they change.
        std::set<const engine::render::Texture*> shown;
        for (int i = 0; i < 120; ++i) {
            world.Engine().Step();
            shown.insert(image->GetTexture().get());
        }
        if (c.plays) {
            ASSERT_EQ(loader->nowState(), GifLoader::State::Ready);
            EXPECT_EQ(loader->width(), 200);
            std::set<const engine::render::Texture*> frames;
            for (const auto& f : loader->m_gifTextureList) frames.insert(f.m_texture2d.get());
            for (const auto* t : shown) EXPECT_TRUE(frames.count(t)) << "a picture that is not a frame";
            EXPECT_GE(shown.size(), 10u);
        } else {
            EXPECT_EQ(loader->nowState(), GifLoader::State::None);
            EXPECT_TRUE(log.Contains(c.logged));
            EXPECT_EQ(shown, std::set<const engine::render::Texture*>{poster.get()});
        }
    }
}

}  // namespace
}  // namespace game::settings
