// Status codes from and to the system's terms.
#pragma once

#include "platform/support/SupportDefs.h"

// The status for a POSIX errno value (B_ERROR for ones without a name of their own).
status_t status_from_errno(int error);

// A short English description of a status, for messages to the user.
const char* status_text(status_t status);
