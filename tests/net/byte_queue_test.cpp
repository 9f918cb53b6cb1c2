/*
 * Tests the byte queue that carries messages in both directions. Numbers go on the wire low byte
 * first. Strings carry a 16-bit length prefix unless written as fixed. A read or peek that needs
 * more bytes than are queued throws NotEnoughDataError and consumes nothing. A write that does not
 * fit in the capacity adds nothing. A Checkpoint marks the read position: leaving its scope
 * without Commit puts back every byte read since, and checkpoints can nest.
 */
#include "net/byte_queue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace qv {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Copies the unread bytes out so whole contents can be compared.
Bytes Contents(const clsByteQueue& q) { return {q.Bytes().begin(), q.Bytes().end()}; }

// A fresh queue holding the given bytes, written as one block.
clsByteQueue QueueWith(const Bytes& bytes) {
  clsByteQueue q;
  q.WriteBlock(bytes);
  return q;
}

// Every read or peek that needs more bytes than are queued raises the short
// read, carrying its number, and leaves every byte in place.
TEST(ByteQueue, ShortReadsConsumeNothing) {
  // Each case queues some bytes and makes one read or peek that needs more than are there. The
  // string cases also need the whole 2-byte length prefix plus its characters, with Unicode
  // counting two bytes per character.
  struct Case {
    const char* name;
    Bytes queued;
    std::function<void(clsByteQueue&)> read;
  } cases[] = {
      {"ReadByte on empty", {}, [](clsByteQueue& q) { q.ReadByte(); }},
      {"PeekBoolean on empty", {}, [](clsByteQueue& q) { q.PeekBoolean(); }},
      {"ReadInteger on one byte", {7}, [](clsByteQueue& q) { q.ReadInteger(); }},
      {"ReadLong on three", {1, 2, 3}, [](clsByteQueue& q) { q.ReadLong(); }},
      {"PeekLong on three", {1, 2, 3}, [](clsByteQueue& q) { q.PeekLong(); }},
      {"ReadSingle on three", {1, 2, 3}, [](clsByteQueue& q) { q.ReadSingle(); }},
      {"ReadDouble on seven", {1, 2, 3, 4, 5, 6, 7}, [](clsByteQueue& q) { q.ReadDouble(); }},
      {"ReadASCIIString on half a prefix", {5}, [](clsByteQueue& q) { q.ReadASCIIString(); }},
      {"ReadASCIIString with 3 of 5 characters", {5, 0, 'a', 'b', 'c'}, [](clsByteQueue& q) { q.ReadASCIIString(); }},
      {"PeekASCIIString with 3 of 5 characters", {5, 0, 'a', 'b', 'c'}, [](clsByteQueue& q) { q.PeekASCIIString(); }},
      {"ReadASCIIStringView with 3 of 5 characters", {5, 0, 'a', 'b', 'c'},
       [](clsByteQueue& q) { q.ReadASCIIStringView(); }},
      {"ReadUnicodeString with 3 of 4 bytes", {2, 0, 'a', 0, 'b'}, [](clsByteQueue& q) { q.ReadUnicodeString(); }},
      {"ReadASCIIStringFixed past the end", {'a', 'b', 'c'}, [](clsByteQueue& q) { q.ReadASCIIStringFixed(4); }},
      {"ReadUnicodeStringFixed on an odd byte", {'a', 0, 'b'}, [](clsByteQueue& q) { q.ReadUnicodeStringFixed(2); }},
      {"ReadBlock past the end", {1, 2, 3}, [](clsByteQueue& q) {
         std::uint8_t out[4];
         q.ReadBlock(out, 4);
       }},
  };
  // Each case must throw, and afterwards the queue still holds exactly what was written, prefix
  // included.
  for (const auto& c : cases) {
    clsByteQueue q = QueueWith(c.queued);
    try {
      c.read(q);
      ADD_FAILURE() << c.name << ": no short read";
    } catch (const NotEnoughDataError& e) {
      EXPECT_EQ(e.code(), clsByteQueue::NotEnoughDataErrCode) << c.name;
    }
    EXPECT_EQ(Contents(q), c.queued) << c.name;
  }
  // The error code is pinned to a fixed value.
  EXPECT_EQ(clsByteQueue::NotEnoughDataErrCode, -2147221495);
}

