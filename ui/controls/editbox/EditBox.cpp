// EditBox: creation, the text, keys, typing, the clipboard, the input method,
// focus, the context menu, the message handler, and ApplyChange, where every
// change of the model reaches the screen.
#include "ui/controls/editbox/EditBox.h"

#include <imm.h>

#include <algorithm>

#include "ui/controls/common/Clipboard.h"
#include "ui/controls/editbox/EditContextMenu.h"
#include "ui/controls/stringformat/StringFormatSpec.h"
#include "ui/core/Canvas.h"
#include "ui/core/HostWindow.h"
#include "ui/core/Toolkit.h"
#include "text/Encoding.h"

namespace {

constexpr WORD kIBeamCursor = 32513;  // IDC_IBEAM
constexpr std::string_view kCrLf = "\r\n";

}  // namespace

EditBox::~EditBox() { Destroy(); }

// ---- creation --------------------------------------------------------------------

EditBox* EditBox::Create(HWND hostWindow, const RectF& rect, const EditBoxOptions& options) {
  return CreateIn(hostWindow, rect, options);
}

EditBox* EditBox::Create(Element* parent, const RectF& rect, const EditBoxOptions& options) {
  return CreateIn(parent, rect, options);
}

template <typename Where>
EditBox* EditBox::CreateIn(Where where, const RectF& rect, const EditBoxOptions& options) {
  if (IsCreated()) return this;
  if (!Prepare(options)) return nullptr;
  ElementOptions element;
  element.visible = options.visible;
  element.focusable = true;
  element.cursor = MAKEINTRESOURCEW(kIBeamCursor);
  return Element::Create(where, rect, kKindEditBox, element) ? this : nullptr;
}

bool EditBox::Prepare(const EditBoxOptions& options) {
  EditModelSettings settings;
  settings.lines = options.multiLine ? EditLines::Multi : EditLines::Single;
  settings.mode = options.mode;
  settings.passwordChar = options.passwordChar;
  settings.maxLength = options.maxLength;
  m_model = EditModel(settings);
  (void)m_model.SetText(options.text);
  m_backgroundColor = options.backgroundColor;
  m_borderColor = options.borderColor;
  m_scrollBars = options.multiLine ? options.scrollBars.value_or(kEditBothBars) & kEditBothBars : kEditNoScrollBars;
  m_font.CreateFrom(options.fontFace, options.fontSize, options.fontStyle);
  m_textBrush = Canvas::MakeSolidBrush(options.textColor);

  // Lines are laid out unwrapped unless only the vertical bar is there, in
  // which case they wrap at the text's width.
  StringFormatSpec format;
  int flags = Gdiplus::StringFormatFlagsNoFontFallback | Gdiplus::StringFormatFlagsMeasureTrailingSpaces |
              Gdiplus::StringFormatFlagsNoClip;
  flags |= Wraps() ? Gdiplus::StringFormatFlagsLineLimit : Gdiplus::StringFormatFlagsNoWrap;
  if (!format.Create(flags)) return false;
  format.Trimming(Gdiplus::StringTrimmingNone);
  m_stringFormat = format.Take();
  return true;
}

void EditBox::OnCreate() {
  m_firstVisibleLine = 1;
  (void)m_model.Select(Place{}, Place{});
  m_verticalOffset = m_horizontalOffset = 0;
  if (MultiLine()) {
    m_verticalBar = MakeScrollBar(ScrollOrientation::Vertical, (m_scrollBars & kEditVerticalBar) != 0,
                                  &EditBox::OnVerticalScroll);
    m_horizontalBar = MakeScrollBar(ScrollOrientation::Horizontal, (m_scrollBars & kEditHorizontalBar) != 0,
                                    &EditBox::OnHorizontalScroll);
  }
  Paint(Remeasure::Yes);
  m_caretRect = ComputeCaretRect(Place{}, CaretScroll::Keep);
  m_previousCaretRect = m_caretRect;
}

