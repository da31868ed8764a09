#pragma once
// Counting a check's verdicts and the text that sums them up (code page 936).
// No Windows dependency.

#include <string>

#include "linkcheck/LinkState.h"

struct LinkCheckCounts {
  int alive = 0, locked = 0, dead = 0, unknown = 0;

  void Add(LinkState state);
  int Total() const { return alive + locked + dead + unknown; }
};

// "已检查 100 个链接：有效 61，已失效 30，未知 9"; when some links need their
// 提取码, "，需提取码 4" follows the live ones.
std::string LinkCheckSummaryText(const LinkCheckCounts& counts);
