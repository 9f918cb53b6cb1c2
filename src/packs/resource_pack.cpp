/*
 * Reads and writes resource packs: a header, a table sorted by name, and data blocks. ResourcePack
 * parses and checks the table through ReadAt and FileSize, which FilePack answers from an open
 * FILE and MemoryPack from a byte vector. The free lookup functions go through a process-wide
 * cache keyed by folder and pack name. Each pack is opened once, and after a failure a null is
 * cached so its notice shows only once; ClosePacks and WritePack empty that cache. Pass phrases
 * are held per kind in static storage and are used both by Read and by BuildPack, which writes the
 * layout that LoadTable parses.
 */
#include "packs/resource_pack.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <map>
#include <string>

#include "base/support_log.h"
#include "packs/player_notice.h"
#include "base/client_folder.h"
#include "base/text_encoding.h"

namespace qv {
namespace fs = std::filesystem;

namespace {

// zlib expands at most about 1032 to 1; a larger claimed size is a damaged
// entry, refused before anything is allocated for it.
constexpr std::int64_t kMaxInflateRatio = 1032;

// The four bytes are assembled as unsigned values and then cast, so shifting never reaches an
// int's sign bit. For example, bytes FF FF FF FF give -1.
std::int32_t GetLong(const std::uint8_t* p) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                                   (static_cast<std::uint32_t>(p[2]) << 16) |
                                   (static_cast<std::uint32_t>(p[3]) << 24));
}

// This is the inverse of GetLong: 0x01020304 is written as 04 03 02 01.
void PutLong(std::uint8_t* p, std::int32_t value) {
  const auto v = static_cast<std::uint32_t>(value);
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
  p[2] = static_cast<std::uint8_t>(v >> 16);
  p[3] = static_cast<std::uint8_t>(v >> 24);
}

// Names sort by their bytes as unsigned values.
int CompareNames(const PackName& a, const PackName& b) { return std::memcmp(a.data(), b.data(), a.size()); }

// XORs the first bytes with the phrase when the phrase has at least two
// characters and the data is at least as long as the phrase. The same call
// scrambles and unscrambles.
void Scramble(std::span<std::uint8_t> data, std::string_view phrase) {
  // Bytes past the phrase length are never touched, so a 4-byte phrase over 1000 bytes changes
  // only bytes 0 to 3.
  if (phrase.size() < 2 || data.size() < phrase.size()) return;
  for (std::size_t i = 0; i < phrase.size(); ++i) data[i] ^= static_cast<std::uint8_t>(phrase[i]);
}

// There are two slots, chosen by KindSlot. They are shared by every reader and by BuildPack.
std::array<std::string, 2>& PassPhrases() {
  static std::array<std::string, 2> phrases;
  return phrases;
}

// Any kind other than kMaps uses slot 0.
std::size_t KindSlot(PackKind kind) { return kind == PackKind::kMaps ? 1 : 0; }

// The pack owns the FILE and closes it on destruction. Copying is deleted so the handle is closed
// only once. The size is the one taken from the file system when the file was opened.
class FilePack final : public ResourcePack {
 public:
  FilePack(std::FILE* file, std::uint64_t size) : file_(file), size_(size) {}
  ~FilePack() override { std::fclose(file_); }
  FilePack(const FilePack&) = delete;
  FilePack& operator=(const FilePack&) = delete;

  PackError Load() { return LoadTable(); }

 protected:
  // The range test is written as size > size_ - offset so that offset + size cannot overflow. For
  // example, offset 10 and size 5 on a 12-byte file fails because 5 > 2. A zero-size read succeeds
  // without seeking.
  bool ReadAt(std::uint64_t offset, std::size_t size, std::uint8_t* out) const override {
    if (offset > size_ || size > size_ - offset) return false;
    if (size == 0) return true;
    // fseeko takes an off_t, so an offset it cannot hold is refused rather than truncated.
    if (offset > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) return false;
    if (fseeko(file_, static_cast<off_t>(offset), SEEK_SET) != 0) return false;
    return std::fread(out, 1, size, file_) == size;
  }
  std::uint64_t FileSize() const override { return size_; }

 private:
  std::FILE* file_;
  std::uint64_t size_;
};

