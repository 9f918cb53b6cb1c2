// kvpack: builds, unpacks and lists the client's resource packs.
//
//   kvpack pack FOLDER PACK      packs every .bmp (or .map) file of FOLDER
//   kvpack unpack PACK FOLDER    writes every entry of PACK into FOLDER
//   kvpack list PACK             prints the entry table
//
// Options: --kind graphics|maps (default graphics), --passphrase-from-ini DIR
// (the pass phrase the client in DIR would use, "\init\Cliente.ini").
// Otherwise graphics packs use the build's pass phrase and maps packs none,
// as the client does.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "build_config.h"
#include "app/app_config.h"
#include "packs/player_notice.h"
#include "packs/resource_pack.h"
#include "base/client_folder.h"

namespace fs = std::filesystem;

namespace {

int Usage() {
  std::cerr << "usage: kvpack [--kind graphics|maps] [--passphrase-from-ini CLIENT_DIR] pack FOLDER PACK\n"
               "       kvpack [options] unpack PACK FOLDER\n"
               "       kvpack [options] list PACK\n";
  return 2;
}

const char* Describe(qv::PackError error) {
  switch (error) {
    case qv::PackError::kNone: return "no error";
    case qv::PackError::kCannotOpen: return "cannot open the file";
    case qv::PackError::kWrongSize: return "the file's length differs from the size its header gives";
    case qv::PackError::kBadTable: return "the entry table runs past the end of the file";
    case qv::PackError::kBadEntry: return "the entry's data lies outside the file";
    case qv::PackError::kBadData: return "the entry's data does not inflate to its size";
  }
  return "unknown error";
}

// An entry name is written as a file of the output folder only when it
// cannot name anything else: no folders, no parent, nothing hidden.
bool SafeFileName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name) {
    if (c == '/' || c == '\\' || c == '\0' || c == ':') return false;
  }
  return true;
}

std::unique_ptr<qv::ResourcePack> OpenOrSay(const fs::path& path) {
  qv::PackError error = qv::PackError::kNone;
  auto pack = qv::ResourcePack::Open(path, error);
  if (!pack) std::cerr << "kvpack: " << path.string() << ": " << Describe(error) << "\n";
  return pack;
}

int List(const fs::path& path) {
  const auto pack = OpenOrSay(path);
  if (!pack) return 1;
  std::printf("%-16s %10s %10s %10s\n", "name", "stored", "unpacked", "start");
  for (const auto& e : pack->Entries()) {
    std::printf("%-16s %10d %10d %10d\n", e.TrimmedName().c_str(), e.stored_size, e.unpacked_size, e.start);
  }
  std::printf("%zu entries, %d bytes, version %d\n", pack->Entries().size(), pack->Header().total_size,
              pack->Header().version);
  return 0;
}

int Unpack(const fs::path& path, const fs::path& folder, const std::string& phrase) {
  const auto pack = OpenOrSay(path);
  if (!pack) return 1;
  std::error_code ec;
  fs::create_directories(folder, ec);
  int status = 0;
  std::vector<std::uint8_t> data;
  for (const auto& e : pack->Entries()) {
    const std::string name = e.TrimmedName();
    if (!SafeFileName(name)) {
      std::cerr << "kvpack: skipped an entry whose name is not a plain file name\n";
      status = 1;
      continue;
    }
    const qv::PackError error = pack->Read(e, phrase, data);
    if (error != qv::PackError::kNone) {
      std::cerr << "kvpack: " << name << ": " << Describe(error) << "\n";
      status = 1;
      continue;
    }
    std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    if (!out.flush()) {
      std::cerr << "kvpack: cannot write " << (folder / name).string() << "\n";
      status = 1;
    }
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  qv::PackKind kind = qv::PackKind::kGraphics;
  std::string ini_folder;
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--kind" && i + 1 < argc) {
      const std::string value = argv[++i];
      if (value == "graphics") {
        kind = qv::PackKind::kGraphics;
      } else if (value == "maps") {
        kind = qv::PackKind::kMaps;
      } else {
        return Usage();
      }
    } else if (arg == "--passphrase-from-ini" && i + 1 < argc) {
      ini_folder = argv[++i];
    } else if (arg.rfind("--", 0) == 0) {
      return Usage();
    } else {
      args.push_back(arg);
    }
  }
  if (args.empty()) return Usage();

  std::string phrase;
  if (kind == qv::PackKind::kGraphics) {
    phrase = ini_folder.empty() ? std::string(qv::build::kPackPassPhrase)
                                : qv::LoadAppConfig(qv::ClientFolder(ini_folder)).pack_pass_phrase;
  }
  qv::SetPackPassPhrase(phrase, kind);
  qv::SetPlayerNoticeHandler([](const qv::PlayerNotice& n) { std::cerr << "kvpack: " << n.text << "\n"; });

  const std::string& command = args[0];
  if (command == "pack" && args.size() == 3) {
    std::string error;
    if (!qv::WritePackFromFolder(args[1], args[2], kind, error)) {
      std::cerr << "kvpack: " << error << "\n";
      return 1;
    }
    return 0;
  }
  if (command == "unpack" && args.size() == 3) return Unpack(args[1], args[2], phrase);
  if (command == "list" && args.size() == 2) return List(args[1]);
  return Usage();
}
