#pragma once
// clsByteQueue: the first-in first-out byte buffer every message passes
// through, and the serialiser of the protocol's primitive types (little-endian,
// no alignment). Capacity is fixed (10240 bytes unless changed); a write that
// does not fit adds nothing and returns 0; a read or peek that needs more bytes
// than are queued throws NotEnoughDataError before consuming anything.
//
// Reading advances a head offset instead of moving the remaining bytes to the
// front after every read; the space is reclaimed when a write needs it. What a
// caller can observe (Length, Capacity, the bytes read) is the same as if the
// queue kept its data at the front.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// Raised by a short read or peek. Carries the queue's NotEnoughDataErrCode so a
// dispatcher can tell it from every other failure.
class NotEnoughDataError : public std::runtime_error {
 public:
  NotEnoughDataError() : std::runtime_error("not enough data in the byte queue") {}
  std::int32_t code() const;
};

class clsByteQueue {
 public:
  static constexpr std::int32_t kDefaultCapacity = 10240;
  static constexpr std::int32_t NotEnoughDataErrCode = static_cast<std::int32_t>(0x80040009u);
  static constexpr std::int32_t NotEnoughSpaceErrCode = static_cast<std::int32_t>(0x8004000Au);

  clsByteQueue();

  std::int32_t Length() const { return static_cast<std::int32_t>(tail_ - head_); }
  std::int32_t Capacity() const { return capacity_; }
  // Below Length, the newest bytes are cut off.
  void SetCapacity(std::int32_t capacity);

  // Writes: each returns the bytes added, 0 when they do not all fit.
  std::int32_t WriteByte(std::uint8_t value);
  std::int32_t WriteBoolean(bool value);
  std::int32_t WriteInteger(std::int16_t value);
  std::int32_t WriteLong(std::int32_t value);
  std::int32_t WriteSingle(float value);
  std::int32_t WriteDouble(double value);
  // Windows-1252 bytes; Integer length prefix. Texts over 32767 bytes never fit.
  std::int32_t WriteASCIIString(std::string_view text);
  std::int32_t WriteUnicodeString(std::u16string_view text);
  std::int32_t WriteASCIIStringFixed(std::string_view text);
  std::int32_t WriteUnicodeStringFixed(std::u16string_view text);
  // A negative n, or one past the span's size, writes the whole span.
  std::int32_t WriteBlock(std::span<const std::uint8_t> bytes, std::int32_t n);
  std::int32_t WriteBlock(std::span<const std::uint8_t> bytes) { return WriteBlock(bytes, -1); }

  // Reads remove what they return. The fixed-width ones are inline: every
  // handler reads its fields through them.
  std::uint8_t ReadByte() { return ReadFixed<std::uint8_t>(); }
  bool ReadBoolean() { return ReadByte() == 1; }
  std::int16_t ReadInteger() { return ReadFixed<std::int16_t>(); }
  std::int32_t ReadLong() { return ReadFixed<std::int32_t>(); }
  float ReadSingle();
  double ReadDouble();
  std::string ReadASCIIString();
  // The same String as it sits in the queue, without a copy: valid until the
  // next write to this queue (reads leave the bytes where they are).
  std::string_view ReadASCIIStringView();
  std::u16string ReadUnicodeString();
  std::string ReadASCIIStringFixed(std::int32_t n);
  std::u16string ReadUnicodeStringFixed(std::int32_t n);
  // Copies n bytes into the front of `out` (which must hold n) and removes them.
  std::int32_t ReadBlock(std::span<std::uint8_t> out, std::int32_t n);

  // Peeks return the same as the reads, removing nothing.
  std::uint8_t PeekByte() const { return PeekFixed<std::uint8_t>(); }
  bool PeekBoolean() const;
  std::int16_t PeekInteger() const;
  std::int32_t PeekLong() const;
  float PeekSingle() const;
  double PeekDouble() const;
  std::string PeekASCIIString() const;
  std::u16string PeekUnicodeString() const;
  std::string PeekASCIIStringFixed(std::int32_t n) const;
  std::u16string PeekUnicodeStringFixed(std::int32_t n) const;
  std::int32_t PeekBlock(std::span<std::uint8_t> out, std::int32_t n) const;

