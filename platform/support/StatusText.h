// Status codes from and to the system's terms.
#pragma once

#include "platform/support/SupportDefs.h"

// The status for a POSIX errno value; one without a name of its own becomes
// B_POSIX_ERROR_BASE + error.
status_t status_from_errno(int error);

// A short English description of a status, for messages to the user (the system's own
// English text for those in the POSIX range).
const char* status_text(status_t status);
