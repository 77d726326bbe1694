/*
 * Checks that relative paths resolve to places under a root folder and that whatever would leave
 * it is refused. The fixture builds a real tree with symbolic links, because following links is
 * part of the answer. Each path goes through both ResolveInsideRoot, which takes the root as
 * given, and ResolveInsideResolvedRoot, which is handed the canonical root, and the two must
 * agree.
 */
#include "engine/assets/safe_path.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using engine::assets::ResolveInsideRoot;

namespace {

// A root with a file, a folder, a link that stays inside and links that lead out.
class SafePathTest : public ::testing::Test {
protected:
    void SetUp() override {
        _dir = fs::temp_directory_path() / ("drawfix_safe_path_" + std::to_string(::getpid()));
        fs::remove_all(_dir);
        root = _dir / "root";
        fs::create_directories(root / "stages");
        fs::create_directories(_dir / "outside");
        std::ofstream(root / "stages" / "007.png") << "x";
        std::ofstream(_dir / "outside" / "secret") << "s";
        fs::create_directory_symlink(root / "stages", root / "inner_link");
        fs::create_directory_symlink(_dir / "outside", root / "escape_link");
        // The link itself exists but its target does not. Treating it as a file yet to be created
        // would let a later write land outside the root.
        fs::create_symlink(_dir / "outside" / "not_there", root / "dangling");
    }
    void TearDown() override { fs::remove_all(_dir); }

    fs::path _dir;
    fs::path root;
};

TEST_F(SafePathTest, ResolvesPathsThatStayInsideTheRoot) {
    struct Case {
        const char* relative;
        fs::path expected;
    };
    const Case cases[] = {
        {"stages/007.png", "stages/007.png"},     {"./stages//007.png", "stages/007.png"},
        {"stages/new_file", "stages/new_file"},    // need not exist yet
        {"inner_link/007.png", "stages/007.png"},  // a link that stays inside is followed
        {"stages/..hidden", "stages/..hidden"},    // dots inside a name are just a name
        {"stages/later/new_file", "stages/later/new_file"},  // nor need its folder
    };
    // The temp directory may itself be reached through a link, so the expected paths are built on
    // the canonical root, as the resolved ones are.
    const fs::path base = fs::canonical(root);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.relative);
        auto resolved = ResolveInsideRoot(root, c.relative);
        ASSERT_TRUE(resolved.ok()) << resolved.error();
        EXPECT_EQ(*resolved, base / c.expected);
        auto again = engine::assets::ResolveInsideResolvedRoot(base, c.relative);
        ASSERT_TRUE(again.ok()) << again.error();
        EXPECT_EQ(*again, *resolved);
    }
}

TEST_F(SafePathTest, RefusesEveryWayOut) {
    // The length is given because a string made from the bare literal would end at the NUL and
    // test plain "a" instead.
    const std::string nul("a\0b", 3);
    const std::string cases[] = {
        "",
        "/etc/passwd",
        "../outside/secret",
        "stages/../../outside/secret",
        "stages/..",  // even one that would land back inside is refused before the disk is asked
        "escape_link/secret",
        "dangling",
        nul,
    };
    for (const std::string& c : cases) {
        SCOPED_TRACE(c);
        auto resolved = ResolveInsideRoot(root, c);
        EXPECT_FALSE(resolved.ok());
        // Searching backwards from position 0 can only match at the very start, so this is a
        // prefix test.
        EXPECT_EQ(resolved.error().rfind("path: ", 0), 0u) << resolved.error();
        EXPECT_FALSE(engine::assets::ResolveInsideResolvedRoot(fs::canonical(root), c).ok());
    }
}

TEST(SafePath, IsInsideComparesWholeComponents) {
    EXPECT_TRUE(engine::assets::IsInside("/a/b", "/a/b"));
    EXPECT_TRUE(engine::assets::IsInside("/a/b", "/a/b/c"));
    EXPECT_TRUE(engine::assets::IsInside("/a/b/", "/a/b/c"));
    // "/a/bc" begins with the text "/a/b" but its second component differs, so a plain string
    // prefix check would get this wrong.
    EXPECT_FALSE(engine::assets::IsInside("/a/b", "/a/bc"));
    EXPECT_FALSE(engine::assets::IsInside("/a/b", "/a"));
}

}  // namespace
