// Runs the kvpack tool when it has been built beside the tests.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "build_config.h"
#include "base/temp_dir.h"
#include "engine/bmp_writer.h"
#include "packs/resource_pack.h"

namespace qv {
namespace {

// The tool's path comes from QV_BUILD_DIR when that is set, otherwise from the configured binary
// directory, under tools/kvpack.
std::filesystem::path KvpackBinary() {
  const char* dir = std::getenv("QV_BUILD_DIR");
  const std::filesystem::path build = dir ? dir : build::kBinaryDir;
  return build / "tools" / "kvpack" / "kvpack";
}

// The command runs through the shell with its output discarded. The result is the exit status, or
// -1 when the process did not end with exit, for example on a signal.
int RunKvpack(const std::string& args) {
  const std::string command = "\"" + KvpackBinary().string() + "\" " + args + " >/dev/null 2>&1";
  const int rc = std::system(command.c_str());
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

// The path is wrapped in double quotes so a path with spaces stays one shell word.
std::string Quoted(const std::filesystem::path& p) { return "\"" + p.string() + "\""; }

class KvpackTest : public testing::Test {
 protected:
  void SetUp() override {
    // The test is skipped rather than failed when the tool has not been built. The graphics pass
    // phrase is set so WritePack scrambles entries with the phrase the tests later read with.
    if (!std::filesystem::exists(KvpackBinary())) GTEST_SKIP() << "kvpack not built";
    SetPackPassPhrase(build::kPackPassPhrase, PackKind::kGraphics);
  }
  test::TempDir dir;
};

// An unopenable pack yields an empty list, so the size assertions fail instead of dereferencing
// null.
std::vector<PackEntry> EntriesOf(const std::filesystem::path& pack_path) {
  PackError error;
  const auto pack = ResourcePack::Open(pack_path, error);
  return pack ? pack->Entries() : std::vector<PackEntry>{};
}

TEST_F(KvpackTest, UnpackingThenPackingGivesTheSameEntries) {
  std::vector<PackSource> files;
  for (int n : {1, 2, 12, 340}) {
    // The widths are n % 50 + 3, giving 4, 5, 15 and 43, so each row needs a different padding.
    // Pixel bytes are i * n % 251.
    RgbImage image(n % 50 + 3, 7);
    for (std::size_t i = 0; i < image.Rgb.size(); ++i) image.Rgb[i] = static_cast<std::uint8_t>(i * n % 251);
    files.push_back({std::to_string(n) + ".bmp", EncodeBmp24(image)});
  }
  std::string error;
  ASSERT_TRUE(WritePack(files, dir.path() / "a.KV", PackKind::kGraphics, error)) << error;

  // Unpack a.KV into a folder, pack that folder into b.KV, then list b.KV. Each step must exit
  // with 0.
  ASSERT_EQ(RunKvpack("unpack " + Quoted(dir.path() / "a.KV") + " " + Quoted(dir.path() / "out")), 0);
  ASSERT_EQ(RunKvpack("pack " + Quoted(dir.path() / "out") + " " + Quoted(dir.path() / "b.KV")), 0);
  EXPECT_EQ(RunKvpack("list " + Quoted(dir.path() / "b.KV")), 0);

  const auto a = EntriesOf(dir.path() / "a.KV");
  const auto b = EntriesOf(dir.path() / "b.KV");
  ASSERT_EQ(a.size(), files.size());
  ASSERT_EQ(b.size(), a.size());
  PackError open_error;
  const auto pack_b = ResourcePack::Open(dir.path() / "b.KV", open_error);
  // Each source file must be found in b.KV by name and decode, with the pass phrase, to exactly
  // its original bytes.
  for (const auto& file : files) {
    const PackEntry* entry = pack_b->Find(file.name);
    ASSERT_NE(entry, nullptr) << file.name;
    std::vector<std::uint8_t> data;
    ASSERT_EQ(pack_b->Read(*entry, build::kPackPassPhrase, data), PackError::kNone);
    EXPECT_EQ(data, file.bytes) << file.name;
  }
}

TEST_F(KvpackTest, UnpackWritesNothingOutsideItsFolder) {
  std::string error;
  // Two names climb out of the target folder, one with backslashes and one with slashes. Only
  // ok.bmp stays inside it.
  const std::vector<PackSource> files = {{"..\\EVIL.BMP", {1, 2, 3}}, {"../up.bmp", {4}}, {"ok.bmp", {5}}};
  ASSERT_TRUE(WritePack(files, dir.path() / "a.KV", PackKind::kGraphics, error)) << error;
  std::filesystem::create_directories(dir.path() / "deep");
  // The exit status is 1 even though the safe entry is still written, as the next checks show.
  EXPECT_EQ(RunKvpack("unpack " + Quoted(dir.path() / "a.KV") + " " + Quoted(dir.path() / "deep" / "out")), 1);
  // The written file name is upper-cased, as names are stored in the pack.
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "deep" / "out" / "OK.BMP"));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "deep" / "UP.BMP"));
  // The output folder holds exactly one entry, so neither climbing name was written under another
  // spelling.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path() / "deep" / "out"),
                          std::filesystem::directory_iterator{}),
            1);
}

TEST_F(KvpackTest, DamagedPacksAndBadUsageFail) {
  dir.Write("bad.KV", std::string("\x01\x00\x00\x00\xFF\x00\x00\x00", 8));
  // A pack the tool cannot read gives exit status 1, for list and for unpack alike.
  EXPECT_EQ(RunKvpack("list " + Quoted(dir.path() / "bad.KV")), 1);
  EXPECT_EQ(RunKvpack("unpack " + Quoted(dir.path() / "bad.KV") + " " + Quoted(dir.path() / "o")), 1);
  // Usage errors give 2: here a kind the tool rejects, and pack given only one path.
  EXPECT_EQ(RunKvpack("--kind sounds list x"), 2);
  EXPECT_EQ(RunKvpack("pack onlyone"), 2);
}

}  // namespace
}  // namespace qv
