/*
 * Element objects form a tree under a HostWindow and each keeps its own 32-bit ARGB surface, sized
 * to its truncated bounds, that its painter draws on. Changes to the tree, geometry and state run
 * on the host window's thread through OnHostThread, which sends HWM_INVOKE and waits. The host is
 * then told what to recompose through HWM_REPAINT or HWM_MOVED. Element messages travel through
 * the host as HWM_DISPATCH to Dispatch, which calls HandleMessage and then every bound handler. A
 * paint goes BeginPaint, then drawing on paint.graphics, then EndPaint, which either starts a
 * timed transition from the snapshot taken in BeginPaint or has the host repaint the painted area.
 */
#include "ui/core/Element.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "ui/core/HostWindow.h"

// Sections: threads · creation and destruction · tree · geometry · state ·
// messages · paint cycle and transitions.

namespace {

// For values of 1 or more, neighbouring floats lie more than 1e-7 apart, so Same is exact equality
// there; the tolerance only matters below 1.
constexpr float kTolerance = 1e-7f;

bool Same(float a, float b) { return std::fabs(a - b) <= kTolerance; }

// 3.0 is whole and 3.5 is not; NaN never is.
bool Whole(float value) { return std::trunc(value) == value; }

// Clears `area` of the surface with memset when it lies on whole pixels (the
// pixels GDI+'s clip-and-clear gives there, without its pixel-by-pixel
// work); anything else, or a surface that cannot be locked, is left to
// GDI+.
bool ClearWholePixels(GpBitmap* surface, const RectF& area) {
  if (!surface || !Whole(area.X) || !Whole(area.Y) || !Whole(area.Width) || !Whole(area.Height)) return false;
  if (area.Width <= 0 || area.Height <= 0) return false;
  UINT width = 0, height = 0;
  if (gdip::GdipGetImageWidth(surface, &width) != Gdiplus::Ok ||
      gdip::GdipGetImageHeight(surface, &height) != Gdiplus::Ok)
    return false;
  // The area is clamped to the surface: area (-2, 1, 10, 4) on a 6 x 3 surface gives left 0, top
  // 1, right 6 and bottom 3, so 6 x 2 pixels are cleared.
  const int left = std::max(static_cast<int>(area.X), 0);
  const int top = std::max(static_cast<int>(area.Y), 0);
  const int right = std::min(static_cast<int>(area.X + area.Width), static_cast<int>(width));
  const int bottom = std::min(static_cast<int>(area.Y + area.Height), static_cast<int>(height));
  // Returning true means nothing is left to clear, so the caller does not fall back to GDI+.
  if (left >= right || top >= bottom) return true;  // nothing of the surface inside
  Gdiplus::Rect rows(left, top, right - left, bottom - top);
  Gdiplus::BitmapData data{};
  // The lock is requested as 32bppARGB, so each row holds Width * 4 bytes and zero bytes are ARGB
  // 0.
  if (gdip::GdipBitmapLockBits(surface, &rows, Gdiplus::ImageLockModeWrite, PixelFormat32bppARGB, &data) !=
      Gdiplus::Ok)
    return false;
  // The cast keeps y * Stride signed; a UINT times an INT would be unsigned, and a negative stride
  // would then point far past the buffer.
  for (UINT y = 0; y < data.Height; ++y)
    std::memset(static_cast<BYTE*>(data.Scan0) + static_cast<INT_PTR>(y) * data.Stride, 0, data.Width * 4);
  // A failed unlock reports false, so the area is cleared again through GDI+.
  return gdip::GdipBitmapUnlockBits(surface, &data) == Gdiplus::Ok;
}

// Transparent black (ARGB 0) inside `area` of the surface.
void ClearToTransparent(GpBitmap* surface, GpGraphics* graphics, const RectF& area) {
  if (ClearWholePixels(surface, area)) return;
  // ResetClip afterwards leaves the graphics with no clip at all, not the clip it had before this
  // call.
  gdip::GdipSetClipRect(graphics, area.X, area.Y, area.Width, area.Height, Gdiplus::CombineModeReplace);
  gdip::GdipGraphicsClear(graphics, 0);
  gdip::GdipResetClip(graphics);
}

bool OnWindowThread(HWND window) {
  // A null or destroyed window counts as the current thread, so the action runs inline.
  return !window || !IsWindow(window) || GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId();
}

// Runs `action` on the thread of `window`, waiting for it. A window that is
// gone (or our own thread) runs it here.
void RunOnWindowThread(HWND window, const std::function<void()>& action) {
  if (OnWindowThread(window)) {
    action();
    return;
  }
  // The caller waits here, so the action is passed by address and stays the caller's. The 0 in
  // wParam differs from the 1 that PostToHostThread uses with its heap copy.
  SendMessageW(window, HWM_INVOKE, 0, reinterpret_cast<LPARAM>(&action));
}

}  // namespace

