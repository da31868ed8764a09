/*
 * LinkCheckCounts tallies answered states and skips Checking. LinkCheckSummaryText reports the
 * total, then the alive, locked, dead and unknown counts; here the locked part appears only once a
 * Locked has been added.
 */
#include <gtest/gtest.h>

#include "linkcheck/LinkCheckSummary.h"

namespace {

TEST(LinkCheckSummaryTest, CountsEachStateAndSumsUp) {
  LinkCheckCounts counts;
  for (int i = 0; i < 61; ++i) counts.Add(LinkState::Alive);
  for (int i = 0; i < 30; ++i) counts.Add(LinkState::Dead);
  for (int i = 0; i < 9; ++i) counts.Add(LinkState::Unknown);
  counts.Add(LinkState::Checking);  // not an answer: not counted
  EXPECT_EQ(LinkCheckSummaryText(counts), "已检查 100 个链接：有效 61，已失效 30，未知 9");
  counts.Add(LinkState::Locked);
  EXPECT_EQ(LinkCheckSummaryText(counts), "已检查 101 个链接：有效 61，需提取码 1，已失效 30，未知 9");
  EXPECT_EQ(LinkCheckSummaryText({}), "已检查 0 个链接：有效 0，已失效 0，未知 0");
}

}  // namespace
