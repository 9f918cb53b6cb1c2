/*
 * A byte queue for wire data: writes append at tail_ of one vector, reads peek at head_ and then
 * drop, and every value is laid out little-endian whatever the host. consumed_ counts all bytes
 * ever dropped. A Checkpoint holds the consumed_ count at its mark, and while one is open Compact
 * and DropFront keep the bytes read since it, so Rollback can move head_ back. Reads throw
 * NotEnoughDataError when too few bytes are queued, while a write that would pass the capacity
 * returns 0 and writes nothing.
 */
#include "net/byte_queue.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace qv {

std::int32_t NotEnoughDataError::code() const { return clsByteQueue::NotEnoughDataErrCode; }

void clsByteQueue::ThrowNotEnoughData() { throw NotEnoughDataError(); }

namespace {

// Values travel little-endian; on a big-endian host the bytes are reversed.
template <typename T>
void ToWire(T value, std::uint8_t* out) {
  std::memcpy(out, &value, sizeof(T));
  if constexpr (std::endian::native == std::endian::big) std::reverse(out, out + sizeof(T));
}

template <typename T>
T FromWire(const std::uint8_t* in) {
  std::uint8_t bytes[sizeof(T)];
  std::memcpy(bytes, in, sizeof(T));
  if constexpr (std::endian::native == std::endian::big) std::reverse(bytes, bytes + sizeof(T));
  T value;
  std::memcpy(&value, bytes, sizeof(T));
  return value;
}

std::u16string DecodeUtf16(const std::uint8_t* bytes, std::int32_t units) {
  // The caller has already checked that 2 × units bytes are queued.
  std::u16string text(static_cast<std::size_t>(units), u'\0');
  for (std::int32_t i = 0; i < units; ++i) text[i] = FromWire<char16_t>(bytes + 2 * i);
  return text;
}

}  // namespace

clsByteQueue::clsByteQueue() : data_(kDefaultCapacity), capacity_(kDefaultCapacity) {}

void clsByteQueue::SetCapacity(std::int32_t capacity) {
  // A negative capacity becomes 0. Shrinking below the queued length cuts the newest bytes: with
  // 100 queued, capacity 60 keeps the oldest 60. The storage grows here but never shrinks.
  capacity = std::max(capacity, 0);
  Compact();
  if (capacity < Length()) tail_ = head_ + static_cast<std::size_t>(capacity);
  capacity_ = capacity;
  if (data_.size() < tail_ || data_.size() < static_cast<std::size_t>(capacity)) data_.resize(std::max<std::size_t>(tail_, capacity));
}

void clsByteQueue::Compact() {
  std::size_t keep_from = head_;
  // With a checkpoint open, the bytes read since its mark stay: head_ 50 with 20 bytes read since
  // the mark keeps from 30.
  if (oldest_mark_ != kNoCheckpoint) keep_from = head_ - static_cast<std::size_t>(consumed_ - oldest_mark_);
  if (keep_from == 0) return;
  std::memmove(data_.data(), data_.data() + keep_from, tail_ - keep_from);
  tail_ -= keep_from;
  head_ -= keep_from;
}

std::int32_t clsByteQueue::AppendBytes(const void* bytes, std::int32_t n) {
  // All or nothing: a write that would pass the capacity writes no byte and returns 0.
  if (n <= 0 || capacity_ - Length() - n < 0) return 0;
  if (tail_ + static_cast<std::size_t>(n) > data_.size()) {
    Compact();
    // Bytes kept for an open checkpoint may still be in the way.
    if (tail_ + static_cast<std::size_t>(n) > data_.size()) data_.resize(tail_ + static_cast<std::size_t>(n));
  }
  std::memcpy(data_.data() + tail_, bytes, static_cast<std::size_t>(n));
  tail_ += static_cast<std::size_t>(n);
  return n;
}

void clsByteQueue::CopyFront(void* out, std::int32_t n) const {
  if (Length() < n) throw NotEnoughDataError();
  std::memcpy(out, data_.data() + head_, static_cast<std::size_t>(n));
}

std::int32_t clsByteQueue::DropFront(std::int32_t n) {
  const std::int32_t k = std::clamp(n, 0, Length());
  head_ += static_cast<std::size_t>(k);
  consumed_ += static_cast<std::uint64_t>(k);
  // Once the queue is empty and no checkpoint is open, both ends return to 0, so the next appends
  // start at the front without a move.
  if (head_ == tail_ && oldest_mark_ == kNoCheckpoint) head_ = tail_ = 0;
  return k;
}

std::int32_t clsByteQueue::Drop(std::int32_t n) { return DropFront(n); }

