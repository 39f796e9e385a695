// What the board takes from a request before anything else sees it: names, ids, orders,
// limits and cursors; and the per-address submission limit on a clock the test moves.
#include <gtest/gtest.h>

#include "board/board_answers.h"
#include "board/board_names.h"
#include "board/flood_guard.h"

namespace {

// A name must be one to three ASCII letters, and it is stored with a capital first letter and the
// rest lowercase ("ABC" becomes "Abc"). Digits, spaces, markup, UTF-8 bytes, newlines and
// percent-escapes are refused.
TEST(BoardChecks, NamesAreOneToThreeLettersKeptAsTheGameWritesThem) {
  const std::pair<const char*, const char*> cases[] = {
      {"abc", "Abc"},   {"ABC", "Abc"},        {"z", "Z"},       {"Qx", "Qx"},
      {"", nullptr},    {"abcd", nullptr},     {"a1", nullptr},  {"<b>", nullptr},
      {"a b", nullptr}, {"\xc3\xa4", nullptr}, {"a\n", nullptr}, {"%41", nullptr}};
  for (const auto& [given, kept] : cases) {
    const auto name = board_name_check(given);
    EXPECT_EQ(name.has_value(), kept != nullptr) << given;
    if (name && kept) {
      EXPECT_EQ(*name, kept);
    }
  }
}

TEST(BoardChecks, RequestValuesAreCheckedBeforeUse) {
  EXPECT_EQ(request_id("17"), 17);
  // An id must be a positive plain decimal that fits: no sign, no space, no exponent, no hex, no
  // suffix, and no 19-digit overflow.
  for (const char* bad :
       {"", "0", "-1", "1e3", "12a", " 1", "0x1", "1234567890123456789", "1.run"}) {
    EXPECT_FALSE(request_id(bad)) << bad;
  }
  // An empty order means score, and any other text must match an order name exactly.
  EXPECT_EQ(request_order(""), BoardOrder::score);
  EXPECT_EQ(request_order("round"), BoardOrder::round);
  EXPECT_FALSE(request_order("score;DROP"));
  // The limit defaults to 20 and must lie between 1 and 100.
  EXPECT_EQ(request_limit(""), 20);
  EXPECT_EQ(request_limit("100"), 100);
  for (const char* bad : {"0", "101", "-5", "1000000000000", "ten"})
    EXPECT_FALSE(request_limit(bad)) << bad;
  // A cursor is "value.id": the value may be negative and the id must be positive. The cursor
  // turns back into the same text, while a missing part, an id of 0, a third part or a value too
  // large is refused.
  const auto cursor = request_cursor("-3.42");
  ASSERT_TRUE(cursor);
  EXPECT_EQ(cursor->value, -3);
  EXPECT_EQ(cursor->id, 42);
  EXPECT_EQ(cursor_text(*cursor), "-3.42");
  for (const char* bad : {"", "3", "3.", ".4", "3.0", "a.4", "3.4.5", "99999999999.1"}) {
    EXPECT_FALSE(request_cursor(bad)) << bad;
  }
}

TEST(BoardChecks, AnAddressMaySubmitItsBurstThenWaits) {
  // Three submissions may come at the same instant. The fourth is told to wait 20 s, 19 s later
  // the wait is 1 s, and at 20 s one submission is free again. Each address has its own count, and
  // a limit of 0 never holds anything back.
  FloodGuard guard(3);
  const auto start = FloodGuard::Clock::time_point{};
  for (int submission = 0; submission < 3; ++submission) EXPECT_EQ(guard.take("a", start), 0);
  EXPECT_EQ(guard.take("a", start), 20);  // one comes back every 20 s
  EXPECT_EQ(guard.take("b", start), 0);   // others are not held up
  EXPECT_EQ(guard.take("a", start + std::chrono::seconds(19)), 1);
  EXPECT_EQ(guard.take("a", start + std::chrono::seconds(20)), 0);
  FloodGuard unlimited(0);
  for (int submission = 0; submission < 100; ++submission) EXPECT_EQ(unlimited.take("a", start), 0);
}

}  // namespace
