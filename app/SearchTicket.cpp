#include "app/SearchTicket.h"

#include <chrono>

namespace {
// How long Advance sleeps between two rounds of keeping the thread responsive.
constexpr auto kWaitSlice = std::chrono::milliseconds(5);
}  // namespace

bool SearchTicket::Enter(unsigned generation) {
  std::lock_guard lock(m_mutex);
  if (generation != m_current) return false;
  ++m_writing;
  return true;
}

void SearchTicket::Leave() {
  {
    std::lock_guard lock(m_mutex);
    --m_writing;
  }
  m_left.notify_all();
}

unsigned SearchTicket::Advance(const std::function<void()>& keepResponsive) {
  std::unique_lock lock(m_mutex);
  const unsigned generation = ++m_current;
  // Every write still inside is of an older generation: the new one has no
  // job yet. The lock is not held while the caller pumps: a write that
  // finishes inside a sent message's handling must be able to take it.
  while (m_writing > 0) {
    lock.unlock();
    if (keepResponsive) keepResponsive();
    lock.lock();
    m_left.wait_for(lock, kWaitSlice, [this] { return m_writing == 0; });
  }
  return generation;
}

unsigned SearchTicket::Current() const {
  std::lock_guard lock(m_mutex);
  return m_current;
}

int SearchTicket::Writing() const {
  std::lock_guard lock(m_mutex);
  return m_writing;
}
