/*
 * Builds and runs a modal message box. MessageBoxWindow creates a toolkit window centred on the
 * owner or on the work area, and marks it with popup and icon properties that PaintBackdrop reads
 * when the host paints. It then sizes the window to the measured text, adds buttons from right to
 * left and a wrapped label, and runs a modal loop. Each button's text tag holds the address of the
 * box's m_result, a result code and a position. OnClick writes the code only when that address is
 * its own box's, and OnResize uses the position to re-place plain buttons.
 */
#include "ui/controls/messagebox/MessageBox.h"

#include <charconv>
#include <cmath>
#include <memory>

#include "ui/controls/button/Button.h"
#include "ui/controls/button/SkinnedButton.h"
#include "ui/controls/label/Label.h"
#include "ui/controls/common/PopupWindowHook.h"
#include "ui/core/EmbeddedImages.h"
#include "ui/core/ImageResources.h"
#include "ui/core/Toolkit.h"
#include "ui/core/WindowProperties.h"
#include "text/Encoding.h"

// Sections: button sets · layout · the background painter · the callbacks · ShowMessageBox.

namespace {

// ---- button sets ----------------------------------------------------------------------

struct ButtonChoice {
  const char* caption;
  // The MessageBoxResult code returned when this button is pressed.
  int result;
};

// Right to left.
const std::vector<ButtonChoice>& ButtonSet(int kind) {
  // Indexed by MessageBoxKind, so the rows must follow the enum values 0..5; within a row, index 0
  // is the rightmost button.
  static const std::vector<ButtonChoice> sets[] = {
      {{"确认", kResultOk}},
      {{"取消", kResultCancel}, {"确认", kResultOk}},
      {{"忽略", kResultIgnore}, {"重试", kResultRetry}, {"放弃", kResultAbort}},
      {{"取消", kResultCancel}, {"否(&N)", kResultNo}, {"是(&Y)", kResultYes}},
      {{"否(&N)", kResultNo}, {"是(&Y)", kResultYes}},
      {{"取消", kResultCancel}, {"重试", kResultRetry}},
  };
  // A kind outside kMessageBoxOk..kMessageBoxRetryCancel falls back to the OK set, e.g. kind 9
  // gives the single OK button.
  return sets[kind >= kMessageBoxOk && kind <= kMessageBoxRetryCancel ? kind : kMessageBoxOk];
}

// ---- layout -------------------------------------------------------------------------------

constexpr int kBoxWidth = 320;
constexpr int kBoxHeight = 150;
// With an icon the text starts to the right of the 40-pixel icon cell painted at (30, 40), leaving
// a horizontal margin of 320 - 200 = 120.
const RectF kTextWithIcon(85, 43, 200, 50);
// Without an icon the margin is 320 - 260 = 60.
const RectF kTextWithoutIcon(30, 43, 260, 50);
constexpr int kVerticalMargin = 100;
constexpr int kGrownTextWidthSlack = 10;  // added to a measured text wider than its area
constexpr int kGrownTextHeightSlack = 5;
constexpr int kOneLineHeight = 30;     // a text lower than this moves down
constexpr int kOneLineDrop = 4;
// With width 320, button 1 stands at x = 320 - 75 - 8 = 237 and button 2 at 162, which leaves 5
// pixels between 70-wide buttons.
constexpr int kButtonPitch = 75;       // from one button's left edge to the next
constexpr int kButtonRightMargin = 8;
// Used by OnResize instead of kButtonRightMargin, so a re-placed row stands 2 pixels further left
// than the row CreateButtons made.
constexpr int kResizedButtonRightMargin = 10;
constexpr int kButtonBottom = 35;      // from the window's bottom to the buttons' top
constexpr int kButtonWidth = 70;
constexpr int kPlainButtonHeight = 24;
constexpr int kSkinnedButtonHeight = 26;
constexpr COLORREF kDefaultBackground = RGB(0, 136, 255);
constexpr int kDefaultLayeredAlpha = 210;

// The rectangle a box is centred in, and the centred origin. Centred on its
// owner it is the owner's window rectangle (left, top, right, bottom); else
// the work area as (left, top, width, height), centred by the same formula.
struct Reference {
  double r0, r1, r2, r3;
};

// Falls back to the work area when centring on the owner is off, the owner is null or the handle
// no longer names a window.
Reference ReferenceFor(HWND owner, bool centreOnOwner) {
  if (centreOnOwner && owner && IsWindow(owner)) {
    RECT rect{};
    GetWindowRect(owner, &rect);
    return {double(rect.left), double(rect.top), double(rect.right), double(rect.bottom)};
  }
  const WorkAreaRect area = WorkArea();
  return {double(area.left), double(area.top), double(area.width), double(area.height)};
}

// Truncates toward zero, e.g. owner left 100, right 900 and width 370 give 100 + 430 / 2 = 315.
int CentredX(const Reference& r, int width) { return static_cast<int>(std::trunc(r.r0 + (r.r2 - r.r0 - width) / 2)); }
int CentredY(const Reference& r, int height) {
  return static_cast<int>(std::trunc(r.r1 + (r.r3 - r.r1 - height) / 2));
}

// ---- the background painter ----------------------------------------------------------------

constexpr int kIconCell = 40;

// Maps an icon value to the left edge of its 40-pixel cell in the horizontal icon strip.
int IconCellX(int icon) {
  switch (icon) {
    case kIconWarning: return 40;
    case kIconQuestion: return 80;
    case kIconInformation: return 120;
    case kIconSuccess: return 160;
    default: return 0;  // the error picture, also for unknown values
  }
}

// Stretches one column of the backdrop strip across the window, inset 7 pixels on each side, in
// three bands: the top 96 rows, a middle band h - 145 rows high, and a 35-row bottom. For a 320 x
// 150 window the bands are 306 wide, the middle band is 5 rows at y 103 and the bottom starts at y
// 108.
void PaintBackdrop(HWND box, GpGraphics* graphics, int w, int h) {
  const auto width = static_cast<float>(w - 14);
  if (GdipImagePtr strip{ImageFromBytes(MessageBoxBackdropPng())}) {
    DrawImagePart(graphics, strip.get(), RectF(7, 7, width, 96), RectF(0, 0, 1, 96), true);
    // A negative source height reads the strip upwards from row 97.
    DrawImagePart(graphics, strip.get(), RectF(7, 103, width, static_cast<float>(h - 145)), RectF(0, 97, 1, -21),
                  true);
    DrawImagePart(graphics, strip.get(), RectF(7, static_cast<float>(h - 42), width, 35), RectF(0, 129, 1, 31), true);
  }
  // Both values come from window properties that Run sets before the host exists, so the first
  // paint already sees them; a window without them reads 0.
  const auto kind = static_cast<int>(reinterpret_cast<INT_PTR>(GetPropW(box, kPropPopupFlags)));
  const auto icon = static_cast<int>(reinterpret_cast<INT_PTR>(GetPropW(box, kPropMessageBoxIcon)));
  // Only a window marked as a message box and given a nonzero icon gets the icon; any other window
  // painted by this function shows only the backdrop.
  if (kind != kPopupMessageBox || icon == 0) return;
  if (GdipImagePtr icons{ImageFromBytes(MessageBoxIconsPng())}) {
    DrawImagePart(graphics, icons.get(), RectF(30, 40, kIconCell, kIconCell),
                  RectF(static_cast<float>(IconCellX(icon)), 0, kIconCell, kIconCell), true);
  }
}

// ---- the callbacks -----------------------------------------------------------------------

// A button's tag: "result reference|result code|position from the right".
struct ButtonTag {
  std::uintptr_t reference = 0;
  int code = 0;
  int position = 0;
};

// The reference is the address of m_result in unsigned decimal, followed by the result code and
// the 1-based position from the right.
std::string MakeTag(const int* result, int code, int position) {
  return std::to_string(reinterpret_cast<std::uintptr_t>(result)) + "|" + std::to_string(code) + "|" +
         std::to_string(position);
}

// Accepts only three decimal numbers separated by single '|' characters with nothing after the
// last one; any other tag, such as '7|1', yields nullopt.
std::optional<ButtonTag> ParseTag(const std::string& tag) {
  ButtonTag parsed;
  const char* p = tag.data();
  const char* end = tag.data() + tag.size();
  // A field before the last ends at a '|'; the last ends the tag.
  enum class Field { Inner, Last };
  auto number = [&](auto& value, Field field) {
    const bool last = field == Field::Last;
    auto [next, error] = std::from_chars(p, end, value);
    // An inner field must be followed by '|', and the last must end exactly at the string's end,
    // so '1|2|3x' fails.
    if (error != std::errc() || (last ? next != end : (next == end || *next != '|'))) return false;
    p = last ? next : next + 1;
    return true;
  };
  if (!number(parsed.reference, Field::Inner) || !number(parsed.code, Field::Inner) ||
      !number(parsed.position, Field::Last))
    return std::nullopt;
  return parsed;
}

// OnClick ignores clicks from any other element kind.
bool IsBoxButton(int kind) { return kind == kKindTextElement || kind == kKindDialogButton; }

// ---- one box --------------------------------------------------------------------------------

class MessageBoxWindow {
 public:
  // Keeps a reference to options, so the caller's MessageBoxOptions must outlive Run;
  // ShowMessageBox meets this by running the box inside the call.
  MessageBoxWindow(HWND owner, std::string_view text, const MessageBoxOptions& options)
      : m_owner(owner), m_text(text), m_options(options) {}

