#pragma once
// What a host window knows of its title bar. The title bar itself (icon,
// title, system buttons) is a control (ui/controls/titlebar); the host only
// asks it to lay itself out, how narrow the window may get, which element
// is the title, and tells it when the window's text changes.
//
// A host makes its frame with the maker set by SetHostFrameMaker when it
// adopts its window, after its frame flags are known; without a maker a host
// has no title bar elements.

#include <functional>
#include <memory>
#include <string>

class Element;
class HostWindow;

class HostFrame {
 public:
  virtual ~HostFrame() = default;

  // Places the frame's elements for a client area `width` pixels wide,
  // without repainting (the caller repaints the whole window).
  virtual void Layout(int width) = 0;
  // The narrowest the window may be dragged with this frame, in pixels.
  virtual int MinimumTrackWidth() const = 0;
  // True for the element whose double click maximises the window.
  virtual bool IsTitleElement(const Element* element) const = 0;
  // The window's text is now `text` (local code page).
  virtual void TitleChanged(const std::string& text) = 0;
};

using HostFrameMaker = std::function<std::unique_ptr<HostFrame>(HostWindow& host)>;

// The maker every host adopting a window from now on uses (process-wide;
// set once at start-up, before the first host is made).
void SetHostFrameMaker(HostFrameMaker maker);
const HostFrameMaker& CurrentHostFrameMaker();
