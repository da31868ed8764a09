/*
 * Tallies verdicts by state and builds the summary text, which names the locked count only when
 * there is one.
 */
#include "linkcheck/LinkCheckSummary.h"

void LinkCheckCounts::Add(LinkState state) {
  switch (state) {
    case LinkState::Alive: ++alive; break;
    case LinkState::Locked: ++locked; break;
    case LinkState::Dead: ++dead; break;
    case LinkState::Unknown: ++unknown; break;
    // Checking is no verdict and counts toward no total.
    case LinkState::Checking: break;
  }
}

std::string LinkCheckSummaryText(const LinkCheckCounts& counts) {
  std::string text = "已检查 " + std::to_string(counts.Total()) + " 个链接：有效 " + std::to_string(counts.alive);
  if (counts.locked > 0) text += "，需提取码 " + std::to_string(counts.locked);
  text += "，已失效 " + std::to_string(counts.dead) + "，未知 " + std::to_string(counts.unknown);
  return text;
}
