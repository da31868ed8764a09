#pragma once
// The seam between the check and the network: a check asks its fetchers for
// answers, the program's fetcher (WebLinkFetcher) asks WinINet, and tests may
// answer from memory. No Windows dependency.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "linkcheck/CheckMarkers.h"
#include "linkcheck/CheckRules.h"
#include "web/WebRequestRules.h"

// One request, its templates filled in.
struct PreparedRequest {
  RequestMethod method = RequestMethod::Get;  // Get or Post
  std::string address;
  std::string body;
  std::vector<std::string> headers;  // "Name: value"
  Redirects redirects = Redirects::Follow;
};

// The request a rule makes for a link it matched: a result-link rule's is not
// to follow redirects. Nothing when the rule asks nothing, or a template
// names a group the link left empty, or the address is no web address.
std::optional<PreparedRequest> PrepareCheckRequest(const RuleMatch& match);

class LinkFetcher {
 public:
  virtual ~LinkFetcher() = default;
  // One exchange; blocks. Called by one thread at a time.
  virtual CheckAnswer Fetch(const PreparedRequest& request) = 0;
  // Any thread, any time: ends the exchange in progress as soon as the
  // platform lets it, and every later Fetch returns an answer not received.
  virtual void Cancel() = 0;
};

// Makes a fetcher for one lane of a check (one per drive in use).
using LinkFetcherFactory = std::function<std::unique_ptr<LinkFetcher>()>;
