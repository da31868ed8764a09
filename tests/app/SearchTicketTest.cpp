#include "app/SearchTicket.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

TEST(SearchTicketTest, OnlyTheCurrentGenerationWrites) {
  SearchTicket ticket;
  const unsigned first = ticket.Advance();
  EXPECT_EQ(first, 1u);
  {
    const SearchTicket::Write write(ticket, first);
    EXPECT_TRUE(write);
    EXPECT_EQ(ticket.Writing(), 1);
  }
  EXPECT_EQ(ticket.Writing(), 0);
  const unsigned second = ticket.Advance();
  EXPECT_EQ(second, 2u);
  EXPECT_FALSE(ticket.IsCurrent(first));
  const SearchTicket::Write older(ticket, first);
  EXPECT_FALSE(older);
  EXPECT_EQ(ticket.Writing(), 0) << "a refused write is not counted";
  const SearchTicket::Write newer(ticket, second);
  EXPECT_TRUE(newer);
  EXPECT_FALSE(SearchTicket::Write(ticket, 0)) << "0 is no generation";
}

// The advance returns only once the write that was inside has ended, and
// keeps its caller responsive meanwhile: the write here ends only after the
// caller has pumped three times, as a job's row ends only once the UI thread
// has handled its sent messages.
TEST(SearchTicketTest, AdvanceWaitsForAWriteInProgress) {
  SearchTicket ticket;
  const unsigned first = ticket.Advance();
  std::atomic<bool> inside{false}, release{false}, writeEnded{false};
  std::thread job([&] {
    const SearchTicket::Write write(ticket, first);
    ASSERT_TRUE(write);
    inside = true;
    while (!release) std::this_thread::yield();
    writeEnded = true;
  });
  while (!inside) std::this_thread::yield();
  int pumps = 0;
  const unsigned second = ticket.Advance([&] {
    if (++pumps == 3) release = true;
  });
  EXPECT_TRUE(writeEnded) << "the advance returned while a write was inside";
  EXPECT_GE(pumps, 3);
  EXPECT_EQ(second, 2u);
  job.join();
  EXPECT_EQ(ticket.Writing(), 0);
  // Nothing was inside: no pumping at all.
  pumps = 0;
  ticket.Advance([&] { ++pumps; });
  EXPECT_EQ(pumps, 0);
}

}  // namespace
