// Encodes an 8-bit colour-mapped picture as PNG, through libpng.
#pragma once

#include <string>

#include "platform/raster/GraphicsDefs.h"
#include "platform/support/SupportDefs.h"

// Rows of width indices, bytesPerRow apart, into colors (colorCount of them,
// 1 to 256; alpha is left out), appended to out as a whole PNG file. B_OK;
// B_BAD_VALUE for a picture or palette that cannot be encoded; B_NO_MEMORY or
// B_ERROR when libpng gave up (out is then left as it was).
status_t EncodeIndexedPng(const uint8* pixels, int32 width, int32 height, int32 bytesPerRow,
                          const rgb_color* colors, int32 colorCount, std::string* out);
