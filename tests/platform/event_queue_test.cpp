// The backends' event queue: first in first out, and relative motion whose fractions add up
// to whole pixels instead of being lost.
#include <gtest/gtest.h>

#include "platform/desktop/event_queue.h"

namespace {

TEST(EventQueue, GivesEventsInOrderAndCarriesFractionsOfMotion) {
  EventQueue queue;
  Event out;
  EXPECT_FALSE(queue.poll(out));
  queue.push(EventKind::key_down, 30);
  EXPECT_FALSE(queue.motion(0.4, -0.6));
  EXPECT_FALSE(queue.motion(0.4, 0.0));
  EXPECT_TRUE(queue.motion(0.4, -0.6));  // 1.2 and -1.2 so far
  EXPECT_TRUE(queue.motion(2.0, 0.0));
  ASSERT_TRUE(queue.poll(out));
  EXPECT_EQ(out.kind, EventKind::key_down);
  EXPECT_EQ(out.code, 30);
  ASSERT_TRUE(queue.poll(out));
  EXPECT_EQ(out.kind, EventKind::mouse_move);
  EXPECT_EQ(out.dx, 1);
  EXPECT_EQ(out.dy, -1);
  ASSERT_TRUE(queue.poll(out));
  EXPECT_EQ(out.dx, 2);  // with the 0.2 carried: 2.2
  EXPECT_EQ(out.dy, 0);
  EXPECT_TRUE(queue.empty());
}

}  // namespace
