#include "app/ControlGate.h"

#include <chrono>

namespace {
// How long Close sleeps between two rounds of keeping the thread responsive.
constexpr auto kWaitSlice = std::chrono::milliseconds(5);
}  // namespace

bool ControlGate::Enter() {
  std::lock_guard lock(m_mutex);
  if (m_closed) return false;
  ++m_inside;
  return true;
}

void ControlGate::Leave() {
  {
    std::lock_guard lock(m_mutex);
    --m_inside;
  }
  m_left.notify_all();
}

void ControlGate::Close(const std::function<void()>& keepResponsive) {
  std::unique_lock lock(m_mutex);
  if (m_closed) return;
  m_closed = true;
  while (m_inside > 0) {
    // The lock is not held while the caller pumps: a worker leaving the gate
    // from inside a sent message's handling must be able to take it.
    lock.unlock();
    if (keepResponsive) keepResponsive();
    lock.lock();
    m_left.wait_for(lock, kWaitSlice, [this] { return m_inside == 0; });
  }
}

bool ControlGate::IsClosed() const {
  std::lock_guard lock(m_mutex);
  return m_closed;
}

int ControlGate::Inside() const {
  std::lock_guard lock(m_mutex);
  return m_inside;
}