// ---- threads ----------------------------------------------------------------

void Element::OnHostThread(const std::function<void()>& action) { RunOnWindowThread(m_hostWindow, action); }

bool Element::PostToHostThread(std::function<void()> action) {
  // Returns false when there is no host window or the post fails; in both cases unique_ptr frees
  // the function.
  if (!m_hostWindow) return false;
  auto owned = std::make_unique<std::function<void()>>(std::move(action));
  if (!PostMessageW(m_hostWindow, HWM_INVOKE, 1, reinterpret_cast<LPARAM>(owned.get()))) return false;
  owned.release();  // the host window deletes it after running it
  return true;
}

// ---- creation and destruction -------------------------------------------------

Element::~Element() {
  // Derived classes destroy their elements in their own destructors, while
  // their HandleMessage still exists; this catches whatever is left.
  if (m_created) Destroy();
}

// Returns this, unchanged, when the element already exists, and null when the window has no
// HostWindow.
Element* Element::Create(HWND hostWindow, const RectF& rect, int kind, const ElementOptions& options) {
  Element* result = nullptr;
  RunOnWindowThread(hostWindow, [&] {
    if (m_created) {
      result = this;
      return;
    }
    class HostWindow* host = HostWindow::FromWindow(hostWindow);
    if (host) result = CreateIn(hostWindow, host, nullptr, rect, kind, options);
  });
  return result;
}

Element* Element::Create(Element* parent, const RectF& rect, int kind, const ElementOptions& options) {
  // Without a created parent there is nothing to create under: the result is this when the element
  // already exists, otherwise null.
  if (!parent || !parent->m_created) return m_created ? this : nullptr;
  Element* result = nullptr;
  const HWND hostWindow = parent->m_hostWindow;
  RunOnWindowThread(hostWindow, [&] {
    if (m_created) {
      result = this;
      return;
    }
    // The parent must still belong to the host its window names.
    if (parent->m_host != HostWindow::FromWindow(hostWindow)) return;
    result = CreateIn(hostWindow, parent->m_host, parent, rect, kind, options);
  });
  return result;
}

