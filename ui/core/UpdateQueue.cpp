#include "ui/core/UpdateQueue.h"

#include <utility>

void UpdateQueue::Init(ComposeFn compose, PresentAllFn presentAll, std::function<bool()> layered) {
  m_compose = std::move(compose);
  m_presentAll = std::move(presentAll);
  m_layered = std::move(layered);
}

void UpdateQueue::Clear() {
  m_entries.clear();
  m_busy = false;
}

void UpdateQueue::Add(const QueueRect& rect, QueueMode mode) {
  switch (mode) {
    case QueueMode::Now:
      if (m_compose) m_compose(rect, true);
      break;
    case QueueMode::Front:
      m_entries.push_front(rect);
      break;
    default:
      m_entries.push_back(rect);
      break;
  }
  if (!m_busy) Flush();
}

void UpdateQueue::Flush() {
  m_busy = true;
  const bool layered = m_layered && m_layered();
  while (!m_entries.empty()) {
    // Taken off before composing: the composition may put new rectangles in
    // front, and it is this one that is done.
    const QueueRect rect = m_entries.front();
    m_entries.pop_front();
    if (m_compose) m_compose(rect, !layered);
  }
  if (layered && m_presentAll) m_presentAll();
  m_busy = false;
}