  int Run();

 private:
  HostWindowOptions HostOptions() const;
  void OnClick(Element* element, int kind);
  void OnResize(int width, int height);
  std::vector<std::string> Captions() const;
  void CreateButtons(const std::vector<std::string>& captions, int width, int height);

  HWND m_owner;
  std::string m_text;
  const MessageBoxOptions& m_options;
  HWND m_window = nullptr;
  // Stays kResultCancel unless a button tagged for this box is clicked, so Escape, the close
  // button and a failed window creation all return it.
  int m_result = kResultCancel;
  // Declared before the elements: the host destroys their elements with the
  // window, and the element objects go before the host object.
  std::unique_ptr<HostWindow> m_host;
  std::vector<std::unique_ptr<TextElement>> m_buttons;
  Label m_label;
};

HostWindowOptions MessageBoxWindow::HostOptions() const {
  // An explicit appearance wins over the owner's look; the frame flags and the non-resizable
  // setting are forced in either case.
  HostWindowOptions options = m_options.appearance ? *m_options.appearance : PopupHostLook(m_owner);
  options.frameFlags = m_options.frameFlags;
  options.resizable = false;
  return options;
}

std::vector<std::string> MessageBoxWindow::Captions() const {
  std::vector<std::string> captions = MessageBoxCaptions(m_options.kind);
  // Custom captions replace the kind's only when the counts match, because a caption's index
  // selects its result code in ButtonSet; e.g. two captions for the Yes/No/Cancel kind are
  // ignored.
  if (m_options.captions.size() == captions.size()) captions = m_options.captions;
  return captions;
}

void MessageBoxWindow::CreateButtons(const std::vector<std::string>& captions, int width, int height) {
  // Captions() returns exactly as many entries as this set, so set[index] stays in range.
  const std::vector<ButtonChoice>& set = ButtonSet(m_options.kind);
  const bool skinned = m_options.buttons == MessageBoxButtons::Skinned;
  for (size_t index = 0; index < captions.size(); ++index) {
    const int position = static_cast<int>(index) + 1;
    std::unique_ptr<TextElement> button;
    if (skinned)
      button = std::make_unique<SkinnedButton>();
    else
      button = std::make_unique<Button>();
    TextElementOptions buttonOptions;
    // Created hidden and shown only after its tag and offset are set.
    buttonOptions.visible = false;
    // E.g. for width 370 the first button's left edge is 370 - 75 - 8 = 287, and y is height - 35.
    const RectF rect(static_cast<float>(width - kButtonPitch * position - kButtonRightMargin),
                     static_cast<float>(height - kButtonBottom), kButtonWidth,
                     skinned ? kSkinnedButtonHeight : kPlainButtonHeight);
    // A button that fails to create is skipped; the later buttons keep their own positions, which
    // leaves a gap.
    if (!button->Create(m_window, rect, captions[index], buttonOptions)) continue;
    button->Tag(MakeTag(&m_result, set[index].result, position));
    if (!skinned) button->ContentOffsetY(-1);
    button->Visible(true);
    m_buttons.push_back(std::move(button));
  }
  int focus = m_options.defaultButton;
  // defaultButton counts from 1 at the right; 0, a negative value or one beyond the created
  // buttons falls back to the rightmost.
  if (focus < 1 || focus > static_cast<int>(m_buttons.size())) focus = 1;
  if (!m_buttons.empty()) m_host->SetFocus(m_buttons[focus - 1].get());
}

void MessageBoxWindow::OnClick(Element* element, int kind) {
  if (!element || !IsBoxButton(kind)) return;
  // Only a reference to this box's own result is written through: a tag from
  // anywhere else changes nothing.
  if (auto tag = ParseTag(element->Tag()); tag && tag->reference == reinterpret_cast<std::uintptr_t>(&m_result))
    m_result = tag->code;
  // Any click from a box-button kind closes the box, even when the tag is not this box's; in that
  // case the result stays as it was.
  PostMessageW(m_window, WM_CLOSE, 0, 0);
}

void MessageBoxWindow::OnResize(int width, int height) {
  if (!m_host) return;
  for (Element* element = m_host->FirstElement(); element; element = element->NextSibling()) {
    // Only plain buttons are moved, and only those with a parseable tag, using the same
    // position-based x as CreateButtons.
    if (element->Kind() != kKindTextElement) continue;  // skinned buttons stay where they are
    if (auto tag = ParseTag(element->Tag()))
      element->Move(static_cast<float>(width - kButtonPitch * tag->position - kResizedButtonRightMargin),
                    static_cast<float>(height - kButtonBottom));
  }
}

int MessageBoxWindow::Run() {
  // Taken once, so the later regrowth recentres against the same owner or work-area rectangle.
  const Reference reference = ReferenceFor(m_owner, m_options.centreOnOwner);
  int width = kBoxWidth, height = kBoxHeight;
  RectF textRect = m_options.icon ? kTextWithIcon : kTextWithoutIcon;
  // 120 with an icon and 60 without; added to a wider measured text to give the new window width.
  const int horizontalMargin = width - static_cast<int>(textRect.Width);

  ToolkitWindowOptions windowOptions;
  windowOptions.parent = m_owner;
  windowOptions.caption = m_options.title;
  windowOptions.x = CentredX(reference, width);
  windowOptions.y = CentredY(reference, height);
  windowOptions.width = width;
  windowOptions.height = height;
  m_window = CreateToolkitWindow(windowOptions);
  if (!m_window) return kResultCancel;
  // Set before the host is created, so PaintBackdrop reads them from the first paint.
  SetPropW(m_window, kPropPopupFlags, reinterpret_cast<HANDLE>(static_cast<INT_PTR>(kPopupMessageBox)));
  SetPropW(m_window, kPropMessageBoxIcon, reinterpret_cast<HANDLE>(static_cast<INT_PTR>(m_options.icon)));

  m_host = std::make_unique<HostWindow>();
  m_host->SetOnPaintBackground(&PaintBackdrop);
  m_host->Create(m_window, HostOptions());
  m_host->SetMessageHook(&PopupWindowHook);
  // The lambdas capture this; the box outlives the window because Run destroys the window before
  // it returns.
  m_host->SetOnResize([this](HWND, int w, int h) { OnResize(w, h); });
  m_host->SetOnClick([this](HWND, Element* element, WPARAM, LPARAM, int kind) { OnClick(element, kind); });

  // A text wider or taller than its area grows the box around it (kept
  // centred) and the area with a little slack; a single line moves down to
  // sit level with the icon.
  const std::wstring wide = TextToUtf16(m_text, kCodePageAnsi);
  RectF measured;
  // Needs the host created first, because the back buffer it measures on belongs to the host.
  MeasureText(m_host->BackBuffer().GraphicsContext(), wide.c_str(), DefaultFont(), RectF(), nullptr, measured);
  const int textWidth = static_cast<int>(measured.Width), textHeight = static_cast<int>(measured.Height);
  // E.g. a 250-pixel text with an icon gives width = 250 + 120 = 370, recentres the window and
  // widens the text area to 260.
  if (textWidth > textRect.Width) {
    width = textWidth + horizontalMargin;
    MoveWindow(m_window, CentredX(reference, width), CentredY(reference, height), width, height, FALSE);
    textRect.Width = static_cast<float>(textWidth + kGrownTextWidthSlack);
  }
  if (textHeight > textRect.Height) {
    // E.g. a 90-pixel-high text gives height 190 and a 95-high text area; only Y is recentred, and
    // the left edge set above is kept.
    height = textHeight + kVerticalMargin;
    RECT now{};
    GetWindowRect(m_window, &now);
    MoveWindow(m_window, now.left, CentredY(reference, height), width, height, FALSE);
    textRect.Height = static_cast<float>(textHeight + kGrownTextHeightSlack);
  }
  // A text under 30 pixels high moves from y 43 to 47.
  if (textHeight < kOneLineHeight) textRect.Y += kOneLineDrop;

  // Buttons are created only after the final size is known, because their positions are computed
  // from width and height.
  CreateButtons(Captions(), width, height);
  LabelOptions labelOptions;
  labelOptions.wordWrap = true;
  labelOptions.alignment = Gdiplus::StringAlignmentNear;
  m_label.Create(m_window, textRect, m_text, labelOptions);

  // Runs before the window is shown; if the window has been destroyed by then, the IsWindow check
  // below skips showing it.
  if (m_options.onCreated) m_options.onCreated(m_window, width, height);
  // The icon value is passed directly to MessageBeep as its sound type.
  if (m_options.icon != 0 && m_options.beep) MessageBeep(static_cast<UINT>(m_options.icon));
  if (m_options.closeAnimation) m_host->SetCloseAnimation(*m_options.closeAnimation);
  if (IsWindow(m_window)) {
    m_host->Show(m_options.showAnimation);
    SetForegroundWindow(m_window);
    MakeTopmost(m_window);
  }
  // Blocks until the window closes, normally through the WM_CLOSE that OnClick posts.
  RunModalLoop(m_window);
  // A loop ended by WM_QUIT leaves the window behind; it must not outlive
  // its host object.
  if (IsWindow(m_window)) DestroyWindow(m_window);
  return m_result;
}

}  // namespace

