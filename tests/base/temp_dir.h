/*
 * A test folder with a random name under the system's temporary folder. It is created in the
 * constructor and removed with everything in it by the destructor, with helpers to write and read
 * files by relative path. Copying is deleted, so only one object ever removes a given folder.
 */
#pragma once
// A fresh folder under the system's temporary folder, removed with the object.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace qv::test {

class TempDir {
 public:
  TempDir() {
    std::random_device rd;
    // Two random_device draws make it unlikely that tests running at the same time pick the same
    // name.
    path_ = std::filesystem::temp_directory_path() / ("qv_test_" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

  // Writes a file below the folder (relative path, forward slashes).
  void Write(const std::string& relative, std::string_view contents) const {
    const auto file = path_ / relative;
    // Parent folders are created first, so nested paths such as "init/kv.dat" can be written.
    std::filesystem::create_directories(file.parent_path());
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // call returns.
    std::ofstream(file, std::ios::binary).write(contents.data(), static_cast<std::streamsize>(contents.size()));
  }
  void Write(const std::string& relative, const std::vector<std::uint8_t>& bytes) const {
    // The bytes are viewed as chars without a copy and written exactly as given.
    Write(relative, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }
  std::string Read(const std::string& relative) const {
    std::ifstream in(path_ / relative, std::ios::binary);
    // A missing file leaves the stream failed, which gives an empty string.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

 private:
  std::filesystem::path path_;
};

}  // namespace qv::test
