#include "app/SearchTicket.h"

unsigned SearchTicket::Advance(const std::function<void()>& keepResponsive) {
  unsigned generation = 0;
  // Every write still inside is of an older generation: the new one has no
  // job yet.
  m_writes.ChangeThenDrain(
      [&] {
        generation = ++m_current;
        return true;
      },
      keepResponsive);
  return generation;
}

unsigned SearchTicket::Current() const {
  return m_writes.Locked([this] { return m_current; });
}

int SearchTicket::Writing() const { return m_writes.Inside(); }
