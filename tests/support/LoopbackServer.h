#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for tests (Winsock, port chosen by the
// system). It records every request and answers with scripted responses,
// including faults. Each connection is served on its own thread and closed
// after one response, unless the server keeps connections alive
// (ServerConnections::KeepAlive).

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

// A connection whose first byte is 0x16 (a TLS handshake) is recorded with
// this request line and closed.
inline constexpr const char* kTlsHandshakeLine = "<TLS handshake>";

struct RecordedRequest {
  std::string requestLine;  // "GET /path HTTP/1.1"
  std::string headerBlock;  // the header lines after the request line, CR LF joined, without the blank line
  std::string body;

  std::string Method() const;
  std::string Target() const;
  // The value of the first header with that name (any case), trimmed; empty when absent.
  std::string Header(std::string_view name) const;
  bool HasHeader(std::string_view name) const;
  std::vector<std::string> HeaderLines() const;
};

enum class ServerFault {
  None,
  CloseBeforeResponse,  // read the request, then close without a byte
  CloseMidBody,         // announce the whole body, send `closeAfterBodyBytes` of it, close
  HoldUntilReleased,    // wait for Release() (or the server's end) before answering
  // Send the status line and headers (no length, so the body runs to the
  // close), then one byte of `body` (repeated) every `dripInterval`, until the
  // client goes, the server ends or kMaxDripBytes have gone.
  Drip,
  // Hold the answer for `holdFor` while watching the connection: when the
  // client closes it first, the time is recorded (ClientCloseTimes) and
  // nothing is sent; otherwise the response goes out as usual afterwards.
  HoldWatchingClient,
};

// What becomes of a connection after a response.
enum class ServerConnections {
  CloseAfterEachResponse,  // "Connection: close", then closed
  // Kept open for the client's next request (HTTP/1.1 persistent
  // connections), until the client closes it or the server ends; a response
  // with a fault still closes it.
  KeepAlive,
};

// A dripping response ends after this many bytes whatever happens, so a test
// whose client never gives up still ends (at 100 ms a byte, after 10 minutes).
inline constexpr std::size_t kMaxDripBytes = 6000;

struct ScriptedResponse {
  int status = 200;
  std::string reason = "OK";
  std::vector<std::string> headers;  // extra lines, "Name: value"
  std::string body;
  bool chunked = false;  // send the body with chunked transfer coding
  ServerFault fault = ServerFault::None;
  std::size_t closeAfterBodyBytes = 0;
  std::chrono::milliseconds dripInterval{100};
  std::chrono::milliseconds holdFor{30000};  // for HoldWatchingClient
  // When not 0, the body is this many bytes made while sending (with that
  // Content-Length), so a test can serve far more than it would want to hold:
  // `body` repeated when it is not empty, else GeneratedBodyByte's pattern.
  std::size_t generatedBodyBytes = 0;
};

// The byte at `index` of a generated body: printable, not one repeated byte.
char GeneratedBodyByte(std::size_t index);

class LoopbackServer {
 public:
  using Handler = std::function<ScriptedResponse(const RecordedRequest&)>;

  // Listens on `port`, or on a port the system picks when it is 0. Check
  // Listening() when asking for a fixed port.
  explicit LoopbackServer(int port = 0);
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;
  ~LoopbackServer();

  int Port() const { return m_port; }
  bool Listening() const { return m_port != 0; }
  // "http://127.0.0.1:<port>" followed by `path`.
  std::string Url(std::string_view path = "/") const;

  // Responses are taken from the queue in order; when it is empty the handler
  // answers (by default 200 with an empty body).
  void Enqueue(ScriptedResponse response);
  void SetHandler(Handler handler);
  // Lets every held response (and any later one) go.
  void Release();
  // For connections accepted from now on; CloseAfterEachResponse at first.
  void SetConnections(ServerConnections connections);

  std::vector<RecordedRequest> Requests() const;
  // The request target of every request recorded, in order.
  std::vector<std::string> Targets() const;
  std::size_t RequestCount() const;
  // Connections accepted, whether or not a request came over them.
  std::size_t ConnectionCount() const;
  bool WaitForRequests(std::size_t count, std::chrono::milliseconds timeout);

  // When clients closed connections held by HoldWatchingClient, in order.
  std::vector<std::chrono::steady_clock::time_point> ClientCloseTimes() const;
  bool WaitForClientCloses(std::size_t count, std::chrono::milliseconds timeout);

  // A loopback port with nothing listening on it, for "connection refused".
  static int UnusedPort();

 private:
  void AcceptLoop();
  void Serve(std::uintptr_t client, ServerConnections connections);
  // False when the connection cannot serve another request afterwards.
  bool Respond(std::uintptr_t client, const ScriptedResponse& response, ServerConnections connections);
  ScriptedResponse NextResponse(const RecordedRequest& request);
  void WaitForRelease();
  void Drip(std::uintptr_t client, const ScriptedResponse& response);
  // Waits on a kept connection until the client sends or closes (true) or
  // the server ends (false).
  bool WaitForNextRequest(std::uintptr_t client);
  // True when the client closed the connection within the hold.
  bool HoldWatching(std::uintptr_t client, const ScriptedResponse& response);

  std::uintptr_t m_listener = ~std::uintptr_t{0};
  int m_port = 0;
  mutable std::mutex m_mutex;
  std::condition_variable m_changed;
  std::deque<ScriptedResponse> m_queue;
  Handler m_handler;
  std::vector<RecordedRequest> m_requests;
  std::size_t m_connections = 0;
  std::vector<std::chrono::steady_clock::time_point> m_clientCloses;
  std::vector<std::uintptr_t> m_openClients;
  std::vector<std::thread> m_workers;
  ServerConnections m_connectionsMode = ServerConnections::CloseAfterEachResponse;
  bool m_released = false;
  bool m_stopping = false;
  std::thread m_acceptThread;
};

// A small HTTP proxy on 127.0.0.1 for tests, built on a LoopbackServer. It
// forwards every request it is asked for (absolute form, any host) to
// `origin` over a new loopback connection, whatever host the address names,
// so a search of an engine that does not resolve still reaches the test's
// engine, and only through the proxy. A CONNECT (an https address) is
// recorded and answered 502: the tests see the tunnel asked for but carry no
// TLS. With credentials required, a request without the matching Basic
// Proxy-Authorization is answered 407 with a Basic challenge.
class LoopbackProxy {
 public:
  explicit LoopbackProxy(const LoopbackServer& origin);
  LoopbackProxy(const LoopbackProxy&) = delete;
  LoopbackProxy& operator=(const LoopbackProxy&) = delete;

  int Port() const { return m_listener.Port(); }

  // From now on only requests carrying "Basic base64(user:password)" pass.
  void RequireCredentials(std::string_view user, std::string_view password);

  // Every request that reached the proxy, in order (CONNECT and refused ones included).
  std::vector<RecordedRequest> Requests() const { return m_listener.Requests(); }
  std::size_t Forwarded() const;           // requests carried to the origin
  std::size_t RefusedForCredentials() const;  // requests answered 407

 private:
  ScriptedResponse Handle(const RecordedRequest& request);

  const int m_originPort;
  mutable std::mutex m_mutex;
  std::string m_expectedAuthorization;  // empty: none required
  std::size_t m_forwarded = 0;
  std::size_t m_refused = 0;
  LoopbackServer m_listener;  // last: its threads call Handle while it runs
};
