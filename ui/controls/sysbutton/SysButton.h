#pragma once
// SysButton: one of the small buttons at the right end of a host window's
// drawn title bar. It draws its cell of the shared sprite (SysButtonSprite)
// for its type and state, and close, maximise/restore and minimise act on the
// host window when clicked. Clicks on the other types do nothing here; the
// host's onClick callback sees every click.
//
//   pointer sequence                     cell drawn          fade
//   enter                                hover               3 frames
//   press                                pressed             none
//   release over the button              hover, then click   none
//   leave (also after a press released   normal              4 frames
//   elsewhere)
//
// Messages arrive on the UI thread only; the button has no setters.

#include "ui/core/Element.h"
#include "ui/core/FrameFlags.h"
#include "ui/core/GdiPlus.h"

// Button types: each is the frame-flag bit that asks the host for it
// (FrameFlags.h holds the one definition).
using SysButtonType = FrameFlag;
inline constexpr SysButtonType kSysButtonClose = SysButtonClose;
inline constexpr SysButtonType kSysButtonMaximize = SysButtonMaximize;  // restore glyph while maximised
inline constexpr SysButtonType kSysButtonMinimize = SysButtonMinimize;
inline constexpr SysButtonType kSysButtonMenu = SysButtonMenu;
inline constexpr SysButtonType kSysButtonShirt = SysButtonShirt;
inline constexpr SysButtonType kSysButtonBubble = SysButtonBubble;
inline constexpr SysButtonType kSysButtonSettings = SysButtonSettings;

// The buttons' picture, decoded from the embedded sprite on first use once
// GDI+ runs and kept for the life of the process; null when it cannot be
// decoded.
GpImage* SysButtonSprite();

enum SysButtonState : int { kSysButtonNormal = 0, kSysButtonHover = 1, kSysButtonPressed = 2 };

class SysButton : public Element {
 public:
  SysButton() = default;
  ~SysButton() override;

  // The element base's own creation stays reachable (a bare element of
  // this class, without the class's set-up).
  using Element::Create;

  // Creates the button as a top-level element of the host of `hostWindow`
  // (rect in its client coordinates; the title bar uses 39 x 19 for close,
  // 28 x 19 for the others). Returns this, or null when the base refuses.
  SysButton* Create(HWND hostWindow, const RectF& rect, int type, bool visible = true);

  int HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  int Type() const { return m_type; }
  // The state last drawn (SysButtonState).
  int State() const { return m_state; }

  // The sprite rectangle (pixels) of a type's cell in a state; `maximized`
  // picks the restore glyph for the maximise button. Empty for an unknown
  // type.
  static RectF SpriteCell(int type, int state, bool maximized);

 private:
  enum class Force { No, Yes };
  void Render(int state, Force force, int transitionFrames);
  void Click();

  int m_type = 0;
  int m_state = kSysButtonNormal;
};
