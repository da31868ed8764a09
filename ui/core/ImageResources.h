#pragma once
// Decoding image files held in memory, icons as pictures, and the few image
// routines around them.
//
// Any format GDI+ decodes is accepted; the toolkit's own pictures are in
// ui/core/EmbeddedImages.h.

#include <windows.h>
#include <commctrl.h>

#include <span>

#include "ui/core/GdiPlus.h"

// Decodes an image file held in memory. addPngSignature puts the 8-byte PNG
// signature in front of the bytes first, for PNG files stored without it.
//
// Normally the result is a stand-alone PixelFormat32bppARGB bitmap of the
// picture's size, a pixel-exact copy that owns its pixels. Only when both
// memory and stream are given is the image returned exactly as decoded (its
// pixel format and frames, as an animated GIF needs), together with the global
// memory block and the stream it reads from, which must outlive it: free the
// three with ImageFree.
//
// The caller owns the image (put it into a GdipImagePtr, or ImageFree). Null
// for empty bytes, exhausted memory or bytes GDI+ cannot decode; nothing is
// left allocated then. Given out-parameters are set to null unless they
// receive the memory and the stream. Any thread.
GpImage* ImageFromBytes(std::span<const unsigned char> bytes, bool addPngSignature = false,
                        HGLOBAL* memory = nullptr, IStream** stream = nullptr);

// Disposes the image, releases the stream, frees the global memory (in this
// order) and sets the three to null; null ones are skipped.
void ImageFree(GpImage*& image, HGLOBAL& memory, IStream*& stream);

// The image's size in pixels; 0 for a null image.
int ImageWidth(GpImage* image);
int ImageHeight(GpImage* image);

// Draws the source part of the image (pixel units) into dest. Unless
// sourceSizeGiven, the source's width and height are replaced by the image's
// own and only its position is used. attributes may be null.
void DrawImagePart(GpGraphics* graphics, GpImage* image, const RectF& dest, RectF source,
                   bool sourceSizeGiven = false, GpImageAttributes* attributes = nullptr);

// Copies the bytes to the address: the first count bytes when
// 0 < count < bytes.size(), otherwise all of them.
void CopyBytesTo(void* address, std::span<const unsigned char> bytes, int count = 0);

// An icon as a PixelFormat32bppARGB picture of its size. A 32-bit colour
// bitmap in which some pixel has alpha keeps its pixels exactly (GDI+ would
// drop the alpha); any other icon goes through GDI+'s own conversion, which
// applies the mask. Null when the icon cannot be read. Any thread.
GdipBitmapPtr BitmapFromIcon(HICON icon);

// The icon `index` of an image list as a picture (BitmapFromIcon); null for a
// null list, a negative index or one the list does not hold.
GdipBitmapPtr ImageListIcon(HIMAGELIST list, int index);
