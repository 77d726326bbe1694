#include "engine/assets/downloader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include "engine/core/engine.h"
#include "tests/engine/assets/local_http_server.h"

namespace fs = std::filesystem;
using drawfix_test::LocalHttpServer;
using engine::Result;
using engine::assets::Downloaded;
using engine::assets::Downloader;
using engine::assets::DownloaderDef;
using engine::assets::DownloadLimits;

namespace {

// Pumps the main-thread side as a frame loop would, until the callback has run (or 10 s passed,
// which only a broken downloader needs).
std::optional<Result<Downloaded>> RunToEnd(Downloader& downloader, const std::string& url,
                                           DownloadLimits limits = {}) {
    std::optional<Result<Downloaded>> got;
    downloader.Start(
        url, [&](Result<Downloaded> r) { got.emplace(std::move(r)); }, limits);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!got && std::chrono::steady_clock::now() < deadline) {
        downloader.DeliverFinished();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return got;
}

std::string Text(const std::vector<std::uint8_t>& bytes) {
    return {bytes.begin(), bytes.end()};
}

class DownloaderTest : public ::testing::Test {
protected:
    DownloaderTest() {
        server.Add("/hello.gif", LocalHttpServer::Body(200, "GIF89a-fake"));
        server.Add("/redirect", LocalHttpServer::Redirect("/hello.gif"));
        server.Add("/to-file", LocalHttpServer::Redirect("file:///etc/passwd"));
        server.Add("/loop", LocalHttpServer::Redirect("/loop"));
        server.Add("/big-announced", LocalHttpServer::Body(200, std::string(100'000, 'x')));
        // No Content-Length: only counting the bytes as they arrive can stop this one.
        server.Add("/big-streamed", [](const LocalHttpServer::Connection& c) {
            if (!c.Send("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n")) return;
            const std::string chunk(4096, 'y');
            for (int i = 0; i < 256 && c.Send(chunk); ++i) {
            }
        });
        server.Add("/slow", [](const LocalHttpServer::Connection& c) {
            c.Send("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc");
            c.Sleep(std::chrono::seconds(5));
        });
    }
    LocalHttpServer server;
};

TEST_F(DownloaderTest, DeliversTheBodyOnTheMainThreadOnly) {
    Downloader downloader;
    bool called = false;
    downloader.Start(server.Url("/hello.gif"), [&](Result<Downloaded> r) {
        called = true;
        ASSERT_TRUE(r.ok()) << r.error();
        EXPECT_EQ(Text(r->bytes), "GIF89a-fake");
        EXPECT_EQ(r->status, 200);
    });
    // However long the worker takes, nothing is called until the frame loop asks.
    while (downloader.Pending() > 0 && downloader.DeliverFinished() == 0) {
        EXPECT_FALSE(called);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(called);
    EXPECT_EQ(downloader.Pending(), 0u);
}

TEST_F(DownloaderTest, AnAttachedDownloaderDeliversAtTheStartOfAFrame) {
    engine::Engine eng;
    Downloader downloader;
    downloader.AttachTo(eng);
    std::uint64_t deliveredInFrame = 0;
    downloader.Start(server.Url("/hello.gif"), [&](Result<Downloaded> r) {
        EXPECT_TRUE(r.ok()) << r.error();
        EXPECT_EQ(eng.CurrentPhase(), engine::FramePhase::Messages);
        deliveredInFrame = eng.GetTime().frameCount;
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (deliveredInFrame == 0 && std::chrono::steady_clock::now() < deadline) {
        eng.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_GT(deliveredInFrame, 0u);
    downloader.Detach();
}

TEST_F(DownloaderTest, ALockstepEngineWaitsInTheNextFrameForADownloadItStarted) {
    server.Add("/late", [](const LocalHttpServer::Connection& c) {
        c.Sleep(std::chrono::milliseconds(200));
        c.Send("HTTP/1.1 200 OK\r\nContent-Length: 4\r\nConnection: close\r\n\r\nlate");
    });
    engine::Engine eng(engine::EngineDef{.lockstep = true});
    Downloader downloader;
    downloader.AttachTo(eng);
    eng.Step();
    std::uint64_t deliveredInFrame = 0;
    std::string body;
    downloader.Start(server.Url("/late"), [&](Result<Downloaded> r) {
        ASSERT_TRUE(r.ok()) << r.error();
        deliveredInFrame = eng.GetTime().frameCount;
        body = Text(r->bytes);
    });
    eng.Step();
    EXPECT_EQ(deliveredInFrame, 2u) << "a replay must see the download in the same frame every run";
    EXPECT_EQ(body, "late");
    downloader.Detach();
}

TEST_F(DownloaderTest, AnswersEachAddressWithItsBodyOrAClearError) {
    struct Case {
        std::string url;
        std::string expectedBody;   // when it succeeds
        std::string expectedError;  // a part of the message when it fails
        DownloadLimits limits;
    };
    const DownloadLimits small{.maxBytes = 16 * 1024};
    const DownloadLimits impatient{.totalTimeoutMs = 300};
    const Case cases[] = {
        {server.Url("/hello.gif"), "GIF89a-fake", "", {}},
        {server.Url("/redirect"), "GIF89a-fake", "", {}},
        {server.Url("/missing"), "", "HTTP status 404", {}},
        {server.Url("/to-file"), "", "only http and https", {}},
        {server.Url("/loop"), "", "more than 3 redirects", {}},
        {server.Url("/big-announced"), "", "larger than the limit of 16384 bytes", small},
        {server.Url("/big-streamed"), "", "larger than the limit of 16384 bytes", small},
        {server.Url("/slow"), "", "timed out", impatient},
        {"http://127.0.0.1:1/promo.gif", "", "connect", {}},  // nothing listens there
        {"ftp://127.0.0.1/promo.gif", "", "only http and https", {}},
        {"file:///etc/passwd", "", "file addresses are not allowed", {}},
        {"", "", "empty address", {}},
    };
    Downloader downloader;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        auto got = RunToEnd(downloader, c.url, c.limits);
        ASSERT_TRUE(got.has_value()) << "the callback never ran";
        if (c.expectedError.empty()) {
            ASSERT_TRUE(got->ok()) << got->error();
            EXPECT_EQ(Text((*got)->bytes), c.expectedBody);
        } else {
            ASSERT_FALSE(got->ok());
            EXPECT_NE(got->error().find(c.expectedError), std::string::npos) << got->error();
            EXPECT_NE(got->error().find(c.url), std::string::npos) << "the message names the address";
        }
    }
}

TEST_F(DownloaderTest, ACancelledDownloadNeverCallsBack) {
    Downloader downloader;
    bool called = false;
    const auto id = downloader.Start(server.Url("/slow"), [&](Result<Downloaded>) { called = true; });
    downloader.Start(server.Url("/hello.gif"), [&](Result<Downloaded>) {});
    downloader.Cancel(id);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (downloader.Pending() > 0 && std::chrono::steady_clock::now() < deadline) {
        downloader.DeliverFinished();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(called);
    EXPECT_EQ(downloader.Pending(), 0u);
}

TEST_F(DownloaderTest, DestroyingTheDownloaderAbortsASlowTransfer) {
    const auto started = std::chrono::steady_clock::now();
    {
        Downloader downloader;
        downloader.Start(server.Url("/slow"),
                         [](Result<Downloaded>) { ADD_FAILURE() << "called after shutdown"; });
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // The route would keep the connection for 5 s; shutting down must not wait for it.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(4));
}

class DownloadFilesTest : public DownloaderTest {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("drawfix_downloads_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "streaming");
        fs::create_directories(dir / "cache");
        std::ofstream(dir / "streaming" / "promo.gif") << "GIF89a-local";
        std::ofstream(dir / "secret") << "s";
    }
    void TearDown() override { fs::remove_all(dir); }
    static std::string ReadAll(const fs::path& p) {
        std::ifstream in(p);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    fs::path dir;
};

TEST_F(DownloadFilesTest, ASavedDownloadIsWholeOrAbsent) {
    Downloader downloader;
    std::optional<Result<Downloaded>> saved, failed;
    downloader.StartToFile(server.Url("/hello.gif"), dir / "cache" / "promo.gif",
                           [&](Result<Downloaded> r) { saved.emplace(std::move(r)); });
    downloader.StartToFile(server.Url("/big-streamed"), dir / "cache" / "big.gif",
                           [&](Result<Downloaded> r) { failed.emplace(std::move(r)); }, {.maxBytes = 1024});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while ((!saved || !failed) && std::chrono::steady_clock::now() < deadline) {
        downloader.DeliverFinished();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(saved && failed);
    ASSERT_TRUE(saved->ok()) << saved->error();
    EXPECT_EQ(ReadAll(dir / "cache" / "promo.gif"), "GIF89a-fake");
    EXPECT_FALSE(failed->ok());
    // Nothing of the failed one, and no temporary left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "cache"), fs::directory_iterator()), 1);
}

TEST_F(DownloadFilesTest, FileAddressesAreReadFromTheStreamingFolderOnly) {
    Downloader downloader(DownloaderDef{.streamingRoot = dir / "streaming"});
    // "file:///" joined with the absolute folder, the way the GIF loader builds its address.
    const std::string inside = "file:///" + (dir / "streaming" / "promo.gif").string();
    auto got = RunToEnd(downloader, inside);
    ASSERT_TRUE(got && got->ok()) << (got ? got->error() : "no callback");
    EXPECT_EQ(Text((*got)->bytes), "GIF89a-local");

    const std::string refused[] = {
        "file://" + (dir / "secret").string(),
        "file://" + (dir / "streaming").string() + "/../secret",
        "file://" + (dir / "streaming").string() + "/%2e%2e/secret",
        "file:///etc/passwd",
    };
    for (const std::string& url : refused) {
        SCOPED_TRACE(url);
        auto r = RunToEnd(downloader, url);
        ASSERT_TRUE(r.has_value());
        EXPECT_FALSE(r->ok());
    }
    auto missing = RunToEnd(downloader, "file://" + (dir / "streaming" / "none.gif").string());
    ASSERT_TRUE(missing.has_value());
    EXPECT_FALSE(missing->ok());
}

}  // namespace
