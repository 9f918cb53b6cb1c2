#include "net/byte_queue.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(ByteQueue, ShortReadLeavesBytesInPlace) {
  clsByteQueue q;
  q.WriteByte(7);
  EXPECT_THROW(q.ReadInteger(), NotEnoughDataError);
  EXPECT_EQ(q.Length(), 1);
}

}  // namespace
}  // namespace qv
