// The entries of a directory, names exactly as the file system holds them:
// bytes that are not UTF-8 stay as they are.
#pragma once

#include <string>
#include <vector>

#include "platform/support/SupportDefs.h"

struct DirectoryItem {
    std::string name;  // the leaf, in the file system's own bytes
    bool isDirectory;  // also a link that leads to one
};

// Every entry but "." and "..", unsorted, into items. B_OK, or the status of
// the errno that kept the directory from being read (items then empty).
status_t ListDirectory(const char* path, std::vector<DirectoryItem>* items);
