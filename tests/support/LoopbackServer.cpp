#include "tests/support/LoopbackServer.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace {

// Starts Winsock 2.2 on construction and cleans it up on destruction; Winsock() keeps a single
// instance for the process.
struct WinsockSession {
  WinsockSession() {
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
  }
  ~WinsockSession() { WSACleanup(); }
};

bool SendAll(SOCKET s, std::string_view data) {
  while (!data.empty()) {
    // send may take fewer bytes than offered, so the loop resends the rest. Each call is capped at
    // 1 MiB so the length fits send's int.
    int sent = send(s, data.data(), static_cast<int>(std::min<std::size_t>(data.size(), 1 << 20)), 0);
    if (sent <= 0) return false;
    data.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

std::string Lower(std::string_view text) {
  std::string out(text);
  // The cast to unsigned char keeps bytes above 0x7F, such as GBK text, out of tolower's
  // negative-value range.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return std::string(text);
}

// Reads one request: header block up to the blank line, then Content-Length
// bytes of body. False when the peer closes first.
bool ReadRequest(SOCKET s, RecordedRequest& request) {
  std::string data;
  char buffer[8192];
  std::size_t headerEnd;
  // Reads until the blank line appears. Any bytes after it that are already buffered belong to the
  // body.
  while ((headerEnd = data.find("\r\n\r\n")) == std::string::npos) {
    int got = recv(s, buffer, sizeof buffer, 0);
    if (got <= 0) return false;
    data.append(buffer, static_cast<std::size_t>(got));
    // Checked after every read: a first byte of 0x16 is recorded as kTlsHandshakeLine at once,
    // without waiting for text headers.
    if (static_cast<unsigned char>(data[0]) == 0x16) {
      request.requestLine = kTlsHandshakeLine;
      return true;
    }
  }
  std::string head = data.substr(0, headerEnd);
  std::size_t lineEnd = head.find("\r\n");
  request.requestLine = head.substr(0, lineEnd);
  // A head with no CR LF holds only the request line and no headers.
  request.headerBlock = lineEnd == std::string::npos ? "" : head.substr(lineEnd + 2);
  std::size_t length = 0;
  std::string lengthText = request.Header("Content-Length");
  if (!lengthText.empty()) length = std::stoul(lengthText);
  request.body = data.substr(headerEnd + 4);
  // With no Content-Length the body is whatever came after the headers. With "Content-Length: 5"
  // and 3 bytes buffered, it reads until at least 5 bytes are there.
  while (request.body.size() < length) {
    int got = recv(s, buffer, sizeof buffer, 0);
    if (got <= 0) return false;
    request.body.append(buffer, static_cast<std::size_t>(got));
  }
  return true;
}

// Extra headers come first, then exactly one of chunked coding or Content-Length, then Connection:
// close.
std::string StatusAndHeaders(const ScriptedResponse& response) {
  std::string out = "HTTP/1.1 " + std::to_string(response.status) + " " + response.reason + "\r\n";
  for (const auto& line : response.headers) out += line + "\r\n";
  if (response.chunked)
    out += "Transfer-Encoding: chunked\r\n";
  else
    out += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
  out += "Connection: close\r\n\r\n";
  return out;
}

std::string ChunkedBody(std::string_view body) {
  std::string out;
  constexpr std::size_t kChunk = 4000;
  // The body goes out in 4000-byte chunks with hex sizes: 10000 bytes give "fa0", "fa0", "7d0" and
  // then the zero-size last chunk.
  for (std::size_t at = 0; at < body.size(); at += kChunk) {
    auto piece = body.substr(at, kChunk);
    char size[16];
    std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
    out += size;
    out += piece;
    out += "\r\n";
  }
  out += "0\r\n\r\n";
  return out;
}

}  // namespace

// Everything before the first space, or the whole line when there is no space.
std::string RecordedRequest::Method() const { return requestLine.substr(0, requestLine.find(' ')); }

std::string RecordedRequest::Target() const {
  std::size_t first = requestLine.find(' ');
  std::size_t last = requestLine.rfind(' ');
  // Needs two distinct spaces. "GET /a b HTTP/1.1" yields "/a b".
  if (first == std::string::npos || last <= first) return {};
  return requestLine.substr(first + 1, last - first - 1);
}

std::vector<std::string> RecordedRequest::HeaderLines() const {
  std::vector<std::string> lines;
  std::size_t from = 0;
  // Splits on CR LF; an empty block gives no lines.
  while (from < headerBlock.size()) {
    std::size_t end = headerBlock.find("\r\n", from);
    if (end == std::string::npos) end = headerBlock.size();
    lines.push_back(headerBlock.substr(from, end - from));
    from = end + 2;
  }
  return lines;
}

std::string RecordedRequest::Header(std::string_view name) const {
  const std::string wanted = Lower(name);
  for (const auto& line : HeaderLines()) {
    std::size_t colon = line.find(':');
    // Names are trimmed and compared in lower case, and the first line that matches wins.
    if (colon != std::string::npos && Lower(Trim(line.substr(0, colon))) == wanted) return Trim(line.substr(colon + 1));
  }
  return {};
}

bool RecordedRequest::HasHeader(std::string_view name) const {
  const std::string wanted = Lower(name);
  for (const auto& line : HeaderLines()) {
    std::size_t colon = line.find(':');
    // Same matching as Header but only checks presence, so an empty value still counts.
    if (colon != std::string::npos && Lower(Trim(line.substr(0, colon))) == wanted) return true;
  }
  return false;
}

static WinsockSession& Winsock() {
  // Initialised on first use and destroyed at process exit, which brackets every server with
  // WSAStartup and WSACleanup.
  static WinsockSession session;
  return session;
}

LoopbackServer::LoopbackServer(int port) {
  Winsock();
  SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<u_short>(port));
  if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener, SOMAXCONN) != 0) {
    closesocket(listener);
    return;  // Listening() is false
  }
  int length = sizeof address;
  // Reads back the port the system chose when port is 0.
  getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
  m_port = ntohs(address.sin_port);
  m_listener = listener;
  // Started last, once m_listener and m_port hold their values, because AcceptLoop uses them.
  m_acceptThread = std::thread([this] { AcceptLoop(); });
}

