// Limits and open modes of the storage kit.
#pragma once

#include "platform/support/SupportDefs.h"

constexpr int32 B_PATH_NAME_LENGTH = 1024;
constexpr int32 B_FILE_NAME_LENGTH = 256;

// Open modes for BFile::SetTo; the access mode sits in the low two bits.
constexpr uint32 B_READ_ONLY = 0x0000;
constexpr uint32 B_WRITE_ONLY = 0x0001;
constexpr uint32 B_READ_WRITE = 0x0002;
constexpr uint32 B_ACCESS_MODE_MASK = 0x0003;
constexpr uint32 B_FAIL_IF_EXISTS = 0x0100;
constexpr uint32 B_CREATE_FILE = 0x0200;
constexpr uint32 B_ERASE_FILE = 0x0400;
constexpr uint32 B_OPEN_AT_END = 0x0800;
