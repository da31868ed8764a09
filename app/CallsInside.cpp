#include "app/CallsInside.h"

#include <chrono>

namespace {
// How long a drain sleeps between two rounds of keeping the thread responsive.
constexpr auto kWaitSlice = std::chrono::milliseconds(5);
}  // namespace

void CallsInside::Leave() {
  {
    std::lock_guard lock(m_mutex);
    --m_inside;
  }
  m_left.notify_all();
}

void CallsInside::ChangeThenDrain(const std::function<bool()>& change, const std::function<void()>& keepResponsive) {
  std::unique_lock lock(m_mutex);
  if (!change()) return;
  while (m_inside > 0) {
    lock.unlock();
    if (keepResponsive) keepResponsive();
    lock.lock();
    m_left.wait_for(lock, kWaitSlice, [this] { return m_inside == 0; });
  }
}

int CallsInside::Inside() const {
  std::lock_guard lock(m_mutex);
  return m_inside;
}
