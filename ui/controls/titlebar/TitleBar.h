#pragma once
// TitleBar: the drawn title bar of a host window, made from the host's frame
// flags when the host adopts its window: the window's small icon as a
// picture, the window's text as a glowing label, and the system buttons
// right to left (close, maximise, minimise, menu, shirt, bubble, settings).
// Layout places them again whenever the window's size changes.
//
// Every host gets one through the frame maker this control registers with
// the toolkit (TitleBarRegistration.cpp); TitleBar::Of finds it again.

#include <memory>
#include <string>
#include <vector>

#include "ui/core/HostFrame.h"

class HostWindow;
class Label;
class PictureElement;
class SysButton;

class TitleBar : public HostFrame {
 public:
  // Makes the elements `host`'s frame flags ask for (none for flags 0).
  explicit TitleBar(HostWindow& host);
  TitleBar(const TitleBar&) = delete;
  TitleBar& operator=(const TitleBar&) = delete;
  ~TitleBar() override;

  // The title bar of a host; null when it has none.
  static TitleBar* Of(const HostWindow& host);

  void Layout(int width) override;
  int MinimumTrackWidth() const override;
  bool IsTitleElement(const Element* element) const override;
  void TitleChanged(const std::string& text) override;

  Label* TitleLabel() const { return m_titleLabel.get(); }
  PictureElement* IconPicture() const { return m_iconPicture.get(); }
  // Right-most first.
  const std::vector<std::unique_ptr<SysButton>>& SystemButtons() const { return m_systemButtons; }

 private:
  HostWindow& m_host;
  std::vector<std::unique_ptr<SysButton>> m_systemButtons;
  std::unique_ptr<PictureElement> m_iconPicture;
  std::unique_ptr<Label> m_titleLabel;
};

// Makes every host from now on get a TitleBar (TitleBarRegistration.cpp
// does this for every program that links the toolkit).
void UseTitleBarFrames();
