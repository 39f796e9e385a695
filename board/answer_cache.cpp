// The board's read answers, kept until the next write and made once when many ask at once.
#include "answer_cache.h"

AnswerCache::AnswerCache(std::chrono::steady_clock::duration lifetime, std::size_t kept)
    : lifetime_(lifetime), kept_(kept) {}

Answer AnswerCache::answer(const std::string& key, const std::function<Answer()>& make) {
  std::unique_lock lock(mutex_);
  while (true) {
    if (auto kept = fresh(key)) return *kept;
    if (!making_.contains(key)) break;
    made_.wait(lock);
  }
  making_.insert(key);
  const std::uint64_t generation = generation_;
  lock.unlock();
  // Given up whatever `make` does, so the requests waiting on this key never hang on it.
  struct Done {
    AnswerCache& cache;
    const std::string& key;
    std::unique_lock<std::mutex>& lock;
    ~Done() {
      if (!lock.owns_lock()) lock.lock();
      cache.making_.erase(key);
      cache.made_.notify_all();
    }
  } done{*this, key, lock};
  Answer answer = make();
  lock.lock();
  if (answer.status == 200 && generation == generation_) keep(key, answer);
  return answer;
}

void AnswerCache::forget() {
  std::lock_guard lock(mutex_);
  answers_.clear();
  ++generation_;
}

std::optional<Answer> AnswerCache::fresh(const std::string& key) const {
  const auto found = answers_.find(key);
  if (found == answers_.end() || std::chrono::steady_clock::now() - found->second.made > lifetime_)
    return std::nullopt;
  return found->second.answer;
}

void AnswerCache::keep(const std::string& key, const Answer& answer) {
  if (answers_.size() >= kept_) answers_.clear();
  answers_[key] = Kept{answer, std::chrono::steady_clock::now()};
}