// This applies the same bounds rule as FilePack, to the bytes it owns.
class MemoryPack final : public ResourcePack {
 public:
  explicit MemoryPack(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
  PackError Load() { return LoadTable(); }

 protected:
  bool ReadAt(std::uint64_t offset, std::size_t size, std::uint8_t* out) const override {
    if (offset > bytes_.size() || size > bytes_.size() - offset) return false;
    // memcpy is skipped for size 0 because data() of an empty vector may be null.
    if (size != 0) std::memcpy(out, bytes_.data() + offset, size);
    return true;
  }
  std::uint64_t FileSize() const override { return bytes_.size(); }

 private:
  std::vector<std::uint8_t> bytes_;
};

// Reason texts of the messages, as number and description.
std::string Reason(PackError error) {
  // kWrongSize and kNone fall through to the generic "0 : " text.
  switch (error) {
    case PackError::kCannotOpen: return "53 : No se encontro el archivo";
    case PackError::kBadTable:
    case PackError::kBadEntry: return "62 : Lectura posterior al final del archivo";
    case PackError::kBadData: return "-3 : Datos comprimidos invalidos";
    case PackError::kWrongSize:
    case PackError::kNone: break;
  }
  return "0 : ";
}

// A null value means the pack was tried and could not be opened.
struct OpenPacks {
  std::map<std::string, std::unique_ptr<ResourcePack>> by_path;  // folder and pack name
};

// This is a function-local static, built on first use and shared by every lookup.
OpenPacks& Cache() {
  static OpenPacks packs;
  return packs;
}

// Resolve turns the folder and pack name into the on-disk path. It runs only on a cache miss.
fs::path PackPath(const fs::path& folder, PackKind kind) {
  return ClientFolder(folder).Resolve(PackFileName(kind));
}

// The open pack of the folder and kind, opened and its table read on first
// use. A pack that cannot be opened shows its message once and is then
// taken as absent (null kept in the cache) until the packs are closed: every
// graphic drawn looks it up, and the player must not get a box per graphic.
enum class OpenFor { kSearch, kDecode };

// The kind of notice depends on the purpose. kDecode always shows the decode message. A search
// that fails with kWrongSize shows the damaged-file message with the path. Any other failed search
// shows the read message with the path and the reason.
const ResourcePack* OpenCached(const fs::path& folder, PackKind kind, OpenFor purpose) {
  // Keyed by the folder as given, so a lookup in an open pack touches no
  // file system at all.
  auto& cache = Cache().by_path;
  // The folder and the pack name are joined with a NUL, so the graphics and maps packs of one
  // folder get separate keys.
  const std::string cache_key = folder.string() + '\0' + std::string(PackFileName(kind));
  if (const auto it = cache.find(cache_key); it != cache.end()) return it->second.get();
  const fs::path path = PackPath(folder, kind);
  // The resolved path is used only in the notices.
  const std::string key = path.string();

  PackError error = PackError::kNone;
  auto pack = ResourcePack::Open(path, error);
  if (!pack) {
    if (purpose == OpenFor::kDecode) {
      ShowPlayerNotice("Error al intentar decodificar recursos. Raz\xF3n: " + Reason(error), "Error");
    } else if (error == PackError::kWrongSize) {
      ShowPlayerNotice("Archivo de recursos da\xF1" "ado. " + key, "Error");
    } else {
      ShowPlayerNotice("Error al intentar leer el archivo " + key + ". Raz\xF3n: " + Reason(error), "Error");
    }
    // The failure is remembered so later lookups return null without opening the file or showing
    // another notice.
    cache.emplace(cache_key, nullptr);
    return nullptr;
  }
  // The key was just found absent, so emplace inserts it and returns the new element.
  return cache.emplace(cache_key, std::move(pack)).first->second.get();
}

// Decimal number at the start of the text; 0 when it starts with none.
int LeadingNumber(std::string_view text) {
  // The value is accumulated in a long long and checked after each digit. "12ab" gives 12, and a
  // digit run that passes INT_MAX gives 0. An empty text gives 0.
  long long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    value = value * 10 + (c - '0');
    if (value > std::numeric_limits<int>::max()) return 0;
  }
  return static_cast<int>(value);
}

}  // namespace

