// POSIX: the thread runs on a painted mapping of our own (pthread_attr_setstack). Windows cannot
// hand a thread a caller's stack, so the thread paints its own reserved stack first, probing it
// page by page from the top down, as the system grows a stack through its guard page.
#include "painted_stack.h"

#include <stdint.h>
#include <string.h>

#if defined(_WIN32)
#include <windows.h>
#else
#include <pthread.h>
#include <sys/mman.h>
#endif

namespace ozmtest {

namespace {

constexpr uint8_t kPaint = 0xCD;

struct Run {
    void (*job)(void*);
    void* arg;
    size_t used;
    bool finished;
};

// Bytes from the low end of [low, high) that still hold the paint.
size_t untouchedFrom(const uint8_t* low, const uint8_t* high) {
    const uint8_t* p = low;
    while (p < high && *p == kPaint) ++p;
    return static_cast<size_t>(p - low);
}

#if defined(_WIN32)
DWORD WINAPI paintAndRun(LPVOID param) {
    Run& run = *static_cast<Run*>(param);
    volatile uint8_t here = 0;
    MEMORY_BASIC_INFORMATION info;
    VirtualQuery(const_cast<uint8_t*>(&here), &info, sizeof info);
    SYSTEM_INFO system;
    GetSystemInfo(&system);
    const size_t page = system.dwPageSize;
    // The committed pages holding this frame run up to the top of the stack.
    uint8_t* stackTop = static_cast<uint8_t*>(info.BaseAddress) + info.RegionSize;
    // The lowest pages stay the system's: its guard page and the room it keeps for overflow.
    volatile uint8_t* low = static_cast<uint8_t*>(info.AllocationBase) + 3 * page;
    // Leave this frame (and the calls it makes) alone: paint from a page below it.
    volatile uint8_t* high = const_cast<uint8_t*>(&here) - page;
    for (volatile uint8_t* p = high; p >= low; p -= page) *p = kPaint;
    for (volatile uint8_t* p = low; p < high; ++p) *p = kPaint;
    run.job(run.arg);
    run.finished = true;
    const uint8_t* paintedLow = const_cast<const uint8_t*>(low);
    run.used = static_cast<size_t>(stackTop - paintedLow) - untouchedFrom(paintedLow, const_cast<const uint8_t*>(high));
    return 0;
}
#else
void* runJob(void* param) {
    Run& run = *static_cast<Run*>(param);
    run.job(run.arg);
    run.finished = true;
    return nullptr;
}
#endif

}  // namespace

bool runOnPaintedStack(size_t stackBytes, void (*job)(void*), void* arg, size_t* usedBytes) {
    Run run{job, arg, 0, false};
#if defined(_WIN32)
    HANDLE thread = CreateThread(nullptr, stackBytes, paintAndRun, &run, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    if (thread == nullptr) return false;
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
#else
    void* stack = mmap(nullptr, stackBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (stack == MAP_FAILED) return false;
    memset(stack, kPaint, stackBytes);
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstack(&attr, stack, stackBytes);
    pthread_t thread;
    bool started = pthread_create(&thread, &attr, runJob, &run) == 0;
    if (started) pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
    const uint8_t* low = static_cast<const uint8_t*>(stack);
    run.used = stackBytes - untouchedFrom(low, low + stackBytes);
    munmap(stack, stackBytes);
#endif
    // A job that overflowed the stack ends its thread without finishing.
    if (!run.finished) return false;
    *usedBytes = run.used;
    return true;
}

}  // namespace ozmtest
