// Pending injected faults, one slot per key.
#include "platform/fault.h"

#include <array>
#include <cstddef>
#include <mutex>

namespace {
#define ZUVO_FAULT_KEY_NAME(name) #name,
constexpr const char* key_names[] = {ZUVO_FAULT_KEYS(ZUVO_FAULT_KEY_NAME)};
#undef ZUVO_FAULT_KEY_NAME
constexpr std::size_t key_count = std::size(key_names);

struct Pending {
  int skip = 0;
  int count = 0;
};
std::mutex fault_lock;  // the mixer thread's buffer calls may ask too
std::array<Pending, key_count> pending_faults;
int pending_keys = 0;  // slots with a count left, so the common case answers at once
}  // namespace

const char* fault_key_name(FaultKey key) {
  const auto index = static_cast<std::size_t>(key);
  return index < key_count ? key_names[index] : "unknown";
}

void fault_fail_next(FaultKey key, int count, int skip) {
  std::lock_guard guard(fault_lock);
  Pending& p = pending_faults.at(static_cast<std::size_t>(key));
  if (p.count > 0) --pending_keys;
  p = Pending{skip, count};
  if (p.count > 0) ++pending_keys;
}

bool fault_should_fail(FaultKey key) {
  std::lock_guard guard(fault_lock);
  if (pending_keys == 0) return false;
  Pending& p = pending_faults.at(static_cast<std::size_t>(key));
  if (p.count <= 0) return false;
  if (p.skip > 0) {
    --p.skip;
    return false;
  }
  if (--p.count == 0) --pending_keys;
  return true;
}

void fault_reset() {
  std::lock_guard guard(fault_lock);
  pending_faults = {};
  pending_keys = 0;
}
