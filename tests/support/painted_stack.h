// Runs a job on a thread with a stack of a given size, painted beforehand, and measures how much
// of that stack the job used: for tests that a deep search fits in the stack a thread of the
// library's platform has (1 MiB by default on Windows).
#pragma once

#include <stddef.h>

namespace ozmtest {

// Runs job(arg) on a new thread whose stack is stackBytes (on Windows the reservation, of which
// the system keeps the last pages as its guard) and stores in *usedBytes the bytes between the
// top of that stack and the deepest byte written. False when the thread could not be started
// or the job did not finish (a stack overflow that ended only the thread).
bool runOnPaintedStack(size_t stackBytes, void (*job)(void*), void* arg, size_t* usedBytes);

}  // namespace ozmtest
