#pragma once
// EditBox: the toolkit's text input element. Single- or multi-line, with a
// selection, a blinking caret, keyboard editing, mouse selection (drag,
// double press for a word, third press for the line), the clipboard by keys
// and by the shared context menu, input-method composition, optional scroll
// bars, a password display, integer and decimal modes and a length limit.
// The text, the selection and every editing rule live in an EditModel; the
// box turns each EditChange it returns into one refresh (ApplyChange).
//
// EditBox.cpp          creation, Text, keys, typing, clipboard, input method,
//                      focus, the context menu, the message handler and
//                      ApplyChange
// EditBoxPaint.cpp     layout, painting, caret geometry and blinking, scroll
//                      bars, points to caret places
// EditBoxPointer.cpp   press, drag, double and third press, release, wheel
// EditModel.h          the text, the selection and the editing rules
// EditContextMenu.h    the shared context menu
//
// Typing: the host window is a Unicode window, so each WM_CHAR is a UTF-16
// unit. Printable ASCII and any character code page 936 holds exactly go in
// (a surrogate pair joined first, and refused, for code page 936 has nothing
// past U+FFFF); EditModel::Type has the rules. A finished composition's
// result string goes in whole from WM_IME_COMPOSITION and is answered there,
// so the same text never comes again as WM_CHAR.
//
// Positions the user sees are (line, column): lines 1-based, columns 0-based
// characters, a double-byte character counting as one (DbcsText.h). The caret
// never stands inside a double-byte character, also in broken text (a lead
// byte at the end, a lone trail byte): such bytes are characters of their own.
//
// The pointer and the keys, as the box walks them:
//
//   input                             effect
//   press in the text                 caret at the point, selection cleared
//   move while pressed                caret follows, selection from the press
//   double press                      the word (ASCII letters and digits) or one character
//   third press within 500 ms         the whole line
//   Shift + movement key              extends the selection (not in password mode)
//   Ctrl+A / C / V / X, menu command  select all / copy / paste / cut
//   right release                     the shared context menu (not in password mode)
//
// Threads: Text (both forms) may be called from any thread; the read and the
// change both run on the host window's thread (the caller waits), so a reader
// only ever sees a text the box really held. Everything else runs on the host
// window's thread.

#include <windows.h>
#include <imm.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "ui/controls/common/OwnedFont.h"
#include "ui/controls/editbox/EditModel.h"
#include "ui/controls/scrollbar/ScrollBar.h"
#include "ui/core/Element.h"
#include "ui/core/GdiPlus.h"

// Scroll-bar bits of a multi-line box.
enum EditScrollBars : int {
  kEditNoScrollBars = 0,
  kEditHorizontalBar = kEditScrollHorizontal,
  kEditVerticalBar = kEditScrollVertical,
  kEditBothBars = kEditScrollHorizontal | kEditScrollVertical,
};

struct EditBoxOptions {
  std::string text;                   // code-page-936 text
  ARGB textColor = 0xE6000000;        // black at alpha 230
  ARGB backgroundColor = 0xA0FFFFFF;  // white at alpha 160
  // Any of the three given: the box makes its own font (missing family:
  // DefaultFont's; size 12 pixels; style regular). None: DefaultFont().
  std::optional<std::string> fontFace;
  std::optional<int> fontSize;
  std::optional<int> fontStyle;
  bool multiLine = false;
  EditMode mode = EditMode::Normal;
  std::string passwordChar = "*";
  std::optional<int> scrollBars;  // multi-line only (EditScrollBars); default both
  // A Canvas::DrawFrame style, or the ARGB of a one-pixel frame.
  std::uint32_t borderColor = 0x50000000;  // black at alpha 80
  // Most bytes the user may bring the text to by typing, pasting or
  // composing (cut at a character boundary); 0: no limit. The default is the
  // system edit control's, which keeps a keystroke in a very long paste
  // quick. Text set by the program is not limited.
  int maxLength = 32767;
  bool visible = true;
};

// Called after every change of the text as handler(owner, box); owner is the
// box's parent element, or null for a top-level box.
using EditChangeHandler = std::function<void(Element* owner, class EditBox* box)>;

class EditBox : public Element {
 public:
  static constexpr UINT kBlinkInterval = 500;      // ms per caret blink
  static constexpr DWORD kTripleClickWindow = 500;  // ms after a double press
  static constexpr int kBarThickness = ScrollBar::kThickness;
  // A line of the box is this many pixels taller than its font.
  static constexpr int kLineSlack = 3;

  EditBox() = default;
  ~EditBox() override;

