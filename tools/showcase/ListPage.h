#pragma once
// The showcase's list page: the result list as the main window has it, with
// a few hundred rows, multiple selection, check boxes and a sixth, wide
// column so that the horizontal bar shows.

#include <memory>
#include <vector>

#include "ui/controls/label/Label.h"
#include "ui/controls/listview/ListView.h"

class HostWindow;

class ListPage {
 public:
  void Populate(HostWindow& host);

  // Scrolls the list, selects and checks a few rows and rests the pointer on
  // a title cell, so that a screenshot taken once the tooltip shows has all
  // of it.
  void Pose();

 private:
  HWND m_window = nullptr;
  // Declared before the elements: the labels and the list go first.
  std::vector<std::unique_ptr<Label>> m_labels;
  std::unique_ptr<ListView> m_list;
};