Element* Element::CreateIn(HWND hostWindow, class HostWindow* host, Element* parent, const RectF& rect, int kind,
                           const ElementOptions& options) {
  // Fields are set before the element is linked, because SetParent and Unlink read m_created,
  // m_host and m_parent.
  m_created = true;
  m_hostWindow = hostWindow;
  m_host = host;
  m_bounds = rect;
  m_cursor = options.cursor ? LoadCursorW(nullptr, options.cursor) : nullptr;
  m_tooltip.clear();
  // m_parent and the siblings start null, so SetParent's Unlink finds the element in no host list
  // and leaves every list alone.
  m_parent = nullptr;
  m_opacity = 255;
  m_kind = kind;
  m_visible = options.visible;
  m_focusable = options.focusable;
  m_disabled = false;
  m_redrawEnabled = true;
  m_prevSibling = m_nextSibling = nullptr;
  if (parent) {
    SetParent(parent);
  } else {
    AppendTo(host->m_firstChild, host->m_lastChild);
  }
  // The surface comes after m_bounds is set, since its size is the truncated width and height of
  // rect.
  MakeSurface();
  m_transitionInterval = options.transitionInterval;
  m_transitionFrames = options.transitionFrames;
  m_transitionEffect = options.transitionEffect;
  m_transitionPosition = 0;
  // WM_CREATE and then WM_PAINT get the surface and its graphics as wParam and lParam; both are
  // null for an element too small for a surface.
  const auto surface = reinterpret_cast<WPARAM>(m_surface.get());
  const auto graphics = reinterpret_cast<LPARAM>(m_surfaceGraphics.get());
  SendElementMessage(WM_CREATE, surface, graphics);
  SendElementMessage(WM_PAINT, surface, graphics);
  return this;
}

void Element::MakeSurface() {
  // The premultiplied copy is invalidated before the surface it was made from is replaced.
  m_premultiplied.Invalidate();
  m_surfaceGraphics.reset();
  m_surface.reset();
  // A width of 10.9 gives 10 pixels; 0.5 gives 0, and the element gets no surface.
  const int width = static_cast<int>(m_bounds.Width);
  const int height = static_cast<int>(m_bounds.Height);
  // An element too small to show has no surface: painting and composition skip it.
  if (width <= 0 || height <= 0) return;
  gdip::GdipCreateBitmapFromScan0(width, height, 0, PixelFormat32bppARGB, nullptr, Out(m_surface));
  if (!m_surface) return;
  gdip::GdipGetImageGraphicsContext(m_surface.get(), Out(m_surfaceGraphics));
  if (!m_surfaceGraphics) return;
  gdip::GdipSetSmoothingMode(m_surfaceGraphics.get(), Gdiplus::SmoothingModeAntiAlias);
  gdip::GdipSetTextRenderingHint(m_surfaceGraphics.get(), Gdiplus::TextRenderingHintAntiAliasGridFit);
}

void Element::Destroy() {
  if (!m_created || !m_host) return;
  OnHostThread([this] {
    if (!m_created || !m_host) return;
    // The element is hidden and invalidated first, so the host's next repaint leaves it out.
    m_visible = false;
    Invalidate();
    for (Element* child = m_firstChild; child;) {
      // The next sibling is read first because child->Destroy unlinks the child and clears its
      // sibling pointers.
      Element* next = child->m_nextSibling;
      child->Destroy();
      child = next;
    }
    // WM_DESTROY goes straight to HandleMessage, after the children are gone, and not through the
    // host.
    HandleMessage(WM_DESTROY, 0, 0);
    // KillTimer is only called while the host window exists.
    if (IsWindow(m_hostWindow)) KillTimer(m_hostWindow, TransitionTimerId());
    m_host->ForgetElement(this);
    Unlink();
    ReleaseEverything();
  });
}

// Resets every field to the state of a never-created element; with m_created false the destructor
// does not destroy it again.
void Element::ReleaseEverything() {
  m_tooltip.clear();
  m_tag.clear();
  m_surfaceGraphics.reset();
  m_surface.reset();
  m_premultiplied.Release();
  m_snapshot.reset();
  m_handlers.clear();
  m_hostWindow = nullptr;
  m_created = false;
  m_parent = nullptr;
  m_visible = m_disabled = m_focusable = m_redrawEnabled = false;
  m_cursor = nullptr;
  m_bounds = RectF();
  m_previousBounds = RectF();
  m_kind = 0;
  m_firstChild = m_lastChild = m_prevSibling = m_nextSibling = nullptr;
  m_transitionPosition = m_transitionInterval = m_transitionFrames = m_transitionEffect = 0;
  m_host = nullptr;
  m_opacity = 255;
  m_spare = 0;
}

