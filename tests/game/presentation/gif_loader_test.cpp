/*
 * Runs the GIF loader and its players from address to pixels. The loader fetches a file or a web
 * address on a worker, decodes it and goes from None through Loading to Ready, or back to None on
 * failure. Players are never handed the loader, yet they show its frames, each keeping its own
 * place in the animation. Downloads take real time while the engine's clock moves a fixed step per
 * frame, so tests first wait for the load and then count frames. Limits and paths must be set on
 * the loader before the load begins.
 */
#include "game/presentation/gif_loader.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/core/log.h"
#include "engine/ui/raw_image.h"
#include "game/presentation/uni_gif_image.h"
#include "game/services/remote_config_data_store.h"
#include "tests/engine/media/gif_builder.h"
#include "tests/engine/ui/ui_fixture.h"

namespace game::presentation {
namespace {

using engine::media::testing::Argb;
using engine::media::testing::GifBuilder;
using engine::media::testing::Rgb;
using State = GifLoader::State;

const Rgb RED{255, 0, 0}, GREEN{0, 255, 0}, BLUE{0, 0, 255}, WHITE{255, 255, 255};

// Three 2x1 frames: red|green for 0.1 s, blue over the right half for 0.3 s (transparent left),
// white|white for 0.5 s; loops for ever.
std::vector<std::uint8_t> ThreeFrames() {
    // Pixels are indices into the palette given here, so {0, 2} is red and blue. Delays are in
    // hundredths of a second: 10, 30 and 50 give 0.1, 0.3 and 0.5 s.
    return GifBuilder(2, 1, {RED, GREEN, BLUE, WHITE})
        .Loop(0)
        .Control(10)
        .Image(0, 0, 2, 1, {0, 1})
        .Control(30, 1, 0)
        .Image(0, 0, 2, 1, {0, 2})
        .Control(50)
        .Image(0, 0, 2, 1, {3, 3})
        .Trailer()
        .Bytes();
}

struct GifLoaderTest : engine::ui::testing::UiTest {
    std::filesystem::path streaming;
    GifLoaderTest() {
        // The process id and the test's name give each test a folder of its own, even when several
        // run at once.
        streaming = std::filesystem::temp_directory_path() /
                    ("gif_loader_" + std::to_string(::getpid()) + "_" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(streaming);
        Write("promo.gif", ThreeFrames());
        // Has a GIF signature but stops after 14 bytes, so the download succeeds and it is the
        // decoding that fails.
        Write("broken.gif", {'G', 'I', 'F', '8', '9', 'a', 2, 0, 1, 0, 0, 0, 0, 0x2C});
    }
    ~GifLoaderTest() override { std::filesystem::remove_all(streaming); }

    void Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        std::ofstream(streaming / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    GifLoader& MakeLoader() {
        GifLoader& loader = engine->CreateObject("GifLoader").AddComponent<GifLoader>();
        // Set after the component has woken but before the first step, which is early enough
        // because nothing is loaded on waking.
        loader.streamingAssetsPath = streaming;
        return loader;
    }
    UniGifImage& MakePlayer() {
        engine::SceneObject& o = engine->CreateObject("Tile");
        // The picture goes on first, so it is already there when the player is added to the same
        // object.
        o.AddComponent<engine::ui::RawImage>();
        return o.AddComponent<UniGifImage>();
    }
    // Steps frames (the download runs on a worker in real time) until the loader leaves Loading.
    void StepUntilLoaded(GifLoader& loader) {
        // A real-time limit: a load that hangs ends the wait after ten seconds, and the caller's
        // check of the state then fails.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The first step comes before the check because a loader that loads at start is still in
        // None until it has been stepped. The loop alone would end at once.
        engine->Step();
        while (loader.nowState() == State::Loading && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            engine->Step();
        }
    }
};

TEST_F(GifLoaderTest, LoadsAStreamingAssetAndAPlayerShowsEachFrameForItsDelay) {
    GifLoader& loader = MakeLoader();
    UniGifImage& player = MakePlayer();
    auto* image = player.GetComponent<engine::ui::RawImage>();
    loader.SetGifFromUrl("promo.gif");
    EXPECT_EQ(loader.nowState(), State::Loading);
    StepUntilLoaded(loader);
    ASSERT_EQ(loader.nowState(), State::Ready);
    EXPECT_EQ(loader.width(), 2);
    EXPECT_EQ(loader.height(), 1);
    EXPECT_EQ(loader.loopCount(), 0);
    ASSERT_EQ(loader.m_gifTextureList.size(), 3u);
    EXPECT_FLOAT_EQ(loader.m_gifTextureList[1].m_delaySec, 0.3f);
    EXPECT_EQ(loader.m_gifTextureList[1].m_texture2d->MutablePixels()[0],
              Argb(RED));  // composed over frame 0
    EXPECT_EQ(loader.m_gifTextureList[1].m_texture2d->MutablePixels()[1], Argb(BLUE));

    // The index is raised before a frame shows, so frame 1 comes first, then 2, then 0.
    std::vector<std::pair<double, int>> shown;
    std::shared_ptr<engine::render::Texture> last;
    // Ninety frames are 1.5 s. One full round takes 0.1 + 0.3 + 0.5 = 0.9 s, so the fourth change
    // falls well inside.
    for (int i = 0; i < 90; ++i) {
        engine->Step();
        if (image->GetTexture() != last) {
            last = image->GetTexture();
            shown.emplace_back(engine->GetTime().time, player.m_gifTextureIndex);
        }
    }
    ASSERT_GE(shown.size(), 4u);
    EXPECT_EQ(shown[0].second, 1);
    EXPECT_EQ(shown[1].second, 2);
    EXPECT_EQ(shown[2].second, 0);
    EXPECT_EQ(shown[3].second, 1);
    // The time between two changes is the delay of the frame that was showing: 0.3 s for frame 1,
    // then 0.5 s for frame 2 and 0.1 s for frame 0. Changes can only fall on engine frames, hence
    // the tolerance of a frame and a half.
    EXPECT_NEAR(shown[1].first - shown[0].first, 0.3, 1.5 / 60);
    EXPECT_NEAR(shown[2].first - shown[1].first, 0.5, 1.5 / 60);
    EXPECT_NEAR(shown[3].first - shown[2].first, 0.1, 1.5 / 60);
}

TEST_F(GifLoaderTest, PlayersShareTheFramesAndKeepTheirOwnPlace) {
    GifLoader& loader = MakeLoader();
    loader.SetGifFromUrl("promo.gif");
    StepUntilLoaded(loader);
    UniGifImage& early = MakePlayer();
    engine->StepFrames(20);  // 0.33 s: past frame 1's 0.3 s, into frame 2's 0.5 s
    UniGifImage& late = MakePlayer();
    engine->Step();
    EXPECT_EQ(early.m_gifTextureIndex, 2);
    EXPECT_EQ(late.m_gifTextureIndex, 1);
    // The addresses are compared, so this proves one shared list and not two equal ones.
    EXPECT_EQ(&early.m_gifTextureList(), &loader.m_gifTextureList);
}

TEST_F(GifLoaderTest, ABigAnimationKeepsItsEightBitFramesAndEachPlayerComposesItsOwn) {
    GifLoader& loader = MakeLoader();
    // With a limit of 0 no animation is small enough for ready-made textures. The list still has
    // its entries, but their textures are empty, and players compose from Animation() instead.
    loader.keepTexturesUpToBytes = 0;
    UniGifImage& player = MakePlayer();
    loader.SetGifFromUrl("promo.gif");
    StepUntilLoaded(loader);
    ASSERT_EQ(loader.nowState(), State::Ready);
    ASSERT_NE(loader.Animation(), nullptr);
    EXPECT_FALSE(loader.m_gifTextureList[0].m_texture2d);
    engine->Step();
    const auto texture = player.GetComponent<engine::ui::RawImage>()->GetTexture();
    ASSERT_TRUE(texture && texture->IsValid());
    EXPECT_EQ(player.m_gifTextureIndex, 1);
    EXPECT_EQ(texture->MutablePixels()[0], Argb(RED));
    EXPECT_EQ(texture->MutablePixels()[1], Argb(BLUE));
    engine->StepFrames(19);  // 0.32 s later: frame 2, in the same texture
    EXPECT_EQ(player.m_gifTextureIndex, 2);
    // Same texture, new pixels: the player redraws its one texture instead of making another for
    // each frame.
    EXPECT_EQ(player.GetComponent<engine::ui::RawImage>()->GetTexture(), texture);
    EXPECT_EQ(texture->MutablePixels()[0], Argb(WHITE));
}

TEST_F(GifLoaderTest, AnEmptyAddressOrASecondRequestIsRefusedAndLogged) {
    GifLoader& loader = MakeLoader();
    engine::LogCapture log;
    loader.SetGifFromUrl("");
    EXPECT_TRUE(log.Contains("URL is nothing."));
    EXPECT_EQ(loader.nowState(), State::None);
    loader.SetGifFromUrl("promo.gif");
    // Refused because the first call has already moved the state to Loading. The first load
    // carries on and still ends in Ready.
    loader.SetGifFromUrl("promo.gif");
    EXPECT_EQ(log.Count("Already loading."), 1u);
    StepUntilLoaded(loader);
    EXPECT_EQ(loader.nowState(), State::Ready);
    loader.SetGifFromUrl("");  // an empty address leaves a ready animation as it is
    EXPECT_EQ(loader.nowState(), State::Ready);
}

// A socket that takes connections into its backlog and never answers: a server that hangs.
struct SilentServer {
    int fd = -1;
    // Stays 0 when any of the socket calls fails, which the test using it checks before going on.
    int port = 0;
    SilentServer() {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        // Zeroed, so the port asked for is 0 and the system picks a free one. getsockname then
        // tells which.
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), len) == 0 && ::listen(fd, 4) == 0 &&
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
            port = ntohs(addr.sin_port);
    }
    ~SilentServer() { ::close(fd); }
};

TEST_F(GifLoaderTest, AFailedDownloadOrABadGifLeavesNothingShowingAndIsLogged) {
    SilentServer silent;
    ASSERT_NE(silent.port, 0);
    struct Case {
        const char* name;
        std::string url;
        std::size_t maxBytes;
        const char* logged;
    };
    // The first five fail while fetching and share one message; only the last gets as far as
    // decoding. The cap of 16 bytes is too small for promo.gif, whose header and four-colour
    // palette alone take more. The refused case relies on nothing listening on port 1 of this
    // machine.
    const Case cases[] = {
        {"missing file", "missing.gif", 1u << 20, "File load error."},
        {"outside the folder", "../outside.gif", 1u << 20, "File load error."},
        {"larger than the cap", "promo.gif", 16, "File load error."},
        {"refused connection", "http://127.0.0.1:1/promo.gif", 1u << 20, "File load error."},
        {"timed out", "http://127.0.0.1:" + std::to_string(silent.port) + "/promo.gif", 1u << 20,
         "File load error."},
        {"not a GIF", "broken.gif", 1u << 20, "Gif texture get error."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GifLoader& loader = MakeLoader();
        loader.downloadLimits.maxBytes = c.maxBytes;
        // Real time, and short, since the case with the silent server has to wait it out.
        loader.downloadLimits.totalTimeoutMs = 300;
        UniGifImage& player = MakePlayer();
        engine::LogCapture log;
        loader.SetGifFromUrl(c.url);
        StepUntilLoaded(loader);
        // Gives the player a few frames in which it could wrongly show something.
        engine->StepFrames(3);
        EXPECT_EQ(loader.nowState(), State::None);
        EXPECT_TRUE(loader.m_gifTextureList.empty());
        EXPECT_TRUE(log.Contains(c.logged));
        EXPECT_FALSE(player.GetComponent<engine::ui::RawImage>()->GetTexture());
        loader.Owner().Destroy();
        player.Owner().Destroy();
        // The step clears both objects away, so the next case's loader finds the singleton's place
        // free and is not removed as a second one.
        engine->Step();
    }
}

TEST_F(GifLoaderTest, DestroyingTheLoaderReleasesEveryFrameTexture) {
    GifLoader& loader = MakeLoader();
    loader.SetGifFromUrl("promo.gif");
    StepUntilLoaded(loader);
    // These copies keep the texture objects alive after the loader is gone. IsValid can then show
    // that the loader released them itself and did not just drop its references.
    std::vector<std::shared_ptr<engine::render::Texture>> textures;
    for (const GifTexture& f : loader.m_gifTextureList) textures.push_back(f.m_texture2d);
    ASSERT_EQ(textures.size(), 3u);
    loader.Owner().Destroy();
    engine->Step();
    for (const auto& t : textures) EXPECT_FALSE(t->IsValid());
    EXPECT_EQ(GifLoader::Singleton.Get(), nullptr);
}

TEST_F(GifLoaderTest, ASecondLoaderRemovesItselfAndTheFirstLoadsThePromoAtStart) {
    auto& store = engine->CreateObject("RemoteConfig").AddComponent<services::RemoteConfigDataStore>();
    // The address has to be in the store before the first step, because that is when the loader
    // starts and reads it.
    store.OurNewAppGifURL.Value = "promo.gif";
    GifLoader& first = MakeLoader();
    first.m_loadOnStart = true;
    GifLoader& second = MakeLoader();
    // The second is turned away as soon as it is added, before any frame, so it never begins a
    // load of its own.
    EXPECT_TRUE(second.Owner().IsDestroyed());
    EXPECT_EQ(GifLoader::Singleton.Get(), &first);
    StepUntilLoaded(first);
    EXPECT_EQ(first.nowState(), State::Ready);
}

TEST_F(GifLoaderTest, APlayerSpinsWhileTheLoaderLoads) {
    SilentServer silent;
    GifLoader& loader = MakeLoader();
    // Five seconds of real time, while the 61 steps below run without waiting. The loader is thus
    // still loading when the angle is read.
    loader.downloadLimits.totalTimeoutMs = 5000;
    UniGifImage& player = MakePlayer();
    player.m_rotateOnLoading = true;
    loader.SetGifFromUrl("http://127.0.0.1:" + std::to_string(silent.port) + "/slow.gif");
    engine->Step();
    const engine::ui::UiRect& rect = player.GetComponent<engine::ui::RawImage>()->Rect();
    // Read after one step, so the player has started and exactly 60 frames, or one second, are
    // measured.
    const float before = rect.LocalRotation();
    engine->StepFrames(60);
    EXPECT_NEAR(rect.LocalRotation() - before, 30.0f, 0.01f);  // 30 degrees a second
}

}  // namespace
}  // namespace game::presentation
