#pragma once
// Frames of animated images and conversion of icons to GDI+ bitmaps, for the
// picture element.

#include <windows.h>

#include <cstdint>
#include <vector>

#include "ui/core/GdiPlus.h"

// Number of frames in the time dimension; 0 when GDI+ reports an error
// (still images have no time dimension) or there is no image.
int ImageFrameCount(GpImage* image);

// Makes the 0-based frame of the time dimension the active one; true on
// success.
bool SelectImageFrame(GpImage* image, int index);

// The frame delays (hundredths of a second) from the image's
// PropertyTagFrameDelay item. False, with an empty list, when the image has
// no such item or it is not a list of 32-bit values.
bool ImageFrameDelays(GpImage* image, std::vector<std::uint32_t>& delays);


