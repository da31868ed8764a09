#pragma once
// A recording element for the toolkit tests: it logs every message it
// receives, alone or into an EventLog shared with other elements and the
// host's callbacks, so a test can assert on what arrived and in which order.

#include <windows.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "ui/core/Element.h"
#include "ui/core/GdiPlus.h"

namespace ui_test {

inline std::string MessageName(UINT message, WPARAM wParam) {
  switch (message) {
    case WM_DESTROY: return "WM_DESTROY";
    case WM_MOUSEMOVE: return "WM_MOUSEMOVE";
    case WM_LBUTTONDOWN: return wParam == DOUBLE_CLICK_MARK ? "WM_LBUTTONDOWN(double)" : "WM_LBUTTONDOWN";
    case WM_LBUTTONUP: return "WM_LBUTTONUP";
    case WM_RBUTTONDOWN: return "WM_RBUTTONDOWN";
    case WM_RBUTTONUP: return "WM_RBUTTONUP";
    case WM_KEYDOWN: return "WM_KEYDOWN";
    case WM_SYSCHAR: return "WM_SYSCHAR";
    case ELM_SETFOCUS: return "ELM_SETFOCUS";
    case ELM_KILLFOCUS: return "ELM_KILLFOCUS";
    case ELM_MOUSEENTER: return "ELM_MOUSEENTER";
    case ELM_MOUSELEAVE: return "ELM_MOUSELEAVE";
    case ELM_CLICK: return "ELM_CLICK";
    case ELM_QUERYPRESS: return "ELM_QUERYPRESS";
    default: return "message " + std::to_string(message);
  }
}

// The events of one test, elements and host callbacks alike, as "who what"
// ("A ELM_CLICK", "onClick A"), in the order they happened.
struct EventLog {
  struct Event {
    std::string text;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    int kind = 0;  // of callbacks: the element kind they were given
  };
  std::vector<Event> events;

  // The events whose text is one of `wanted`, in order.
  std::vector<std::string> Only(std::initializer_list<const char*> wanted) const {
    std::vector<std::string> kept;
    for (const Event& event : events)
      for (const char* text : wanted)
        if (event.text == text) kept.push_back(event.text);
    return kept;
  }
  int Count(const std::string& text) const {
    return static_cast<int>(
        std::count_if(events.begin(), events.end(), [&](const Event& event) { return event.text == text; }));
  }
  const Event* Find(const std::string& text) const {
    for (const Event& event : events)
      if (event.text == text) return &event;
    return nullptr;
  }
  // The first event with that text; a failure and an empty event when none.
  Event First(const std::string& text) const {
    if (const Event* event = Find(text)) return *event;
    ADD_FAILURE() << "no event \"" << text << "\"";
    return {"", ~0u, ~WPARAM{0}, ~LPARAM{0}, -1};
  }
};

// Logs every message it receives (in `log`, and as "name MESSAGE" in a shared
// EventLog when given one) and leaves it to the default handling, except:
//   takesPress            answers ELM_QUERYPRESS, so it takes presses
//   paintColour           paints itself in that colour on WM_PAINT
//   drawTransitionsMyself answers ELM_DRAWTRANSITION (frames are recorded
//                         in transitionFrames either way)
//   oneShotTransitions    ends its transitions at ELM_TRANSITIONEND
//   destroyOrder          where WM_DESTROY appends the element
class RecordingElement : public Element {
 public:
  struct Entry {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
  };
  RecordingElement() = default;
  RecordingElement(EventLog& events, std::string name) : m_events(&events), m_name(std::move(name)) {}

  int HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
    log.push_back({message, wParam, lParam});
    if (m_events) m_events->events.push_back({m_name + " " + MessageName(message, wParam), message, wParam, lParam});
    if (message == WM_DESTROY && destroyOrder) destroyOrder->push_back(this);
    if (message == ELM_DRAWTRANSITION) {
      transitionFrames.push_back(TransitionPosition());
      return drawTransitionsMyself ? 1 : kNotHandled;
    }
    if (message == ELM_TRANSITIONEND && oneShotTransitions) TransitionFrames(0);
    if (message == WM_PAINT && paintColour) PaintSolid();
    if (message == ELM_QUERYPRESS && takesPress) return 0;
    return kNotHandled;
  }
  void PaintSolid() {
    ElementPaint paint;
    if (!BeginPaint(this, paint)) return;
    gdip::GdipGraphicsClear(paint.graphics, paintColour);
    EndPaint(this, paint);
  }
  int Count(UINT message) const {
    return static_cast<int>(std::count_if(log.begin(), log.end(), [&](const Entry& e) { return e.message == message; }));
  }
  const std::string& Name() const { return m_name; }

  std::vector<Entry> log;
  bool takesPress = false;
  ARGB paintColour = 0;
  bool drawTransitionsMyself = false;
  bool oneShotTransitions = false;
  std::vector<int> transitionFrames;
  std::vector<Element*>* destroyOrder = nullptr;

 private:
  EventLog* m_events = nullptr;
  std::string m_name;
};

}  // namespace ui_test