// ---- tree -------------------------------------------------------------------

void Element::AppendTo(Element*& first, Element*& last) {
  // The element is appended at the tail; an empty list gets it as both first and last.
  m_prevSibling = last;
  m_nextSibling = nullptr;
  if (last) last->m_nextSibling = this;
  last = this;
  if (!first) first = this;
}

void Element::SetParent(Element* parent) {
  // A top-level element has m_parent null, so SetParent(nullptr) on one does nothing.
  if (!m_created || parent == m_parent) return;
  OnHostThread([&] {
    Unlink();
    if (!parent) {
      AppendTo(m_host->m_firstChild, m_host->m_lastChild);
      m_parent = nullptr;
    } else {
      AppendTo(parent->m_firstChild, parent->m_lastChild);
      m_parent = parent;
    }
    Invalidate();
  });
}

void Element::Unlink() {
  if (!m_host) return;
  // Top-level elements are unlinked only when they are in the host's list; an element in no list
  // keeps the lists untouched.
  Element** first = m_parent ? &m_parent->m_firstChild : &m_host->m_firstChild;
  Element** last = m_parent ? &m_parent->m_lastChild : &m_host->m_lastChild;
  if (!m_parent) {
    bool listed = false;
    for (Element* e = *first; e && !listed; e = e->m_nextSibling) listed = (e == this);
    if (!listed) {
      m_prevSibling = m_nextSibling = nullptr;
      return;
    }
  }
  if (*first == this) *first = m_nextSibling;
  if (*last == this) *last = m_prevSibling;
  if (m_prevSibling) m_prevSibling->m_nextSibling = m_nextSibling;
  if (m_nextSibling) m_nextSibling->m_prevSibling = m_prevSibling;
  m_prevSibling = m_nextSibling = nullptr;
}

void Element::ZOrder(int position, RedrawOption redraw) {
  if (!m_created) return;
  OnHostThread([&] {
    Unlink();
    Element** first = m_parent ? &m_parent->m_firstChild : &m_host->m_firstChild;
    Element** last = m_parent ? &m_parent->m_lastChild : &m_host->m_lastChild;
    // kZOrderFirst puts the element at the head of its sibling list; any other position appends it
    // at the tail.
    if (position == kZOrderFirst) {
      m_prevSibling = nullptr;
      m_nextSibling = *first;
      if (*first) (*first)->m_prevSibling = this;
      *first = this;
      if (!*last) *last = this;
    } else {
      AppendTo(*first, *last);
    }
    if (redraw == RedrawOption::Yes) Invalidate();
  });
}

// ---- geometry ---------------------------------------------------------------

void Element::Move(std::optional<float> left, std::optional<float> top, std::optional<float> width,
                   std::optional<float> height, RedrawOption redraw) {
  if (!m_created) return;
  OnHostThread([&] {
    // An omitted value keeps the current one.
    const RectF next(left.value_or(m_bounds.X), top.value_or(m_bounds.Y), width.value_or(m_bounds.Width),
                     height.value_or(m_bounds.Height));
    // An unchanged rectangle sends nothing to the host and to the element.
    if (Same(next.X, m_bounds.X) && Same(next.Y, m_bounds.Y) && Same(next.Width, m_bounds.Width) &&
        Same(next.Height, m_bounds.Height))
      return;
    m_previousBounds = m_bounds;
    m_bounds = next;
    // Descendants move by the truncated difference: X from 10.0 to 12.7 moves them by 2, and from
    // 10.0 to 7.5 by -2, while the element itself moves the full amount.
    ShiftDescendants(static_cast<int>(next.X - m_previousBounds.X), static_cast<int>(next.Y - m_previousBounds.Y));
    // Only a change of size rebuilds the surface and sends ELM_SIZE and WM_PAINT, with whole
    // pixels: 100.6 wide gives 100.
    if (!Same(next.Width, m_previousBounds.Width) || !Same(next.Height, m_previousBounds.Height)) {
      MakeSurface();
      const auto w = static_cast<WPARAM>(static_cast<int>(next.Width));
      const auto h = static_cast<LPARAM>(static_cast<int>(next.Height));
      SendElementMessage(ELM_SIZE, w, h);
      SendElementMessage(WM_PAINT, w, h);
    }
    // This runs on the host's own thread, so waiting for the host to accept
    // the repaint would wait for ourselves. While its painting is suspended
    // the host refuses (0); the repaint that ends the suspension redraws
    // everything, this element included.
    const LPARAM repaint = (m_visible && redraw == RedrawOption::Yes) ? 1 : 0;
    SendMessageW(m_hostWindow, HWM_MOVED, reinterpret_cast<WPARAM>(this), repaint);
  });
}

