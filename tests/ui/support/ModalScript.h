#pragma once
// Driving modal loops from inside a test: a message box or a popup menu
// blocks the test's thread until it ends, so the input that ends it comes
// from a thread timer that the loop itself dispatches.

#include <windows.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ui/controls/label/Label.h"
#include "ui/controls/titlebar/TitleBar.h"
#include "ui/core/Element.h"
#include "ui/core/HostWindow.h"
#include "ui/core/WindowProperties.h"

namespace ui_test {

// A thread timer whose ticks call `owner->OnTick()`. A timer without a window
// carries no pointer to its object, so the timer's id leads to it; the timer
// is killed with the ThreadTimer.
template <typename Owner>
class ThreadTimer {
 public:
  ThreadTimer(Owner* owner, UINT interval) {
    m_id = SetTimer(nullptr, 0, interval, &ThreadTimer::Tick);
    Owners()[m_id] = owner;
  }
  ThreadTimer(const ThreadTimer&) = delete;
  ThreadTimer& operator=(const ThreadTimer&) = delete;
  ~ThreadTimer() {
    KillTimer(nullptr, m_id);
    Owners().erase(m_id);
  }

 private:
  static std::map<UINT_PTR, Owner*>& Owners() {
    static std::map<UINT_PTR, Owner*> owners;
    return owners;
  }
  static void CALLBACK Tick(HWND, UINT, UINT_PTR id, DWORD) {
    auto found = Owners().find(id);
    if (found != Owners().end()) found->second->OnTick();
  }

  UINT_PTR m_id = 0;
};

// A modal loop (a message box, a popup menu) blocks the test's thread until
// it ends. A ModalScript drives it from inside: its steps run one after
// another from a thread timer, which every loop of the thread dispatches. A
// step returns true when it is done and false to be asked again at the next
// tick (a wait for a condition). Steps must not block: they post input, they
// do not send it. After ten seconds the script gives up, marks itself timed
// out and closes every toolkit popup window of the thread, so the loop under
// test ends and the test fails instead of hanging.
class ModalScript {
 public:
  using Step = std::function<bool()>;
  explicit ModalScript(std::vector<Step> steps, UINT interval = 15)
      : m_steps(std::move(steps)), m_start(GetTickCount()), m_timer(this, interval) {}
  ModalScript(const ModalScript&) = delete;
  ModalScript& operator=(const ModalScript&) = delete;
  bool Finished() const { return m_next >= m_steps.size(); }
  bool TimedOut() const { return m_timedOut; }
  // The index of the step that had not finished when the script gave up, or
  // the number of steps (for failure messages).
  size_t StepReached() const { return m_timedOut ? m_stuckAt : m_next; }

  // Closes every visible window of this thread that carries the popup mark.
  static void CloseThreadPopups() {
    EnumThreadWindows(GetCurrentThreadId(), &ModalScript::ClosePopup, 0);
  }

 private:
  friend class ThreadTimer<ModalScript>;

  static BOOL CALLBACK ClosePopup(HWND window, LPARAM) {
    if (GetPropW(window, kPropPopupFlags)) PostMessageW(window, WM_CLOSE, 0, 0);
    return TRUE;
  }
  void OnTick() {
    if (m_running) return;  // a step's own messages reached a nested loop
    m_running = true;
    if (!Finished()) {
      if (GetTickCount() - m_start > 10000) {
        m_timedOut = true;
        m_stuckAt = m_next;
        m_next = m_steps.size();
        CloseThreadPopups();
      } else if (m_steps[m_next]()) {
        ++m_next;
      }
    }
    m_running = false;
  }

  std::vector<Step> m_steps;
  size_t m_next = 0;
  size_t m_stuckAt = 0;
  DWORD m_start = 0;
  bool m_running = false;
  bool m_timedOut = false;
  ThreadTimer<ModalScript> m_timer;  // last: killed before the steps go
};

// Answers every message box of this thread while it lives: from a thread
// timer (which the box's modal loop dispatches) it records the box's text
// once and closes the box, so code that asks the user can run inside a test.
// `texts` holds the texts in the order the boxes appeared.
class MessageBoxRecorder {
 public:
  explicit MessageBoxRecorder(UINT interval = 20) : m_timer(this, interval) {}
  MessageBoxRecorder(const MessageBoxRecorder&) = delete;
  MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

  static bool IsTitleLabel(const HostWindow& host, const Element* element) {
    const TitleBar* bar = TitleBar::Of(host);
    return bar && bar->TitleLabel() == element;
  }
  // The text of a message box window: its one label besides the title.
  static std::string BoxText(HWND box) {
    HostWindow* host = HostWindow::FromWindow(box);
    if (!host) return {};
    for (Element* e = host->FirstElement(); e; e = e->NextSibling()) {
      if (e->Kind() == kKindLabel && !IsTitleLabel(*host, e)) return static_cast<Label*>(e)->Text();
    }
    return {};
  }

  std::vector<std::string> texts;
  std::vector<HWND> owners;  // each box's owner window, in the same order

 private:
  friend class ThreadTimer<MessageBoxRecorder>;

  static BOOL CALLBACK Visit(HWND window, LPARAM self) {
    auto& recorder = *reinterpret_cast<MessageBoxRecorder*>(self);
    if (reinterpret_cast<INT_PTR>(GetPropW(window, kPropPopupFlags)) != kPopupMessageBox) return TRUE;
    // A property marks a box already answered; it goes with the window, so
    // a later box that gets the same handle is answered too.
    if (!IsWindowVisible(window) || GetPropW(window, kRecordedMark)) return TRUE;
    SetPropW(window, kRecordedMark, reinterpret_cast<HANDLE>(1));
    recorder.texts.push_back(BoxText(window));
    recorder.owners.push_back(GetWindow(window, GW_OWNER));
    PostMessageW(window, WM_CLOSE, 0, 0);
    return TRUE;
  }
  void OnTick() { EnumThreadWindows(GetCurrentThreadId(), &MessageBoxRecorder::Visit, reinterpret_cast<LPARAM>(this)); }

  static constexpr const wchar_t* kRecordedMark = L"ui_test_recorded";
  ThreadTimer<MessageBoxRecorder> m_timer;
};

}  // namespace ui_test