  // Makes this queue an exact copy of the source (an empty source empties this
  // queue and keeps its capacity).
  void CopyBuffer(const clsByteQueue& source);

  // The queued bytes, oldest first; valid until the next change of the queue.
  std::span<const std::uint8_t> Bytes() const { return {data_.data() + head_, tail_ - head_}; }
  // Removes up to n bytes from the front; returns how many went.
  std::int32_t Drop(std::int32_t n);
  // Removes everything.
  void Clear();

  // A read position that can be rolled back. A handler reads its whole message
  // under a checkpoint; if the message is not all there yet, the short read
  // unwinds the checkpoint and the queue is as it was. Commit keeps the reads.
  class Checkpoint {
   public:
    explicit Checkpoint(clsByteQueue& queue)
        : queue_(queue), mark_(queue.consumed_), previous_oldest_(queue.oldest_mark_) {
      if (queue_.oldest_mark_ == kNoCheckpoint) queue_.oldest_mark_ = mark_;
    }
    ~Checkpoint() {
      if (open_) Rollback();
    }
    Checkpoint(const Checkpoint&) = delete;
    Checkpoint& operator=(const Checkpoint&) = delete;
    void Commit() {
      if (!open_) return;
      queue_.oldest_mark_ = previous_oldest_;
      open_ = false;
      if (queue_.head_ == queue_.tail_ && queue_.oldest_mark_ == kNoCheckpoint) queue_.head_ = queue_.tail_ = 0;
    }
    void Rollback();
    // Bytes read since the checkpoint was taken.
    std::int32_t Consumed() const;

   private:
    clsByteQueue& queue_;
    std::uint64_t mark_;
    std::uint64_t previous_oldest_;
    bool open_ = true;
  };

 private:
  std::int32_t AppendBytes(const void* bytes, std::int32_t n);
  void CopyFront(void* out, std::int32_t n) const;
  std::int32_t DropFront(std::int32_t n);
  template <typename T> std::int32_t WriteValue(T value);
  template <typename T> T PeekValue() const;
  template <typename T> T ReadValue();
  [[noreturn]] static void ThrowNotEnoughData();

  // Values travel little-endian; on a big-endian host the bytes are reversed.
  template <typename T>
  T PeekFixed() const {
    if (tail_ - head_ < sizeof(T)) ThrowNotEnoughData();
    std::uint8_t bytes[sizeof(T)];
    std::memcpy(bytes, data_.data() + head_, sizeof(T));
    if constexpr (std::endian::native == std::endian::big) std::reverse(bytes, bytes + sizeof(T));
    T value;
    std::memcpy(&value, bytes, sizeof(T));
    return value;
  }
  // PeekFixed, then the value removed as DropFront removes it.
  template <typename T>
  T ReadFixed() {
    const T value = PeekFixed<T>();
    head_ += sizeof(T);
    consumed_ += sizeof(T);
    if (head_ == tail_ && oldest_mark_ == kNoCheckpoint) head_ = tail_ = 0;
    return value;
  }
  void Compact();

  // The lowest count of bytes removed that an open checkpoint may roll back
  // to (kNoCheckpoint when none is open). Kept apart from consumed_: a
  // checkpoint reads both just after a read stored consumed_, and the two
  // side by side are read as one wide load that waits for that store.
  static constexpr std::uint64_t kNoCheckpoint = ~std::uint64_t{0};
  std::uint64_t oldest_mark_ = kNoCheckpoint;
  std::vector<std::uint8_t> data_;
  std::int32_t capacity_;
  std::size_t head_ = 0;  // index of the oldest queued byte
  std::size_t tail_ = 0;  // one past the newest
  std::uint64_t consumed_ = 0;  // bytes ever removed from the front
};

}  // namespace qv
