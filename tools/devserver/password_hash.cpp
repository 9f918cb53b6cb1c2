/*
 * Hashes and checks account passwords. New hashes use libsodium's Argon2id string format. Entries
 * in an older "pbkdf2-sha256$iterations$salt-hex$hash-hex" form are still accepted, checked with a
 * PBKDF2 built here on an HMAC over sha2.h's SHA-256. VerifyPassword chooses the path from the
 * stored prefix. A legacy match, or an Argon2id match made with a cost other than the one asked
 * for, comes back as RightStale so the caller can store a fresh hash. Every public entry that
 * calls libsodium starts libsodium first.
 */
#include "password_hash.h"

#include <sha2.h>
#include <sodium.h>

#include <charconv>
#include <stdexcept>

namespace qv::devserver {
namespace {

constexpr std::string_view kLegacyScheme = "pbkdf2-sha256";
// The legacy hash is 32 bytes, exactly one SHA-256 output, so PBKDF2 runs a single block for it.
constexpr std::size_t kSaltBytes = 16;
constexpr std::size_t kHashBytes = 32;

// Hashes a then b as one stream, so HMAC can hash a pad followed by the message without joining
// them first.
Sha256Digest Sha256(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b = {}) {
  SHA2_CTX ctx;
  SHA256Init(&ctx);
  SHA256Update(&ctx, a.data(), a.size());
  if (!b.empty()) SHA256Update(&ctx, b.data(), b.size());
  Sha256Digest out{};
  SHA256Final(out.data(), &ctx);
  return out;
}

std::span<const std::uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Odd lengths fail; each pair must parse fully as base-16, so "0g" fails because parsing stops at
// 'g'.
bool FromHex(std::string_view hex, std::vector<std::uint8_t>& out) {
  if (hex.size() % 2 != 0) return false;
  out.clear();
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    std::uint8_t v = 0;
    const auto [end, ec] = std::from_chars(hex.data() + i, hex.data() + i + 2, v, 16);
    if (ec != std::errc() || end != hex.data() + i + 2) return false;
    out.push_back(v);
  }
  return true;
}

}  // namespace

// Standard HMAC: a key longer than the 64-byte block is hashed down first, a shorter one is
// zero-padded; the result is SHA256(key^0x5C || SHA256(key^0x36 || message)).
Sha256Digest HmacSha256(std::span<const std::uint8_t> key, std::span<const std::uint8_t> message) {
  std::array<std::uint8_t, 64> block{};
  if (key.size() > block.size()) {
    const Sha256Digest k = Sha256(key);
    std::copy(k.begin(), k.end(), block.begin());
  } else {
    std::copy(key.begin(), key.end(), block.begin());
  }
  std::array<std::uint8_t, 64> inner{}, outer{};
  for (std::size_t i = 0; i < block.size(); ++i) {
    inner[i] = block[i] ^ 0x36;
    outer[i] = block[i] ^ 0x5C;
  }
  const Sha256Digest inner_hash = Sha256(inner, message);
  return Sha256(outer, inner_hash);
}

// For block i, U1 = HMAC(password, salt || i) and each further U = HMAC(password, previous U); T
// is the XOR of all the U values. Blocks are appended until length bytes are reached, so length 40
// takes all of block 1 and 8 bytes of block 2. With iterations 0 or 1 only U1 is used; length 0
// returns an empty vector.
std::vector<std::uint8_t> Pbkdf2HmacSha256(std::string_view password, std::span<const std::uint8_t> salt,
                                           std::uint32_t iterations, std::size_t length) {
  std::vector<std::uint8_t> out;
  const auto key = Bytes(password);
  for (std::uint32_t block = 1; out.size() < length; ++block) {
    std::vector<std::uint8_t> first(salt.begin(), salt.end());
    // Block counter as four big-endian bytes, so block 1 appends 00 00 00 01.
    for (int shift = 24; shift >= 0; shift -= 8) first.push_back(static_cast<std::uint8_t>(block >> shift));
    Sha256Digest u = HmacSha256(key, first);
    Sha256Digest t = u;
    for (std::uint32_t i = 1; i < iterations; ++i) {
      u = HmacSha256(key, u);
      for (std::size_t j = 0; j < t.size(); ++j) t[j] ^= u[j];
    }
    for (std::size_t j = 0; j < t.size() && out.size() < length; ++j) out.push_back(t[j]);
  }
  return out;
}

