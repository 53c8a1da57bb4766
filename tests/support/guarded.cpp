// Guard-page regions: one reservation of body + 2 pages, all inaccessible, then the body opened
// for reading and writing, so the pages right before and right after it stay inaccessible. POSIX
// systems use mmap/mprotect, Windows VirtualAlloc/VirtualProtect.
#include "guarded.h"

#include <string.h>

#include <stdexcept>

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace ozmtest {

namespace {

size_t pageSize() {
#if defined(_WIN32)
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return static_cast<size_t>(info.dwPageSize);
#else
    return static_cast<size_t>(sysconf(_SC_PAGESIZE));
#endif
}

// Maps `bytes` of inaccessible memory; throws on failure.
uint8_t* mapNoAccess(size_t bytes) {
#if defined(_WIN32)
    void* m = VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_NOACCESS);
    if (m == nullptr) throw std::runtime_error("VirtualAlloc failed");
#else
    void* m = mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED) throw std::runtime_error("mmap failed");
#endif
    return static_cast<uint8_t*>(m);
}

bool openReadWrite(uint8_t* start, size_t bytes) {
#if defined(_WIN32)
    DWORD old = 0;
    return VirtualProtect(start, bytes, PAGE_READWRITE, &old) != 0;
#else
    return mprotect(start, bytes, PROT_READ | PROT_WRITE) == 0;
#endif
}

void unmap(uint8_t* start, size_t bytes) {
#if defined(_WIN32)
    (void)bytes;
    VirtualFree(start, 0, MEM_RELEASE);
#else
    munmap(start, bytes);
#endif
}

}  // namespace

GuardedRegion::GuardedRegion(size_t bytes) {
    size_t page = pageSize();
    size_t body = (bytes + page - 1) / page * page;
    if (body == 0) body = page;
    mapSize_ = body + 2 * page;
    map_ = mapNoAccess(mapSize_);
    // The accessible window is `bytes` rounded up to whole pages, so that begin() touches the
    // leading guard and end() the trailing one.
    uint8_t* bodyStart = map_ + page;
    if (!openReadWrite(bodyStart, body)) {
        unmap(map_, mapSize_);
        throw std::runtime_error("cannot open the guarded body for reading and writing");
    }
    size_ = body;
    begin_ = bodyStart;
    fill(0xA5);
}

GuardedRegion::~GuardedRegion() {
    if (map_ != nullptr) unmap(map_, mapSize_);
}

void GuardedRegion::fill(uint8_t value) const { memset(begin_, value, size_); }

}  // namespace ozmtest