// The first read fails on the prefix 5 with 3 characters. Once the rest arrives, the same read
// starts again from the prefix and takes all 7 bytes.
TEST(ByteQueue, StringCompletedByALaterBlockReadsWhole) {
  clsByteQueue q = QueueWith({5, 0, 'H', 'o', 'l'});
  EXPECT_THROW(q.ReadASCIIString(), NotEnoughDataError);
  q.WriteBlock(Bytes{'a', '!'});
  EXPECT_EQ(q.ReadASCIIString(), "Hola!");
  EXPECT_EQ(q.Length(), 0);
}

// Reads that succeed without taking what one might expect.
TEST(ByteQueue, OddValuesAndEmptyReads) {
  // Only 1 reads as true. A prefix of 0xFF 0xFF is -1 as a signed 16-bit length and yields an
  // empty string, consuming only the two prefix bytes. Zero or negative fixed lengths and blocks
  // take nothing. left is the byte count expected to remain.
  struct Case {
    const char* name;
    Bytes queued;
    std::function<bool(clsByteQueue&)> read_matches;
    std::int32_t left;
  } cases[] = {
      {"Boolean 2 is false", {2}, [](clsByteQueue& q) { return q.ReadBoolean() == false; }, 0},
      {"Boolean 255 is false", {255}, [](clsByteQueue& q) { return q.PeekBoolean() == false; }, 1},
      {"Boolean 1 is true", {1}, [](clsByteQueue& q) { return q.ReadBoolean(); }, 0},
      {"negative string length takes only the prefix", {0xFF, 0xFF, 'x'},
       [](clsByteQueue& q) { return q.ReadASCIIString().empty(); }, 1},
      {"empty string", {0, 0, 'x'}, [](clsByteQueue& q) { return q.ReadASCIIString().empty(); }, 1},
      {"negative string length read in place", {0xFF, 0xFF, 'x'},
       [](clsByteQueue& q) { return q.ReadASCIIStringView().empty(); }, 1},
      {"string read in place", {3, 0, 'S', 'o', 'l', 'x'},
       [](clsByteQueue& q) { return q.ReadASCIIStringView() == "Sol"; }, 1},
      {"string read in place empties the queue", {2, 0, 'o', 'k'},
       [](clsByteQueue& q) { return q.ReadASCIIStringView() == "ok"; }, 0},
      {"empty Unicode string", {0, 0}, [](clsByteQueue& q) { return q.ReadUnicodeString().empty(); }, 0},
      {"fixed string of 0 takes nothing", {'a'}, [](clsByteQueue& q) { return q.ReadASCIIStringFixed(0).empty(); }, 1},
      {"fixed string of -3 takes nothing", {'a'},
       [](clsByteQueue& q) { return q.ReadASCIIStringFixed(-3).empty(); }, 1},
      {"block of 0 takes nothing", {'a'}, [](clsByteQueue& q) {
         // The one-byte buffer is never written, because the count is 0.
         std::uint8_t out[1];
         return q.ReadBlock(out, 0) == 0;
       }, 1},
      {"fixed string of 0 on empty", {}, [](clsByteQueue& q) { return q.PeekASCIIStringFixed(0).empty(); }, 0},
  };
  for (const auto& c : cases) {
    clsByteQueue q = QueueWith(c.queued);
    EXPECT_TRUE(c.read_matches(q)) << c.name;
    EXPECT_EQ(q.Length(), c.left) << c.name;
  }
}

