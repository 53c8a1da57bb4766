// Buffers flush against inaccessible pages, so that any read or write outside the given range
// faults at once. A region has inaccessible pages right before and right after it; atEnd() places
// data so that its last unit is the last accessible byte, atStart() so that its first unit is the
// first. The accessible size is the requested one rounded up to whole pages. Fresh regions are
// filled with 0xA5.
#pragma once

#include <stddef.h>
#include <stdint.h>

namespace ozmtest {

class GuardedRegion {
public:
    explicit GuardedRegion(size_t bytes);
    ~GuardedRegion();
    GuardedRegion(const GuardedRegion&) = delete;
    GuardedRegion& operator=(const GuardedRegion&) = delete;

    uint8_t* begin() const { return begin_; }
    uint8_t* end() const { return begin_ + size_; }
    size_t size() const { return size_; }

    // count units of T ending exactly at the end guard (count*sizeof(T) <= size()).
    template <typename T>
    T* atEnd(size_t count) const {
        return reinterpret_cast<T*>(end() - count * sizeof(T));
    }
    // count units of T starting offsetBytes after the start guard.
    template <typename T>
    T* atStart(size_t offsetBytes = 0) const {
        return reinterpret_cast<T*>(begin_ + offsetBytes);
    }
    void fill(uint8_t value) const;

private:
    uint8_t* map_ = nullptr;
    size_t mapSize_ = 0;
    uint8_t* begin_ = nullptr;
    size_t size_ = 0;
};

}  // namespace ozmtest
