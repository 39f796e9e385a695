// The board's HTTP routes and the way of a submission through them.
#include "board_server.h"

#include <openssl/evp.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <optional>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "answer_cache.h"
#include "board_answers.h"
#include "board_names.h"
#include "board_page.h"
#include "flood_guard.h"

namespace {

constexpr const char* json_type = "application/json";
// Answers kept at most; a write, or more than this, empties the cache.
constexpr std::size_t cache_kept = 4096;
// How long a submission waits for the shared queue's verdict.
constexpr auto shared_wait = std::chrono::seconds(120);

// Hashes the run file with SHA-256 and writes it as 64 lower-case hex characters. This hash is the
// run's identity for duplicate checks in the runs and jobs tables.
std::string sha256_hex(const std::string& bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha256(), nullptr);
  static const char hex[] = "0123456789abcdef";
  std::string text;
  for (unsigned int at = 0; at < size; ++at) {
    text += hex[digest[at] >> 4];
    text += hex[digest[at] & 15];
  }
  return text;
}

// Seconds since the Unix epoch, as stored in a run's `submitted` column.
std::int64_t seconds_now() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Retry-After is sent only for a positive wait. Every answer body is sent as JSON.
void answer_send(httplib::Response& response, const Answer& answer) {
  response.status = answer.status;
  if (answer.retry_after > 0) {
    response.set_header("Retry-After", std::to_string(answer.retry_after));
  }
  response.set_content(answer.body, json_type);
}

}  // namespace

// Per-server state shared by all HTTP threads. `store`, `pool` and `options` are references the
// caller keeps alive. A null `queue` means runs are verified in this process. `admitted` counts
// submissions between admission and answer.
struct BoardServer::Impl {
  const BoardOptions& options;
  BoardStore& store;
  VerifyPool& pool;
  SharedQueue* queue;
  httplib::Server http;
  FloodGuard flood;
  AnswerCache cache;
  std::atomic<int> admitted{0};
  int bound_port = 0;
  int listening = -1;  // the listening socket, once bound

  // With a shared queue, other servers can write to the database, so cached answers live only
  // `cache_seconds`. Without one, they live a year, so in practice only this server's own writes
  // (forget()) clear them.
  Impl(const BoardOptions& options_given, BoardStore& store_given, VerifyPool& pool_given,
       SharedQueue* queue_given)
      : options(options_given),
        store(store_given),
        pool(pool_given),
        queue(queue_given),
        flood(options_given.flood_per_minute),
        cache(queue_given ? std::chrono::steady_clock::duration(
                                std::chrono::seconds(options_given.cache_seconds))
                          : std::chrono::hours(24 * 365),
              cache_kept) {}

  Answer submit(const httplib::Request& request);
  Answer submit_verified(const Verdict& verdict, BoardEntry entry, const std::string& hash,
                         const std::string& body);
  Answer board(const httplib::Request& request);
  Answer entry(const std::string& id_text);
  void routes();
};

// The checks run cheapest first: flood, name, size, hash, duplicate, then a place among the
// workers. A refused run never takes a worker slot.
Answer BoardServer::Impl::submit(const httplib::Request& request) {
  // take() returns the seconds to wait. Any nonzero value refuses the request and is sent back as
  // Retry-After.
  if (const int wait = flood.take(request.remote_addr, std::chrono::steady_clock::now())) {
    return answer_refusal(Refusal::flood, wait);
  }
  // A request without a name parameter gives an empty string, which board_name_check refuses.
  const auto name = board_name_check(request.get_param_value("name"));
  if (!name) return answer_refusal(Refusal::bad_name);
  if (request.body.size() > options.limits.max_bytes) return answer_refusal(Refusal::too_large);
  const std::string hash = sha256_hex(request.body);
  bool known = false;
  if (!store.run_known(hash, known)) return answer_refusal(Refusal::storage, 5);
  // Catching a known run here saves a verification. A copy that arrives while this one is being
  // verified is still caught later, by the unique hash when the run is stored.
  if (known) return answer_refusal(Refusal::duplicate);
  // fetch_add returns the count before this request. With 4 workers and a queue of 32, requests
  // that find 0 to 35 already admitted go on, and the next one is undone and told to retry in 5
  // seconds.
  if (admitted.fetch_add(1) >= pool.size() + options.queue) {
    --admitted;
    return answer_refusal(Refusal::queue_full, 5);
  }
  // Gives the slot back on every return from here on, whatever path the answer takes.
  struct Leave {
    std::atomic<int>& admitted;
    ~Leave() { --admitted; }
  } leave{admitted};
  BoardEntry entry;
  entry.name = *name;
  entry.submitted = seconds_now();
  const RunBytes file(request.body.begin(), request.body.end());
  // On the local path this HTTP thread waits for pool.verify, and the run is stored in
  // submit_verified.
  if (!queue) return submit_verified(pool.verify(file), entry, hash, request.body);
  BoardJob job{0, hash, entry.name, file, entry.submitted};
  Verdict verdict;
  std::int64_t run_id = 0;
  // A false return from the shared queue is answered as a storage refusal with a 5-second retry,
  // like other store failures.
  if (!queue->verify(job, shared_wait, verdict, run_id)) return answer_refusal(Refusal::storage, 5);
  if (verdict.kind != VerdictKind::accepted)
    return answer_verdict(verdict, options.limits.max_frames);
  // Another process stored the accepted run, so cached board pages are cleared before the run is
  // read back.
  cache.forget();
  std::optional<BoardEntry> stored;
  int place[board_orders];
  // The entry is read back by the run id the queue returned, because this server did not write it.
  // Missing rows and failed place counts are both answered as storage failures.
  if (!store.entry_find(run_id, stored) || !stored || !store.places(*stored, place)) {
    return answer_refusal(Refusal::storage, 5);
  }
  return Answer{201, answer_entry(*stored, place)};
}

