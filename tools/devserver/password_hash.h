#pragma once
// Password and PIN hashes for the account database: libsodium's
// crypto_pwhash (Argon2id), stored as the library's own encoded string, so a
// copied database gives no password back without a costly search per
// account. Entries written by earlier versions of this server (PBKDF2 with
// HMAC-SHA-256) are still accepted, and reported as due for a new hash so the
// next successful login replaces them.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qv::devserver {

// What one hash costs: Argon2id passes and memory.
struct HashCost {
  unsigned long long passes;
  std::size_t memory_bytes;
};
// libsodium's "interactive" limits: about a tenth of a second and 64 MiB.
HashCost InteractiveCost();
// The smallest the library allows; for tests and the fuzzer only.
HashCost CheapestCost();

enum class PasswordCheck {
  Wrong,       // wrong password, or a damaged or unknown entry
  Right,
  RightStale,  // right, but the entry should be hashed again (old scheme or cost)
};

// A fresh salted hash; throws std::runtime_error when the library cannot
// (out of memory).
std::string HashPassword(std::string_view password, HashCost cost);
PasswordCheck VerifyPassword(std::string_view password, std::string_view stored, HashCost cost);

// The earlier scheme, kept to read old entries:
// "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>".
using Sha256Digest = std::array<std::uint8_t, 32>;
Sha256Digest HmacSha256(std::span<const std::uint8_t> key, std::span<const std::uint8_t> message);
std::vector<std::uint8_t> Pbkdf2HmacSha256(std::string_view password, std::span<const std::uint8_t> salt,
                                           std::uint32_t iterations, std::size_t length);
// Writes an entry in the earlier scheme (tests of the upgrade make old
// databases with it).
std::string LegacyPbkdf2Hash(std::string_view password, std::uint32_t iterations);

std::string ToHex(std::span<const std::uint8_t> bytes);

}  // namespace qv::devserver
