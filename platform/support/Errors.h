// Status codes. B_OK, B_ERROR and B_NO_INIT keep the values that callers and
// tests compare against; the rest only have to be distinct negative values.
#pragma once

#include <cstdint>

constexpr std::int32_t B_OK = 0;
constexpr std::int32_t B_ERROR = -1;

constexpr std::int32_t B_GENERAL_ERROR_BASE = INT32_MIN;  // 0x80000000
constexpr std::int32_t B_NO_MEMORY = B_GENERAL_ERROR_BASE + 0;
constexpr std::int32_t B_IO_ERROR = B_GENERAL_ERROR_BASE + 1;
constexpr std::int32_t B_PERMISSION_DENIED = B_GENERAL_ERROR_BASE + 2;
constexpr std::int32_t B_BAD_INDEX = B_GENERAL_ERROR_BASE + 3;
constexpr std::int32_t B_BAD_TYPE = B_GENERAL_ERROR_BASE + 4;
constexpr std::int32_t B_BAD_VALUE = B_GENERAL_ERROR_BASE + 5;
constexpr std::int32_t B_MISMATCHED_VALUES = B_GENERAL_ERROR_BASE + 6;
constexpr std::int32_t B_NAME_NOT_FOUND = B_GENERAL_ERROR_BASE + 7;
constexpr std::int32_t B_NAME_IN_USE = B_GENERAL_ERROR_BASE + 8;
constexpr std::int32_t B_TIMED_OUT = B_GENERAL_ERROR_BASE + 9;
constexpr std::int32_t B_INTERRUPTED = B_GENERAL_ERROR_BASE + 10;
constexpr std::int32_t B_WOULD_BLOCK = B_GENERAL_ERROR_BASE + 11;
constexpr std::int32_t B_CANCELED = B_GENERAL_ERROR_BASE + 12;
constexpr std::int32_t B_NO_INIT = B_GENERAL_ERROR_BASE + 13;  // 0x8000000D
constexpr std::int32_t B_BUSY = B_GENERAL_ERROR_BASE + 14;
constexpr std::int32_t B_NOT_ALLOWED = B_GENERAL_ERROR_BASE + 15;
constexpr std::int32_t B_BAD_DATA = B_GENERAL_ERROR_BASE + 16;
constexpr std::int32_t B_UNSUPPORTED = B_GENERAL_ERROR_BASE + 17;

constexpr std::int32_t B_BAD_THREAD_ID = B_GENERAL_ERROR_BASE + 0x1000;
constexpr std::int32_t B_NO_MORE_THREADS = B_GENERAL_ERROR_BASE + 0x1001;
constexpr std::int32_t B_BAD_THREAD_STATE = B_GENERAL_ERROR_BASE + 0x1002;

constexpr std::int32_t B_FILE_ERROR = B_GENERAL_ERROR_BASE + 0x2000;
constexpr std::int32_t B_FILE_EXISTS = B_GENERAL_ERROR_BASE + 0x2001;
constexpr std::int32_t B_ENTRY_NOT_FOUND = B_GENERAL_ERROR_BASE + 0x2002;
constexpr std::int32_t B_NAME_TOO_LONG = B_GENERAL_ERROR_BASE + 0x2003;
constexpr std::int32_t B_NOT_A_DIRECTORY = B_GENERAL_ERROR_BASE + 0x2004;
constexpr std::int32_t B_IS_A_DIRECTORY = B_GENERAL_ERROR_BASE + 0x2005;
constexpr std::int32_t B_DEVICE_FULL = B_GENERAL_ERROR_BASE + 0x2006;
constexpr std::int32_t B_READ_ONLY_DEVICE = B_GENERAL_ERROR_BASE + 0x2007;
constexpr std::int32_t B_LINK_LIMIT = B_GENERAL_ERROR_BASE + 0x2008;

// A system error without a name above: the errno value added to this base, so that its
// reason is never lost.
constexpr std::int32_t B_POSIX_ERROR_BASE = B_GENERAL_ERROR_BASE + 0x7000;
constexpr std::int32_t B_POSIX_ERROR_END = B_POSIX_ERROR_BASE + 0x1000;
