// GoogleTest main for every test program. With --stack-kib=N the tests run on a thread with a
// stack of N KiB, to show that no function needs more stack than a small thread has.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#if defined(_WIN32)
#include <windows.h>
#else
#include <pthread.h>
#endif

namespace {

int gResult = 0;

#if defined(_WIN32)
DWORD WINAPI runAll(LPVOID) {
    gResult = RUN_ALL_TESTS();
    return 0;
}

// The thread's whole stack is reserved at stackBytes (not merely its first commit), so it is as
// small as the pthread stack of the other builds.
bool runOnSmallStack(size_t stackBytes) {
    HANDLE thread = CreateThread(nullptr, stackBytes, runAll, nullptr, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    if (thread == nullptr) return false;
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    return true;
}
#else
void* runAll(void*) {
    gResult = RUN_ALL_TESTS();
    return nullptr;
}

bool runOnSmallStack(size_t stackBytes) {
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, stackBytes);
    pthread_t thread;
    bool started = pthread_create(&thread, &attr, runAll, nullptr) == 0;
    if (started) pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
    return started;
}
#endif

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    size_t stackKib = 0;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--stack-kib=", 12) == 0) stackKib = std::strtoul(argv[i] + 12, nullptr, 10);
    if (stackKib == 0) return RUN_ALL_TESTS();
    if (!runOnSmallStack(stackKib * 1024)) return 2;
    return gResult;
}
