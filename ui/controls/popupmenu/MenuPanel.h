#pragma once
// MenuPanel: one item of an open popup-menu window (element kind 20). It
// draws its item (caption with access key, image or check mark, submenu
// arrow, highlight) and runs the item's part of the menu's tracking: the
// hover timer that opens and closes submenus, and the choice on a click.
//
// Pointer and timer rows (P a panel, S an open submenu of P's window, A the
// panel whose submenu S is):
//
//   event                           P does
//   pointer enters P                clears the host focus (repainting it plain),
//                                   highlights, starts the 500 ms hover timer
//   pointer leaves P                repaints plain (a submenu item holding the
//                                   focus stays highlighted)
//   hover timer, no S               opens P's submenu when P is a submenu item
//                                   still under the pointer
//   hover timer, pointer over S     gives A the focus back (highlighted)
//   hover timer, pointer on A       nothing
//   hover timer, pointer elsewhere  closes S, and 300 ms later tries again
//   click on a submenu item         closes another S and opens its own at once
//   click on a command item         hides the window, delivers the command,
//                                   closes the chain
//
// UI thread only.

#include <windows.h>

#include "ui/controls/popupmenu/PopupMenu.h"
#include "ui/core/Element.h"

class MenuPanel : public Element {
 public:
  MenuPanel() = default;
  ~MenuPanel() override;

  using Element::Create;
  // Copies the item and creates the panel as a top-level element of the
  // menu window's host at (x, y, width, height) in client coordinates.
  MenuPanel* Create(HWND menuWindow, int x, int y, int width, int height, const MenuItem& item, bool visible = true);

  int HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  // The narrowest panel, in pixels, that shows the item's whole caption as
  // the panel draws it: the caption's left offset, its text measured whole
  // with DefaultFont() and the panel's string format on anti-aliased
  // grid-fitted text, and for a submenu item the arrow's room. 0 for a
  // separator or when GDI+ cannot measure.
  static int WidthToShow(const MenuItem& item);

  const MenuItem& Item() const { return m_item; }
  void Item(const MenuItem& item) { m_item = item; }
  // How a panel is painted. A submenu item holding the focus (its submenu
  // open) is painted highlighted even when asked for Plain.
  enum class Look { Plain, Highlighted };
  // The look last asked for.
  Look PaintedLook() const { return m_look; }

  // What made UpdateSubmenu run: the hover timer (the element under the
  // pointer decides) or a click on this panel (it counts as the hover
  // element).
  enum class SubmenuCause { HoverTimer, Click };
  // When a submenu closed to make way opens the next: from the hover timer
  // after a delay, or at once.
  enum class Reopen { AfterDelay, AtOnce };
  // Closes or opens submenus after the pointer rested or a click (see the
  // table above).
  void UpdateSubmenu(Reopen reopen, SubmenuCause cause = SubmenuCause::HoverTimer);

 private:
  void Paint(Look look);
  void PaintItem(GpGraphics* graphics, int width, int height, Look look);
  void OnMouseEnter();
  void OnClick();
  void DeliverCommand();
  void StartTimer(UINT milliseconds);
  UINT_PTR TimerId() const { return reinterpret_cast<UINT_PTR>(this); }

  MenuItem m_item;
  Look m_look = Look::Plain;
  GdipStringFormatPtr m_format;
};

// Schedules a panel's timer through the test hook when one is set.
void ScheduleMenuTimer(HWND window, UINT_PTR id, UINT milliseconds);
