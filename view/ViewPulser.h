// The animation thread: it drives a DView's Pulse every 10 ms.
#pragma once

#include "platform/kernel/OS.h"
#include "platform/support/SupportDefs.h"

class DView;

// The animation thread, or -1 when there is none. After a failed start it holds
// the negative error of spawn_thread. Only the window thread touches it.
extern thread_id ViewPulseThreadID;

// Body of the "ViewPulser" thread; data is the DView, already in its window.
// Every 10 ms it locks the window, runs Pulse and unlocks. It ends only when
// killed, or when the window's lock is gone.
int32 ViewPulserCode(void* data);

// After a load that gave a model, with the window locked: spawns "ViewPulser"
// at priority 80 with the view, keeps the result in ViewPulseThreadID and
// resumes the thread only when that id is above 0. A thread still running is
// stopped first, so there are never two.
void StartViewPulser(DView* view);

// Before a load, and when the window goes: kills the thread when
// ViewPulseThreadID is not -1, then sets it to -1. On return the thread has
// ended and will not touch the view or the window again. Safe with the window
// locked: a killed thread gives up waiting for that lock.
void StopViewPulser();
