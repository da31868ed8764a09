#include "web/RequestCancel.h"

void RequestCancel::Cancel() {
  std::lock_guard lock(m_mutex);
  m_cancelled = true;
  // The call that borrowed the owner is blocked inside WinINet (or about to
  // enter it) with the handle's value in hand; closing through the owner
  // empties it, so the request's own clean-up does not close it again.
  if (!m_lent) return;
  m_lent->Close();
  m_lent = nullptr;
}

CancellableCall::CancellableCall(RequestCancel* cancel, InternetHandle& owner) : m_cancel(cancel), m_owner(owner) {
  if (!m_cancel) {
    m_handle = owner.Get();
    return;
  }
  std::lock_guard lock(m_cancel->m_mutex);
  if (m_cancel->m_cancelled) return;
  m_handle = owner.Get();
  m_cancel->m_lent = &owner;
  m_lent = true;
}

CancellableCall::~CancellableCall() { Finish(); }

bool CancellableCall::Finish() {
  if (m_lent) {
    std::lock_guard lock(m_cancel->m_mutex);
    // Cancel() clears the loan when it closes the handle.
    m_closed = m_cancel->m_lent == nullptr;
    m_cancel->m_lent = nullptr;
    m_lent = false;
  }
  return m_closed;
}
