#pragma once
// The showcase's buttons page: plain buttons (one focused through the
// keyboard, one disabled, one with an image, one with square corners), a
// radio group, and a row of skinned message-box buttons whose light runs
// when one of them has the focus.

#include <memory>
#include <vector>

#include "ui/controls/button/Button.h"
#include "ui/controls/button/SkinnedButton.h"
#include "ui/controls/label/Label.h"
#include "ui/controls/radiobutton/RadioButton.h"

class HostWindow;

enum class ButtonsPageFocus { PlainButton, SkinnedButton };

class ButtonsPage {
 public:
  // Creates the page's elements on the host's window and gives the focus as
  // asked (through the keyboard, so a plain button shows its dashed frame).
  void Populate(HostWindow& host, ButtonsPageFocus focus);

 private:
  // Declared before the elements: the labels and buttons go first.
  std::vector<std::unique_ptr<Label>> m_labels;
  std::vector<std::unique_ptr<Button>> m_buttons;
  std::vector<std::unique_ptr<RadioButton>> m_radios;
  std::vector<std::unique_ptr<SkinnedButton>> m_skinned;
};
