// The board's read answers: kept until a write, and made once for requests that miss together.
#include "board/answer_cache.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>
#include <vector>

namespace {
constexpr auto forever = std::chrono::hours(24);

Answer ok(const std::string& body) { return Answer{200, body}; }
}  // namespace

// Sixteen readers ask for the same key at once, and each call to the maker blocks until release is
// set. The main thread waits until the first maker has started and then lets it finish. All
// readers must get that one body, and made must stay 1.
TEST(AnswerCache, ManyMissingOneKeyTogetherAskTheDatabaseOnce) {
  AnswerCache cache(forever, 16);
  std::atomic<int> made{0};
  std::promise<void> release;
  const std::shared_future<void> released = release.get_future().share();
  const auto make = [&] {
    ++made;
    released.wait();
    return ok("board");
  };
  std::vector<std::future<Answer>> readers;
  for (int reader = 0; reader < 16; ++reader)
    readers.push_back(std::async(std::launch::async, [&] { return cache.answer("board", make); }));
  while (made == 0) std::this_thread::yield();
  release.set_value();
  for (auto& reader : readers) EXPECT_EQ(reader.get().body, "board");
  EXPECT_EQ(made, 1);
}

TEST(AnswerCache, AWriteOrAFailureLeavesNothingKept) {
  AnswerCache cache(forever, 16);
  int made = 0;
  const auto make = [&] { return ok("made " + std::to_string(++made)); };
  EXPECT_EQ(cache.answer("board", make).body, "made 1");
  EXPECT_EQ(cache.answer("board", make).body, "made 1");
  // forget drops every kept answer, so the next call runs the maker again.
  cache.forget();
  EXPECT_EQ(cache.answer("board", make).body, "made 2");
  // An answer being made when a write comes in tells of the time before it: not kept.
  EXPECT_EQ(cache
                .answer("entry/1",
                        [&] {
                          // forget while an answer is being made: "made 3" is still returned, but
                          // it is not kept, so the next call gives "made 4".
                          cache.forget();
                          return make();
                        })
                .body,
            "made 3");
  EXPECT_EQ(cache.answer("entry/1", make).body, "made 4");
  // A 503 answer is handed back but not kept, and the following call makes "made 5".
  EXPECT_EQ(cache.answer("entry/2", [] { return Answer{503, "busy", 5}; }).status, 503);
  EXPECT_EQ(cache.answer("entry/2", make).body, "made 5");
}

TEST(AnswerCache, AMakerThatFailsLetsTheWaitingGoOn) {
  AnswerCache cache(forever, 16);
  // An exception from the maker reaches the caller and leaves the key free, so the next call makes
  // its own answer.
  EXPECT_THROW(cache.answer("board", []() -> Answer { throw std::bad_alloc(); }), std::bad_alloc);
  EXPECT_EQ(cache.answer("board", [] { return ok("after"); }).body, "after");
}

// With a limit of 2, adding a third key drops every kept answer. c stays kept afterwards (still
// "3"), while a is made again as "4".
TEST(AnswerCache, AtTheLimitEverythingKeptIsDropped) {
  AnswerCache cache(forever, 2);
  int made = 0;
  const auto make = [&] { return ok(std::to_string(++made)); };
  cache.answer("a", make);
  cache.answer("b", make);
  cache.answer("c", make);  // the third: a and b dropped
  EXPECT_EQ(cache.answer("c", make).body, "3");
  EXPECT_EQ(cache.answer("a", make).body, "4");
}