// Clearing drops through DropFront, so consumed_ still counts the bytes and an open checkpoint can
// bring them back.
void clsByteQueue::Clear() { DropFront(Length()); }

template <typename T>
std::int32_t clsByteQueue::WriteValue(T value) {
  std::uint8_t bytes[sizeof(T)];
  ToWire(value, bytes);
  return AppendBytes(bytes, sizeof(T));
}

template <typename T>
T clsByteQueue::PeekValue() const {
  if (Length() < static_cast<std::int32_t>(sizeof(T))) throw NotEnoughDataError();
  return FromWire<T>(data_.data() + head_);
}

template <typename T>
T clsByteQueue::ReadValue() {
  T value = PeekValue<T>();
  DropFront(sizeof(T));
  return value;
}

std::int32_t clsByteQueue::WriteByte(std::uint8_t value) { return AppendBytes(&value, 1); }
std::int32_t clsByteQueue::WriteBoolean(bool value) { return WriteByte(value ? 1 : 0); }
std::int32_t clsByteQueue::WriteInteger(std::int16_t value) { return WriteValue(value); }
std::int32_t clsByteQueue::WriteLong(std::int32_t value) { return WriteValue(value); }
std::int32_t clsByteQueue::WriteSingle(float value) { return WriteValue(value); }
std::int32_t clsByteQueue::WriteDouble(double value) { return WriteValue(value); }

std::int32_t clsByteQueue::WriteASCIIString(std::string_view text) {
  // The length prefix is 16 bits, so more than 32767 characters is refused. The space check covers
  // prefix and text together, so neither is written alone.
  if (text.size() > 32767) return 0;
  const auto n = static_cast<std::int32_t>(text.size());
  if (capacity_ - Length() - (n + 2) < 0) return 0;
  WriteInteger(static_cast<std::int16_t>(n));
  AppendBytes(text.data(), n);
  return n + 2;
}

std::int32_t clsByteQueue::WriteUnicodeString(std::u16string_view text) {
  if (text.size() > 32767) return 0;
  const auto n = static_cast<std::int32_t>(text.size());
  // Each UTF-16 unit takes two bytes: five units need 12 with the prefix.
  if (capacity_ - Length() - (2 * n + 2) < 0) return 0;
  WriteInteger(static_cast<std::int16_t>(n));
  WriteUnicodeStringFixed(text);
  return 2 * n + 2;
}

std::int32_t clsByteQueue::WriteASCIIStringFixed(std::string_view text) {
  // The fixed forms write no prefix.
  if (text.size() > static_cast<std::size_t>(capacity_)) return 0;
  return AppendBytes(text.data(), static_cast<std::int32_t>(text.size()));
}

std::int32_t clsByteQueue::WriteUnicodeStringFixed(std::u16string_view text) {
  if (text.size() > static_cast<std::size_t>(capacity_)) return 0;
  std::vector<std::uint8_t> bytes(text.size() * 2);
  for (std::size_t i = 0; i < text.size(); ++i) ToWire(text[i], bytes.data() + 2 * i);
  return AppendBytes(bytes.data(), static_cast<std::int32_t>(bytes.size()));
}

std::int32_t clsByteQueue::WriteBlock(std::span<const std::uint8_t> bytes, std::int32_t n) {
  // A negative count, or one past the span, means the whole span.
  if (n < 0 || static_cast<std::size_t>(n) > bytes.size()) {
    if (bytes.size() > static_cast<std::size_t>(capacity_)) return 0;
    n = static_cast<std::int32_t>(bytes.size());
  }
  return AppendBytes(bytes.data(), n);
}

// Only the byte 1 reads as true; any other value, nonzero ones included, is false.
bool clsByteQueue::PeekBoolean() const { return PeekByte() == 1; }
std::int16_t clsByteQueue::PeekInteger() const { return PeekValue<std::int16_t>(); }
std::int32_t clsByteQueue::PeekLong() const { return PeekValue<std::int32_t>(); }
float clsByteQueue::PeekSingle() const { return PeekValue<float>(); }
double clsByteQueue::PeekDouble() const { return PeekValue<double>(); }

float clsByteQueue::ReadSingle() { return ReadValue<float>(); }
double clsByteQueue::ReadDouble() { return ReadValue<double>(); }

std::string clsByteQueue::PeekASCIIString() const {
  const std::int32_t n = PeekInteger();  // throws when fewer than 2 bytes
  if (Length() < n + 2) throw NotEnoughDataError();
  // A zero or negative length gives an empty text.
  if (n <= 0) return {};
  const auto* p = reinterpret_cast<const char*>(data_.data() + head_ + 2);
  return std::string(p, static_cast<std::size_t>(n));
}

