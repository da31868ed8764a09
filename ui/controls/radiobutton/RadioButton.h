#pragma once
// RadioButton: a TextElement that shows a round glyph left of its caption
// instead of a button face, and a checked flag that is exclusive within its
// group: the radio buttons with the same group number among the same
// siblings (the children of its parent element, or the host's top-level
// elements when it has no parent).
//
//   event                     what happens
//   enter / leave             hover / normal glyph (leave fades)
//   press, release            nothing painted
//   click (mouse, Space,      this one checked, the others of its group
//   Enter, access key)        unchecked; repainted with the hover glyph
//   focus through Tab         dashed frame around the caption
//
// The glyph picture is decoded once per process, by the first radio button
// created, and kept for the life of the process.
//
// Create with TextElement::Create (the element kind becomes
// kKindRadioButton). Threads: as TextElement; Checked and Group may be called
// from any thread.

#include "ui/controls/textelement/TextElement.h"

// Whether checking a radio button by program unchecks the rest of its group.
enum class UncheckOthers { No, Yes };

class RadioButton : public TextElement {
 public:
  RadioButton() = default;
  ~RadioButton() override;

  bool Checked() const { return m_checked; }
  // Checks or unchecks by program (no click, no handler runs) and repaints
  // when the value changes. Checking unchecks the other buttons of the group
  // unless told not to; unchecking never checks another one. Returns the
  // flag afterwards.
  bool Checked(bool checked, UncheckOthers uncheckOthers = UncheckOthers::Yes);

  // Group number; only buttons with equal numbers under the same parent
  // exclude each other. Stored only, no repaint.
  int Group() const { return m_group; }
  void Group(int group) { m_group = group; }

  // Unless this button is already checked: sends ELM_RADIOGROUP to every
  // other radio button among its siblings (lParam = sender), which unchecks
  // those of the same group, then marks this one checked (without a repaint).
  void UncheckSiblings(Element* sender);

  // The shared glyph picture (four 17 x 17 cells), decoded on first use; null
  // when it cannot be decoded. Borrowed: kept for the life of the process.
  static GpImage* GlyphSprite();
  // How many times the glyph picture was decoded in this process.
  static int GlyphDecodeCount();

 protected:
  bool DrawBackground(ElementPaint& paint, int state) override;
  bool DrawContent(ElementPaint& paint, int state, RectF& textRect, RectF& imageRect) override;
  int PreHandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  bool m_checked = false;
  int m_group = 0;
  bool m_justClicked = false;
};
