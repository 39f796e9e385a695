// The board's read answers, kept until the next write and made once when many ask at once.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "board_answers.h"

class AnswerCache {
 public:
  // `lifetime` bounds how old a kept answer may be (other servers' writes are not seen);
  // at most `kept` answers are held, all dropped when more would be.
  AnswerCache(std::chrono::steady_clock::duration lifetime, std::size_t kept);

  // The answer kept for `key`, else the one `make` gives, kept when it is a 200 made with
  // no write in between. Requests that miss one key together wait for the first one's
  // answer: after a write or an expiry every reader of the board would otherwise ask the
  // database at the same instant.
  Answer answer(const std::string& key, const std::function<Answer()>& make);

  // A write: nothing kept is true any more, nor anything being made.
  void forget();

 private:
  struct Kept {
    Answer answer;
    std::chrono::steady_clock::time_point made;
  };
  std::optional<Answer> fresh(const std::string& key) const;  // with mutex_ held
  void keep(const std::string& key, const Answer& answer);    // with mutex_ held

  std::chrono::steady_clock::duration lifetime_;
  std::size_t kept_;
  std::unordered_map<std::string, Kept> answers_;
  std::unordered_set<std::string> making_;
  std::uint64_t generation_ = 0;
  std::mutex mutex_;
  std::condition_variable made_;
};