std::string clsByteQueue::ReadASCIIString() {
  std::string text = PeekASCIIString();
  // A negative count consumes only the prefix.
  DropFront(2 + static_cast<std::int32_t>(text.size()));
  return text;
}

// The view points into the queue's own storage, so it is valid only until the queue is next
// written, compacted or resized.
std::string_view clsByteQueue::ReadASCIIStringView() {
  const std::int32_t n = PeekInteger();  // throws when fewer than 2 bytes
  if (Length() < n + 2) throw NotEnoughDataError();
  const auto size = static_cast<std::size_t>(n > 0 ? n : 0);
  const std::string_view text(reinterpret_cast<const char*>(data_.data() + head_ + 2), size);
  DropFront(2 + static_cast<std::int32_t>(size));
  return text;
}

std::u16string clsByteQueue::PeekUnicodeString() const {
  const std::int32_t n = PeekInteger();
  if (Length() < 2 * n + 2) throw NotEnoughDataError();
  if (n <= 0) return {};
  return DecodeUtf16(data_.data() + head_ + 2, n);
}

std::u16string clsByteQueue::ReadUnicodeString() {
  std::u16string text = PeekUnicodeString();
  DropFront(2 + 2 * static_cast<std::int32_t>(text.size()));
  return text;
}

std::string clsByteQueue::PeekASCIIStringFixed(std::int32_t n) const {
  if (n <= 0) return {};
  if (Length() < n) throw NotEnoughDataError();
  return std::string(reinterpret_cast<const char*>(data_.data() + head_), static_cast<std::size_t>(n));
}

std::string clsByteQueue::ReadASCIIStringFixed(std::int32_t n) {
  std::string text = PeekASCIIStringFixed(n);
  DropFront(static_cast<std::int32_t>(text.size()));
  return text;
}

std::u16string clsByteQueue::PeekUnicodeStringFixed(std::int32_t n) const {
  if (n <= 0) return {};
  // The limit is half the length rounded down, so an odd trailing byte does not count: five bytes
  // allow at most two units.
  if (n > Length() / 2) throw NotEnoughDataError();
  return DecodeUtf16(data_.data() + head_, n);
}

std::u16string clsByteQueue::ReadUnicodeStringFixed(std::int32_t n) {
  std::u16string text = PeekUnicodeStringFixed(n);
  DropFront(2 * static_cast<std::int32_t>(text.size()));
  return text;
}

std::int32_t clsByteQueue::PeekBlock(std::span<std::uint8_t> out, std::int32_t n) const {
  if (n <= 0) return 0;
  // A destination smaller than n throws invalid_argument, not the not-enough-data error.
  if (out.size() < static_cast<std::size_t>(n)) throw std::invalid_argument("PeekBlock: destination too small");
  CopyFront(out.data(), n);
  return n;
}

std::int32_t clsByteQueue::ReadBlock(std::span<std::uint8_t> out, std::int32_t n) {
  const std::int32_t got = PeekBlock(out, n);
  DropFront(got);
  return got;
}

void clsByteQueue::CopyBuffer(const clsByteQueue& source) {
  if (&source == this) return;
  // An empty source clears this queue but leaves its capacity and checkpoint state. Otherwise the
  // source's live bytes and capacity replace everything, and the checkpoint record is reset.
  if (source.Length() == 0) {
    Clear();
    return;
  }
  capacity_ = source.capacity_;
  const auto bytes = source.Bytes();
  data_.assign(std::max<std::size_t>(bytes.size(), static_cast<std::size_t>(capacity_)), 0);
  std::memcpy(data_.data(), bytes.data(), bytes.size());
  head_ = 0;
  tail_ = bytes.size();
  consumed_ = 0;
  oldest_mark_ = kNoCheckpoint;
}

std::int32_t clsByteQueue::Checkpoint::Consumed() const {
  // The bytes read since the checkpoint was taken.
  return static_cast<std::int32_t>(queue_.consumed_ - mark_);
}

void clsByteQueue::Checkpoint::Rollback() {
  // A second Rollback does nothing.
  if (!open_) return;
  // The bytes read since the mark are still stored, because Compact and DropFront keep them while
  // a checkpoint is open. Restoring the previous oldest mark lets an outer checkpoint keep
  // protecting its own bytes.
  queue_.head_ -= static_cast<std::size_t>(queue_.consumed_ - mark_);
  queue_.consumed_ = mark_;
  queue_.oldest_mark_ = previous_oldest_;
  open_ = false;
}

}  // namespace qv
