// The colours a point list gets unless the user picks others: the fade runs
// from white towards magenta, and magenta is also the plain colour.
#pragma once

#include "platform/raster/GraphicsDefs.h"

// The upper colour control's, and the converter's --end.
constexpr rgb_color kDefaultEndColor = {255, 0, 255, 255};
// The lower colour control's, and the converter's --start.
constexpr rgb_color kDefaultStartColor = {255, 255, 255, 255};
