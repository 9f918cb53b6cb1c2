#pragma once
// How many bytes the client message at the front of a buffer needs at least,
// read off the message table without copying any field. The server asks this
// before decoding, and again only once that many bytes are there, so a long
// message arriving in small pieces is decoded once instead of once per piece.
#include <cstddef>
#include <cstdint>
#include <span>

namespace qv::devserver {

// 0 when the decoder can decide now (the message is whole, unknown or
// malformed); otherwise a size larger than `bytes` that the message cannot be
// shorter than.
std::size_t MessageBytesNeeded(std::span<const std::uint8_t> bytes);

}  // namespace qv::devserver
