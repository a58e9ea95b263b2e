// The Tumblor point-list writer.
//
// The file holds "#N<count>\n" and then one "#P%f %f %f %f %f %f\n" line per vertex: its
// coordinates and a red, green and blue fraction. With fading the colour runs from start
// towards end along the table (the last vertex one step short of end); without it every
// vertex has the end colour.
//
// The window wraps it in a few lines:
//
//     status_t Appwindow::SaveFile(BMessage* message) {
//         return SavePointList(message, view->vertexCount, view->vertexTable,
//                              view->fadeColors, colorControl2->ValueAsColor(),
//                              colorControl1->ValueAsColor(), entry, dirPath, stdout);
//     }
#pragma once

#include <cstdio>
#include <string>

#include "geometry/Model.h"
#include "platform/raster/GraphicsDefs.h"
#include "platform/support/SupportDefs.h"

class BEntry;
class BMessage;
class BPath;

// The point list's bytes for the model, appended to out. Prints the colour steps line
// "%f   %f   %f\n" to log (when not null); with no vertex the steps are 0. Returns B_OK,
// or B_BAD_VALUE for a count above MAX_VERTICES or a null table with vertices.
status_t FormatPointList(int32 vertexCount, const Vertex* vertexTable, bool fadeColors,
                         rgb_color start, rgb_color end, std::string* out, FILE* log);

// Writes the point list into the file "name" in the directory "directory" of a save
// request. entry is pointed at the directory and dirPath set to its path (before the file
// is opened, so also when that fails); either may be null.
//
// An existing file is replaced only once the new one is completely written and flushed:
// on any failure, and when the program is interrupted, it stays as it was and no temporary
// file is left behind. A link is followed (and created through when it dangles) and stays a
// link; a device, fifo or socket is written in place; a folder, a name ending in "/" and a
// link loop are refused.
//
// Results: B_OK; B_BAD_VALUE (request without "directory" or "name", nothing touched);
// B_NO_INIT when the file cannot be created ("No init" on log); another error status when
// writing, flushing, closing or replacing fails, with a line on log that says why. reason
// (when not null) receives the system's reason for a failure: the status itself, or why
// the file could not be created for B_NO_INIT.
status_t SavePointList(const BMessage* message, int32 vertexCount, const Vertex* vertexTable,
                       bool fadeColors, rgb_color start, rgb_color end, BEntry* entry,
                       BPath* dirPath, FILE* log, status_t* reason = nullptr);