// Any kind other than kMaps names the graphics pack.
std::string_view PackFileName(PackKind kind) { return kind == PackKind::kMaps ? kMapsPackFile : kGraphicsPackFile; }

std::string_view PackSourceExtension(PackKind kind) { return kind == PackKind::kMaps ? ".map" : ".bmp"; }

// Only trailing spaces are stripped, so a name made of spaces only gives "". For example, "1.BMP"
// padded with 11 spaces gives "1.BMP".
std::string PackEntry::TrimmedName() const {
  std::string text(name.data(), name.size());
  const std::size_t end = text.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

// The name is cut to 16 bytes before it is upper-cased. Two longer names that share their first 16
// bytes therefore become equal, and BuildPack refuses such pairs.
PackName MakePackName(std::string_view file_name) {
  PackName name;
  name.fill(' ');
  const std::string upper = Cp1252ToUpper(file_name.substr(0, kPackNameSize));
  std::copy(upper.begin(), upper.end(), name.begin());
  return name;
}

void SetPackPassPhrase(std::string_view text, PackKind kind) { PassPhrases()[KindSlot(kind)] = std::string(text); }

// This returns a copy, so the caller's string is unaffected by later SetPackPassPhrase calls.
std::string PackPassPhrase(PackKind kind) { return PassPhrases()[KindSlot(kind)]; }

// ----- ResourcePack ------------------------------------------------------------

std::unique_ptr<ResourcePack> ResourcePack::Open(const fs::path& pack_path, PackError& error) {
  // The error_code overloads report failures through ec instead of throwing.
  std::error_code ec;
  if (!fs::is_regular_file(pack_path, ec)) {
    error = PackError::kCannotOpen;
    return nullptr;
  }
  const std::uint64_t size = fs::file_size(pack_path, ec);
  // If file_size failed, file stays null and the result is kCannotOpen.
  std::FILE* file = ec ? nullptr : std::fopen(pack_path.c_str(), "rb");
  if (!file) {
    error = PackError::kCannotOpen;
    return nullptr;
  }
  // From here the FilePack owns the FILE, so a failed Load frees the pack and closes the file when
  // it returns nullptr.
  auto pack = std::unique_ptr<FilePack>(new FilePack(file, size));
  error = pack->Load();
  if (error != PackError::kNone) return nullptr;
  return pack;
}

std::unique_ptr<ResourcePack> ResourcePack::FromBytes(std::vector<std::uint8_t> bytes, PackError& error) {
  auto pack = std::make_unique<MemoryPack>(std::move(bytes));
  error = pack->Load();
  if (error != PackError::kNone) return nullptr;
  return pack;
}

// The checks run in order: header present, exact total size, entry count, table within the file.
// Each one relies on the checks before it.
PackError ResourcePack::LoadTable() {
  std::uint8_t head[kPackHeaderSize] = {};
  // A file shorter than the header cannot match any total size it claims.
  if (!ReadAt(0, kPackHeaderSize, head)) return PackError::kWrongSize;
  // The version is read but never checked.
  header_.entry_count = GetLong(head);
  header_.total_size = GetLong(head + 4);
  header_.version = GetLong(head + 8);
  // A negative size is refused before the unsigned comparison. The file must be exactly as long as
  // the header claims.
  if (header_.total_size < 0 || static_cast<std::uint64_t>(header_.total_size) != FileSize()) {
    return PackError::kWrongSize;
  }
  if (header_.entry_count <= 0) {
    // Nothing to search: every lookup misses, as the bisection never starts.
    if (header_.entry_count < 0) LogError("Paquete de recursos con cantidad negativa de entradas");
    return PackError::kNone;
  }
  // A positive int32 count times 28 always fits in 64 bits. The subtraction cannot underflow
  // because the header read succeeded. For example, 3 entries need 84 table bytes, so the file
  // must hold at least 96 bytes.
  const std::uint64_t table_size = static_cast<std::uint64_t>(header_.entry_count) * kPackEntrySize;
  if (table_size > FileSize() - kPackHeaderSize) return PackError::kBadTable;

  std::vector<std::uint8_t> table(static_cast<std::size_t>(table_size));
  if (!ReadAt(kPackHeaderSize, table.size(), table.data())) return PackError::kBadTable;
  // Entries keep the file's order. Sorting is not checked here, and Find's bisection relies on the
  // order BuildPack writes.
  entries_.resize(static_cast<std::size_t>(header_.entry_count));
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const std::uint8_t* p = table.data() + i * kPackEntrySize;
    PackEntry& e = entries_[i];
    e.stored_size = GetLong(p);
    e.start = GetLong(p + 4);
    // The name is copied as stored, without upper-casing or trimming.
    std::memcpy(e.name.data(), p + 8, kPackNameSize);
    e.unpacked_size = GetLong(p + 24);
  }
  return PackError::kNone;
}