std::unique_ptr<ScrollBar> EditBox::MakeScrollBar(ScrollOrientation orientation, bool visible,
                                                  void (EditBox::*onScroll)(int)) {
  // The bar starts empty; PlaceScrollBars places it, UpdateScrollRanges sets
  // its range.
  ScrollBarOptions options;
  options.orientation = orientation;
  options.visible = visible;
  auto bar = std::make_unique<ScrollBar>();
  bar->Create(this, RectF(0, 0, 0, 0), options);
  bar->SetNotifyHandler([this, onScroll](Element*, int position) { (this->*onScroll)(position); });
  bar->TransitionInterval(0);
  // The keyboard focus stays with the box while its bars are used.
  bar->Focusable(false);
  return bar;
}

void EditBox::OnDestroy() {
  KillTimer(HostWindow(), reinterpret_cast<UINT_PTR>(this));
  if (m_inputContextDetached) {
    ImmAssociateContext(HostWindow(), m_savedInputContext);
    m_inputContextDetached = false;
  }
  if (m_systemCaret) DestroyCaret();
  m_systemCaret = false;
  // The bars are children: the element base has destroyed them already.
  m_horizontalBar.reset();
  m_verticalBar.reset();
  (void)m_model.SetText("");
  m_verticalOffset = m_horizontalOffset = 0;
  m_caretRect = m_previousCaretRect = RectF();
  m_painted.reset();
}

// ---- the text ------------------------------------------------------------------

std::string EditBox::Text() {
  std::string copy;
  // Read on the host thread, between two of its changes, never during one.
  OnHostThread([&] { copy = m_model.Text(); });
  return copy;
}

void EditBox::Text(std::string_view text, CaretPlacement caret) {
  OnHostThread([&] { SetTextNow(text, caret); });
}

void EditBox::SetTextNow(std::string_view text, CaretPlacement caret) {
  m_verticalOffset = m_horizontalOffset = 0;
  // A box not created yet keeps the caret at the start: creation puts it
  // there anyway.
  const EditChange change = m_model.SetText(text, IsCreated() ? caret : CaretPlacement::Start);
  if (!IsCreated()) return;
  // Text set at the start shows from its top, where the offsets now are.
  ApplyChange(change, RefreshWhen::Always,
              caret == CaretPlacement::End ? CaretScroll::IntoView : CaretScroll::Keep);
}

void EditBox::TextColor(ARGB argb) {
  OnHostThread([&] {
    m_textBrush = Canvas::MakeSolidBrush(argb);
    Paint(Remeasure::No);
  });
}

void EditBox::BackgroundColor(ARGB argb) {
  OnHostThread([&] {
    if (argb == m_backgroundColor) return;
    m_backgroundColor = argb;
    Paint(Remeasure::No);
  });
}

void EditBox::NotifyChange() {
  if (m_changeHandler) m_changeHandler(Parent(), this);
}

void EditBox::ApplyChange(const EditChange& change, RefreshWhen when, CaretScroll scroll) {
  if (when == RefreshWhen::Changed && !change.Any()) return;
  const RectF caretBefore = m_caretRect;
  if (change.textChanged) {
    MeasureBuffer();
    // A line the text no longer has cannot start the drawing.
    if (!Buffer().IsValidLine(m_firstVisibleLine)) m_firstVisibleLine = 0;
  }
  // The ranges before the caret: scrolling it into view clamps the bars'
  // positions to their new ranges.
  UpdateScrollRanges();
  UpdateCaret(scroll);
  Paint(Remeasure::No, ChangedArea(change, caretBefore));
  if (HasFocus()) CaretBlink(CaretBlinkStep::Restart);
  if (change.textChanged) NotifyChange();
}

void EditBox::Select(Place anchor, Place caret) { ApplyChange(m_model.Select(anchor, caret), RefreshWhen::Always); }

// ---- editing -------------------------------------------------------------------------

void EditBox::InsertText(std::string_view text) { ApplyChange(m_model.Insert(text)); }

void EditBox::DeleteSelection() { ApplyChange(m_model.DeleteSelection()); }

void EditBox::CopySelection() {
  const std::string selected = SelectedText();
  if (!selected.empty()) WriteClipboardText(HostWindow(), selected);
}

void EditBox::Paste() {
  const std::string text = ReadClipboardText(HostWindow());
  if (!text.empty()) InsertText(text);
}

// ---- keys ---------------------------------------------------------------------------

