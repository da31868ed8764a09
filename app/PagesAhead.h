#pragma once
// Numbered pages fetched ahead of the one in use, handed out strictly in
// order. No Windows dependency.
//
// `inFlight` worker threads fetch pages first..last through the caller's
// fetch routine, each page once, in increasing order of their start. At most
// `inFlight` pages are held at any time, counting those being fetched and
// those fetched but not yet taken (the page the caller took last, and is
// working on, is not counted), so a page that comes early waits for the ones
// before it without the fetches running away. Next() hands the pages out in
// number order.
//
// The fetch routine gets the page's number and the worker's slot
// (0..inFlight-1, one fetch per slot at a time), so a caller can give each
// slot its own means of cancelling. Stop() starts no further fetch; it does
// not interrupt one in progress (the caller cancels those through the slots),
// and the destructor waits for them.

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

template <typename Page>
class PagesAhead {
 public:
  using Fetch = std::function<Page(int number, int slot)>;

  // Starts fetching at once. No page at all when last < first; `inFlight`
  // below 1 counts as 1.
  PagesAhead(int first, int last, int inFlight, Fetch fetch)
      : m_last(last), m_limit(std::max(inFlight, 1)), m_nextToFetch(first), m_nextToTake(first),
        m_fetch(std::move(fetch)) {
    const int workers = std::min(m_limit, std::max(last - first + 1, 0));
    for (int slot = 0; slot < workers; ++slot) m_workers.emplace_back([this, slot] { FetchPages(slot); });
  }
  PagesAhead(const PagesAhead&) = delete;
  PagesAhead& operator=(const PagesAhead&) = delete;
  // Stops and waits for the fetches in progress.
  ~PagesAhead() {
    Stop();
    for (std::thread& worker : m_workers) worker.join();
  }

  // The page after the one taken last (the first page at first), waiting
  // for it to come; nullopt after the last page, or once stopped. One
  // thread takes pages.
  std::optional<Page> Next() {
    std::unique_lock lock(m_mutex);
    if (m_nextToTake > m_last) return std::nullopt;
    m_changed.wait(lock, [&] { return m_stopped || m_fetched.contains(m_nextToTake); });
    if (m_stopped) return std::nullopt;
    auto found = m_fetched.find(m_nextToTake);
    Page page = std::move(found->second);
    m_fetched.erase(found);
    ++m_nextToTake;
    --m_held;
    m_changed.notify_all();
    return page;
  }

  // Any thread, any number of times: no fetch starts from now on and Next
  // returns nullopt.
  void Stop() {
    {
      std::lock_guard lock(m_mutex);
      m_stopped = true;
    }
    m_changed.notify_all();
  }

 private:
  void FetchPages(int slot) {
    for (;;) {
      int number;
      {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_stopped || m_nextToFetch > m_last || m_held < m_limit; });
        if (m_stopped || m_nextToFetch > m_last) return;
        number = m_nextToFetch++;
        ++m_held;
      }
      Page page = m_fetch(number, slot);
      {
        std::lock_guard lock(m_mutex);
        m_fetched.emplace(number, std::move(page));
      }
      m_changed.notify_all();
    }
  }

  const int m_last;
  const int m_limit;
  std::mutex m_mutex;
  std::condition_variable m_changed;
  int m_nextToFetch;
  int m_nextToTake;
  int m_held = 0;  // being fetched, or fetched and not yet taken
  bool m_stopped = false;
  std::map<int, Page> m_fetched;  // by page number
  const Fetch m_fetch;
  std::vector<std::thread> m_workers;  // last: they start once everything else is ready
};
