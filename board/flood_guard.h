// Submissions per address: each address may submit `per_minute` runs a minute, in a burst of
// up to that many (a bucket refilled evenly). Safe from any thread; its memory is bounded.
#pragma once
#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

class FloodGuard {
 public:
  using Clock = std::chrono::steady_clock;
  // 0: no limit.
  explicit FloodGuard(int per_minute) : per_minute_(per_minute) {}
  // Takes one submission from `address`'s bucket at `now`: 0 when allowed, else the seconds
  // to wait before the next is.
  int take(const std::string& address, Clock::time_point now);

 private:
  struct Bucket {
    double tokens;
    Clock::time_point updated;
  };
  void forget_full(Clock::time_point now);
  double refilled(const Bucket& bucket, Clock::time_point now) const;
  int per_minute_;
  std::unordered_map<std::string, Bucket> buckets_;
  std::mutex mutex_;
};