int EditBox::OnControlKey(WPARAM key) {
  // A password never leaves the box, and nothing selects it wholesale.
  if (IsPassword()) return 0;
  switch (key) {
    case 'A':
      ApplyChange(m_model.SelectAll(), RefreshWhen::Always);
      return 0;
    case 'C':
      CopySelection();
      return 0;
    case 'V':
      Paste();
      return 0;
    case 'X':
      if (IsReadOnly()) return kNotHandled;
      if (!SelectedText().empty()) {
        CopySelection();
        DeleteSelection();
      }
      return 0;
    default:
      return kNotHandled;
  }
}

int EditBox::OnMovementKey(WPARAM key) {
  CaretMove move = CaretMove::Home;
  switch (key) {
    case VK_HOME: move = CaretMove::Home; break;
    case VK_END: move = CaretMove::End; break;
    case VK_LEFT: move = CaretMove::Left; break;
    case VK_RIGHT: move = CaretMove::Right; break;
    case VK_UP: move = CaretMove::Up; break;
    case VK_DOWN: move = CaretMove::Down; break;
    default: return kNotHandled;
  }
  // A single line has no line above or below; the key is taken all the same.
  if (!MultiLine() && (move == CaretMove::Up || move == CaretMove::Down)) return 0;
  const Extend extend = GetKeyState(VK_SHIFT) < 0 ? Extend::Yes : Extend::No;
  ApplyChange(m_model.MoveCaret(move, extend), RefreshWhen::Always);
  return 0;
}

int EditBox::HandleKey(WPARAM key, KeySource source) {
  if (source == KeySource::Menu || GetKeyState(VK_CONTROL) < 0) return OnControlKey(key);
  switch (key) {
    case VK_BACK:
      ApplyChange(m_model.Backspace());
      return 0;
    case VK_RETURN:
      if (!MultiLine()) return kNotHandled;
      InsertText(kCrLf);
      return 0;
    case VK_DELETE:
      // Only a selection is deleted.
      DeleteSelection();
      return 0;
    case VK_SPACE:
      return 0;  // the character follows as WM_CHAR
    default:
      return OnMovementKey(key);
  }
}

void EditBox::OnChar(WPARAM unit) {
  // The host window is a Unicode window, so WM_CHAR brings UTF-16 units:
  // characters typed without a composition (a keyboard layout with accented
  // letters, an on-screen keyboard, handwriting, tools that type Unicode)
  // arrive here and go in as code page 936 holds them exactly.
  ApplyChange(m_model.Type(static_cast<std::uint32_t>(unit), &CharacterToGbkExact));
}

// ---- input method -------------------------------------------------------------------