LoopbackServer::~LoopbackServer() {
  // No accept thread means the bind or listen failed, so there is nothing to stop.
  if (!m_acceptThread.joinable()) return;
  {
    std::lock_guard lock(m_mutex);
    m_stopping = true;
    m_released = true;
    // Shutting down the open clients unblocks workers waiting in recv or send. m_released frees
    // held responses.
    for (auto client : m_openClients) shutdown(static_cast<SOCKET>(client), SD_BOTH);
  }
  m_changed.notify_all();
  // Closing the listener makes accept fail, which ends AcceptLoop. Its join comes before the
  // workers' because AcceptLoop appends to m_workers.
  closesocket(static_cast<SOCKET>(m_listener));
  m_acceptThread.join();
  for (auto& worker : m_workers) worker.join();
}

std::string LoopbackServer::Url(std::string_view path) const {
  return "http://127.0.0.1:" + std::to_string(m_port) + std::string(path);
}

void LoopbackServer::Enqueue(ScriptedResponse response) {
  std::lock_guard lock(m_mutex);
  m_queue.push_back(std::move(response));
}

void LoopbackServer::SetHandler(Handler handler) {
  std::lock_guard lock(m_mutex);
  m_handler = std::move(handler);
}

void LoopbackServer::Release() {
  {
    std::lock_guard lock(m_mutex);
    m_released = true;
  }
  m_changed.notify_all();
}

std::vector<RecordedRequest> LoopbackServer::Requests() const {
  std::lock_guard lock(m_mutex);
  return m_requests;
}

std::size_t LoopbackServer::RequestCount() const {
  std::lock_guard lock(m_mutex);
  return m_requests.size();
}

bool LoopbackServer::WaitForRequests(std::size_t count, std::chrono::milliseconds timeout) {
  std::unique_lock lock(m_mutex);
  // Returns false when the timeout passes first. NextResponse and the TLS path in Serve notify.
  return m_changed.wait_for(lock, timeout, [&] { return m_requests.size() >= count; });
}

