// GoogleTest main for every test program. With --stack-kib=N the tests run on a thread with a
// stack of N KiB, to show that no function needs more stack than a small thread has.
#include <gtest/gtest.h>
#include <pthread.h>

#include <cstdlib>
#include <cstring>

namespace {

int gResult = 0;

void* runAll(void*) {
    gResult = RUN_ALL_TESTS();
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    size_t stackKib = 0;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--stack-kib=", 12) == 0) stackKib = std::strtoul(argv[i] + 12, nullptr, 10);
    if (stackKib == 0) return RUN_ALL_TESTS();

    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, stackKib * 1024);
    pthread_t thread;
    if (pthread_create(&thread, &attr, runAll, nullptr) != 0) return 2;
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
    return gResult;
}
