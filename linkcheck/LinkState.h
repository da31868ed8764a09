#pragma once
// What the program says of a row's link. No Windows dependency.

#include <string_view>

#include "linkcheck/CheckMarkers.h"

enum class LinkState {
  Checking,  // handed to a check that has not answered yet
  Alive,
  Locked,    // alive, needs its 提取码
  Dead,
  Unknown,   // not sure: no rule, no answer, a limited answer, or one no marker fits
};

// The state's text as the list shows it (code page 936).
constexpr std::string_view LinkStateText(LinkState state) {
  switch (state) {
    case LinkState::Checking: return "检查中";
    case LinkState::Alive: return "有效";
    case LinkState::Locked: return "需提取码";
    case LinkState::Dead: return "已失效";
    case LinkState::Unknown: return "未知";
  }
  return "未知";
}

// A rule's verdict as a row shows it: limited is not knowing.
constexpr LinkState StateOfVerdict(Verdict verdict) {
  switch (verdict) {
    case Verdict::Alive: return LinkState::Alive;
    case Verdict::Locked: return LinkState::Locked;
    case Verdict::Dead: return LinkState::Dead;
    case Verdict::Limited:
    case Verdict::Unknown: return LinkState::Unknown;
  }
  return LinkState::Unknown;
}
