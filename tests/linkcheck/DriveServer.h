#pragma once
// A loopback server that answers like the share drives whose built-in rules
// ask an API or a page, for tests of the whole check. The rules are pointed
// at it by an override text (OverrideRules): each request address
// "https://host/path" becomes "http://127.0.0.1:port/host/path", and the
// engine's result links "http://127.0.0.1:port/link?url=<target id>" are
// read as result links.
//
// What a share answers follows from its id: one beginning with "alive",
// "locked", "dead" or "limited" answers so; "sample<n>" (the sample engine's
// hits) answers as kSampleStates[n % 4]; anything else answers in a shape no
// marker knows.

#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include "linkcheck/LinkState.h"
#include "tests/support/LoopbackServer.h"

enum class ShareState { Alive, Locked, Dead, Limited, Other };

inline constexpr ShareState kSampleStates[] = {ShareState::Alive, ShareState::Locked, ShareState::Dead, ShareState::Other};

// What a share id answers as.
ShareState ShareStateOfId(std::string_view id);
// The row state a check should give a share in that state.
LinkState ExpectedState(ShareState state);

struct ArrivedRequest {
  std::string target;
  std::chrono::steady_clock::time_point at;
};

class DriveServer {
 public:
  DriveServer();

  // The built-in rules' requests moved onto this server, and the result-link
  // section for its own /link addresses (UTF-8 rule text).
  std::string OverrideRules() const;
  // How a result link leads on: a 302, or a 200 page whose script (and meta
  // refresh) names the target.
  enum class Leads { ByRedirect, ByScript };
  // A result link on this server that leads to `target`.
  std::string ResultLink(std::string_view target, Leads leads = Leads::ByRedirect);

  int Port() const { return m_server.Port(); }
  std::string Url(std::string_view path) const { return m_server.Url(path); }
  std::size_t RequestCount() const { return m_server.RequestCount(); }
  // Every request as it arrived (recorded before it is answered).
  std::vector<ArrivedRequest> Arrivals() const;

 private:
  ScriptedResponse Respond(const RecordedRequest& request);

  mutable std::mutex m_mutex;
  std::vector<ArrivedRequest> m_arrivals;
  std::vector<std::string> m_resultTargets;  // by result link id
  LoopbackServer m_server;                   // last: its threads stop before the rest goes
};
