// The screenshot file: its name, its folder, and a JPEG that decodes back to
// the frame's size and picture.
#include "app/screenshots.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <jpeglib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/client_folder.h"
#include "base/temp_dir.h"

namespace qv {
namespace {

// Builds a std::tm by hand so the names below never depend on the machine's clock or time zone.
// tm_mon counts from zero and tm_year from 1900, so At(4, 3, 2026, 9, 5, 7) stores month 2 and
// year 126, and every other field stays zero.
std::tm At(int day, int month, int year, int hour, int minute, int second) {
  std::tm t{};
  t.tm_mday = day;
  t.tm_mon = month - 1;
  t.tm_year = year - 1900;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  return t;
}

// Decodes with the library's defaults; nothing here is meant to fail.
RgbImage DecodeJpeg(const std::vector<std::uint8_t>& bytes, bool* progressive) {
  jpeg_decompress_struct info{};
  jpeg_error_mgr errors{};
  // The error manager has to be attached before jpeg_create_decompress. The standard one ends the
  // process on a fatal error, so a broken file stops the whole run rather than failing one case.
  info.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&info);
  // The source reads straight from the caller's vector, which therefore has to outlive the decode.
  jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&info, TRUE);
  *progressive = jpeg_has_multiple_scans(&info);
  // Asking for JCS_RGB gives three bytes per pixel in R, G, B order, the layout RgbImage uses, so
  // rows can be read straight into it.
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  // The size is read only after jpeg_start_decompress, when output_width and output_height are
  // final.
  RgbImage image(static_cast<int>(info.output_width), static_cast<int>(info.output_height));
  while (info.output_scanline < info.output_height) {
    // Rows are packed with no padding, so in an 800-wide image row 2 starts at byte 2 * 800 * 3 =
    // 4800.
    JSAMPROW row = image.Rgb.data() + static_cast<std::size_t>(info.output_scanline) * info.output_width * 3;
    // Each call reads one row and advances output_scanline, which is what ends the loop.
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return image;
}

// dir.Read hands back a std::string, and this copies its bytes unchanged for the decoder.
std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// Left half red, right half blue: colours a JPEG keeps well away from the edge.
RgbImage TwoColours(int width, int height) {
  RgbImage image(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Index of pixel (x, y) in the row-major RGB buffer. Only red and blue are written; green
      // keeps whatever the constructor gave it.
      std::uint8_t* p = &image.Rgb[(static_cast<std::size_t>(y) * width + x) * 3];
      // For width 800, columns 0 to 399 get red 220 and blue 10, and columns 400 to 799 get the
      // reverse.
      p[0] = x < width / 2 ? 220 : 10;
      p[2] = x < width / 2 ? 10 : 220;
    }
  return image;
}

TEST(Screenshots, FileNameIsTheLocalDateAndTimeWithTwoDigitFields) {
  struct Case {
    std::tm when;
    const char* name;
  };
  // The cases cover single-digit fields that need a leading zero, the last second of a year, and
  // midnight.
  for (const Case& c : {Case{At(4, 3, 2026, 9, 5, 7), "04-03-2026 09-05-07.jpg"},
                        Case{At(31, 12, 1999, 23, 59, 59), "31-12-1999 23-59-59.jpg"},
                        Case{At(1, 1, 2030, 0, 0, 0), "01-01-2030 00-00-00.jpg"}})
    EXPECT_EQ(ScreenshotFileName(c.when), c.name);
  // The second argument adds " (n)" before the extension, and 12 shows the number is not padded.
  EXPECT_EQ(ScreenshotFileName(At(4, 3, 2026, 9, 5, 7), 2), "04-03-2026 09-05-07 (2).jpg");
  EXPECT_EQ(ScreenshotFileName(At(4, 3, 2026, 9, 5, 7), 12), "04-03-2026 09-05-07 (12).jpg");
}

TEST(Screenshots, FirstShotCreatesTheFolderAndWritesABaselineJpegOfTheFrame) {
  test::TempDir dir;
  const ClientFolder folder(dir.path());
  const std::tm when = At(24, 3, 2026, 18, 30, 2);
  EXPECT_EQ(TakeScreenshot(folder, TwoColours(800, 600), when), "Screen Capturada!");

  const auto file = dir.path() / "Screenshots" / "24-03-2026 18-30-02.jpg";
  // Nothing created the folder beforehand, so its presence also shows that TakeScreenshot made it.
  ASSERT_TRUE(std::filesystem::is_regular_file(file));
  const std::vector<std::uint8_t> bytes = Bytes(dir.Read("Screenshots/24-03-2026 18-30-02.jpg"));
  // Starting at true means the later EXPECT_FALSE proves DecodeJpeg wrote the flag and that the
  // file has a single scan.
  bool progressive = true;
  const RgbImage back = DecodeJpeg(bytes, &progressive);
  EXPECT_FALSE(progressive);
  ASSERT_EQ(back.Width, 800);
  ASSERT_EQ(back.Height, 600);
  // The hard-coded width of 800 is valid only because the ASSERTs above passed.
  const auto pixel = [&](int x, int y) { return &back.Rgb[(static_cast<std::size_t>(y) * 800 + x) * 3]; };
  // The samples sit on the middle row, 300 columns from the colour edge at x = 400, and the
  // tolerance of 8 absorbs JPEG loss.
  EXPECT_NEAR(pixel(100, 300)[0], 220, 8);
  EXPECT_NEAR(pixel(100, 300)[2], 10, 8);
  EXPECT_NEAR(pixel(700, 300)[2], 220, 8);

  // The same second again keeps the first file; a larger frame is cut to 800x600.
  EXPECT_EQ(TakeScreenshot(folder, TwoColours(1000, 700), when), "Screen Capturada!");
  // This uses the same timestamp as the first shot, so the name gains " (2)", and the 1000x700
  // frame decodes back at 800x600.
  const RgbImage cut = DecodeJpeg(Bytes(dir.Read("Screenshots/24-03-2026 18-30-02 (2).jpg")), &progressive);
  EXPECT_EQ(cut.Width, 800);
  EXPECT_EQ(cut.Height, 600);
  // Exactly two entries remain, so the first file was kept rather than overwritten.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path() / "Screenshots"),
                          std::filesystem::directory_iterator()),
            2);
}

