// The update queue alone: which rectangles are composed, in which order,
// presented or not, and what happens to rectangles added while a flush runs.
// No Windows needed; also built natively under the sanitizers.
#include "ui/core/UpdateQueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

QueueRect Rect(float x) { return QueueRect{x, 0, 10, 10}; }

// A host stand-in that logs each composition and presentation as text:
// "A" composed without presenting, "A!" composed and presented, "P" one
// whole-window presentation. Rectangles are named by their x (1 = A, ...).
class QueueLog {
 public:
  explicit QueueLog(bool layered) : m_layered(layered) {
    queue.Init(
        [this](const QueueRect& rect, bool present) {
          const char name = static_cast<char>('A' + static_cast<int>(rect.x) - 1);
          log += name;
          if (present) log += '!';
          log += ' ';
          idleDuringCompose = idleDuringCompose && queue.IsIdle();
          if (onCompose) onCompose(name);
        },
        [this] { log += "P "; }, [this] { return m_layered; });
  }

  UpdateQueue queue;
  std::string log;
  bool idleDuringCompose = true;
  std::function<void(char)> onCompose;

 private:
  bool m_layered;
};

TEST(UpdateQueueTest, IdleAddsAreComposedAtOnce) {
  struct Row {
    bool layered;
    QueueMode mode;
    const char* expected;
  };
  const Row rows[] = {
      {false, QueueMode::Append, "A! "},
      {false, QueueMode::Front, "A! "},
      {false, QueueMode::Now, "A! "},
      // A layered window is presented whole, once, after the flush.
      {true, QueueMode::Append, "A P "},
      {true, QueueMode::Front, "A P "},
      // Now presents at once; the flush that follows presents the window again.
      {true, QueueMode::Now, "A! P "},
  };
  for (const Row& row : rows) {
    QueueLog host(row.layered);
    host.queue.Add(Rect(1), row.mode);
    EXPECT_EQ(host.log, row.expected) << "layered " << row.layered << ", mode " << static_cast<int>(row.mode);
    EXPECT_TRUE(host.queue.IsIdle());
    EXPECT_EQ(host.queue.Pending(), 0u);
  }
}

// While A is being composed, B is appended, C put in front and D asked for
// now: D is composed at once inside A's composition, then C before B, all in
// the same flush and never nested in another flush's composition.
TEST(UpdateQueueTest, RectanglesAddedDuringAFlushJoinItInOrder) {
  struct Row {
    bool layered;
    const char* expected;
  };
  const Row rows[] = {
      {false, "A! D! C! B! "},
      {true, "A D! C B P "},
  };
  for (const Row& row : rows) {
    QueueLog host(row.layered);
    int depth = 0;
    int deepest = 0;
    host.onCompose = [&](char name) {
      ++depth;
      deepest = std::max(deepest, depth);
      if (name == 'A') {
        host.queue.Add(Rect(2), QueueMode::Append);
        host.queue.Add(Rect(3), QueueMode::Front);
        host.queue.Add(Rect(4), QueueMode::Now);
      }
      --depth;
    };
    host.queue.Add(Rect(1), QueueMode::Append);
    EXPECT_EQ(host.log, row.expected) << "layered " << row.layered;
    // Only the Now rectangle is composed inside another composition.
    EXPECT_EQ(deepest, 2);
    EXPECT_FALSE(host.idleDuringCompose);
    EXPECT_TRUE(host.queue.IsIdle());
  }
}

TEST(UpdateQueueTest, FrontAndAppendKeepTheirOrderAmongWaitingRectangles) {
  QueueLog host(false);
  // B, C and D wait while A is composed; D goes in front of B and C.
  host.onCompose = [&](char name) {
    if (name != 'A') return;
    host.queue.Add(Rect(2), QueueMode::Append);
    host.queue.Add(Rect(3), QueueMode::Append);
    host.queue.Add(Rect(4), QueueMode::Front);
    host.queue.Add(Rect(5), QueueMode::Front);
  };
  host.queue.Add(Rect(1), QueueMode::Append);
  EXPECT_EQ(host.log, "A! E! D! B! C! ");
}

TEST(UpdateQueueTest, ClearDuringAFlushDropsTheWaitingRectangles) {
  QueueLog host(false);
  host.onCompose = [&](char name) {
    if (name != 'A') return;
    host.queue.Add(Rect(2), QueueMode::Append);
    host.queue.Clear();  // the host is being destroyed
  };
  host.queue.Add(Rect(1), QueueMode::Append);
  EXPECT_EQ(host.log, "A! ");
  EXPECT_TRUE(host.queue.IsIdle());
  host.onCompose = nullptr;
  host.queue.Add(Rect(3), QueueMode::Append);
  EXPECT_EQ(host.log, "A! C! ");
}

// A host adopts its window before the queue is given its routines:
// rectangles added then are dropped, not kept for later.
TEST(UpdateQueueTest, AQueueWithoutRoutinesDropsRectangles) {
  UpdateQueue queue;
  queue.Add(Rect(1), QueueMode::Append);
  queue.Add(Rect(2), QueueMode::Now);
  EXPECT_EQ(queue.Pending(), 0u);
  EXPECT_TRUE(queue.IsIdle());
}

// Repaint passes HWM_REPAINT's wParam straight through: values other than
// 0, 1 and 2 queue like 0.
TEST(UpdateQueueTest, UnknownModesAppend) {
  QueueLog host(false);
  host.onCompose = [&](char name) {
    if (name != 'A') return;
    host.queue.Add(Rect(2), static_cast<QueueMode>(7));
    host.queue.Add(Rect(3), QueueMode::Front);
  };
  host.queue.Add(Rect(1), QueueMode::Append);
  EXPECT_EQ(host.log, "A! C! B! ");
}

}  // namespace
