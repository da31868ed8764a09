#pragma once
// The notice that the search engine refused a search, shown on the UI
// thread over the main window.
//
// A search job finds the refusal on its worker thread, which must never show
// a window. It tells the window through a SearchNoticeAdapter, which posts
// kEngineRefusedEvent to an element of the main window; the handler bound to
// that code (InstallRefusalNotice) shows the message box when the UI thread
// gets to it. While one notice is open, further refusals (a second search
// refused at the same time) show no second box.

#include <windows.h>

#include <string_view>

#include "app/ControlGate.h"
#include "app/ControlOperations.h"

class Element;

// Two lines: the message box measures its text unwrapped and widens itself
// to it, so one long line would make it far wider than the window.
inline constexpr std::string_view kEngineRefusedNotice =
    "搜索引擎要求进行安全验证，本次搜索已停止。\n请稍后再试，或在浏览器中完成验证后再搜索。";

// The element event that carries a refusal to the UI thread: a code of the
// application's own range, which no control handles itself.
inline constexpr UINT kEngineRefusedEvent = WM_APP + 1;

// Posts kEngineRefusedEvent to `element` (any thread); once the window
// closes, the gate refuses and nothing is posted.
class SearchNoticeAdapter final : public SearchNoticeOperations {
 public:
  SearchNoticeAdapter(Element& element, ControlGate& gate) : m_element(element), m_gate(gate) {}
  void EngineRefused() override;

 private:
  Element& m_element;
  ControlGate& m_gate;
};

// Binds the notice to `element`: each kEngineRefusedEvent it receives shows
// kEngineRefusedNotice over `owner` (unless a notice is open already). UI
// thread, once after the element exists.
void InstallRefusalNotice(Element& element, HWND owner);
