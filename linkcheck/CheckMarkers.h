#pragma once
// Reading a drive's answer with one rule's markers: answer in, verdict out,
// no network and no Windows. The markers' grammar is described in
// CheckRules.h.

#include <optional>
#include <string>
#include <string_view>

#include "linkcheck/CheckRules.h"

// What one request to a drive brought back.
struct CheckAnswer {
  bool received = false;   // false: no response at all (refused, timed out, cancelled)
  int status = 0;          // the final response's status
  std::string finalUrl;    // the address the exchange ended on, after redirects
  std::string location;    // the final response's Location header, if any
  std::string body;        // as received (a drive's pages and JSON are UTF-8)
};

enum class Verdict {
  Limited,  // rate-limited or asked for verification: nothing is known
  Dead,
  Locked,   // alive, but needs its 提取码
  Alive,
  Unknown,
};

// The first of limited, dead, locked, alive whose marker holds for the
// answer; Unknown when none does, and always Unknown for an answer that was
// not received (for a rule whose request is "none", the markers are read
// against an empty answer).
Verdict EvaluateAnswer(const CheckRule& rule, const CheckAnswer& answer);

// Whether one marker line holds (exposed for tests of single terms).
bool MarkerHolds(const Marker& marker, const CheckRule& rule, const CheckAnswer& answer);

// Parses the text of one marker line ("json:code == 0 & status == 200");
// nothing when it does not parse.
std::optional<MarkerLine> ParseMarkerLine(std::string_view text);

// The JSON text the rule's "json:" terms read: the whole body, or with
// jsonFrom the balanced {...} after it; empty when there is none.
std::string_view RuleJsonText(const CheckRule& rule, std::string_view body);
