#pragma once
// The toolkit's pictures, compiled into the program as image files in memory.
//
// Each accessor returns the bytes of one file of assets/, valid for the whole
// process; decode them with ImageFromBytes (ui/core/ImageResources.h). Some
// PNG files are kept without their 8-byte signature: their users pass
// addPngSignature = true, and decoding them without it fails. The arrays are
// generated at build time (cmake/EmbedAssets.cmake); the pictures themselves
// are drawn by tools/make-assets/make_assets.py.

#include <span>

// Main window background: JPEG (baseline), 438 x 328. A complete file.
std::span<const unsigned char> MainBackgroundJpeg();

// Message-box panel strip: PNG RGBA, 2 x 160, white whose alpha rises from 58
// at the top to about 234 at row 96, stays at 235-240 to row 128, then 204.
// Signature stored.
std::span<const unsigned char> MessageBoxBackdropPng();

// Message-box icons: PNG RGBA, 200 x 40, five 40 x 40 cells at x = 0, 40, 80,
// 120, 160: error (MB_ICONHAND), exclamation, question, information, success.
// Signature stored.
std::span<const unsigned char> MessageBoxIconsPng();

// Title-bar system buttons: PNG RGBA, 729 x 20. A button shows 19 rows from
// y = 2, of which rows 2 to 19 lie in the picture; one transparent column
// after each cell; close cells 39 wide at x = 0, 40, 80 (normal, hover, pressed),
// the others 28 wide: maximise 120, restore 207, minimise 294, menu 381,
// shirt 468, bubble 555, settings 642, each followed by hover and pressed
// 29 and 58 pixels further. Stored WITHOUT the PNG signature.
std::span<const unsigned char> SysButtonSpritePng();

// Message-box button skin: PNG RGBA, 55 x 28, cells 13 x 28 at x = 0 (normal),
// 14 (hover and focus), 28 (pressed) and 42 (disabled, unused). Signature stored.
std::span<const unsigned char> SkinnedButtonSkinPng();

// List-view check boxes: PNG RGBA, 68 x 17, 17 x 17 cells: unmarked at x = 0,
// marked at x = 34, each followed by its hover look. Stored WITHOUT the PNG
// signature.
std::span<const unsigned char> ListCheckBoxGlyphsPng();

// Radio-button glyphs: PNG RGBA, 68 x 17, 17 x 17 cells: unchecked (x = 0),
// unchecked hover (17), checked (34), checked hover (51). Stored WITHOUT the
// PNG signature.
std::span<const unsigned char> RadioGlyphSpritePng();

// Menu check mark: PNG RGBA, 20 x 20. Signature stored.
std::span<const unsigned char> MenuCheckMarkPng();
