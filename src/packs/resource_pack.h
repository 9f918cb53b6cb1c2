#pragma once
// Resource packs: one file holding many numbered bitmaps ("Graficos.KV") or
// maps ("Maps.KV"). Layout, little-endian:
//   header  (12 bytes): entry count, total file size, version (ignored)
//   table   (28 bytes per entry, sorted by name): stored size, 1-based start,
//            16-byte space-padded upper-case name, unpacked size
//   data    one block per entry, in table order.
// An entry whose stored size is below its unpacked size is zlib data whose
// first bytes are XORed with the kind's pass phrase (when it has one of at
// least two characters and the data is at least as long); otherwise it is the
// file as it was.
//
// A pack is opened once: its table is read and checked, the file stays open,
// and later lookups bisect the table in memory.
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

enum class PackKind : int { kGraphics = 0, kMaps = 1 };

inline constexpr std::string_view kGraphicsPackFile = "Graficos.KV";
inline constexpr std::string_view kMapsPackFile = "Maps.KV";
inline constexpr std::size_t kPackHeaderSize = 12;
inline constexpr std::size_t kPackEntrySize = 28;
inline constexpr std::size_t kPackNameSize = 16;

std::string_view PackFileName(PackKind kind);
// ".bmp" for graphics, ".map" for maps: the files a pack of the kind holds.
std::string_view PackSourceExtension(PackKind kind);

struct PackHeader {
  std::int32_t entry_count = 0;
  std::int32_t total_size = 0;
  std::int32_t version = 0;
};

using PackName = std::array<char, kPackNameSize>;

struct PackEntry {
  std::int32_t stored_size = 0;
  std::int32_t start = 0;  // position of the first data byte, the file's first byte is 1
  PackName name{};
  std::int32_t unpacked_size = 0;

  // The name without its padding.
  std::string TrimmedName() const;
};

// The name as the table stores it: upper-cased (Windows-1252), cut to 16
// bytes or padded with spaces.
PackName MakePackName(std::string_view file_name);

// Stores the phrase's bytes for the kind; an empty text unsets it.
void SetPackPassPhrase(std::string_view text, PackKind kind);
std::string PackPassPhrase(PackKind kind);

// ----- Lookups as the client makes them --------------------------------------
// `folder` is the folder holding the pack; the pack's file name is matched
// without regard to case. Failures show the player their message.

// True and the entry when the pack holds the name.
bool FindPackEntry(const std::filesystem::path& folder, std::string_view file_name, PackKind kind,
                   PackEntry& entry);
// True and the entry's decoded bytes.
bool ReadPackEntry(const std::filesystem::path& folder, const PackEntry& entry, PackKind kind,
                   std::vector<std::uint8_t>& data);
// The pack of the kind in `folder` was tried and could not be opened (its
// message was shown); lookups in it fail quietly until ClosePacks.
bool PackUnusable(const std::filesystem::path& folder, PackKind kind);
// Find and read from the graphics pack; shows "No se encontro el recurso "
// and the name when it is not there.
bool ExtractPackFile(const std::filesystem::path& folder, std::string_view file_name,
                     std::vector<std::uint8_t>& data);

// A Windows bitmap split into its information block (the 40-byte header and
// its colour table) and its pixel rows.
struct PackBitmap {
  std::vector<std::uint8_t> info;
  std::vector<std::uint8_t> pixels;
  std::int32_t width = 0;
  std::int32_t height = 0;  // negative for rows stored top-down
  std::uint16_t bit_count = 0;
  std::uint32_t compression = 0;
  std::uint32_t row_bytes = 0;
  std::uint32_t colour_count = 0;  // 4-byte entries after the 40-byte header
};

inline constexpr std::size_t kBitmapInfoHeaderSize = 40;

// Splits a bitmap file; false (and a support-log line) when its header,
// colour table or rows run past the data.
bool SplitBitmap(std::span<const std::uint8_t> file, PackBitmap& out);

// Find, read and split a bitmap of the graphics pack.
bool ReadPackBitmap(const std::filesystem::path& folder, std::string_view file_name, PackBitmap& out);

// Walks the graphics pack by table position (0-based, advanced by one per
// call). False when the position is past the last entry. Otherwise true with
// the bitmap number (the entry's name without its extension, read as a
// decimal number) and the bitmap, which is left empty (no info block) when
// the entry does not decode.
bool ReadPackBitmapAt(const std::filesystem::path& folder, int& position, PackBitmap& out, int& bitmap_number);

// Forgets every open pack (they are reopened on the next lookup). Writing a
// pack through WritePack forgets that pack by itself.
void ClosePacks();

// ----- An open pack -----------------------------------------------------------

enum class PackError : int {
  kNone = 0,
  kCannotOpen,     // the file cannot be opened or read
  kWrongSize,      // the file's length differs from the header's total size
  kBadTable,       // the entry table runs past the end of the file
  kBadEntry,       // an entry's data runs outside the file or has bad sizes
  kBadData,        // inflating failed or gave a wrong length
};

class ResourcePack {
 public:
  // Opens a pack file and reads its table. nullptr on failure, with the
  // reason in `error`.
  static std::unique_ptr<ResourcePack> Open(const std::filesystem::path& pack_path, PackError& error);
  // A pack held in memory (tests, fuzzing); same checks as a file.
  static std::unique_ptr<ResourcePack> FromBytes(std::vector<std::uint8_t> bytes, PackError& error);

  virtual ~ResourcePack() = default;

  const PackHeader& Header() const { return header_; }
  const std::vector<PackEntry>& Entries() const { return entries_; }

  // Bisects the table (as sorted by name) for the name after MakePackName.
  const PackEntry* Find(std::string_view file_name) const;
  // Decodes an entry with the given pass phrase (bytes; empty = none).
  PackError Read(const PackEntry& entry, std::string_view pass_phrase, std::vector<std::uint8_t>& data) const;

 protected:
  ResourcePack() = default;
  // Reads `size` bytes at 0-based `offset`; false on a short read.
  virtual bool ReadAt(std::uint64_t offset, std::size_t size, std::uint8_t* out) const = 0;
  virtual std::uint64_t FileSize() const = 0;
  PackError LoadTable();

 private:
  PackHeader header_;
  std::vector<PackEntry> entries_;
};

// Largest unpacked size accepted for one entry (and never more than the
// stored size allows zlib to expand to).
inline constexpr std::int64_t kMaxPackEntrySize = 256LL * 1024 * 1024;

// ----- Writing a pack ---------------------------------------------------------

struct PackSource {
  std::string name;  // file name with extension, as found in the folder
  std::vector<std::uint8_t> bytes;
};

// Builds a pack in memory from the files given (names fitted and sorted here),
// scrambling with the kind's pass phrase. Entries that compression does not
// make smaller are stored as they are. Empty with the reason in `error` when
// two names fit to the same 16 bytes or the pack would exceed 2 GiB.
std::vector<std::uint8_t> BuildPack(std::span<const PackSource> files, PackKind kind, std::string& error,
                                    std::int32_t version = 0);
// Writes the pack file of the files given.
bool WritePack(std::span<const PackSource> files, const std::filesystem::path& pack_path, PackKind kind,
               std::string& error, std::int32_t version = 0);
// Packs every file of the kind's extension in `source_folder` (extension
// matched without regard to case; sub-folders are not entered).
bool WritePackFromFolder(const std::filesystem::path& source_folder, const std::filesystem::path& pack_path,
                         PackKind kind, std::string& error, std::int32_t version = 0);

}  // namespace qv
