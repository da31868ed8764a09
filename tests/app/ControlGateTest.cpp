// The gate between search jobs and the window's controls: after Close
// returns, no worker is inside a control operation and none gets in again.
#include "app/ControlGate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

TEST(ControlGateTest, AClosedGateRefusesEveryPass) {
  ControlGate gate;
  {
    ControlGate::Pass pass(gate);
    EXPECT_TRUE(pass);
    EXPECT_EQ(gate.Inside(), 1);
  }
  EXPECT_EQ(gate.Inside(), 0);
  int pumped = 0;
  gate.Close([&] { ++pumped; });
  EXPECT_EQ(pumped, 0) << "nobody was inside, so nothing to wait for";
  EXPECT_TRUE(gate.IsClosed());
  ControlGate::Pass late(gate);
  EXPECT_FALSE(late);
  EXPECT_EQ(gate.Inside(), 0) << "a refused pass is not counted";
}

// A worker inside a control operation that waits for the UI thread (a sent
// message) can only leave when Close keeps the UI thread responsive.
TEST(ControlGateTest, CloseKeepsTheCallerResponsiveUntilTheWorkerLeaves) {
  ControlGate gate;
  std::atomic<bool> inside{false}, uiHandledIt{false}, left{false};
  std::thread worker([&] {
    ControlGate::Pass pass(gate);
    ASSERT_TRUE(pass);
    inside = true;
    while (!uiHandledIt) std::this_thread::sleep_for(1ms);  // the "sent message"
    left = true;
  });
  while (!inside) std::this_thread::sleep_for(1ms);
  int pumped = 0;
  gate.Close([&] {
    ++pumped;
    uiHandledIt = true;
  });
  EXPECT_TRUE(left) << "Close returned while the worker was still inside";
  EXPECT_GE(pumped, 1);
  EXPECT_EQ(gate.Inside(), 0);
  worker.join();
}

TEST(ControlGateTest, ANestedCloseReturnsAtOnce) {
  ControlGate gate;
  std::atomic<bool> inside{false}, release{false};
  std::thread worker([&] {
    ControlGate::Pass pass(gate);
    inside = true;
    while (!release) std::this_thread::sleep_for(1ms);
  });
  while (!inside) std::this_thread::sleep_for(1ms);
  int nested = 0;
  gate.Close([&] {
    // A second close arriving while the first one pumps (a second WM_CLOSE).
    gate.Close([&] { ++nested; });
    release = true;
  });
  EXPECT_EQ(nested, 0);
  worker.join();
}

// Many workers passing all the time: once Close has returned, not one of
// them touches a control again.
TEST(ControlGateTest, NoWorkerTouchesAControlAfterClose) {
  for (int round = 0; round < 20; ++round) {
    ControlGate gate;
    std::atomic<int> touchesInside{0};
    std::atomic<long> touchesAfterClose{0};
    std::atomic<bool> closed{false}, stop{false};
    std::vector<std::thread> workers;
    for (int i = 0; i < 4; ++i) {
      workers.emplace_back([&] {
        while (!stop) {
          ControlGate::Pass pass(gate);
          if (!pass) continue;
          ++touchesInside;
          if (closed) ++touchesAfterClose;
          std::this_thread::yield();
          --touchesInside;
        }
      });
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(round % 5));
    gate.Close([] { std::this_thread::yield(); });
    closed = true;
    EXPECT_EQ(touchesInside.load(), 0) << round;
    std::this_thread::sleep_for(5ms);
    stop = true;
    for (auto& w : workers) w.join();
    EXPECT_EQ(touchesAfterClose.load(), 0) << round;
  }
}

}  // namespace