int EditBox::OnImeComposition(LPARAM flags) {
  if (!(flags & GCS_RESULTSTR)) return kNotHandled;
  HWND window = HostWindow();
  HIMC context = ImmGetContext(window);
  if (!context) return kNotHandled;
  // Read as UTF-16 (sizes in bytes) and converted here: the host window is a
  // Unicode window, and the ANSI form's sizes are not reliable everywhere.
  std::wstring units;
  const LONG size = ImmGetCompositionStringW(context, GCS_RESULTSTR, nullptr, 0);
  if (size > 0) {
    units.resize(static_cast<std::size_t>(size) / sizeof(wchar_t));
    const LONG read = ImmGetCompositionStringW(context, GCS_RESULTSTR, units.data(), static_cast<DWORD>(size));
    units.resize(read > 0 ? static_cast<std::size_t>(read) / sizeof(wchar_t) : 0);
  }
  ImmReleaseContext(window, context);
  const std::string result = Utf16ToText(units, kCodePageAnsi);
  // A plain ASCII result is left to the default handling, which sends it as
  // WM_IME_CHAR and then as WM_CHAR: it is typed like any key. Any other
  // result goes in here whole.
  const bool wide = std::any_of(result.begin(), result.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
  if (!wide) return kNotHandled;
  InsertText(result);
  // Taken, also when nothing fitted: the host then skips the default
  // handling, which would send the same result again as WM_CHAR units, and
  // OnChar types those too.
  return 0;
}

void EditBox::PlaceImeWindow(int x, int y) {
  HWND window = HostWindow();
  HIMC context = ImmGetContext(window);
  if (!context) return;
  COMPOSITIONFORM form{};
  form.dwStyle = CFS_POINT;
  form.ptCurrentPos = POINT{x, y};
  ImmSetCompositionWindow(context, &form);
  ImmReleaseContext(window, context);
}

// ---- focus and the context menu -------------------------------------------------------

void EditBox::OnSetFocus() {
  SetTimer(HostWindow(), reinterpret_cast<UINT_PTR>(this), kBlinkInterval, nullptr);
  // The system caret is never shown; it only tells the input method where to
  // put its window. The thread has one, so the focused box owns it.
  float fontHeight = 0;
  gdip::GdipGetFontHeight(m_font.Get(), MeasuringGraphics(), &fontHeight);
  m_systemCaret = CreateCaret(HostWindow(), nullptr, 1, static_cast<int>(fontHeight + kLineSlack)) != FALSE;
  // Restricted boxes take no composed text.
  if (Mode() != EditMode::Normal && !m_inputContextDetached) {
    m_savedInputContext = ImmAssociateContext(HostWindow(), nullptr);
    m_inputContextDetached = true;
  }
  Paint(Remeasure::No);
  CaretBlink(CaretBlinkStep::Restart);
}

void EditBox::OnKillFocus() {
  if (m_inputContextDetached) {
    ImmAssociateContext(HostWindow(), m_savedInputContext);
    m_savedInputContext = nullptr;
    m_inputContextDetached = false;
  }
  KillTimer(HostWindow(), reinterpret_cast<UINT_PTR>(this));
  (void)m_model.CollapseSelection();
  CaretBlink(CaretBlinkStep::Hide);
  Paint(Remeasure::No);
  if (m_systemCaret) DestroyCaret();
  m_systemCaret = false;
}

void EditBox::OnContextMenu() {
  if (IsPassword()) return;
  // The menu's command goes to the focus element: make that this box.
  if (!HasFocus() && Host()) Host()->SetFocus(this);
  PopupMenu& menu = EditContextMenu();
  if (menu.Count() == 0) FillEditContextMenu(menu);
  const bool selected = !SelectedText().empty();
  menu.ItemState(kEditMenuCut, selected && !IsReadOnly() ? kMenuItemNormal : kMenuItemDisabled);
  menu.ItemState(kEditMenuCopy, selected ? kMenuItemNormal : kMenuItemDisabled);
  menu.ItemState(kEditMenuPaste, IsReadOnly() || !ClipboardHasText() ? kMenuItemDisabled : kMenuItemNormal);
  menu.ItemState(kEditMenuSelectAll, Buffer().ByteLength() > 0 ? kMenuItemNormal : kMenuItemDisabled);
  menu.Popup(HostWindow());
}

// ---- messages -------------------------------------------------------------------------

int EditBox::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      OnCreate();
      break;
    case WM_PAINT:
      // Element::Redraw shows a new colour at once.
      if (m_stringFormat) Paint(Remeasure::No);
      break;
    case WM_DESTROY:
      OnDestroy();
      break;
    case WM_KEYDOWN:
      return HandleKey(wParam, KeySource::Keyboard);
    case WM_CHAR:
      OnChar(wParam);
      break;
    case WM_IME_COMPOSITION:
      return OnImeComposition(lParam);
    case WM_COMMAND:
      return HandleKey(wParam, KeySource::Menu);
    case WM_TIMER:
      CaretBlink((m_blinkCount & 1) != 0 ? CaretBlinkStep::Show : CaretBlinkStep::Hide);
      break;
    case WM_LBUTTONDOWN:
      OnLeftDown(wParam, lParam);
      break;
    case WM_MOUSEMOVE:
      OnPointerMove(wParam, lParam);
      break;
    case WM_LBUTTONUP:
      OnLeftUp();
      break;
    case WM_RBUTTONUP:
      OnContextMenu();
      break;
    case WM_MOUSEWHEEL:
      OnWheel(wParam);
      break;
    case ELM_SETFOCUS:
      OnSetFocus();
      break;
    case ELM_KILLFOCUS:
      OnKillFocus();
      break;
    case ELM_SIZE:
      Paint(Remeasure::Yes);
      break;
    case ELM_OPACITY:
      if (m_horizontalBar) m_horizontalBar->Opacity(static_cast<int>(lParam));
      if (m_verticalBar) m_verticalBar->Opacity(static_cast<int>(lParam));
      break;
    default:
      break;
  }
  return kNotHandled;
}
