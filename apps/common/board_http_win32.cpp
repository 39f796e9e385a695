// HTTP POST with the system's WinHTTP, and detached processes with CreateProcess.
#include <windows.h>
#include <winhttp.h>

#include <memory>

#include "apps/common/board_client.h"

namespace {

// The deleter for unique_ptr, so each WinHTTP handle is closed on every return path, request first
// and session last, in reverse order of declaration.
struct InternetClose {
  void operator()(void* handle) const { WinHttpCloseHandle(handle); }
};
using Internet = std::unique_ptr<void, InternetClose>;

std::wstring wide(const std::string& text) {
  // A length of -1 counts the terminator, so "ab" gives 3.
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
  // At least one character, so the resize below cannot go under zero when the conversion fails and
  // gives 0.
  std::wstring out(length > 0 ? length : 1, L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, out.data(), length);
  // Drops the terminator that the length counted.
  out.resize(out.size() - 1);
  return out;
}

// GetLastError is read at once, while it still holds the code of the step that failed.
std::string failure(const char* step) {
  return std::string(step) + " failed (" + std::to_string(GetLastError()) + ")";
}

std::string body_read(HINTERNET request) {
  std::string body;
  for (;;) {
    char chunk[4096];
    DWORD read = 0;
    // A failed read and a read of zero bytes both end the body with what has been read so far.
    if (!WinHttpReadData(request, chunk, sizeof chunk, &read) || read == 0) return body;
    // An answer past board_answer_most is discarded whole, so the caller parses an empty body and
    // reports no answer of a board.
    if (body.size() + read > board_answer_most) return std::string();
    body.append(chunk, read);
  }
}

}  // namespace

HttpAnswer http_post(const std::string& url, const RunBytes& body, long seconds) {
  HttpAnswer answer;
  std::wstring address = wide(url);
  URL_COMPONENTS parts{};
  parts.dwStructSize = sizeof parts;
  // Lengths of -1 make WinHttpCrackUrl point into `address` instead of copying, so host and path
  // are copied out below while `address` still lives.
  parts.dwHostNameLength = parts.dwUrlPathLength = parts.dwExtraInfoLength = static_cast<DWORD>(-1);
  if (!WinHttpCrackUrl(address.c_str(), 0, 0, &parts)) {
    answer.error = "not an http or https address";
    return answer;
  }
  const std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
  // The extra information (the "?name=..." query) is appended to the path so that it reaches the
  // board.
  const std::wstring path = std::wstring(parts.lpszUrlPath, parts.dwUrlPathLength) +
                            std::wstring(parts.lpszExtraInfo, parts.dwExtraInfoLength);
  const Internet session(WinHttpOpen(L"Zuvo", WINHTTP_ACCESS_TYPE_DEFAULT_PROXY,
                                     WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0));
  if (!session) {
    answer.error = failure("WinHttpOpen");
    return answer;
  }
  // The same limit applies to name resolution, connecting, sending and receiving: 30 seconds gives
  // 30000 ms each.
  const int milliseconds = static_cast<int>(seconds * 1000);
  WinHttpSetTimeouts(session.get(), milliseconds, milliseconds, milliseconds, milliseconds);
  const Internet connection(WinHttpConnect(session.get(), host.c_str(), parts.nPort, 0));
  const DWORD secure = parts.nScheme == INTERNET_SCHEME_HTTPS ? WINHTTP_FLAG_SECURE : 0;
  // A connection that failed gives a null request, so the single check below covers both failures.
  const Internet request(connection ? WinHttpOpenRequest(connection.get(), L"POST", path.c_str(),
                                                         nullptr, WINHTTP_NO_REFERER,
                                                         WINHTTP_DEFAULT_ACCEPT_TYPES, secure)
                                    : nullptr);
  const wchar_t* type = L"Content-Type: application/octet-stream";
  // A header length of -1 means a null-terminated string. The body is given as the data and as the
  // total length, so it is sent in this one call.
  if (!request ||
      !WinHttpSendRequest(request.get(), type, static_cast<DWORD>(-1),
                          const_cast<std::uint8_t*>(body.data()), static_cast<DWORD>(body.size()),
                          static_cast<DWORD>(body.size()), 0) ||
      !WinHttpReceiveResponse(request.get(), nullptr)) {
    answer.error = failure("the request");
    return answer;
  }
  DWORD status = 0;
  DWORD size = sizeof status;
  WinHttpQueryHeaders(request.get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                      WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX);
  answer.status = static_cast<long>(status);
  answer.body = body_read(request.get());
  return answer;
}

void process_start_detached(const std::string& executable,
                            const std::vector<std::string>& arguments) {
  // Each word is wrapped in double quotes so that a path or name with spaces stays one argument.
  std::wstring command = L"\"" + wide(executable) + L"\"";
  for (const std::string& argument : arguments) command += L" \"" + wide(argument) + L"\"";
  STARTUPINFOW start{};
  start.cb = sizeof start;
  PROCESS_INFORMATION process{};
  // CREATE_NO_WINDOW opens no console for the sending process, and FALSE passes it no inherited
  // handles.
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                      nullptr, &start, &process))
    return;
  // Both handles are closed at once; the process runs on, and nothing waits for it.
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
}