// Lower-case, high nibble first: 0xAB becomes "ab".
std::string ToHex(std::span<const std::uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (auto b : bytes) {
    hex.push_back(kDigits[b >> 4]);
    hex.push_back(kDigits[b & 15]);
  }
  return hex;
}

// A fresh random salt on each call, so the same password gives a different string every time.
std::string LegacyPbkdf2Hash(std::string_view password, std::uint32_t iterations) {
  std::vector<std::uint8_t> salt(kSaltBytes);
  randombytes_buf(salt.data(), salt.size());
  const auto hash = Pbkdf2HmacSha256(password, salt, iterations, kHashBytes);
  return std::string(kLegacyScheme) + "$" + std::to_string(iterations) + "$" + ToHex(salt) + "$" + ToHex(hash);
}

namespace {

// Each next() call takes the text up to the following '$'; a field that is missing comes out empty
// and then fails its check.
bool VerifyLegacy(std::string_view password, std::string_view stored) {
  auto next = [&stored](std::string_view& field) {
    const auto cut = stored.find('$');
    field = stored.substr(0, cut);
    stored = cut == std::string_view::npos ? std::string_view() : stored.substr(cut + 1);
  };
  std::string_view scheme, count, salt_hex, hash_hex;
  next(scheme), next(count), next(salt_hex), next(hash_hex);
  if (scheme != kLegacyScheme) return false;
  std::uint32_t iterations = 0;
  const auto [end, ec] = std::from_chars(count.data(), count.data() + count.size(), iterations);
  // Bounding the count keeps a stored entry from making one check run without end.
  if (ec != std::errc() || end != count.data() + count.size() || iterations == 0 || iterations > 10'000'000)
    return false;
  std::vector<std::uint8_t> salt, expected;
  // An empty expected hash is refused, because a zero-length comparison would always match.
  if (!FromHex(salt_hex, salt) || !FromHex(hash_hex, expected) || expected.empty()) return false;
  const auto actual = Pbkdf2HmacSha256(password, salt, iterations, expected.size());
  // sodium_memcmp takes the same time wherever the bytes differ.
  return sodium_memcmp(actual.data(), expected.data(), expected.size()) == 0;
}

void EnsureSodium() {
  // Thread-safe and idempotent; the worker threads may get here first.
  if (sodium_init() < 0) throw std::runtime_error("libsodium could not start");
}

}  // namespace

HashCost InteractiveCost() {
  return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
}

HashCost CheapestCost() { return {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN}; }

std::string HashPassword(std::string_view password, HashCost cost) {
  EnsureSodium();
  // The library writes a NUL-terminated string that holds the algorithm, the cost, the salt and
  // the hash.
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str_alg(out, password.data(), password.size(), cost.passes, cost.memory_bytes,
                            crypto_pwhash_ALG_ARGON2ID13) != 0)
    throw std::runtime_error("password hash failed (out of memory)");
  return out;
}

PasswordCheck VerifyPassword(std::string_view password, std::string_view stored, HashCost cost) {
  EnsureSodium();
  if (stored.starts_with(kLegacyScheme))
    return VerifyLegacy(password, stored) ? PasswordCheck::RightStale : PasswordCheck::Wrong;
  // The library wants a terminated string; a longer entry is not one of its own.
  if (stored.size() >= crypto_pwhash_STRBYTES) return PasswordCheck::Wrong;
  char text[crypto_pwhash_STRBYTES] = {};
  std::copy(stored.begin(), stored.end(), text);
  if (crypto_pwhash_str_verify(text, password.data(), password.size()) != 0) return PasswordCheck::Wrong;
  // needs_rehash returns 0 only when the entry's parameters match the given cost; any other result
  // reports a correct but stale hash.
  return crypto_pwhash_str_needs_rehash(text, cost.passes, cost.memory_bytes) == 0 ? PasswordCheck::Right
                                                                                   : PasswordCheck::RightStale;
}

}  // namespace qv::devserver
