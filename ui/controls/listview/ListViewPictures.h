#pragma once
// The three pictures in which a list view caches its painting: background
// and frame, header, and the visible rows at their scrolled places.

#include "ui/controls/listview/ListView.h"

struct ListView::Pictures {
  GdipBitmapPtr background;
  GdipBitmapPtr header;
  GdipBitmapPtr rows;

  void Reset() {
    background.reset();
    header.reset();
    rows.reset();
  }
};
