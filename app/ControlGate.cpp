#include "app/ControlGate.h"

void ControlGate::Close(const std::function<void()>& keepResponsive) {
  // Only the first call closes and waits; a nested one from inside
  // keepResponsive finds the gate closed and returns at once.
  m_calls.ChangeThenDrain(
      [this] {
        if (m_closed) return false;
        m_closed = true;
        return true;
      },
      keepResponsive);
}

bool ControlGate::IsClosed() const {
  return m_calls.Locked([this] { return m_closed; });
}

int ControlGate::Inside() const { return m_calls.Inside(); }
