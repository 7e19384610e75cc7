#pragma once
// Requester keys: the servers echo a 32-bit key with every answer so that a
// listener can recognise its own. Object addresses do not fit in 32 bits, so
// each listener takes unique positive 31-bit keys from this registry and
// gives them back when it goes.
#include <cstddef>
#include <cstdint>

namespace platform {

class RequesterKeys {
public:
    // Hands out `count` consecutive free keys for owner and returns the
    // first; 0 when count < 1 or no block that long is free.
    static std::int32_t acquire(const void* owner, int count = 1);
    // Frees every key of owner.
    static void release(const void* owner);
    // Frees the block that starts at first.
    static void releaseBlock(std::int32_t first);
    // The owner of a key, or nullptr.
    static const void* ownerOf(std::int32_t key);
    static std::size_t blockCount();

    // For tests: where the search for a free block starts next.
    static void setNextCandidate(std::int32_t key);
};

// One block of keys held for the lifetime of its owner.
class RequesterKey {
public:
    explicit RequesterKey(const void* owner, int count = 1);
    ~RequesterKey();
    RequesterKey(const RequesterKey&) = delete;
    RequesterKey& operator=(const RequesterKey&) = delete;
    std::int32_t value() const { return m_first; }
    int count() const { return m_count; }
    bool contains(std::int32_t key) const { return key >= m_first && key < m_first + m_count; }

private:
    std::int32_t m_first;
    int m_count;
};

}  // namespace platform