  using Element::Create;
  // Creates the box as a top-level element of the host of `hostWindow`, or
  // as the last child of `parent`; `rect` in host client coordinates.
  // Returns this, or null when the element base refuses.
  EditBox* Create(HWND hostWindow, const RectF& rect, const EditBoxOptions& options = {});
  EditBox* Create(Element* parent, const RectF& rect, const EditBoxOptions& options = {});

  int HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  // The whole text (lines joined by CR LF). Any thread.
  std::string Text();
  // Replaces the text (normalised, not limited), caret at the start or the
  // end; tells the change handler. Any thread.
  void Text(std::string_view text, CaretPlacement caret = CaretPlacement::Start);

  // ---- properties (host thread) ----------------------------------------------
  void TextColor(ARGB argb);
  ARGB BackgroundColor() const { return m_backgroundColor; }
  void BackgroundColor(ARGB argb);
  EditMode Mode() const { return m_model.Mode(); }
  // The box's own checks follow at once; the password display from the next
  // time the text is set.
  void Mode(EditMode mode) { m_model.Mode(mode); }
  int MaxLength() const { return m_model.MaxLength(); }
  void MaxLength(int bytes) { m_model.MaxLength(bytes); }
  bool MultiLine() const { return m_model.MultiLine(); }
  int ScrollBars() const { return m_scrollBars; }
  void SetChangeHandler(EditChangeHandler handler) { m_changeHandler = std::move(handler); }

  // ---- caret and selection (host thread) ----------------------------------------
  using Place = EditPlace;
  Place Caret() const { return m_model.Caret(); }
  Place Anchor() const { return m_model.Anchor(); }
  // Selects from `anchor` to `caret` (clamped to the text) and repaints.
  void Select(Place anchor, Place caret);
  // The selected bytes (anchor to caret, in text order).
  std::string SelectedText() const { return m_model.SelectedText(); }
  // The caret's rectangle in surface coordinates (one pixel wide).
  RectF CaretRect() const { return m_caretRect; }
  int VerticalOffset() const { return m_verticalOffset; }
  int HorizontalOffset() const { return m_horizontalOffset; }
  RectF TextRect() const { return m_textRect; }
  ScrollBar* VerticalBar() const { return m_verticalBar.get(); }
  ScrollBar* HorizontalBar() const { return m_horizontalBar.get(); }
  const EditBuffer& Buffer() const { return m_model.Buffer(); }

  // ---- editing (host thread), as the keys and the menu use them --------------
  // Keyboard commands: WM_KEYDOWN keys, or with KeySource::Menu the context
  // menu's commands ('X', 'C', 'V', 'A'). kNotHandled when not a command.
  enum class KeySource { Keyboard, Menu };
  int HandleKey(WPARAM key, KeySource source);
  // Replaces the selection with `text` (typing, paste, input method),
  // normalised and limited (EditModel::Insert).
  void InsertText(std::string_view text);
  // Deletes the selection, if any (not in read-only mode).
  void DeleteSelection();

 private:
  // How ApplyChange follows a change of the model: refresh only when the
  // model reports one (edits, a drag), or always (a key or program that
  // placed the caret restarts its blink even where it already stood).
  enum class RefreshWhen { Changed, Always };
  // Whether the view scrolls to keep the caret in sight.
  enum class CaretScroll { Keep, IntoView };
  // One step of the caret's blinking: hide it, show it, or show it and
  // start the cycle over (placing the system caret and the input method's
  // window at it).
  enum class CaretBlinkStep { Hide, Show, Restart };
  // Whether a paint measures the text again (a new size) or uses the
  // measurements it has.
  enum class Remeasure { No, Yes };

  // ---- EditBox.cpp ----
  template <typename Where>
  EditBox* CreateIn(Where where, const RectF& rect, const EditBoxOptions& options);
  bool Prepare(const EditBoxOptions& options);
  void OnCreate();
  void OnDestroy();
  void SetTextNow(std::string_view text, CaretPlacement caret);
  // The one place a change of the model reaches the screen: re-measures
  // after a text change, updates the scroll ranges, places the caret
  // (scrolling it into view unless told not to), repaints, restarts the
  // caret's blink when focused and tells the change handler of a new text.
  void ApplyChange(const EditChange& change, RefreshWhen when = RefreshWhen::Changed,
                   CaretScroll scroll = CaretScroll::IntoView);
  void OnChar(WPARAM unit);
  int OnImeComposition(LPARAM flags);
  void OnSetFocus();
  void OnKillFocus();
  void OnContextMenu();
  int OnControlKey(WPARAM key);
  int OnMovementKey(WPARAM key);
  void CopySelection();
  void Paste();
  void NotifyChange();
  bool IsReadOnly() const { return m_model.IsReadOnly(); }
  bool IsPassword() const { return m_model.IsPassword(); }