// The bisection uses 1-based int64 bounds, so an empty table gives high 0 and the loop never runs.
// For example, with 5 entries, low 1 and high 5 give middle 3, which is entries_[2].
const PackEntry* ResourcePack::Find(std::string_view file_name) const {
  const PackName wanted = MakePackName(file_name);
  std::int64_t low = 1;
  std::int64_t high = static_cast<std::int64_t>(entries_.size());
  while (low <= high) {
    const std::int64_t middle = (low + high) / 2;
    const PackEntry& entry = entries_[static_cast<std::size_t>(middle - 1)];
    const int order = CompareNames(wanted, entry.name);
    if (order == 0) return &entry;
    if (order < 0) {
      high = middle - 1;
    } else {
      low = middle + 1;
    }
  }
  return nullptr;
}

PackError ResourcePack::Read(const PackEntry& entry, std::string_view pass_phrase,
                             std::vector<std::uint8_t>& data) const {
  // start is 1-based, so start 13 is offset 12: the first byte after the header.
  if (entry.stored_size < 0 || entry.unpacked_size < 0 || entry.start < 1) return PackError::kBadEntry;
  const std::uint64_t offset = static_cast<std::uint64_t>(entry.start) - 1;
  const auto stored = static_cast<std::size_t>(entry.stored_size);
  if (offset > FileSize() || stored > FileSize() - offset) return PackError::kBadEntry;

  // Such an entry is raw, and its stored bytes are returned as they are. For example, stored 100
  // and unpacked 100 give 100 raw bytes.
  if (entry.stored_size >= entry.unpacked_size) {
    data.resize(stored);
    return ReadAt(offset, stored, data.data()) ? PackError::kNone : PackError::kBadEntry;
  }

  const std::int64_t unpacked = entry.unpacked_size;
  // For example, stored 10 allows at most 10 * 1032 + 64 = 10384 unpacked bytes. The extra 64
  // leaves room for very small inputs.
  if (unpacked > kMaxPackEntrySize || unpacked > static_cast<std::int64_t>(stored) * kMaxInflateRatio + 64) {
    return PackError::kBadData;
  }
  // This thread_local buffer is reused across calls. Only the buffer is unscrambled; the file is
  // never changed.
  thread_local std::vector<std::uint8_t> packed;
  packed.resize(stored);
  if (!ReadAt(offset, stored, packed.data())) return PackError::kBadEntry;
  // Unscrambling must come before inflating, because BuildPack scrambled after compressing.
  Scramble(packed, pass_phrase);

  data.resize(static_cast<std::size_t>(unpacked));
  uLongf length = static_cast<uLongf>(unpacked);
  // If the data inflates past unpacked_size, uncompress fails and the result is kBadData.
  const int rc = uncompress(data.data(), &length, packed.data(), static_cast<uLong>(stored));
  if (rc != Z_OK) {
    data.clear();
    return PackError::kBadData;
  }
  // The inflated length may be below unpacked_size, so the output is shrunk to what was actually
  // produced.
  data.resize(length);
  return PackError::kNone;
}

// ----- Lookups -------------------------------------------------------------------

bool FindPackEntry(const fs::path& folder, std::string_view file_name, PackKind kind, PackEntry& entry) {
  // The entry is copied out, so the caller's copy stays valid after ClosePacks.
  const ResourcePack* pack = OpenCached(folder, kind, OpenFor::kSearch);
  if (!pack) return false;
  const PackEntry* found = pack->Find(file_name);
  if (!found) return false;
  entry = *found;
  return true;
}

