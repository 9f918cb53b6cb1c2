// Runs the real client binary headless and looks at what it leaves behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "base/temp_dir.h"
#include "e2e/e2e_support.h"
#include "e2e/png_pixels.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using test::ReadText;

void WriteText(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

struct RunResult {
  int status = -1;
  std::string out;
  std::string err;
};

class ClientRun : public ::testing::Test {
 protected:
  void SetUp() override {
    binary_ = test::BuildDir() / "quorvane";
    ASSERT_TRUE(fs::exists(binary_)) << binary_;
  }

  // Runs the client in `cwd` with its own per-user settings folder, so the
  // folder remembered between runs is the test's.
  RunResult Run(const std::vector<std::string>& args, const fs::path& cwd) {
    test::ChildProcess client(binary_, args,
                              {scratch_.path() / "stdout.txt", scratch_.path() / "stderr.txt",
                               {"XDG_CONFIG_HOME=" + (scratch_.path() / "config").string()}, cwd});
    RunResult result;
    if (!client.Started()) return result;
    // Every run here ends by itself within seconds; one that does not is a
    // failure, and the object ends it.
    const std::optional<int> status = client.Wait(std::chrono::minutes(2));
    result.status = status.value_or(-1);
    result.out = client.Out();
    result.err = client.Err();
    return result;
  }

  test::TempDir scratch_;
  fs::path binary_;
};

// Lengths of the horizontal runs of one colour, over every row.
std::set<int> SameColourRuns(const test::PngPixels& png) {
  std::set<int> runs;
  for (int y = 0; y < png.height; ++y) {
    int run = 1;
    for (int x = 1; x <= png.width; ++x) {
      if (x < png.width && png.At(x, y) == png.At(x - 1, y)) {
        ++run;
      } else {
        runs.insert(run);
        run = 1;
      }
    }
  }
  return runs;
}

TEST_F(ClientRun, HeadlessRunOnAnEmptyFolder) {
  const fs::path data = scratch_.path() / "EMPTY_DIR";
  const fs::path png_file = scratch_.path() / "out.png";
  // No pass of the main loop: the last frame is the loading window's, not the
  // connect window that follows it.
  const RunResult run = Run({"--headless", "--frames", "0", "--data-dir", data.string(), "--screenshot",
                             png_file.string()},
                            scratch_.path());
  ASSERT_EQ(run.status, 0) << run.err;

  // The options and the game settings are left behind.
  EXPECT_EQ(fs::file_size(data / "init" / "kv.dat"), 38u);
  EXPECT_TRUE(fs::exists(data / "init" / "Inicio.con"));
  // The head file was missing: said once in the support log, in the folder.
  const std::string log = ReadText(data / "Pasar_Archivo_Al_Soporte.log");
  EXPECT_NE(log.find("Clases.ind"), std::string::npos) << log;

  // The last frame shows the loading window's work: not one flat colour, and
  // with the progress bar run out to its full 341 pixels.
  const auto png = test::ReadPng(png_file.string());
  ASSERT_TRUE(png) << "unreadable " << png_file;
  EXPECT_EQ(png->width, 800);
  EXPECT_EQ(png->height, 600);
  const std::set<std::uint32_t> colours(png->rgb.begin(), png->rgb.end());
  EXPECT_GT(colours.size(), 8u);
  EXPECT_TRUE(SameColourRuns(*png).contains(341)) << "no bar of 341 pixels";
}

TEST_F(ClientRun, RemembersTheFolderForTheNextRun) {
  const fs::path data = scratch_.path() / "kit";
  ASSERT_EQ(Run({"--headless", "--frames", "1", "--data-dir", data.string()}, scratch_.path()).status, 0);
  fs::remove(data / "init" / "kv.dat");

  // No --data-dir, started elsewhere: the saved folder is used again.
  const fs::path elsewhere = scratch_.path() / "elsewhere";
  fs::create_directories(elsewhere);
  ASSERT_EQ(Run({"--headless", "--frames", "1"}, elsewhere).status, 0);
  EXPECT_TRUE(fs::exists(data / "init" / "kv.dat"));
  EXPECT_FALSE(fs::exists(elsewhere / "data"));
}

TEST_F(ClientRun, HeadFileDigestDecidesWhetherTheClientStarts) {
  const fs::path data = scratch_.path() / "kit";
  WriteText(data / "Recursos" / "Clases" / "Clases.ind", "abc");
  struct Case {
    const char* digest;
    int status;
    bool saved;
  };
  // The digest comes from the client folder's own settings for this test.
  for (const Case c : {Case{"900150983cd24fb0d6963f7d28e17f72", 0, true},  // MD5 of "abc"
                       Case{"0123456789abcdef0123456789abcdef", 3, false}}) {
    SCOPED_TRACE(c.digest);
    fs::remove(data / "init" / "kv.dat");
    WriteText(data / "init" / "Cliente.ini", std::string("[CLIENTE]\r\nClassesDigest=") + c.digest + "\r\n");
    const RunResult run = Run({"--headless", "--frames", "2", "--data-dir", data.string()}, scratch_.path());
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_EQ(fs::exists(data / "init" / "kv.dat"), c.saved);
  }
  const std::string log = ReadText(data / "Pasar_Archivo_Al_Soporte.log");
  EXPECT_NE(log.find("MD5"), std::string::npos) << log;
}

TEST_F(ClientRun, CommandLineErrorsAndHelp) {
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* says;
  };
  const Case cases[] = {
      {{"--bogus"}, 2, "--bogus"},
      {{"--frames", "many"}, 2, "--frames"},
      {{"--port", "99999"}, 2, "--port"},
      {{"--data-dir"}, 2, "--data-dir"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.says);
    const RunResult run = Run(c.args, scratch_.path());
    EXPECT_EQ(run.status, c.status);
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
  }
  const RunResult help = Run({"--help"}, scratch_.path());
  EXPECT_EQ(help.status, 0);
  for (const char* option : {"--data-dir", "--host", "--port", "--headless", "--frames", "--screenshot"})
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  // Nothing was started: no client folder appeared.
  EXPECT_FALSE(fs::exists(scratch_.path() / "data"));
}

}  // namespace
}  // namespace qv
