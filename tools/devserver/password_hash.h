#pragma once
// Salted, iterated password hashes for the account database: PBKDF2 with
// HMAC-SHA-256 (RFC 8018, RFC 2104), so a copied database gives no password
// back without a search per account.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qv::devserver {

using Sha256Digest = std::array<std::uint8_t, 32>;

Sha256Digest HmacSha256(std::span<const std::uint8_t> key, std::span<const std::uint8_t> message);

// One derived key of `length` bytes.
std::vector<std::uint8_t> Pbkdf2HmacSha256(std::string_view password, std::span<const std::uint8_t> salt,
                                           std::uint32_t iterations, std::size_t length);

// A stored hash: "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>".
std::string HashPassword(std::string_view password, std::uint32_t iterations = 20000);
// Whether the password gives the stored hash; false for a damaged entry.
bool VerifyPassword(std::string_view password, std::string_view stored);

std::string ToHex(std::span<const std::uint8_t> bytes);

}  // namespace qv::devserver