bool ReadPackEntry(const fs::path& folder, const PackEntry& entry, PackKind kind, std::vector<std::uint8_t>& data) {
  // Decode failures are not cached, so every failing read shows its notice again.
  const ResourcePack* pack = OpenCached(folder, kind, OpenFor::kDecode);
  if (!pack) return false;
  const PackError error = pack->Read(entry, PassPhrases()[KindSlot(kind)], data);
  if (error != PackError::kNone) {
    ShowPlayerNotice("Error al intentar decodificar recursos. Raz\xF3n: " + Reason(error), "Error");
    return false;
  }
  return true;
}

// This reads the cache only. It never opens a pack, and it returns false for a pack not yet tried.
bool PackUnusable(const fs::path& folder, PackKind kind) {
  const auto& cache = Cache().by_path;
  const auto it = cache.find(folder.string() + '\0' + std::string(PackFileName(kind)));
  return it != cache.end() && !it->second;
}

bool ExtractPackFile(const fs::path& folder, std::string_view file_name, std::vector<std::uint8_t>& data) {
  // A pack that cannot be opened said so once; its entries are not missing.
  if (!OpenCached(folder, PackKind::kGraphics, OpenFor::kSearch)) return false;
  PackEntry entry;
  // The inner OpenCached call hits the cache. A miss shows its notice with the default title.
  if (!FindPackEntry(folder, file_name, PackKind::kGraphics, entry)) {
    ShowPlayerNotice("No se encontro el recurso " + std::string(file_name));
    return false;
  }
  return ReadPackEntry(folder, entry, PackKind::kGraphics, data);
}

// The file header is 14 bytes, with the pixel offset at byte 10. The info header holds the width
// at 4, height at 8, bit count at 14, compression at 16 and colours used at 32.
bool SplitBitmap(std::span<const std::uint8_t> file, PackBitmap& out) {
  out = PackBitmap{};
  constexpr std::size_t kInfoStart = 14;
  constexpr std::size_t kColourTableStart = kInfoStart + kBitmapInfoHeaderSize;
  if (file.size() < kColourTableStart) {
    LogError("Mapa de bits demasiado corto: " + std::to_string(file.size()) + " bytes");
    return false;
  }
  const std::uint8_t* info = file.data() + kInfoStart;
  const auto data_offset = static_cast<std::uint32_t>(GetLong(file.data() + 10));
  const std::int32_t width = GetLong(info + 4);
  const std::int32_t height = GetLong(info + 8);
  const auto bit_count = static_cast<std::uint16_t>(info[14] | (info[15] << 8));
  const auto compression = static_cast<std::uint32_t>(GetLong(info + 16));
  const auto colours_used = static_cast<std::uint32_t>(GetLong(info + 32));

  std::uint64_t colours = 0;
  // A colour table exists below 24 bits, with compression 3, or with any compression at 32 bits.
  // For example, 8 bits with colours_used 0 gives 256 colours, which is 1024 bytes.
  if (bit_count < 24 || compression == 3 || (compression != 0 && bit_count == 32)) {
    if (bit_count > 15 && compression == 3) {
      colours = 3;  // the three colour masks
    } else if (colours_used > 0) {
      colours = colours_used;
    } else if (bit_count <= 8) {
      colours = std::uint64_t{1} << bit_count;
    }
    // Above 8 bits a picture without a count of colours used has no colour
    // table: 2^16 or 2^32 implied entries would lie far past its data.
  }
  const std::uint64_t table_bytes = colours * 4;
  // file.size() was already checked to be at least kColourTableStart, so this subtraction cannot
  // underflow.
  if (table_bytes > file.size() - kColourTableStart) {
    LogError("Mapa de bits con tabla de colores fuera del archivo: " + std::to_string(colours) + " colores");
    return false;
  }
  if (width < 0) {
    LogError("Mapa de bits con ancho negativo");
    return false;
  }
  // Rows are padded to 32 bits. For example, width 10 at 24 bits is 240 bits, rounded to 256 bits,
  // which is 32 bytes.
  const std::uint64_t row_bytes = ((static_cast<std::uint64_t>(width) * bit_count + 31) & ~std::uint64_t{31}) / 8;
  // Negating through int64 keeps INT32_MIN representable.
  const std::uint64_t rows = height < 0 ? -static_cast<std::int64_t>(height) : height;
  const std::uint64_t pixel_bytes = row_bytes * rows;  // both below 2^37, no overflow
  if (data_offset > file.size() || pixel_bytes > file.size() - data_offset) {
    LogError("Mapa de bits con filas fuera del archivo: " + std::to_string(pixel_bytes) + " bytes desde " +
             std::to_string(data_offset));
    return false;
  }

  // The info block copies the 40-byte header plus the colour table, which the earlier check proved
  // lies within the file.
  out.info.assign(info, info + kBitmapInfoHeaderSize + table_bytes);
  out.pixels.assign(file.data() + data_offset, file.data() + data_offset + pixel_bytes);
  out.width = width;
  out.height = height;
  out.bit_count = bit_count;
  out.compression = compression;
  out.row_bytes = static_cast<std::uint32_t>(row_bytes);
  out.colour_count = static_cast<std::uint32_t>(colours);
  return true;
}

