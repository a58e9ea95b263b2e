// Well-known directories.
#pragma once

#include "platform/support/SupportDefs.h"

class BPath;
class BVolume;

enum directory_which : int32 {
    B_USER_DIRECTORY = 3000,  // the user's home
};

// Fills path with the directory; with create it is made when missing. The volume is
// accepted and ignored. B_ENTRY_NOT_FOUND when there is no home, B_BAD_VALUE for an
// unknown directory or a null path.
status_t find_directory(directory_which which, BPath* path, bool create = false,
                        BVolume* volume = nullptr);
