// A save panel's reply: the point list written into the file "name" in the folder
// "directory".
#pragma once

#include <cstdio>

#include "geometry/Model.h"
#include "geometry/Writer.h"
#include "platform/support/SupportDefs.h"

class BEntry;
class BMessage;
class BPath;

// Writes model's point list where request says. entry is pointed at the folder and dirPath
// set to its path (before the file is opened, so also when that fails); either may be null.
// The name goes to the system as typed, so a name ending in "/" is refused there.
//
// Results: B_OK; B_BAD_VALUE for a request without "directory" or "name" (nothing touched,
// "Save request without a directory or a name" on log); B_NO_INIT when the file cannot be
// created ("No init" on log); otherwise as WritePointList. reason (when not null) receives
// the system's reason for a failure, as WritePointList gives it.
status_t SaveAsRequested(const BMessage* request, const Model& model, const PointColors& colors,
                         BEntry* entry, BPath* dirPath, FILE* log, status_t* reason = nullptr);