int LoopbackServer::UnusedPort() {
  Winsock();
  SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Binding to port 0 lets the system pick a free loopback port, which is read back before the
  // socket closes.
  bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
  int length = sizeof address;
  getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
  closesocket(s);  // nothing listens there now
  return ntohs(address.sin_port);
}

void LoopbackServer::AcceptLoop() {
  for (;;) {
    SOCKET client = accept(static_cast<SOCKET>(m_listener), nullptr, nullptr);
    if (client == INVALID_SOCKET) return;  // the listener was closed
    BOOL noDelay = TRUE;
    // Turns off Nagle so short responses leave without delay.
    setsockopt(client, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&noDelay), sizeof noDelay);
    // Held through the push, so the destructor either finds this client in m_openClients or
    // AcceptLoop sees m_stopping.
    std::lock_guard lock(m_mutex);
    if (m_stopping) {
      closesocket(client);
      return;
    }
    m_openClients.push_back(client);
    m_workers.emplace_back([this, client] { Serve(client); });
  }
}

ScriptedResponse LoopbackServer::NextResponse(const RecordedRequest& request) {
  Handler handler;
  {
    std::lock_guard lock(m_mutex);
    // The request is recorded before its answer is chosen, so WaitForRequests can see it while a
    // response is held.
    m_requests.push_back(request);
    if (!m_queue.empty()) {
      ScriptedResponse next = std::move(m_queue.front());
      m_queue.pop_front();
      m_changed.notify_all();
      return next;
    }
    // The handler is copied under the lock and called outside it, so a slow handler does not block
    // the other workers.
    handler = m_handler;
  }
  m_changed.notify_all();
  // With no handler the default ScriptedResponse is 200 OK with an empty body.
  return handler ? handler(request) : ScriptedResponse{};
}

void LoopbackServer::WaitForRelease() {
  std::unique_lock lock(m_mutex);
  // Returns once Release or the destructor sets m_released.
  m_changed.wait(lock, [&] { return m_released; });
}

void LoopbackServer::Respond(std::uintptr_t clientValue, const ScriptedResponse& response) {
  SOCKET client = static_cast<SOCKET>(clientValue);
  // A held response waits here, then goes out like an ordinary one.
  if (response.fault == ServerFault::HoldUntilReleased) WaitForRelease();
  switch (response.fault) {
    case ServerFault::CloseBeforeResponse:
      // Nothing is sent; Serve closes the connection afterwards.
      break;
    case ServerFault::CloseMidBody:
      SendAll(client, StatusAndHeaders(response));
      // The headers announce the full length; substr clamps when closeAfterBodyBytes exceeds the
      // body.
      SendAll(client, std::string_view(response.body).substr(0, response.closeAfterBodyBytes));
      break;
    case ServerFault::None:
    case ServerFault::HoldUntilReleased:
      SendAll(client, StatusAndHeaders(response));
      SendAll(client, response.chunked ? ChunkedBody(response.body) : response.body);
      break;
  }
}

void LoopbackServer::Serve(std::uintptr_t clientValue) {
  SOCKET client = static_cast<SOCKET>(clientValue);
  RecordedRequest request;
  // A peer that closes before a complete request is neither recorded nor answered.
  if (ReadRequest(client, request)) {
    if (request.requestLine == kTlsHandshakeLine) {
      std::lock_guard lock(m_mutex);
      m_requests.push_back(request);
      m_changed.notify_all();
    } else {
      Respond(client, NextResponse(request));
    }
  }
  // The half-close marks the end of the response while the socket can still read.
  shutdown(client, SD_SEND);
  // Drain what the peer still sends so the close does not reset the connection
  // before the response has been read.
  char sink[1024];
  timeval wait{0, 200000};
  fd_set readable;
  FD_ZERO(&readable);
  FD_SET(client, &readable);
  // Waits up to 200 ms and reads at most one buffer; Winsock ignores select's first argument.
  if (select(0, &readable, nullptr, nullptr, &wait) > 0) recv(client, sink, sizeof sink, 0);
  // The lock keeps this close from racing the destructor's shutdown of the same socket.
  std::lock_guard lock(m_mutex);
  closesocket(client);
  // The socket is always present, because AcceptLoop added it under the lock before starting this
  // worker.
  m_openClients.erase(std::find(m_openClients.begin(), m_openClients.end(), clientValue));
}
