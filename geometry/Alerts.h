// The words shown to the user for the reader's and the writer's results, in one place, so
// that the window's alerts and the command line say the same.
#pragma once

#include <string>

#include "geometry/Reader.h"
#include "platform/support/SupportDefs.h"

struct AlertText {
    std::string title;  // empty: no alert
    std::string text;
};

// The alert after a load with this status; declared gives the counts for "Model too large".
AlertText LoadAlert(status_t status, const LoadCounts& declared);

// The same alert about the file called name: a last line names it and, for B_NO_INIT, gives
// the system's reason (declared.reason) as "name: reason".
AlertText LoadAlert(status_t status, const LoadCounts& declared, const std::string& name);

// The alert for a file the importer refused, with its reason (a phrase) and a last line
// naming the file.
AlertText ImportAlert(const std::string& reason, const std::string& name);

// The alert after a save that failed with this status (empty title for B_OK).
AlertText SaveAlert(status_t status);

// The same alert about the file called name, with the system's reason: "name: reason".
AlertText SaveAlert(status_t status, status_t reason, const std::string& name);

// The alert instead of a save whose chosen file, called name, is the model's own file: the
// point list would take the model's place.
AlertText OwnFileSaveAlert(const std::string& name);

// What a command line says after a file's name: the system's reason for B_NO_INIT, the
// alert's text on one line for the other refusals.
std::string LoadProblem(status_t status, const LoadCounts& declared);

// The same for a failed save: "Couldn't write the point list: reason".
std::string SaveProblem(status_t status, status_t reason);

// A file name as messages show it: unchanged when it is printable UTF-8; otherwise in double
// quotes, with control characters, quotes, backslashes and bytes that are not UTF-8 written
// as C escapes, so that a message stays on one line.
std::string QuotedName(const std::string& name);

// An alert text on one line: its line breaks become spaces, a trailing one is dropped.
std::string OneLine(const std::string& text);
