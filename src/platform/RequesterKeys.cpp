/*
 * Hands out blocks of consecutive keys from one map shared by the whole process, keyed by the
 * first key of a block and holding its length and owner. Blocks never overlap, so a lookup needs
 * only the block just before a key, and a free test also the one just after. The search goes
 * upward from where the last block ended and wraps once to 1, so a released key is not reused at
 * once. A RequesterKey takes one block when made and gives it back by its first key.
 */
#include "platform/RequesterKeys.h"

#include <iterator>
#include <map>

namespace platform {
namespace {
constexpr std::int64_t kMaxKey = 0x7FFFFFFF;

struct Block {
    int count;
    const void* owner;
};

// Never destroyed: keys held by objects that outlive main (globals, statics)
// are given back during the exit, after every function-local static may be gone.
std::map<std::int32_t, Block>& blocks() {
    static auto* all = new std::map<std::int32_t, Block>;
    return *all;
}

// 64 bits wide, so that the sum one past kMaxKey can be formed before it wraps to 1.
std::int64_t g_next = 1;

// Whether [from, from + count) is free; when not, resumeAt is the first key
// after the block in the way.
bool isFree(std::int64_t from, int count, std::int64_t& resumeAt) {
    auto& all = blocks();
    auto it = all.upper_bound(static_cast<std::int32_t>(from));
    if (it != all.begin()) {
        auto prev = std::prev(it);
        // With a block of 3 at key 5, asking from 6 finds 5 + 3 = 8 > 6, so the search resumes at
        // 8.
        if (prev->first + static_cast<std::int64_t>(prev->second.count) > from) {
            resumeAt = prev->first + static_cast<std::int64_t>(prev->second.count);
            return false;
        }
    }
    if (it != all.end() && it->first < from + count) {
        resumeAt = it->first + static_cast<std::int64_t>(it->second.count);
        return false;
    }
    return true;
}
}  // namespace

std::int32_t RequesterKeys::acquire(const void* owner, int count) {
    if (count < 1 || count > kMaxKey) return 0;
    const std::int64_t start = g_next;
    std::int64_t candidate = start;
    bool wrapped = false;
    for (;;) {
        if (candidate + count - 1 > kMaxKey) {
            if (wrapped) return 0;
            wrapped = true;
            candidate = 1;
        }
        // Keys from start upward were tried before the wrap, so reaching start again means that no
        // gap is long enough.
        if (wrapped && candidate >= start) return 0;  // went all the way round
        std::int64_t resume = 0;
        if (isFree(candidate, count, resume)) break;
        candidate = resume;
    }
    blocks().emplace(static_cast<std::int32_t>(candidate), Block{count, owner});
    g_next = candidate + count;
    if (g_next > kMaxKey) g_next = 1;
    return static_cast<std::int32_t>(candidate);
}

void RequesterKeys::release(const void* owner) {
    auto& all = blocks();
    for (auto it = all.begin(); it != all.end();) {
        if (it->second.owner == owner)
            it = all.erase(it);
        else
            ++it;
    }
}

void RequesterKeys::releaseBlock(std::int32_t first) { blocks().erase(first); }

const void* RequesterKeys::ownerOf(std::int32_t key) {
    auto& all = blocks();
    auto it = all.upper_bound(key);
    if (it == all.begin()) return nullptr;
    --it;
    return key < it->first + static_cast<std::int64_t>(it->second.count) ? it->second.owner : nullptr;
}

std::size_t RequesterKeys::blockCount() { return blocks().size(); }

void RequesterKeys::setNextCandidate(std::int32_t key) { g_next = key < 1 ? 1 : key; }

RequesterKey::RequesterKey(const void* owner, int count)
    : m_first(RequesterKeys::acquire(owner, count)), m_count(m_first ? count : 0) {}

RequesterKey::~RequesterKey() {
    if (m_first) RequesterKeys::releaseBlock(m_first);
}

}  // namespace platform