void Element::ShiftDescendants(int dx, int dy) {
  // Children's bounds are moved along with the parent's, with no message and no new surface.
  for (Element* child = m_firstChild; child; child = child->m_nextSibling) {
    child->m_bounds.X += static_cast<float>(dx);
    child->m_bounds.Y += static_cast<float>(dy);
    child->ShiftDescendants(dx, dy);
  }
}

void Element::Left(float value) {
  // Move also compares, but testing here skips the host-thread call when nothing changes.
  if (!Same(value, m_bounds.X)) Move(value);
}
void Element::Top(float value) {
  if (!Same(value, m_bounds.Y)) Move(std::nullopt, value);
}
void Element::Width(float value) {
  if (!Same(value, m_bounds.Width)) Move(std::nullopt, std::nullopt, value);
}
void Element::Height(float value) {
  if (!Same(value, m_bounds.Height)) Move(std::nullopt, std::nullopt, std::nullopt, value);
}

// ---- state ------------------------------------------------------------------

void Element::Visible(bool visible) {
  if (!m_created || visible == m_visible) return;
  OnHostThread([&] {
    m_visible = visible;
    // ELM_SHOW or ELM_HIDE is sent after m_visible is set, so the element already sees its new
    // state.
    SendElementMessage(visible ? ELM_SHOW : ELM_HIDE, 0, 0);
    Invalidate();
  });
}

void Element::Disabled(bool disabled) {
  if (!m_created || disabled == m_disabled) return;
  OnHostThread([&] {
    m_disabled = disabled;
    // Focus is taken from the host at once, and ELM_KILLFOCUS is posted, so it arrives after this
    // call returns.
    if (HasFocus()) {
      m_host->m_focus = nullptr;
      PostElementMessage(ELM_KILLFOCUS, 0, 0);
    }
    PostElementMessage(ELM_MOUSELEAVE, 0, 0);
    Invalidate();
  });
}

bool Element::HasFocus() {
  // An element that answers ELM_QUERYFOCUS decides for itself: 1 is focused, any other answer is
  // not; kNotHandled falls back to the host's m_focus.
  const int answer = SendElementMessage(ELM_QUERYFOCUS, 0, 0);
  if (answer != kNotHandled) return answer == 1;
  return m_host && m_host->m_focus == this;
}

void Element::Opacity(int opacity, RedrawOption redraw) {
  if (!m_created) return;
  OnHostThread([&] {
    // The value is stored and passed on as given, with no clamping here.
    m_opacity = opacity;
    SendElementMessage(ELM_OPACITY, 0, opacity);
    if (redraw == RedrawOption::Yes) Invalidate();
  });
}

void Element::Tooltip(std::string text, TooltipShow show) {
  // Without a host window OnHostThread runs this inline, so the text is still stored.
  OnHostThread([&] {
    m_tooltip = text;
    if (show == TooltipShow::Now) ShowTooltip(text);
  });
}

void Element::ShowTooltip(const std::string& text) {
  if (!m_host) return;
  OnHostThread([&] { m_host->ShowTooltip(this, text); });
}