std::vector<std::string> MessageBoxCaptions(int kind) {
  std::vector<std::string> captions;
  // Out-of-range kinds give the OK captions through ButtonSet.
  for (const ButtonChoice& choice : ButtonSet(kind)) captions.emplace_back(choice.caption);
  return captions;
}

HostWindowOptions PopupHostLook(HWND owner) {
  HostWindowOptions options;
  if (HostWindow* ownerHost = HostWindow::FromWindow(owner)) {
    options.layeredAlpha = ownerHost->LayeredAlpha();
    options.imageLayout = ownerHost->ImageLayout();
    // A picture-only owner frame becomes a rounded one; every other style is copied unchanged.
    options.frameStyle =
        ownerHost->FrameStyle() == kFrameStylePictureOnly ? kFrameStyleRounded : ownerHost->FrameStyle();
    options.spareOption = ownerHost->SpareOption();
    options.blurBehind = ownerHost->BlurBehind();
    options.draggable = true;
    options.fadeImageEdges = true;
    options.nineGridCenter = ownerHost->NineGridCenter();
    options.skinSource = owner;
  } else {
    // Without a host behind owner, only a blue background and alpha 210 are set, and the rest
    // keeps the HostWindowOptions defaults.
    options.backgroundColor = kDefaultBackground;
    options.layeredAlpha = kDefaultLayeredAlpha;
  }
  return options;
}

void PaintMessageBoxBackground(HWND box, GpGraphics* graphics, int width, int height) {
  PaintBackdrop(box, graphics, width, height);
}

int ShowMessageBox(HWND owner, std::string_view text, const MessageBoxOptions& options) {
  MessageBoxWindow box(owner, text, options);
  // One box per call; it is destroyed on return, after Run has already destroyed its window.
  return box.Run();
}
