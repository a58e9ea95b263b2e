// Message codes of the application kit: four characters packed big-endian.
#pragma once

#include "platform/support/SupportDefs.h"

constexpr uint32 B_QUIT_REQUESTED = 0x5F515251;  // '_QRQ'
constexpr uint32 B_PULSE = 0x5F50554C;           // '_PUL'
constexpr uint32 B_CANCEL = 0x5F434E43;          // '_CNC'
// What a file panel sends when it was given no message of its own.
constexpr uint32 B_REFS_RECEIVED = 0x5F525243;   // '_RRC'
constexpr uint32 B_SAVE_REQUESTED = 0x5F535652;  // '_SVR'
// A drop of files on a window: one entry_ref "refs" per file, in the order dragged.
constexpr uint32 B_SIMPLE_DATA = 0x44415441;  // 'DATA'