// Three shots in one second are three files; the session names the folder
// once, after its first shot.
TEST(Screenshots, ShotsOfOneSecondGetNumberedNamesAndTheFolderIsToldOnce) {
  test::TempDir dir;
  const ClientFolder folder(dir.path());
  ScreenshotSession session(folder);
  const std::tm when = At(24, 3, 2026, 18, 30, 2);
  // The line must contain the full folder path, and the session's first Take is then expected to
  // return it word for word.
  const std::string told = ScreenshotFolderLine(folder);
  EXPECT_NE(told.find((dir.path() / "Screenshots").string()), std::string::npos) << told;
  EXPECT_EQ(session.Take(TwoColours(800, 600), when), (std::vector<std::string>{"Screen Capturada!", told}));
  // The same second again gives another file but no folder line this time.
  EXPECT_EQ(session.Take(TwoColours(800, 600), when), std::vector<std::string>{"Screen Capturada!"});
  EXPECT_EQ(session.Take(TwoColours(800, 600), At(24, 3, 2026, 18, 30, 3)),
            std::vector<std::string>{"Screen Capturada!"});
  // Back at 18:30:02 after 18:30:03, the name with (2) already exists, so this shot becomes (3).
  EXPECT_EQ(session.Take(TwoColours(800, 600), when), std::vector<std::string>{"Screen Capturada!"});
  for (const char* name : {"24-03-2026 18-30-02.jpg", "24-03-2026 18-30-02 (2).jpg", "24-03-2026 18-30-02 (3).jpg",
                           "24-03-2026 18-30-03.jpg"})
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.path() / "Screenshots" / name)) << name;
}

TEST(Screenshots, AFailedFirstShotLeavesTheFolderLineForTheFirstGoodOne) {
  test::TempDir dir;
  // A file named Screenshots stops the folder from being created, so the first shot fails.
  dir.Write("Screenshots", std::string_view("x"));  // a file where the folder should be
  ScreenshotSession session{ClientFolder(dir.path())};
  const std::vector<std::string> failed = session.Take(TwoColours(800, 600), At(1, 1, 2026, 0, 0, 0));
  ASSERT_EQ(failed.size(), 1u);
  // rfind with position 0 only tests whether the line starts with "75-".
  EXPECT_EQ(failed[0].rfind("75-", 0), 0u) << failed[0];
  std::filesystem::remove(dir.path() / "Screenshots");
  // Two lines come back here, which shows the folder line was still owed after the failed shot.
  EXPECT_EQ(session.Take(TwoColours(800, 600), At(1, 1, 2026, 0, 0, 1)).size(), 2u);
}

TEST(Screenshots, FailuresAreTheNumberADashAndTheDescription) {
  test::TempDir dir;
  // A file where the folder should be.
  dir.Write("Screenshots", std::string_view("x"));
  const std::string folder_line = TakeScreenshot(ClientFolder(dir.path()), TwoColours(800, 600), At(1, 1, 2026, 0, 0, 0));
  EXPECT_EQ(folder_line.rfind("75-", 0), 0u) << folder_line;

  test::TempDir other;
  // An empty image fails with its own prefix, 26001-, even where the folder can be made.
  const std::string empty_line = TakeScreenshot(ClientFolder(other.path()), RgbImage{}, At(1, 1, 2026, 0, 0, 0));
  EXPECT_EQ(empty_line.rfind("26001-", 0), 0u) << empty_line;
}

}  // namespace
}  // namespace qv
