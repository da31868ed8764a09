#pragma once
// The address a search engine's redirecting result link leads to, read from
// the answer to a request that did not follow redirects. No Windows.
//
// Three shapes are read, in this order: a redirect status (301, 302, 303,
// 307, 308) with a Location; a 200 page whose script calls
// window.location.replace("...") (or '...'); a 200 page with a meta refresh
// <meta http-equiv="refresh" content="0;URL='...'">. JavaScript's "\/" is
// read as "/", and a relative target is resolved against the link.

#include <optional>
#include <string>
#include <string_view>

#include "linkcheck/CheckMarkers.h"

// The target; nothing when the answer holds none of the shapes, or the
// target is no http or https address with a host.
std::optional<std::string> ResultLinkTarget(std::string_view link, const CheckAnswer& answer);
