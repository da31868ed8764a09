// SysButton: sprite cells, rendering, click actions and the message handler.
#include "ui/controls/sysbutton/SysButton.h"

#include "ui/core/EmbeddedImages.h"
#include "ui/core/ImageResources.h"
#include "ui/core/Toolkit.h"

namespace {

constexpr int kTransitionInterval = 60;  // milliseconds per fade frame
constexpr int kHoverFadeFrames = 3;
constexpr int kLeaveFadeFrames = 4;

// Cells are 19 rows high from y = 2; close cells 39 wide, the others 28,
// each followed by a one-pixel gap.
constexpr float kCellTop = 2;
constexpr float kCellHeight = 19;
constexpr float kCloseWidth = 39;
constexpr float kOtherWidth = 28;

// x of the normal cell; hover and pressed follow one cell width plus the gap
// further on.
float NormalCellLeft(int type, bool maximized) {
  switch (type) {
    case kSysButtonClose: return 0;
    case kSysButtonMaximize: return maximized ? 207 : 120;
    case kSysButtonMinimize: return 294;
    case kSysButtonMenu: return 381;
    case kSysButtonShirt: return 468;
    case kSysButtonBubble: return 555;
    case kSysButtonSettings: return 642;
    default: return -1;
  }
}

}  // namespace

GpImage* SysButtonSprite() {
  // Borrowed by every button; deliberately never released, like the
  // toolkit's other shared state. The sprite is embedded without its PNG
  // signature.
  static GpImage* sprite = nullptr;
  if (!sprite) sprite = ImageFromBytes(SysButtonSpritePng(), true);
  return sprite;
}

RectF SysButton::SpriteCell(int type, int state, bool maximized) {
  const float left = NormalCellLeft(type, maximized);
  if (left < 0) return RectF();
  const float width = type == kSysButtonClose ? kCloseWidth : kOtherWidth;
  const int column = state == kSysButtonHover || state == kSysButtonPressed ? state : 0;
  return RectF(left + column * (width + 1), kCellTop, width, kCellHeight);
}

SysButton::~SysButton() {
  // Destroy here, while this class's handler still receives WM_DESTROY.
  Destroy();
}

SysButton* SysButton::Create(HWND hostWindow, const RectF& rect, int type, bool visible) {
  if (IsCreated()) return this;
  m_type = type;
  m_state = kSysButtonNormal;
  ElementOptions options;
  options.visible = visible;
  options.focusable = false;
  options.transitionInterval = kTransitionInterval;
  options.transitionFrames = 0;
  return Element::Create(hostWindow, rect, kKindSysButton, options) ? this : nullptr;
}

void SysButton::Render(int state, Force force, int transitionFrames) {
  if (state == m_state && force == Force::No) return;
  // With the 60 ms interval set at creation, frames make the base cross-fade
  // from the old cell to the new one.
  TransitionFrames(transitionFrames);
  ElementPaint paint;
  if (BeginPaint(this, paint) && paint.graphics && SysButtonSprite()) {
    // The maximise glyph follows the window's state at this moment.
    const RectF source = SpriteCell(m_type, state, IsZoomed(HostWindow()) != FALSE);
    if (source.Width > 0) DrawImagePart(paint.graphics, SysButtonSprite(), paint.rect, source, true);
  }
  EndPaint(this, paint);
  m_state = state;
}

void SysButton::Click() {
  if (Disabled()) return;
  HWND window = HostWindow();
  switch (m_type) {
    case kSysButtonClose:
      PostMessageW(window, WM_CLOSE, 0, 0);
      break;
    case kSysButtonMaximize:
      PostMessageW(window, WM_SYSCOMMAND, IsZoomed(window) ? SC_RESTORE : SC_MAXIMIZE, 0);
      break;
    case kSysButtonMinimize:
      if (!IsIconic(window)) PostMessageW(window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
      break;
    default:
      // The application answers these through the host's onClick callback.
      break;
  }
}

int SysButton::HandleMessage(UINT message, WPARAM, LPARAM) {
  switch (message) {
    case WM_PAINT:
      Render(kSysButtonNormal, Force::Yes, 0);
      break;
    case ELM_MOUSEENTER:
      Render(kSysButtonHover, Force::No, kHoverFadeFrames);
      break;
    case ELM_MOUSELEAVE:
      Render(kSysButtonNormal, Force::No, kLeaveFadeFrames);
      break;
    case WM_LBUTTONDOWN:
      Render(kSysButtonPressed, Force::No, 0);
      break;
    case WM_LBUTTONUP:
      Render(kSysButtonHover, Force::No, 0);
      break;
    case ELM_CLICK:
      Click();
      break;
    case ELM_QUERYPRESS:
      // Take the press although not focusable: the host captures the pointer
      // and brings the release and the click here.
      return 0;
    case ELM_MOVED:
      // The frame layout moves the maximise button after a maximise or a
      // restore: redraw its glyph for the window's new state.
      if (m_type == kSysButtonMaximize) Render(kSysButtonNormal, Force::Yes, 0);
      break;
    case ELM_TRANSITIONEND:
      TransitionFrames(0);  // fades are one-shot
      break;
    case WM_DESTROY:
      m_type = 0;
      m_state = kSysButtonNormal;
      break;
    default:
      break;
  }
  return kNotHandled;
}