bool Element::InTransition() const {
  // With 10 frames the element is in transition at positions 0 to 9 and not at 10.
  return !m_disabled && m_transitionInterval != 0 && m_transitionFrames != 0 &&
         m_transitionPosition != m_transitionFrames;
}

// ---- messages ---------------------------------------------------------------

int Element::HandleMessage(UINT, WPARAM, LPARAM) { return kNotHandled; }

void Element::SetEventHandler(UINT message, ElementHandler handler) {
  OnHostThread([&] {
    // A handler is appended even when one is already bound to the message, and each of them runs;
    // a null handler removes every handler for that message.
    if (handler) {
      m_handlers.emplace_back(message, std::move(handler));
    } else {
      std::erase_if(m_handlers, [message](const auto& entry) { return entry.first == message; });
    }
  });
}

int Element::Dispatch(Element* element, UINT message, WPARAM wParam, LPARAM lParam) {
  // A null element gives 0 and runs no handler.
  if (!element) return 0;
  const int result = element->HandleMessage(message, wParam, lParam);
  // The handlers due are copied before any runs: a handler may bind or
  // unbind handlers, which would move the list under a loop over it.
  std::vector<ElementHandler> due;
  for (const auto& [code, handler] : element->m_handlers) {
    // 515 names the double click, which arrives as a marked WM_LBUTTONDOWN;
    // it never fires for a plain WM_LBUTTONDBLCLK.
    const bool matches = code == kDoubleClickHandlerCode
                             ? message == WM_LBUTTONDOWN && wParam == DOUBLE_CLICK_MARK
                             : code == message;
    if (matches) due.push_back(handler);
  }
  // Handlers receive the parent when there is one, otherwise the element itself, and always the
  // element as the second argument.
  Element* receiver = element->m_parent ? element->m_parent : element;
  for (const ElementHandler& handler : due) handler(receiver, element, message, wParam, lParam);
  // Only HandleMessage's result is returned; the handlers cannot change it.
  return result;
}

int Element::SendElementMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // Without a host window there is no dispatch and the result is 0.
  if (!m_hostWindow) return 0;
  PackedMessage packed{message, wParam, lParam, false};
  // The packed message lives on this stack, which is enough because SendMessageW waits for
  // delivery.
  return static_cast<int>(
      SendMessageW(m_hostWindow, HWM_DISPATCH, reinterpret_cast<WPARAM>(this), reinterpret_cast<LPARAM>(&packed)));
}

bool Element::PostElementMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (!m_hostWindow) return false;
  auto packed = std::make_unique<PackedMessage>(PackedMessage{message, wParam, lParam, true});
  if (!PostMessageW(m_hostWindow, HWM_DISPATCH, reinterpret_cast<WPARAM>(this),
                    reinterpret_cast<LPARAM>(packed.get())))
    return false;
  packed.release();  // the host deletes it after delivery
  return true;
}

void Element::Invalidate() {
  if (!m_hostWindow) return;
  // The bounds are copied now, on the host thread; the 1 in wParam goes with the posted heap copy,
  // and if the post fails the unique_ptr frees it.
  if (OnWindowThread(m_hostWindow)) {
    auto rect = std::make_unique<RectF>(m_bounds);
    if (PostMessageW(m_hostWindow, HWM_REPAINT, 1, reinterpret_cast<LPARAM>(rect.get()))) rect.release();
    return;
  }
  // From another thread the rectangle is read on the UI thread, where it changes.
  PostToHostThread([this] { Invalidate(); });
}

int Element::Redraw() { return SendElementMessage(WM_PAINT, 0, 0); }

// ---- paint cycle and transitions ---------------------------------------------

