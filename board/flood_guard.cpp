// The per-address submission limit.
#include "flood_guard.h"

#include <algorithm>
#include <cmath>

namespace {

// Addresses kept at most; beyond, those whose bucket is full again are forgotten.
constexpr std::size_t buckets_kept = 100000;
// Sums of fractions of a token are not exact: this much short of one counts as one.
constexpr double slack = 1e-9;

}  // namespace

double FloodGuard::refilled(const Bucket& bucket, Clock::time_point now) const {
  const double minutes = std::chrono::duration<double>(now - bucket.updated).count() / 60.0;
  return std::min<double>(per_minute_, bucket.tokens + minutes * per_minute_);
}

void FloodGuard::forget_full(Clock::time_point now) {
  std::erase_if(buckets_,
                [&](const auto& entry) { return refilled(entry.second, now) >= per_minute_; });
}

int FloodGuard::take(const std::string& address, Clock::time_point now) {
  if (per_minute_ <= 0) return 0;
  std::lock_guard lock(mutex_);
  if (buckets_.size() >= buckets_kept) forget_full(now);
  auto [found, added] = buckets_.try_emplace(address, Bucket{double(per_minute_), now});
  Bucket& bucket = found->second;
  bucket.tokens = refilled(bucket, now);
  bucket.updated = now;
  if (bucket.tokens >= 1.0 - slack) {
    bucket.tokens -= 1.0;
    return 0;
  }
  return std::max(1,
                  static_cast<int>(std::ceil((1.0 - bucket.tokens) * 60.0 / per_minute_ - slack)));
}
