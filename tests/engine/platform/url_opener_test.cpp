/*
 * Checks which addresses may be opened and how they reach the external program. RecordingUrlOpener
 * covers the scheme rules without starting a process. For DesktopUrlOpener the fixture puts a fake
 * xdg-open at the front of PATH; it writes its arguments to a file, and Recorded waits for that
 * file and returns its text.
 */
#include "engine/platform/url_opener.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/core/log.h"

// POSIX leaves it to the program to declare this variable; posix_spawnp below gets it as the
// child's environment.
extern char** environ;

namespace fs = std::filesystem;
using engine::platform::CheckUrlAllowed;
using engine::platform::DEFAULT_URL_SCHEMES;
using engine::platform::DesktopUrlOpener;
using engine::platform::RecordingUrlOpener;
using engine::platform::UrlOpenerDef;

namespace {

TEST(UrlOpener, OpensOnlyAllowListedSchemes) {
    struct Case {
        const char* url;
        bool allowed;
    };
    // Schemes are matched without regard to case. A line break is refused even behind an allowed
    // scheme, and text with no scheme, such as -h, is refused before a program could take it for
    // an option.
    const Case cases[] = {
        {"https://example.org/store?id=1", true},
        {"HTTP://example.org", true},
        {"mailto:support@example.org?subject=Hi&body=%0A", true},
        {"drawfix://stage/7", false},  // app links only when the game names them
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"intent://x#Intent;end", false},
        {"-h", false},
        {"example.org", false},
        {"", false},
        {"https://example.org/\n--help", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        RecordingUrlOpener opener;
        EXPECT_EQ(opener.Open(c.url).ok(), c.allowed);
        // A refused address must not be recorded, so failing after the fact would not be enough.
        EXPECT_EQ(opener.Opened().size(), c.allowed ? 1u : 0u);
    }
    EXPECT_TRUE(CheckUrlAllowed("mqqapi://card/show_pslcard?uin=1", {"mqqapi"}).ok());
}

// A fake xdg-open first on PATH, which writes each argument it got on a line of its own.
class DesktopUrlOpenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("drawfix_opener_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "bin");
        record = dir / "argv.txt";
        const fs::path fake = dir / "bin" / "xdg-open";
        // The script writes to a .part file and renames it at the end. The rename happens in one
        // step, so once the record exists it is complete. The brackets around each argument show
        // where one ends and the next begins.
        std::ofstream(fake) << "#!/bin/sh\n"
                               "for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > '"
                            << record.string()
                            << ".part'\n"
                               "mv '"
                            << record.string() << ".part' '" << record.string() << "'\n";
        // Without the execute permission the search along PATH would pass over the fake.
        fs::permissions(fake, fs::perms::owner_all);
        const char* old = std::getenv("PATH");
        // Copied into a string at once, because setenv may invalidate the pointer getenv returned.
        // An unset PATH is kept as an empty string.
        oldPath = old ? old : "";
        ::setenv("PATH", ((dir / "bin").string() + ":" + oldPath).c_str(), 1);
    }
    void TearDown() override {
        ::setenv("PATH", oldPath.c_str(), 1);
        fs::remove_all(dir);
    }
    // What the fake recorded, once it has finished (it renames its file when done).
    std::string Recorded() {
        // The limit keeps a missing record from hanging the test. After 10 seconds the file fails
        // to open, the result is empty and the caller's comparison fails.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!fs::exists(record) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        std::ifstream in(record);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    fs::path dir, record;
    std::string oldPath;
};

TEST_F(DesktopUrlOpenerTest, PassesTheAddressAsOneArgumentWithoutAShell) {
    DesktopUrlOpener opener;
    // A shell would split this text at the space, semicolon and ampersand and would run the parts
    // in backticks and in $(). Passed on directly, it arrives as a single bracketed line.
    const std::string url = "mailto:help@example.org?subject=a b;touch pwned&body=$(id)`id`'\"";
    ASSERT_TRUE(opener.Open(url).ok());
    EXPECT_EQ(Recorded(), "[" + url + "]\n");
    // The path is relative because a touch run by a shell would create the file in the working
    // directory.
    EXPECT_FALSE(fs::exists("pwned"));
}

TEST_F(DesktopUrlOpenerTest, RefusesWithoutRunningAnythingAndNamesTheReason) {
    // The capture has to exist before the call, or the refusal would be logged without it.
    engine::LogCapture log;
    DesktopUrlOpener opener;
    auto refused = opener.Open("file:///etc/passwd");
    EXPECT_FALSE(refused.ok());
    EXPECT_TRUE(log.Contains("scheme 'file' is not allowed"));
    // Gives a program that was started by mistake a moment to write its record before the check
    // that there is none.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(fs::exists(record));
}

TEST_F(DesktopUrlOpenerTest, OpensTheAppLinkSchemesTheGameNames) {
    std::vector<std::string> schemes = DEFAULT_URL_SCHEMES;
    schemes.push_back("mqqapi");
    DesktopUrlOpener opener(UrlOpenerDef{.schemes = schemes});
    ASSERT_TRUE(opener.Open("mqqapi://card/show_pslcard?src_type=internal&uin=1").ok());
    EXPECT_EQ(Recorded(), "[mqqapi://card/show_pslcard?src_type=internal&uin=1]\n");
}

// Whether posix_spawnp reports a program it cannot find. Under qemu-user it does not: the emulator
// runs the vfork it is built on as a fork, so the exec failure only shows in the child's exit status.
bool SpawnReportsAMissingProgram() {
    // A writable array, since argv takes pointers to non-const char.
    char name[] = "drawfix-no-such-opener";
    char* argv[] = {name, nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, name, nullptr, nullptr, argv, environ) != 0) return true;
    int status = 0;
    // Collects the child that was started after all, so it does not stay behind as a zombie.
    waitpid(pid, &status, 0);
    return false;
}

TEST_F(DesktopUrlOpenerTest, AMissingHandlerIsAnError) {
    // Where the spawn call claims success for a missing program, the opener gets no error to pass
    // on, so the test is skipped there.
    if (!SpawnReportsAMissingProgram()) GTEST_SKIP() << "posix_spawnp here does not report a failed exec";
    DesktopUrlOpener opener(UrlOpenerDef{.program = "drawfix-no-such-opener"});
    auto result = opener.Open("https://example.org");
    ASSERT_FALSE(result.ok());
    EXPECT_NE(result.error().find("drawfix-no-such-opener"), std::string::npos) << result.error();
}

}  // namespace