// The local way: the run verified here, then stored.
Answer BoardServer::Impl::submit_verified(const Verdict& verdict, BoardEntry entry,
                                          const std::string& hash, const std::string& body) {
  if (verdict.kind != VerdictKind::accepted)
    return answer_verdict(verdict, options.limits.max_frames);
  entry.score = verdict.score;
  entry.floor = verdict.floor;
  entry.round = verdict.round;
  entry.frames = verdict.frames;
  const StoreResult stored = store.run_add(entry, hash, RunBytes(body.begin(), body.end()));
  // Duplicate at insert time means the same bytes were stored after run_known returned false.
  if (stored == StoreResult::duplicate) return answer_refusal(Refusal::duplicate);
  if (stored == StoreResult::failed) return answer_refusal(Refusal::storage, 5);
  cache.forget();
  int place[board_orders];
  if (!store.places(entry, place)) return Answer{201, answer_entry(entry)};
  return Answer{201, answer_entry(entry, place)};
}

// Reads one row more than asked, to learn whether a next page exists without counting rows. With
// limit 10, 11 rows mean 10 are sent along with a cursor built from the tenth.
Answer BoardServer::Impl::board(const httplib::Request& request) {
  const auto order = request_order(request.get_param_value("by"));
  const auto limit = request_limit(request.get_param_value("limit"));
  const std::string after_text = request.get_param_value("after");
  const auto after = request_cursor(after_text);
  // An empty `after` means the first page. Text that is given but does not parse is a bad query,
  // not the first page.
  if (!order || !limit || (!after_text.empty() && !after))
    return answer_refusal(Refusal::bad_query);
  std::vector<BoardEntry> page;
  if (!store.board_page(*order, *limit + 1, after, page))
    return answer_refusal(Refusal::storage, 5);
  std::optional<BoardCursor> next;
  if (page.size() > static_cast<std::size_t>(*limit)) {
    page.resize(*limit);
    const BoardEntry& last = page.back();
    // Listed in the same order as BoardOrder's values, so indexing by *order picks the ordered
    // column.
    const std::int32_t values[board_orders] = {last.score, last.floor, last.round};
    // The cursor pairs the order's value with the id, matching the (value DESC, id) order that
    // page_after continues from.
    next = BoardCursor{values[static_cast<int>(*order)], last.id};
  }
  return Answer{200, answer_page(*order, page, next)};
}

// Serves one run's entry by id. A bad id, a failed read and a missing row each get their own
// refusal.
Answer BoardServer::Impl::entry(const std::string& id_text) {
  const auto id = request_id(id_text);
  if (!id) return answer_refusal(Refusal::bad_id);
  std::optional<BoardEntry> found;
  if (!store.entry_find(*id, found)) return answer_refusal(Refusal::storage, 5);
  if (!found) return answer_refusal(Refusal::not_found);
  return Answer{200, answer_entry(*found)};
}

