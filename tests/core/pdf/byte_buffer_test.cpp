// A buffer written through raw pointers: what a move leaves behind must be
// as usable as a new buffer, and a write past the room asked for is caught.
#include "pdf/file/byte_buffer.h"

#include <gtest/gtest.h>

#include <string>

namespace pricelist::pdf {
namespace {

ByteBuffer filled(std::string_view text)
{
    ByteBuffer buffer;
    buffer.append(text);
    return buffer;
}

void expectEmpty(const ByteBuffer& buffer)
{
    EXPECT_EQ(buffer.size(), 0u);
    EXPECT_EQ(buffer.data(), nullptr);
    EXPECT_TRUE(buffer.view().empty());
}

TEST(ByteBufferTest, MovingLeavesTheSourceEmptyAndUsable)
{
    ByteBuffer source = filled("first contents");
    ByteBuffer taken(std::move(source));
    expectEmpty(source);  // NOLINT(bugprone-use-after-move): the reuse is the point
    EXPECT_EQ(taken.view(), "first contents");

    source.append("again").push_back('!');
    EXPECT_EQ(source.view(), "again!");
    EXPECT_EQ(taken.view(), "first contents");
}

TEST(ByteBufferTest, MoveAssignmentLeavesTheSourceEmptyAndUsable)
{
    ByteBuffer source = filled("moved");
    ByteBuffer target = filled("replaced contents");
    target = std::move(source);
    expectEmpty(source);  // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(target.view(), "moved");

    // A large write after the move needs the room the source no longer has.
    std::string large(10000, 'x');
    source.append(large);
    EXPECT_EQ(source.view(), large);
}

TEST(ByteBufferTest, WritesThroughTheRoomAskedFor)
{
    ByteBuffer buffer = filled("ab");
    char* out = buffer.room(3);
    out[0] = 'c';
    out[1] = 'd';
    buffer.commit(out + 2);
    EXPECT_EQ(buffer.view(), "abcd");
}

#if PRICELIST_CHECKS
TEST(ByteBufferDeathTest, CommittingPastTheRoomAskedForIsCaught)
{
    ByteBuffer buffer = filled("ab");
    char* out = buffer.room(3);
    EXPECT_DEATH(buffer.commit(out + 4), "room");
}
#endif

}  // namespace
}  // namespace pricelist::pdf
