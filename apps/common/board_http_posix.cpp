// HTTP POST with libcurl, and detached processes with posix_spawn.
#include <curl/curl.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <thread>

#include "apps/common/board_client.h"

// Passed to posix_spawn so the child inherits this process's environment, ZUVO_BOARD included.
extern char** environ;

namespace {

// Fewer bytes taken than given ends the transfer with an error.
std::size_t body_add(char* data, std::size_t size, std::size_t count, void* to) {
  std::string& body = *static_cast<std::string*>(to);
  // Returning 0, fewer bytes than given, makes libcurl end with a write error; the caller then
  // gets status 0 and that error's text.
  if (body.size() + size * count > board_answer_most) return 0;
  body.append(data, size * count);
  return size * count;
}

}  // namespace

HttpAnswer http_post(const std::string& url, const RunBytes& body, long seconds) {
  HttpAnswer answer;
  // A function-local static runs once, even across threads; a failed start is remembered, and
  // every later call answers "no HTTP client".
  static const bool started = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  CURL* curl = started ? curl_easy_init() : nullptr;
  if (!curl) {
    answer.error = "no HTTP client";
    return answer;
  }
  curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/octet-stream");
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  // Any scheme other than http or https fails in curl_easy_perform and is reported through the
  // error text.
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
  // The size is given explicitly, so zero bytes inside a run are sent and not taken as the end of
  // a C string.
  curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, seconds);
  // Keeps libcurl from using signals for its timeout, which would upset a process with other
  // threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, body_add);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer.body);
  const CURLcode result = curl_easy_perform(curl);
  // A 4xx or 5xx answer still gives CURLE_OK here, so a refusal's status and body reach
  // board_submit.
  if (result == CURLE_OK)
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &answer.status);
  else
    answer.error = curl_easy_strerror(result);
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  return answer;
}

// A thread of its own collects the process when it ends, so that none is left a zombie.
void process_start_detached(const std::string& executable,
                            const std::vector<std::string>& arguments) {
  std::vector<std::string> words{executable};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // Each pointer refers into `words`, which stays alive until posix_spawn has copied the
  // arguments.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Standard output and standard error go to /dev/null; standard input is inherited.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  const int failed =
      posix_spawn(&child, executable.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // A failed spawn is dropped silently: no thread is started and the caller is not told.
  if (failed) return;
  std::thread([child] { waitpid(child, nullptr, 0); }).detach();
}
