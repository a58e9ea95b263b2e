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

// The alert after a save that failed with this status (empty title for B_OK).
AlertText SaveAlert(status_t status);

// An alert text on one line: its line breaks become spaces, a trailing one is dropped.
std::string OneLine(const std::string& text);