  // ---- EditBoxPaint.cpp ----
  // Paints the box, or with `area` (surface coordinates) only what lies in
  // it: everything is drawn as for the whole box, clipped to the area, so the
  // area's pixels come out as a whole repaint gives them.
  void Paint(Remeasure remeasure, std::optional<RectF> area = std::nullopt);
  // The part of the box whose pixels a change brought to the model alters:
  // the rows of the lines it edited or selected, the rows below when lines
  // moved, and where the caret stood (its column on the host's back buffer
  // is recomposed with it). Empty: the whole box (a scroll, nothing painted
  // yet). After the view has followed the change (measured, caret placed).
  std::optional<RectF> ChangedArea(const EditChange& change, const RectF& caretBefore) const;
  void Layout(GpGraphics* graphics);
  void MeasureBuffer();
  void DrawLines(const ElementPaint& paint, const std::optional<RectF>& area);
  void DrawLine(int line, const LineBox& box, const ElementPaint& paint, const std::optional<RectF>& area);
  // Whether anything `line` draws (its text, its selection band) can reach
  // into `area` (surface coordinates).
  bool LineMeets(const LineBox& box, const RectF& area) const;
  int LineAtY(float y, int hint) const;
  // The caret column nearest to (x, y) (host client coordinates) on `line`
  // (set); `hit`, when given, gets the column of the character under the point.
  int PointToCaret(int x, int y, int& line, int* hit = nullptr);
  // What PointToCaret gives for a pointer right of an unwrapped line's
  // measured end (pointer `x` in text coordinates): the line's end, found
  // from the kept measurement alone. Empty when the pointer is elsewhere.
  std::optional<int> PastLineEnd(int line, float x, int length, int* hit) const;
  RectF ComputeCaretRect(Place place, CaretScroll scroll);
  void UpdateCaret(CaretScroll scroll);
  // Moves the bars beside the text rectangle and narrows it by them.
  void PlaceScrollBars();
  // Sets the bars' ranges and positions from the text's size and the offsets.
  void UpdateScrollRanges();
  void ClampOffsets();
  void CaretBlink(CaretBlinkStep step);
  void PlaceImeWindow(int x, int y);
  void OnVerticalScroll(int position);
  void OnHorizontalScroll(int position);
  // After the view scrolled by itself: the caret follows the text, unscrolled.
  void FollowScroll();
  std::unique_ptr<ScrollBar> MakeScrollBar(ScrollOrientation orientation, bool visible,
                                           void (EditBox::*onScroll)(int));
  std::wstring ShownLine(int line) const;
  bool MeasureRange(const std::wstring& text, int first, int length, const RectF& layout, RectF& bounds,
                    GdipRegionPtr* region = nullptr) const;
  // One character's box; an unwrapped line is measured only up to it.
  bool MeasureCharacter(const std::wstring& text, int index, const RectF& layout, RectF& bounds) const;
  bool Wraps() const { return m_scrollBars == kEditVerticalBar; }

  // ---- EditBoxPointer.cpp ----
  void OnLeftDown(WPARAM wParam, LPARAM lParam);
  void OnPointerMove(WPARAM wParam, LPARAM lParam);
  void OnLeftUp();
  void OnWheel(WPARAM wParam);

  // What the surface shows since the last paint, so that the next change
  // repaints only what differs from it.
  struct PaintedView {
    Place anchor, caret;
    int verticalOffset = 0, horizontalOffset = 0;
    int lineCount = 1, totalHeight = 0;
  };

  EditModel m_model;
  GdipStringFormatPtr m_stringFormat;
  RectF m_innerRect;
  RectF m_textRect;
  OwnedFont m_font;
  GdipSolidFillPtr m_textBrush;
  ARGB m_backgroundColor = 0xA0FFFFFF;
  std::uint32_t m_borderColor = 0x50000000;
  int m_scrollBars = 0;
  int m_firstVisibleLine = 1;
  int m_verticalOffset = 0;
  int m_horizontalOffset = 0;
  std::unique_ptr<ScrollBar> m_horizontalBar;
  std::unique_ptr<ScrollBar> m_verticalBar;
  RectF m_previousCaretRect;
  RectF m_caretRect;
  int m_blinkCount = 0;
  HIMC m_savedInputContext = nullptr;
  bool m_inputContextDetached = false;
  bool m_systemCaret = false;
  POINT m_pressPoint{};  // where the left button went down (host client coordinates)
  bool m_doubleClickArmed = false;
  DWORD m_doubleClickTime = 0;
  EditChangeHandler m_changeHandler;
  std::optional<PaintedView> m_painted;  // empty: nothing painted since creation
};