// The file buffer is thread_local and reused between calls. out is reset first, so every failure
// leaves it empty.
bool ReadPackBitmap(const fs::path& folder, std::string_view file_name, PackBitmap& out) {
  thread_local std::vector<std::uint8_t> file;
  out = PackBitmap{};
  if (!ExtractPackFile(folder, file_name, file)) return false;
  return SplitBitmap(file, out);
}

// position advances even when the bitmap fails to decode, so a walk never stalls on a bad entry.
// The failure's notices come from ExtractPackFile.
bool ReadPackBitmapAt(const fs::path& folder, int& position, PackBitmap& out, int& bitmap_number) {
  out = PackBitmap{};
  const ResourcePack* pack = OpenCached(folder, PackKind::kGraphics, OpenFor::kSearch);
  if (!pack || position < 0 || static_cast<std::size_t>(position) >= pack->Entries().size()) return false;
  const std::string name = pack->Entries()[static_cast<std::size_t>(position)].TrimmedName();
  ++position;
  // The last four characters are dropped before reading the number, so "12.BMP" gives 12. A name
  // of four characters or fewer gives 0.
  bitmap_number = name.size() > 4 ? LeadingNumber(std::string_view(name).substr(0, name.size() - 4)) : 0;
  ReadPackBitmap(folder, name, out);
  return true;
}

// Destroying the packs closes their files. Cached failures are forgotten too, so the next lookup
// retries and may show its notice again.
void ClosePacks() { Cache().by_path.clear(); }

// ----- Writer -------------------------------------------------------------------