TEST(ByteQueue, WireEncodingIsLittleEndian) {
  struct Case {
    const char* name;
    std::function<std::int32_t(clsByteQueue&)> write;
    Bytes expected;
  } cases[] = {
      {"Integer -1", [](clsByteQueue& q) { return q.WriteInteger(-1); }, {0xFF, 0xFF}},
      {"Integer 0x1234", [](clsByteQueue& q) { return q.WriteInteger(0x1234); }, {0x34, 0x12}},
      {"Long 1", [](clsByteQueue& q) { return q.WriteLong(1); }, {1, 0, 0, 0}},
      {"Long min", [](clsByteQueue& q) { return q.WriteLong(std::numeric_limits<std::int32_t>::min()); },
       {0, 0, 0, 0x80}},
      {"Single 1", [](clsByteQueue& q) { return q.WriteSingle(1.0f); }, {0, 0, 0x80, 0x3F}},
      {"Double -2", [](clsByteQueue& q) { return q.WriteDouble(-2.0); }, {0, 0, 0, 0, 0, 0, 0, 0xC0}},
      {"Boolean true", [](clsByteQueue& q) { return q.WriteBoolean(true); }, {1}},
      {"ASCII string", [](clsByteQueue& q) { return q.WriteASCIIString("a\xF1"); }, {2, 0, 'a', 0xF1}},
      {"empty ASCII string", [](clsByteQueue& q) { return q.WriteASCIIString(""); }, {0, 0}},
      {"Unicode string", [](clsByteQueue& q) { return q.WriteUnicodeString(u"\u00E9\u20AC"); },
       {2, 0, 0xE9, 0x00, 0xAC, 0x20}},
      {"fixed ASCII string", [](clsByteQueue& q) { return q.WriteASCIIStringFixed("ab"); }, {'a', 'b'}},
      {"fixed Unicode string", [](clsByteQueue& q) { return q.WriteUnicodeStringFixed(u"a"); }, {'a', 0}},
      {"block cut to n", [](clsByteQueue& q) { return q.WriteBlock(Bytes{1, 2, 3}, 2); }, {1, 2}},
      {"block n past the array", [](clsByteQueue& q) { return q.WriteBlock(Bytes{1, 2, 3}, 9); }, {1, 2, 3}},
  };
  for (const auto& c : cases) {
    clsByteQueue q;
    EXPECT_EQ(c.write(q), static_cast<std::int32_t>(c.expected.size())) << c.name;
    EXPECT_EQ(Contents(q), c.expected) << c.name;
  }
}

// Every type written and read back, peeks matching reads, over enough rounds
// that the storage is reused many times.
TEST(ByteQueue, EveryTypeRoundTrips) {
  clsByteQueue q;
  // The literal is split so that an escape such as \xD1 does not take the following 'a' as a
  // further hex digit. That leaves 13 bytes, four of them above 127.
  const std::string text = "Cre\xE1" "ndo \xD1" "and\xFA";
  const std::u16string wide = u"Ma\u00F1ana \u20AC";
  for (int round = 0; round < 500; ++round) {
    // Odd rounds take each type's extremes. The float is -0.0 unless the round is a multiple of 3,
    // when it is infinity.
    const auto i16 = static_cast<std::int16_t>(round % 2 ? std::numeric_limits<std::int16_t>::min() : 32767 - round);
    const std::int32_t i32 = round % 2 ? std::numeric_limits<std::int32_t>::max() : -round;
    const float f = round % 3 ? -0.0f : std::numeric_limits<float>::infinity();
    const double d = 1.0 / (round + 3);
    const Bytes block = {static_cast<std::uint8_t>(round), 0, 255};

    // Each round writes and then reads 85 bytes. 500 rounds pass 42,500 bytes through a queue that
    // never holds more than one round.
    ASSERT_GT(q.WriteByte(static_cast<std::uint8_t>(round)), 0);
    q.WriteBoolean(round % 2 == 0);
    q.WriteInteger(i16);
    q.WriteLong(i32);
    q.WriteSingle(f);
    q.WriteDouble(d);
    q.WriteASCIIString(text);
    q.WriteUnicodeString(wide);
    q.WriteASCIIStringFixed(text);
    q.WriteUnicodeStringFixed(wide);
    q.WriteBlock(block);

    EXPECT_EQ(q.PeekByte(), static_cast<std::uint8_t>(round));
    EXPECT_EQ(q.ReadByte(), static_cast<std::uint8_t>(round));
    EXPECT_EQ(q.ReadBoolean(), round % 2 == 0);
    EXPECT_EQ(q.PeekInteger(), i16);
    EXPECT_EQ(q.ReadInteger(), i16);
    EXPECT_EQ(q.PeekLong(), i32);
    EXPECT_EQ(q.ReadLong(), i32);
    // -0.0 compares equal to 0.0, so the sign bit is checked apart from the value.
    EXPECT_EQ(std::signbit(q.PeekSingle()), std::signbit(f));
    EXPECT_EQ(q.ReadSingle(), f);
    EXPECT_EQ(q.PeekDouble(), d);
    EXPECT_EQ(q.ReadDouble(), d);
    EXPECT_EQ(q.PeekASCIIString(), text);
    EXPECT_EQ(q.ReadASCIIString(), text);
    EXPECT_EQ(q.PeekUnicodeString(), wide);
    EXPECT_EQ(q.ReadUnicodeString(), wide);
    EXPECT_EQ(q.PeekASCIIStringFixed(static_cast<std::int32_t>(text.size())), text);
    EXPECT_EQ(q.ReadASCIIStringFixed(static_cast<std::int32_t>(text.size())), text);
    // Each string is read back with the same length it was written with: 13 bytes for the text, 8
    // units for the wide string.
    EXPECT_EQ(q.ReadUnicodeStringFixed(static_cast<std::int32_t>(wide.size())), wide);
    Bytes out(3);
    EXPECT_EQ(q.PeekBlock(out, 3), 3);
    EXPECT_EQ(q.ReadBlock(out, 3), 3);
    EXPECT_EQ(out, block);
    ASSERT_EQ(q.Length(), 0);
  }
  // Reusing the storage never grew it past the default capacity.
  EXPECT_EQ(q.Capacity(), clsByteQueue::kDefaultCapacity);
}

