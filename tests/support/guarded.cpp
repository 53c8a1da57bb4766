#include "guarded.h"

#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

#include <stdexcept>

namespace ozmtest {

GuardedRegion::GuardedRegion(size_t bytes) {
    size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    size_t body = (bytes + page - 1) / page * page;
    if (body == 0) body = page;
    mapSize_ = body + 2 * page;
    void* m = mmap(nullptr, mapSize_, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED) throw std::runtime_error("mmap failed");
    map_ = static_cast<uint8_t*>(m);
    // The accessible window is `bytes` rounded up to whole pages, so that begin() touches the
    // leading guard and end() the trailing one.
    uint8_t* bodyStart = map_ + page;
    if (mprotect(bodyStart, body, PROT_READ | PROT_WRITE) != 0) throw std::runtime_error("mprotect failed");
    size_ = body;
    begin_ = bodyStart;
    fill(0xA5);
}

GuardedRegion::~GuardedRegion() {
    if (map_ != nullptr) munmap(map_, mapSize_);
}

void GuardedRegion::fill(uint8_t value) const { memset(begin_, value, size_); }

}  // namespace ozmtest