bool Element::BeginPaint(Element* element, ElementPaint& paint, std::optional<RectF> rect, bool commit) {
  // paint is reset first, so a false return leaves it empty.
  paint = ElementPaint{};
  if (!element || !element->m_hostWindow || !element->m_host) return false;
  // The default area is the whole element in surface coordinates, (0, 0, width, height).
  const RectF area = rect.value_or(RectF(0, 0, element->m_bounds.Width, element->m_bounds.Height));
  paint.hostWindow = element->m_hostWindow;
  paint.graphics = element->m_surfaceGraphics.get();
  paint.rect = area;
  paint.commit = commit;
  paint.host = element->m_host;
  // Only a committing paint drops the old snapshot, takes a new one and clears the area; otherwise
  // drawing goes over what is there.
  if (commit) {
    element->m_snapshot.reset();
    if (!element->m_host->PaintingSuspended() && element->m_transitionFrames && element->m_transitionInterval) {
      // A running transition jumps to its end before the next one starts.
      KillTimer(element->m_hostWindow, element->TransitionTimerId());
      element->m_transitionPosition = element->m_transitionFrames;
      // The host recomposes the finished transition before the surface is copied, so the snapshot
      // holds the last frame shown.
      element->m_host->RecomposeElement(element);
      if (element->m_surface) {
        gdip::GdipCloneBitmapArea(area.X, area.Y, area.Width, area.Height, PixelFormat32bppARGB,
                                  element->m_surface.get(), Out(element->m_snapshot));
      }
    }
    // The area is cleared after the snapshot is taken, so the snapshot keeps the old pixels.
    if (paint.graphics) ClearToTransparent(element->m_surface.get(), paint.graphics, area);
  }
  // The painter draws on the surface from here on, inside the area.
  element->m_premultiplied.Invalidate(area);
  element->OnBeginPaint(paint);
  return true;
}

void Element::EndPaint(Element* element, ElementPaint& paint) {
  if (!element) return;
  element->OnEndPaint(paint);
  // Non-committing paints, hidden elements and elements with redraw off leave the host untouched.
  if (!paint.commit || !element->m_redrawEnabled || !element->m_visible) return;
  if (element->m_transitionInterval && element->m_transitionFrames) {
    // A new transition restarts at frame 0 and runs one frame per tick of m_transitionInterval
    // milliseconds.
    element->m_transitionPosition = 0;
    Dispatch(element, ELM_TRANSITIONSTART, 0, 0);
    SetTimer(element->m_hostWindow, element->TransitionTimerId(), static_cast<UINT>(element->m_transitionInterval),
             &Element::TransitionTimerProc);
    return;
  }
  // Only the painted area changed: composing the rest of the element again
  // would give the pixels the back buffer already has.
  const RectF bounds = element->m_bounds;
  // Bounds (50, 20, 100, 40) and paint.rect (90, 30, 30, 20) give (140, 50, 30, 20), which the
  // intersection trims to (140, 50, 10, 10).
  RectF area(bounds.X + paint.rect.X, bounds.Y + paint.rect.Y, paint.rect.Width, paint.rect.Height);
  RectF::Intersect(area, area, bounds);
  // The rectangle is on this stack and the host is sent, not posted, the message; wParam is 0 here
  // against Invalidate's 1.
  SendMessageW(element->m_hostWindow, HWM_REPAINT, 0, reinterpret_cast<LPARAM>(&area));
}

void CALLBACK Element::TransitionTimerProc(HWND window, UINT, UINT_PTR id, DWORD) {
  // The element pointer is taken from the timer id minus one.
  auto* element = reinterpret_cast<Element*>(id - 1);
  element->m_transitionPosition += 1;
  if (element->m_host) element->m_host->RecomposeElement(element);
  // At the last frame the timer stops, the snapshot is dropped, the position returns to 0 and
  // ELM_TRANSITIONEND is dispatched.
  if (element->m_transitionPosition >= element->m_transitionFrames) {
    KillTimer(window, id);
    element->m_snapshot.reset();
    element->m_transitionPosition = 0;
    Dispatch(element, ELM_TRANSITIONEND, 0, 0);
  }
}
