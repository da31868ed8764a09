#pragma once
// Helpers shared by the link-check tests.

#include <string>
#include <string_view>

#include "linkcheck/CheckMarkers.h"

// UTF-8 text written as a u8 literal: the drives' answers and the rule texts
// are UTF-8, while narrow literals here are compiled to code page 936.
inline std::string U8(std::u8string_view text) { return std::string(text.begin(), text.end()); }

// A response that arrived, with its final address.
inline CheckAnswer Answer(int status, std::string finalUrl, std::string body) {
  CheckAnswer answer;
  answer.received = true;
  answer.status = status;
  answer.finalUrl = std::move(finalUrl);
  answer.body = std::move(body);
  return answer;
}
