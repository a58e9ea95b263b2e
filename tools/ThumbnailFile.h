// The converter's --thumbnail: the model's picture as a PNG file.
#pragma once

#include "geometry/Model.h"
#include "platform/support/SupportDefs.h"
#include "view/FrameDrawing.h"

// Draws the thumbnail (MakeThumbnail) and writes it as a PNG to path, or to
// standard output for "-". The file is replaced as the point list is
// (ReplacingFile): an existing one only once the new one is completely written,
// on failure it stays as it was and nothing is left behind. B_OK, or the status
// that says why not.
status_t WriteThumbnail(Model& model, int32 size, const FrameLook& look, const char* path);
