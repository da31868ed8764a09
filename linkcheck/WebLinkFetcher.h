#pragma once
// The program's LinkFetcher: one WinINet exchange per Fetch (WebRequest),
// without cookies of WinINet's own, so one check does not change the next.

#include "linkcheck/LinkFetcher.h"
#include "web/RequestCancel.h"
#include "web/WebRequest.h"

// Bounds of one check request: drives answer in a second or two, and a
// silent one must not hold its lane long.
RequestLimits LinkCheckRequestLimits();

class WebLinkFetcher final : public LinkFetcher {
 public:
  explicit WebLinkFetcher(RequestLimits limits = LinkCheckRequestLimits()) : m_limits(limits) {}

  // An answer counts as received when a final response came and its body was
  // read to its end (whatever its status): a body cut short could lack the
  // very text a marker looks for.
  CheckAnswer Fetch(const PreparedRequest& request) override;
  void Cancel() override { m_cancel.Cancel(); }

 private:
  const RequestLimits m_limits;
  RequestCancel m_cancel;
};