std::vector<std::uint8_t> BuildPack(std::span<const PackSource> files, PackKind kind, std::string& error,
                                    std::int32_t version) {
  // source points into files and is valid only during this call.
  struct Item {
    PackName name;
    const PackSource* source;
  };
  std::vector<Item> items;
  items.reserve(files.size());
  for (const auto& file : files) items.push_back({MakePackName(file.name), &file});
  // The sort uses the same byte comparison as Find, so the written table bisects correctly.
  std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return CompareNames(a.name, b.name) < 0; });
  // After sorting, equal names are adjacent, so comparing neighbours finds every duplicate.
  for (std::size_t i = 1; i < items.size(); ++i) {
    if (CompareNames(items[i - 1].name, items[i].name) == 0) {
      error = "two files share the pack name \"" + std::string(items[i].name.data(), kPackNameSize) + "\": " +
              items[i - 1].source->name + ", " + items[i].source->name;
      return {};
    }
  }

  // The limit is int32 because each start is stored as an int32.
  const std::uint64_t table_end = kPackHeaderSize + kPackEntrySize * static_cast<std::uint64_t>(items.size());
  if (table_end > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
    error = "too many files for one pack";
    return {};
  }
  // The header and table start zero-filled and are filled in once the data positions are known.
  std::vector<std::uint8_t> pack(static_cast<std::size_t>(table_end));
  const std::string phrase = PackPassPhrase(kind);
  std::vector<std::uint8_t> packed;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const auto& bytes = items[i].source->bytes;
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
      error = items[i].source->name + " is too large for a pack";
      return {};
    }
    // compressBound is the worst-case output size for compress, so compress cannot run out of
    // room.
    packed.resize(compressBound(static_cast<uLong>(bytes.size())));
    uLongf length = static_cast<uLongf>(packed.size());
    if (compress(packed.data(), &length, bytes.data(), static_cast<uLong>(bytes.size())) != Z_OK) {
      error = "cannot compress " + items[i].source->name;
      return {};
    }
    // The reader inflates only entries stored smaller than they unpack, so
    // anything compression does not shrink is stored as it is.
    std::span<const std::uint8_t> stored(bytes);
    if (length < bytes.size()) {
      packed.resize(length);
      // Only compressed data is scrambled. This matches Read, which unscrambles only entries
      // stored smaller than they unpack.
      Scramble(packed, phrase);
      stored = packed;
    }
    // Starts are 1-based. For example, with a 2-entry table, pack.size() is 68, so the first block
    // starts at 69.
    const std::uint64_t start = pack.size() + 1;
    if (pack.size() + stored.size() > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
      error = "the pack would exceed 2 GiB";
      return {};
    }
    pack.insert(pack.end(), stored.begin(), stored.end());
    std::uint8_t* row = pack.data() + kPackHeaderSize + i * kPackEntrySize;
    PutLong(row, static_cast<std::int32_t>(stored.size()));
    PutLong(row + 4, static_cast<std::int32_t>(start));
    std::memcpy(row + 8, items[i].name.data(), kPackNameSize);
    PutLong(row + 24, static_cast<std::int32_t>(bytes.size()));
  }
  // The header is written last because the total size is known only now. It equals the final size,
  // as LoadTable requires.
  PutLong(pack.data(), static_cast<std::int32_t>(items.size()));
  PutLong(pack.data() + 4, static_cast<std::int32_t>(pack.size()));
  PutLong(pack.data() + 8, version);
  return pack;
}

// ClosePacks drops every cached pack, including an open FilePack on this path, so the next lookup
// reads the new table.
bool WritePack(std::span<const PackSource> files, const fs::path& pack_path, PackKind kind, std::string& error,
               std::int32_t version) {
  error.clear();
  const auto pack = BuildPack(files, kind, error, version);
  // BuildPack reports failure only through error. An empty file list yields a 12-byte pack and no
  // error.
  if (!error.empty()) return false;
  ClosePacks();
  std::ofstream out(pack_path, std::ios::binary | std::ios::trunc);
  if (!out) {
    error = "cannot write " + pack_path.string();
    return false;
  }
  out.write(reinterpret_cast<const char*>(pack.data()), static_cast<std::streamsize>(pack.size()));
  // flush surfaces write errors in the stream state. The file is closed when out is destroyed.
  if (!out.flush()) {
    error = "cannot write " + pack_path.string();
    return false;
  }
  return true;
}

bool WritePackFromFolder(const fs::path& source_folder, const fs::path& pack_path, PackKind kind,
                         std::string& error, std::int32_t version) {
  error.clear();
  std::vector<PackSource> files;
  std::error_code ec;
  // An error from the iterator, or from is_regular_file, ends the loop through ec and is reported
  // below.
  for (fs::directory_iterator it(source_folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    const std::string name = it->path().filename().string();
    const std::string ext = it->path().extension().string();
    // The extension is compared without regard to case, so "1.BMP" is taken for graphics.
    if (!Cp1252EqualsNoCase(ext, PackSourceExtension(kind))) continue;
    std::ifstream in(it->path(), std::ios::binary);
    if (!in) {
      error = "cannot read " + it->path().string();
      return false;
    }
    // The whole file is read. The plain file name is kept, and BuildPack fits it to 16 bytes
    // later.
    files.push_back({name, std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)),
                                                     std::istreambuf_iterator<char>())});
  }
  if (ec) {
    error = "cannot list " + source_folder.string() + ": " + ec.message();
    return false;
  }
  return WritePack(files, pack_path, kind, error, version);
}

}  // namespace qv
