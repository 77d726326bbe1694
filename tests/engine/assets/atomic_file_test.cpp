#include "engine/assets/atomic_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;
using engine::assets::WriteFileAtomically;

namespace {

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::uint8_t> Bytes(std::string_view s) {
    return {s.begin(), s.end()};
}

class AtomicFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("drawfix_atomic_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(AtomicFileTest, ReplacesTheFileAndLeavesNoTemporaryBehind) {
    const fs::path target = dir / "promo.gif";
    ASSERT_TRUE(WriteFileAtomically(target, Bytes("old")).ok());
    ASSERT_TRUE(WriteFileAtomically(target, Bytes("new content")).ok());
    EXPECT_EQ(ReadAll(target), "new content");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST_F(AtomicFileTest, AFailedRenameLeavesWhatWasThereAndNoTemporary) {
    // A folder in the way makes the final rename fail even for root.
    const fs::path target = dir / "frames";
    fs::create_directories(target);
    std::ofstream(target / "kept") << "kept";
    auto result = WriteFileAtomically(target, Bytes("lost"));
    EXPECT_FALSE(result.ok());
    EXPECT_NE(result.error().find("frames"), std::string::npos) << result.error();
    EXPECT_EQ(ReadAll(target / "kept"), "kept");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST_F(AtomicFileTest, AMissingFolderIsAnErrorNamingThePath) {
    auto result = WriteFileAtomically(dir / "no_such" / "x.bin", Bytes("x"));
    ASSERT_FALSE(result.ok());
    EXPECT_NE(result.error().find("no_such"), std::string::npos) << result.error();
}

}  // namespace
