// Linked into every program that uses the toolkit (not into the library's
// archive, where nothing would pull it in): before main runs, it makes
// TitleBar the frame of every host window.
#include "ui/controls/titlebar/TitleBar.h"

namespace {

const bool kTitleBarFramesInUse = [] {
  UseTitleBarFrames();
  return true;
}();

}  // namespace
