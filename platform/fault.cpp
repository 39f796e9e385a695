// Pending injected faults, keyed by operation name.
#include "platform/fault.h"

#include <map>
#include <mutex>
#include <string>

namespace {
struct Pending {
  int skip = 0;
  int count = 0;
};
std::mutex fault_lock;  // the mixer thread's buffer calls may ask too
std::map<std::string, Pending>& pending_faults() {
  static std::map<std::string, Pending> faults;
  return faults;
}
}  // namespace

void fault_fail_next(const char* operation, int count, int skip) {
  std::lock_guard guard(fault_lock);
  pending_faults()[operation] = Pending{skip, count};
}

bool fault_should_fail(const char* operation) {
  std::lock_guard guard(fault_lock);
  auto& faults = pending_faults();
  if (faults.empty()) return false;
  auto found = faults.find(operation);
  if (found == faults.end()) return false;
  Pending& p = found->second;
  if (p.skip > 0) {
    --p.skip;
    return false;
  }
  if (--p.count <= 0) faults.erase(found);
  return true;
}

void fault_reset() {
  std::lock_guard guard(fault_lock);
  pending_faults().clear();
}
