#pragma once
// Button: the plain push button (the main window's search button). It is a
// TextElement with the built-in face, layout and dashed focus frame
// unchanged; a click reaches the handler bound to ELM_CLICK with
// Element::SetEventHandler and the host's onClick callback.
//
// Create with TextElement::Create:
//   button.Create(window, RectF(x, y, 70, 24), "搜索(&S)");
//   button.SetEventHandler(ELM_CLICK, handler);

#include "ui/controls/textelement/TextElement.h"

class Button : public TextElement {
 public:
  Button() = default;
  ~Button() override;
};