// 10,241 bytes is one more than the queue holds, so nothing is written at all.
TEST(ByteQueue, WritesThatDoNotFitAddNothing) {
  clsByteQueue q;
  EXPECT_EQ(q.WriteBlock(Bytes(10241, 1)), 0);
  EXPECT_EQ(q.Length(), 0);

  Bytes full(10240);
  // A repeating pattern, so the bytes read back can be checked in order.
  for (std::size_t i = 0; i < full.size(); ++i) full[i] = static_cast<std::uint8_t>(i * 31);
  EXPECT_EQ(q.WriteBlock(full), 10240);
  EXPECT_EQ(q.WriteByte(1), 0);
  EXPECT_EQ(q.Length(), 10240);
  Bytes back(10240);
  EXPECT_EQ(q.ReadBlock(back, 10240), 10240);
  EXPECT_EQ(back, full);
  EXPECT_EQ(q.Length(), 0);

  // A string is all or nothing, prefix included.
  q.WriteByte(9);
  // With one byte queued, 10,239 are free. 2 + 10,238 and 2 + 5,120 × 2 = 10,242 are both too
  // many.
  EXPECT_EQ(q.WriteASCIIString(std::string(10238, 'x')), 0);
  EXPECT_EQ(q.WriteUnicodeString(std::u16string(5120, u'x')), 0);
  EXPECT_EQ(q.WriteASCIIString(std::string(40000, 'x')), 0);
  EXPECT_EQ(Contents(q), Bytes{9});
  // 2 + 10,237 = 10,239 fills the queue exactly.
  EXPECT_EQ(q.WriteASCIIString(std::string(10237, 'x')), 10239);
  EXPECT_EQ(q.Length(), 10240);
}

// The target's own bytes are replaced by the source's unread bytes, and the source is left as it
// was.
TEST(ByteQueue, CopyBufferMakesAnExactCopy) {
  clsByteQueue source = QueueWith({1, 2, 3, 4});
  source.ReadByte();
  clsByteQueue copy = QueueWith({9, 9});
  copy.CopyBuffer(source);
  EXPECT_EQ(Contents(copy), (Bytes{2, 3, 4}));
  EXPECT_EQ(Contents(source), (Bytes{2, 3, 4}));

  copy.CopyBuffer(clsByteQueue{});  // an empty source empties the target
  EXPECT_EQ(copy.Length(), 0);
  EXPECT_EQ(copy.Capacity(), clsByteQueue::kDefaultCapacity);

  // Read a message from a working copy, then copy it back: the queue holds
  // what followed the message.
  clsByteQueue incoming = QueueWith({3, 0, 'a', 'b', 'c', 42});
  // A read from the copy leaves the original untouched, so it can fail without harm. Copying back
  // commits the read.
  clsByteQueue work;
  work.CopyBuffer(incoming);
  EXPECT_EQ(work.ReadASCIIString(), "abc");
  incoming.CopyBuffer(work);
  EXPECT_EQ(Contents(incoming), Bytes{42});
}

