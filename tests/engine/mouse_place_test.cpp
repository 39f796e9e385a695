// A pointer the desktop places (tablets, touch, virtual machines, the SDL backend's every
// pointer): each place puts the engine's pointer there, whatever was lost or dropped on
// the way (events while the screen was inactive, an overflowing poll, movement pushed past
// the screen's edges).
#include "input_fixture.h"

namespace {
constexpr int fourth = 3;

class MousePlaceTest : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    // The position lives as long as the process: start every test in the corner.
    send({move(-100000, -100000)});
    ASSERT_EQ(mouse_poll(), 1);
  }
  static Event place(int x, int y) {
    Event event{EventKind::mouse_position};
    event.x = x;
    event.y = y;
    event.width = 800;
    event.height = 600;
    return event;
  }
  void expect_at(int x, int y) {
    EXPECT_EQ(mouse_x(), x);
    EXPECT_EQ(mouse_y(), y);
  }
};

TEST_F(MousePlaceTest, EachPlaceIsWhereThePointerEnds) {
  struct Step {
    std::initializer_list<Event> events;
    int x, y;
  };
  const Step steps[] = {
      {{place(130, 230)}, 130, 230},
      {{place(700, 20), place(10, 590)}, 10, 590},  // only the last place of a poll counts
      {{place(799, 599)}, 799, 599},
      {{place(0, 0)}, 0, 0},
      {{place(400, 300), button(true, 0), place(401, 302), button(false, 0)}, 401, 302},
      {{}, 401, 302},
  };
  for (const Step& step : steps) {
    send(step.events);
    ASSERT_EQ(mouse_poll(), 1);
    expect_at(step.x, step.y);
  }
}

TEST_F(MousePlaceTest, PlacesWhileInactiveAreNotOwedAfterwards) {
  send({place(200, 100)});
  ASSERT_EQ(mouse_poll(), 1);
  focus(false);
  send({place(600, 500)});  // the pointer on another window
  EXPECT_EQ(mouse_poll(), 0);
  focus(true);
  send({place(650, 550)});
  EXPECT_EQ(mouse_poll(), 0);  // acquires again; what came before is not ours
  expect_at(200, 100);
  send({place(300, 250)});
  ASSERT_EQ(mouse_poll(), 1);
  expect_at(300, 250);
}

TEST_F(MousePlaceTest, OverflowingPollLosesNoPlace) {
  send({place(200, 100)});
  ASSERT_EQ(mouse_poll(), 1);
  send({place(500, 400)});
  for (int i = 0; i < 13; ++i) send({button(true, fourth), button(false, fourth)});
  EXPECT_EQ(mouse_poll(), 0);
  expect_at(200, 100);
  send({place(250, 150)});
  ASSERT_EQ(mouse_poll(), 1);
  expect_at(250, 150);
}

TEST_F(MousePlaceTest, MovementHeldAtTheEdgesThenPlaces) {
  struct Step {
    int dx, dy, x, y;
  };
  const Step steps[] = {{-500, -500, 0, 0}, {5000, 5000, 799, 599}, {5000, -5000, 799, 0}};
  for (const Step& step : steps) {
    send({place(50, 60), move(step.dx, step.dy)});
    ASSERT_EQ(mouse_poll(), 1);
    expect_at(step.x, step.y);
    send({place(70, 80)});
    ASSERT_EQ(mouse_poll(), 1);
    expect_at(70, 80);
  }
}
}  // namespace
