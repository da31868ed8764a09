#pragma once
// What a search job tells the UI thread, and the notices shown there over
// the main window: that the search engine refused a search, and how far the
// search has come.
//
// A search job runs on a worker thread, which must never show a window nor
// wait for the UI thread while it holds the row lock. It tells the window
// through a SearchNoticeAdapter, which posts an element message to an element
// of the main window and returns; the handlers bound to those codes act when
// the UI thread gets to them: a refusal shows a message box
// (InstallRefusalNotice), a progress report is read back from the adapter
// (LatestProgress) by the search's own handler (SearchSession).
//
// Notice boxes do not stack: while one is open (ShowSearchNotice), a further
// notice shows no second box.

#include <windows.h>

#include <mutex>
#include <string_view>

#include "app/ControlGate.h"
#include "app/ControlOperations.h"
#include "ui/controls/messagebox/MessageBox.h"

class Element;

// Two lines: the message box measures its text unwrapped and widens itself
// to it, so one long line would make it far wider than the window.
inline constexpr std::string_view kEngineRefusedNotice =
    "搜索引擎要求进行安全验证，本次搜索已停止。\n请稍后再试，或在浏览器中完成验证后再搜索。";

// The element events that carry a job's news to the UI thread: codes of the
// application's own range, which no control handles itself.
inline constexpr UINT kEngineRefusedEvent = WM_APP + 1;
inline constexpr UINT kSearchProgressEvent = WM_APP + 2;

// A progress report with the generation of the search that made it.
struct ProgressReport {
  unsigned generation = 0;  // 0: nothing reported yet
  SearchProgress progress;
};

// Posts kEngineRefusedEvent and kSearchProgressEvent to `element` (any
// thread); once the window closes, the gate refuses and nothing is posted.
class SearchNoticeAdapter final : public SearchNoticeOperations {
 public:
  SearchNoticeAdapter(Element& element, ControlGate& gate) : m_element(element), m_gate(gate) {}
  void EngineRefused() override;
  // Keeps the report as the latest one, then posts kSearchProgressEvent.
  void Progressed(unsigned generation, const SearchProgress& progress) override;

  // The last report kept; any thread. Several posted events may find the
  // same (latest) report.
  ProgressReport LatestProgress();

 private:
  Element& m_element;
  ControlGate& m_gate;
  // Held only to copy the report in or out, never while posting: the UI
  // thread takes it too.
  std::mutex m_latestLock;
  ProgressReport m_latest;
};

// Shows `text` in a message box over `owner`, unless a notice box is open
// already (its modal loop keeps handling posted element messages, so a
// second notice could arrive meanwhile). UI thread.
void ShowSearchNotice(HWND owner, std::string_view text, const MessageBoxOptions& options);

// Binds the refusal notice to `element`: each kEngineRefusedEvent it
// receives shows kEngineRefusedNotice over `owner` (ShowSearchNotice). UI
// thread, once after the element exists.
void InstallRefusalNotice(Element& element, HWND owner);
