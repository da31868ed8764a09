#pragma once
// The frame flags of a host window: which parts of the drawn title bar it
// has. The system-button bits are also the system buttons' types
// (SysButton::Type), so the set is defined here once.

enum FrameFlag : int {
  FrameIcon = 1,
  FrameTitle = 2,
  SysButtonClose = 4,
  SysButtonMaximize = 8,
  SysButtonMinimize = 16,
  SysButtonMenu = 32,
  SysButtonShirt = 64,
  SysButtonBubble = 128,
  SysButtonSettings = 256,
  FrameShadow = 512,
  FrameStandard = 1024,
};