// Capacity 3 with 4 queued keeps the oldest three, 2, 3 and 4, and leaves no room for a write
// until the capacity is raised.
TEST(ByteQueue, SetCapacityBelowLengthCutsTheNewestBytes) {
  clsByteQueue q = QueueWith({1, 2, 3, 4, 5});
  q.ReadByte();
  q.SetCapacity(3);
  EXPECT_EQ(Contents(q), (Bytes{2, 3, 4}));
  EXPECT_EQ(q.WriteByte(6), 0);
  q.SetCapacity(10);
  EXPECT_EQ(q.WriteByte(6), 1);
  EXPECT_EQ(Contents(q), (Bytes{2, 3, 4, 6}));
}

// The byte and the integer take 1 + 2 = 3 bytes. The long then needs 4 with only 1 left.
TEST(ByteQueueCheckpoint, RollbackRestoresAndCommitKeeps) {
  clsByteQueue q = QueueWith({1, 2, 0, 7});
  {
    clsByteQueue::Checkpoint cp(q);
    q.ReadByte();
    q.ReadInteger();
    EXPECT_EQ(cp.Consumed(), 3);
    EXPECT_THROW(q.ReadLong(), NotEnoughDataError);
  }  // left without commit: rolled back
  EXPECT_EQ(Contents(q), (Bytes{1, 2, 0, 7}));
  {
    clsByteQueue::Checkpoint cp(q);
    q.ReadByte();
    cp.Commit();
    // After Commit, Rollback and the end of scope change nothing.
    cp.Rollback();  // too late: the commit stands
  }
  EXPECT_EQ(Contents(q), (Bytes{2, 0, 7}));
}

// After 8,990 of the 9,000 bytes are read, writing 1,200 more needs the space those bytes sat in.
// The total of 10,200 still fits in 10,240, so keeping them is possible, and the rollback brings
// all 10,200 back.
TEST(ByteQueueCheckpoint, AppendsWhileOpenKeepTheRolledBackBytes) {
  clsByteQueue q;
  Bytes first(9000);
  for (std::size_t i = 0; i < first.size(); ++i) first[i] = static_cast<std::uint8_t>(i);
  q.WriteBlock(first);
  clsByteQueue::Checkpoint cp(q);
  Bytes sink(8990);
  q.ReadBlock(sink, 8990);
  // This needs the storage the read bytes occupy; they must survive it.
  const Bytes second(1200, 0xAB);
  ASSERT_EQ(q.WriteBlock(second), 1200);
  cp.Rollback();
  Bytes expected(first.size() + second.size(), 0xAB);  // first, then second
  std::copy(first.begin(), first.end(), expected.begin());
  EXPECT_EQ(Contents(q), expected);
}

// An inner checkpoint rolls back only its own reads. A committed inner read still belongs to the
// outer checkpoint.
TEST(ByteQueueCheckpoint, NestedCheckpoints) {
  clsByteQueue q = QueueWith({1, 2, 3});
  {
    clsByteQueue::Checkpoint outer(q);
    q.ReadByte();
    {
      clsByteQueue::Checkpoint inner(q);
      q.ReadByte();
    }  // inner rolled back: 2 is back
    EXPECT_EQ(q.PeekByte(), 2);
    {
      clsByteQueue::Checkpoint inner(q);
      q.ReadByte();
      inner.Commit();
    }
    // The outer read plus the committed inner read. The rolled-back inner read is not counted.
    EXPECT_EQ(outer.Consumed(), 2);
    outer.Rollback();  // the outer rollback undoes the committed inner read too
  }
  EXPECT_EQ(Contents(q), (Bytes{1, 2, 3}));
}

}  // namespace
}  // namespace qv
