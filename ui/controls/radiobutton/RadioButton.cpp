// RadioButton: the shared glyph picture, glyph and caption painting, the
// group logic and the message pre-filter.
#include "ui/controls/radiobutton/RadioButton.h"

#include <atomic>
#include <cmath>

#include "ui/core/EmbeddedImages.h"
#include "ui/core/HostWindow.h"
#include "ui/core/ImageResources.h"

namespace {

// Glyph cells, 17 x 17 side by side.
constexpr Gdiplus::REAL kCellSize = 17;
constexpr Gdiplus::REAL kUncheckedCellX = 0;
constexpr Gdiplus::REAL kUncheckedHoverCellX = 17;
constexpr Gdiplus::REAL kCheckedCellX = 34;
constexpr Gdiplus::REAL kCheckedHoverCellX = 51;

// The glyph sits in a box 4 pixels in from the top-left corner; the caption
// starts after it.
constexpr Gdiplus::REAL kGlyphInset = 4;
constexpr Gdiplus::REAL kGlyphBoxWidth = 20;
constexpr Gdiplus::REAL kCaptionLeft = 24;
// The focus box ends this far before the right edge at the most.
constexpr Gdiplus::REAL kFocusRightMargin = 8;

std::atomic<int> g_glyphDecodes{0};

}  // namespace

RadioButton::~RadioButton() {
  // Destroy here, while this class still sees WM_DESTROY.
  Destroy();
}

GpImage* RadioButton::GlyphSprite() {
  // Decoded once, on first use, and kept for the life of the process:
  // deliberately never disposed. The file is stored without its signature.
  static GpImage* const sprite = [] {
    ++g_glyphDecodes;
    return ImageFromBytes(RadioGlyphSpritePng(), true);
  }();
  return sprite;
}

int RadioButton::GlyphDecodeCount() { return g_glyphDecodes.load(); }

// ---- checked state and groups ------------------------------------------------

bool RadioButton::Checked(bool checked, UncheckOthers uncheckOthers) {
  OnHostThread([&] {
    if (checked == m_checked) return;
    if (checked && uncheckOthers == UncheckOthers::Yes) UncheckSiblings(this);
    m_checked = checked;
    if (IsCreated()) Redraw();
  });
  return m_checked;
}

void RadioButton::UncheckSiblings(Element* sender) {
  if (m_checked) return;
  Element* first = nullptr;
  if (Parent()) first = Parent()->FirstChild();
  else if (Host()) first = Host()->FirstElement();
  for (Element* sibling = first; sibling; sibling = sibling->NextSibling()) {
    if (sibling->Kind() != kKindRadioButton || sibling == sender) continue;
    Element::Dispatch(sibling, ELM_RADIOGROUP, static_cast<WPARAM>(m_group), reinterpret_cast<LPARAM>(sender));
  }
  m_checked = true;
}

// ---- painting --------------------------------------------------------------------

bool RadioButton::DrawBackground(ElementPaint&, int) {
  return true;  // no face: glyph and caption over the host's background
}

bool RadioButton::DrawContent(ElementPaint& paint, int state, RectF& textRect, RectF&) {
  GpGraphics* graphics = paint.graphics;
  const Gdiplus::REAL width = Bounds().Width;
  const RectF glyphBox(kGlyphInset, kGlyphInset, kGlyphBoxWidth,
                       std::trunc(Bounds().Height - 2 * kGlyphInset));
  textRect.X = kCaptionLeft;

  const RectF clip = Canvas::VisibleClipBounds(graphics);
  Canvas::SetClipRect(graphics, glyphBox, Gdiplus::CombineModeReplace);
  // The first paint after a click shows the hover glyph; otherwise hover and
  // pressed do, and focused counts as normal.
  int variant = state == kTextStateFocused ? kTextStateNormal : state;
  if (m_justClicked) {
    m_justClicked = false;
    variant = kTextStateHover;
  }
  const bool lit = variant != kTextStateNormal;
  const Gdiplus::REAL cellX = m_checked ? (lit ? kCheckedHoverCellX : kCheckedCellX)
                                        : (lit ? kUncheckedHoverCellX : kUncheckedCellX);
  const GdipBitmapPtr cell = Canvas::CloneImageArea(GlyphSprite(), RectF(cellX, 0, kCellSize, kCellSize));
  if (cell) Canvas::DrawImageCentered(graphics, cell.get(), glyphBox, Canvas::Centred::Yes);
  Canvas::SetClipRect(graphics, clip, Gdiplus::CombineModeReplace);

  if (HasKeyboardFocus()) {
    RectF box(textRect.X - 2, textRect.Y - 2, textRect.Width + 3, textRect.Height + 3);
    if (box.X + box.Width > width - kFocusRightMargin) box.Width = std::trunc(width - box.X - 2);
    Canvas::DrawFrame(graphics, box, Canvas::kFrameDashed);
  }
  return true;  // the focus box above replaces the base's frame
}

// ---- messages ------------------------------------------------------------------------

int RadioButton::PreHandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      Kind(kKindRadioButton);
      GlyphSprite();
      return kNotHandled;
    case WM_DESTROY:
      m_checked = false;
      return kNotHandled;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
      return 1;  // no pressed or hover repaint; the click repaints
    case ELM_CLICK:
      UncheckSiblings(this);
      m_justClicked = true;
      Redraw();
      return kNotHandled;
    case ELM_RADIOGROUP:
      if (m_checked && reinterpret_cast<Element*>(lParam) != this && static_cast<int>(wParam) == m_group) {
        m_checked = false;
        if (Visible()) Redraw();
      }
      return kNotHandled;
    default:
      return kNotHandled;
  }
}
