// The Tumblor point-list writer.
//
// The file holds "#N<count>\n" and then one "#P%f %f %f %f %f %f\n" line per vertex: its
// coordinates and a red, green and blue fraction. With fading the colour runs from start
// towards end along the table (the last vertex one step short of end); without it every
// vertex has the end colour.
//
// The window saves the model on screen in the colours of its controls, at the path of the
// save panel's reply:
//
//     WritePointList(path, {view->vertexCount, view->faceCount, view->vertexTable,
//                           view->faceTable, view->wireframe},
//                    {view->fadeColors, colorControl2->ValueAsColor(),
//                     colorControl1->ValueAsColor()},
//                    stdout, &saveReason);
#pragma once

#include <cstdio>
#include <string>

#include "geometry/Model.h"
#include "platform/raster/GraphicsDefs.h"
#include "platform/support/SupportDefs.h"

// How the vertices are coloured: with fade from start towards end, else all in end.
struct PointColors {
    bool fade = false;
    rgb_color start = {};
    rgb_color end = {};
};

// The point list's bytes for the model's vertexCount records of vertexTable, appended to
// out. Prints the colour steps line "%f   %f   %f\n" to log (when not null); with no
// vertex the steps are 0. Returns B_OK, or B_BAD_VALUE for a count above MAX_VERTICES or
// a null table with vertices.
status_t FormatPointList(const Model& model, const PointColors& colors, std::string* out,
                         FILE* log);

// Writes the point list into the file at path.
//
// An existing file is replaced only once the new one is completely written and flushed:
// on any failure, and when the program is interrupted, it stays as it was and no temporary
// file is left behind. A link is followed (and created through when it dangles) and stays a
// link; a device, fifo or socket is written in place; a folder, a path ending in "/" and a
// link loop are refused.
//
// Results: B_OK; B_NO_INIT when the file cannot be created ("No init" on log); another
// error status when writing, flushing, closing or replacing fails, with a line on log that
// says why. reason (when not null) receives the system's reason for a failure: the status
// itself, or why the file could not be created for B_NO_INIT.
status_t WritePointList(const std::string& path, const Model& model, const PointColors& colors,
                        FILE* log, status_t* reason = nullptr);