void BoardServer::Impl::routes() {
  http.set_default_headers(
      {{"X-Content-Type-Options", "nosniff"}, {"Access-Control-Allow-Origin", "*"}});
  http.Post("/api/runs", [this](const httplib::Request& request, httplib::Response& response) {
    answer_send(response, submit(request));
  });
  http.Options("/api/runs", [](const httplib::Request&, httplib::Response& response) {
    response.status = 204;
    response.set_header("Access-Control-Allow-Methods", "POST, GET");
    response.set_header("Access-Control-Allow-Headers", "Content-Type");
    response.set_header("Access-Control-Max-Age", "86400");
  });
  http.Get("/api/board", [this](const httplib::Request& request, httplib::Response& response) {
    // The cache key is built from the raw parameter text, so only requests with identical by,
    // limit and after share a cached answer.
    const std::string key = "board?" + request.get_param_value("by") + "&" +
                            request.get_param_value("limit") + "&" +
                            request.get_param_value("after");
    answer_send(response, cache.answer(key, [&] { return board(request); }));
  });
  // The pattern ends in ".run", and the plain route below excludes '.', so each path matches at
  // most one of the two. File downloads bypass the cache.
  http.Get(R"(/api/runs/([^/]+)\.run)", [this](const httplib::Request& request,
                                               httplib::Response& response) {
    const auto id = request_id(request.matches[1]);
    std::optional<RunBytes> file;
    if (!id) return answer_send(response, answer_refusal(Refusal::bad_id));
    if (!store.file_find(*id, file))
      return answer_send(response, answer_refusal(Refusal::storage, 5));
    if (!file) return answer_send(response, answer_refusal(Refusal::not_found));
    response.set_header("Content-Disposition",
                        "attachment; filename=\"zuvo-" + std::to_string(*id) + ".run\"");
    response.set_content(std::string(file->begin(), file->end()), "application/octet-stream");
  });
  http.Get(R"(/api/runs/([^/.]+))",
           [this](const httplib::Request& request, httplib::Response& response) {
             const std::string id = request.matches[1];
             answer_send(response, cache.answer("entry/" + id, [&] { return entry(id); }));
           });
  // Built once, when the routes are set up, and copied into the handler.
  const std::string config = nlohmann::json{{"play", options.play_url}}.dump();
  http.Get("/api/config", [config](const httplib::Request&, httplib::Response& response) {
    response.set_content(config, json_type);
  });
  // Reads one row of the board as a check that the store answers, giving 200 or 503.
  http.Get("/healthz", [this](const httplib::Request&, httplib::Response& response) {
    std::vector<BoardEntry> page;
    const bool up = store.board_page(BoardOrder::score, 1, std::nullopt, page);
    response.status = up ? 200 : 503;
    response.set_content(up ? R"({"ok":true})" : R"({"ok":false})", json_type);
  });
  for (const PageFile& file : board_page_files()) {
    // The page's files are served from memory under a Content-Security-Policy that keeps scripts,
    // framing and base URLs to this site; no-cache makes browsers revalidate.
    http.Get(file.path, [&file](const httplib::Request&, httplib::Response& response) {
      response.set_header("Content-Security-Policy",
                          "default-src 'self'; base-uri 'none'; frame-ancestors 'none'");
      response.set_header("Cache-Control", "no-cache");
      response.set_content(file.body, file.type);
    });
  }
  // Only answers without a body are touched. The library's 413 (payload over the limit) and 404
  // (no route) get the API's JSON refusals, and other statuses pass through unchanged.
  http.set_error_handler([](const httplib::Request&, httplib::Response& response) {
    if (!response.body.empty()) return;
    if (response.status == 413) return answer_send(response, answer_refusal(Refusal::too_large));
    if (response.status == 404) return answer_send(response, answer_refusal(Refusal::not_found));
  });
}

BoardServer::BoardServer(const BoardOptions& options, BoardStore& store, VerifyPool& pool,
                         SharedQueue* queue)
    : impl_(std::make_unique<Impl>(options, store, pool, queue)) {
  httplib::Server& http = impl_->http;
  // A client may pause this long between reads before it loses its connection, and may
  // send no more than a run file: no client holds a thread for long.
  http.set_read_timeout(options.read_timeout, 0);
  http.set_write_timeout(options.read_timeout, 0);
  http.set_keep_alive_timeout(options.read_timeout);
  // A kept-alive connection holds a thread: after this many answers it makes room.
  http.set_keep_alive_max_count(100);
  http.set_payload_max_length(options.limits.max_bytes);
  // Headers and body go out as separate writes: without this the body waits for the
  // client's delayed acknowledgement (some 40 ms) on every kept-alive request.
  http.set_tcp_nodelay(true);
  const int threads = options.threads;
  // HTTP threads come from a pool of options.threads. Each open connection, kept-alive ones
  // included, holds one of them.
  http.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
  http.set_socket_options([this](socket_t socket) {
    httplib::default_socket_options(socket);
    impl_->listening = socket;  // the last one made is the one bound
  });
  // The web game is served from disk under /play only when a directory was given.
  if (!options.web_dir.empty()) http.set_mount_point("/play", options.web_dir.string());
  impl_->routes();
}

BoardServer::~BoardServer() = default;

// Port 0 lets the library choose a free port and records the one it chose. A fixed port is
// recorded as given, or as -1 when binding fails.
bool BoardServer::bind(std::string& error) {
  const int port = impl_->options.port;
  impl_->bound_port = port == 0
                          ? impl_->http.bind_to_any_port(impl_->options.listen)
                          : (impl_->http.bind_to_port(impl_->options.listen, port) ? port : -1);
  // The library listens with a backlog of 5: under load, connections beyond it lose their
  // first SYN and wait a second or more for it to be sent again. Listening again widens it.
  if (impl_->bound_port <= 0 || listen(impl_->listening, SOMAXCONN) != 0) {
    error = "cannot listen on " + impl_->options.listen + ":" + std::to_string(port);
    return false;
  }
  return true;
}

// 0 before bind(), the bound port after a successful one, and 0 or less after a failed one.
int BoardServer::port() const { return impl_->bound_port; }

// Blocks this thread until stop(); bind() must have succeeded first.
void BoardServer::serve() { impl_->http.listen_after_bind(); }

void BoardServer::stop() { impl_->http.stop(); }
