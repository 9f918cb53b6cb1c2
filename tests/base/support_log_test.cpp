/*
 * Checks the support log. LogError appends lines to a file in the folder given by
 * SetSupportLogFolder, and FlushSupportLog writes out what is pending. Repeated lines are counted
 * rather than written, long lines are cut, the file rotates to a ".1" copy at its size cap, and
 * both files are readable by the owner only. An observer set with SetSupportLogObserver sees every
 * call, including the ones that never reach the file. The fixture points the log at a fresh folder
 * before each test, then afterwards resets the limits and moves the log to another path.
 */
#include "base/support_log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "base/temp_dir.h"
#include "base/client_folder.h"

namespace qv {
namespace {

// Reads in binary so the CRLF line ends are kept as written.
std::string Read(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Counts LF characters, which gives one per written line.
int CountLines(const std::string& text) {
  int n = 0;
  for (char c : text) n += c == '\n';
  return n;
}

class SupportLogTest : public ::testing::Test {
 protected:
  void SetUp() override { SetSupportLogFolder(ClientFolder(dir_.path())); }
  void TearDown() override {
    SetSupportLogLimits({});
    SetSupportLogFolder(ClientFolder(dir_.path() / "elsewhere"));
  }
  std::filesystem::path File() const { return dir_.path() / "Pasar_Archivo_Al_Soporte.log"; }
  test::TempDir dir_;
};

TEST_F(SupportLogTest, RepeatsAreCountedNotWritten) {
  int seen = 0;
  SetSupportLogObserver([&](std::string_view) { ++seen; });
  for (int i = 0; i < 10000; ++i) LogError("Error en HandleIncomingData. paquete 32");
  LogError("otra cosa");
  LogError("otra cosa");
  FlushSupportLog();
  SetSupportLogObserver({});

  const std::string log = Read(File());
  EXPECT_EQ(seen, 10002) << "the observer still sees every call";
  // The four lines are the first message, the count of its 9999 repeats, the first "otra cosa",
  // and the flushed count of 1 for its repeat.
  EXPECT_EQ(CountLines(log), 4) << log;
  EXPECT_NE(log.find("paquete 32\r\n"), std::string::npos);
  EXPECT_NE(log.find("se repiti\xF3 9999 veces"), std::string::npos) << log;
  EXPECT_NE(log.find("se repiti\xF3 1 veces"), std::string::npos) << "the count pending at a flush is written";
}

TEST_F(SupportLogTest, LongLinesAreCutAndTheFileIsRotatedAtItsCap) {
  // The file is capped at 4096 bytes and each line at 100 characters of text, as the later checks
  // show.
  SetSupportLogLimits({4096, 100});
  const std::string huge(32 * 1024, 'x');
  for (int i = 0; i < 500; ++i) LogError(std::to_string(i) + huge);
  FlushSupportLog();

  const std::string log = Read(File());
  const std::filesystem::path older = File().string() + ".1";
  ASSERT_TRUE(std::filesystem::exists(older));
  EXPECT_LE(std::filesystem::file_size(File()), 4096u);
  EXPECT_LE(std::filesystem::file_size(older), 4096u);
  // A 3-digit index plus 32768 'x' characters gives the 32771 bytes reported.
  EXPECT_NE(log.find("(32771 bytes)"), std::string::npos) << "a cut line says how long it was";
  EXPECT_EQ(log.find(std::string(101, 'x')), std::string::npos);
}

// What the log holds is the player's: the file and its older copy are his
// alone, and one an earlier version left readable by all is narrowed.
TEST_F(SupportLogTest, TheLogIsTheOwnersAlone) {
  namespace fs = std::filesystem;
  constexpr auto kOwnerOnly = fs::perms::owner_read | fs::perms::owner_write;
  { std::ofstream(File()) << "viejo\r\n"; }
  // The old file is first made readable by group and others, so the log must narrow its
  // permissions.
  fs::permissions(File(), kOwnerOnly | fs::perms::group_read | fs::perms::others_read);
  SetSupportLogFolder(ClientFolder(dir_.path()));
  SetSupportLogLimits({200, 100});
  // Ten lines of about 48 bytes against a 200-byte cap force at least one rotation, so the ".1"
  // copy exists.
  for (int i = 0; i < 10; ++i) LogError("l\xEDnea " + std::to_string(i) + std::string(40, '.'));
  FlushSupportLog();
  for (const fs::path& file : {File(), fs::path(File().string() + ".1")}) {
    ASSERT_TRUE(fs::exists(file)) << file;
    // Only the permission bits are compared, and they must be exactly the owner's read and write.
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, kOwnerOnly) << file;
  }
}

TEST_F(SupportLogTest, AFolderThatCannotHoldTheLogLosesNothingElse) {
  // The log's place is a folder: lines are dropped, nothing throws.
  std::filesystem::create_directories(File());
  SetSupportLogFolder(ClientFolder(dir_.path()));
  EXPECT_NO_THROW(LogError("sin archivo"));
  EXPECT_NO_THROW(FlushSupportLog());
}

}  // namespace
}  // namespace qv
