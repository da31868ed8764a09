// The showcase's buttons page.
#include "tools/showcase/ButtonsPage.h"

#include <string>

#include "ui/core/EmbeddedImages.h"
#include "ui/core/HostWindow.h"

namespace {

// Layout in the host window's coordinates. kSkinnedPitch is the distance between the left edges of
// neighbouring skinned buttons, which leaves 5 between them.
constexpr float kMargin = 20;
constexpr float kButtonWidth = 90;
constexpr float kButtonHeight = 26;
constexpr float kRadioWidth = 120;
constexpr float kRadioHeight = 24;
constexpr float kSkinnedWidth = 70;   // the message box's sizes
constexpr float kSkinnedHeight = 26;
constexpr float kSkinnedPitch = 75;

// One style shared by every section heading on the page.
LabelOptions SectionOptions() {
  LabelOptions options;
  options.textColor = 0xFF1A3A5C;
  options.fontStyle = Gdiplus::FontStyleBold;
  options.textEffect = Canvas::kTextGlow;
  return options;
}

}  // namespace

void ButtonsPage::Populate(HostWindow& host, ButtonsPageFocus focus) {
  HWND window = host.Window();
  // Each helper creates its element on the host's window and keeps ownership in the page's
  // vectors, so every element lives as long as the page.
  auto addLabel = [&](const RectF& rect, const char* text, const LabelOptions& options) {
    m_labels.push_back(std::make_unique<Label>());
    m_labels.back()->Create(window, rect, text, options);
  };
  // Returns the new button itself. It is held by unique_ptr, so the reference stays valid when the
  // vector later grows and can be kept for focus or further setup.
  auto addButton = [&](float x, float y, const char* caption, const TextElementOptions& options = {}) -> Button& {
    m_buttons.push_back(std::make_unique<Button>());
    m_buttons.back()->Create(window, RectF(x, y, kButtonWidth, kButtonHeight), caption, options);
    return *m_buttons.back();
  };

  LabelOptions heading;
  heading.textColor = 0xFF1A3A5C;
  heading.fontSize = 16;
  heading.fontStyle = Gdiplus::FontStyleBold;
  addLabel(RectF(kMargin, 40, 398, 26), "Qavlux 控件展示：按钮与单选按钮", heading);

  // Plain buttons: focused (Tab), normal, disabled; with an image; square.
  addLabel(RectF(kMargin, 72, 200, 20), "按钮 buttons", SectionOptions());
  Button& search = addButton(kMargin, 96, "搜索(&S)");
  addButton(kMargin + 100, 96, "普通按钮(&B)");
  Button& disabled = addButton(kMargin + 200, 96, "禁用(&D)");
  disabled.Disabled(true);
  Button& withImage = addButton(kMargin + 300, 96, "带图(&I)");
  withImage.Image(MenuCheckMarkPng());
  withImage.ImageSpacing(2);
  TextElementOptions square;
  square.rounded = false;
  addButton(kMargin, 130, "方角(&Q)", square);
  TextElementOptions bold;
  bold.fontStyle = Gdiplus::FontStyleBold;
  bold.textColor = 0xFF10406A;
  addButton(kMargin + 100, 130, "粗体(&F)", bold);

  // A radio group of the drive services, the first checked.
  addLabel(RectF(kMargin, 166, 200, 20), "单选按钮 radio buttons", SectionOptions());
  const char* services[] = {"百度网盘(&1)", "华为网盘(&2)", "115网盘(&3)", "其他网盘(&4)"};
  for (int i = 0; i < 4; ++i) {
    m_radios.push_back(std::make_unique<RadioButton>());
    // Two columns and two rows: i = 0..3 land at (20, 190), (150, 190), (20, 218) and (150, 218).
    const float x = kMargin + (i % 2) * (kRadioWidth + 10);
    const float y = 190 + (i / 2) * (kRadioHeight + 4);
    m_radios.back()->Create(window, RectF(x, y, kRadioWidth, kRadioHeight), services[i]);
  }
  m_radios.front()->Checked(true);

  // Skinned message-box buttons, right to left as the message box lays them.
  addLabel(RectF(kMargin, 250, 250, 20), "消息框按钮 skinned buttons", SectionOptions());
  const char* captions[] = {"取消", "否(&N)", "是(&Y)"};
  // Each x is width - 75*i - 18, so i = 1 (取消) is the rightmost; with a width of 440 the buttons
  // start at 347, 272 and 197.
  const float right = static_cast<float>(host.Width());
  for (int i = 1; i <= 3; ++i) {
    m_skinned.push_back(std::make_unique<SkinnedButton>());
    m_skinned.back()->Create(window, RectF(right - kSkinnedPitch * i - 8 - 10, 278, kSkinnedWidth, kSkinnedHeight),
                             captions[i - 1]);
  }

  // The second argument asks for keyboard focus. The skinned choice focuses the last one created,
  // which is the leftmost button, 是(&Y).
  if (focus == ButtonsPageFocus::PlainButton) host.SetFocus(&search, true);
  else host.SetFocus(m_skinned.back().get(), true);
  SkinnedButton* b = m_skinned.back().get();
}
