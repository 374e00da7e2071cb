#include "platform/core/coroutine.h"

#include <exception>
#include <new>
#include <string>

#include "platform/base/log.h"

// Under the address sanitizer every frame comes from the heap and goes back to it, so that a use of a frame after
// its sequence ended is reported instead of landing in a reused block.
#if defined(__SANITIZE_ADDRESS__)
#define FP_POOL_FRAMES 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FP_POOL_FRAMES 0
#endif
#endif
#ifndef FP_POOL_FRAMES
#define FP_POOL_FRAMES 1
#endif

namespace fp::detail {

namespace {

// Frames are rounded up to 32 bytes; frames above 1 KiB (rare: big locals) go to the heap.
constexpr std::size_t kGrain = 32;
constexpr std::size_t kClassCount = 32;
constexpr std::size_t kLargest = kGrain * kClassCount;
constexpr std::size_t kChunkBytes = 32 * 1024;
// Room for the chunk link, keeping blocks aligned for any frame.
constexpr std::size_t kChunkHeader = 32;

struct FreeBlock {
    FreeBlock* next;
};

// Trivially destructible on purpose: a frame freed during static destruction must still find its list. Chunks
// stay linked for the life of the process and are reused, never returned.
struct FramePool {
    FreeBlock* heads[kClassCount];
    std::byte* bump;
    std::byte* bumpEnd;
    void* chunks;
    std::size_t live;
};
constinit FramePool g_pool{};

std::byte* carve(std::size_t blockBytes) {
    if (static_cast<std::size_t>(g_pool.bumpEnd - g_pool.bump) < blockBytes) {
        auto* chunk = static_cast<std::byte*>(::operator new(kChunkBytes));
        *reinterpret_cast<void**>(chunk) = g_pool.chunks;
        g_pool.chunks = chunk;
        g_pool.bump = chunk + kChunkHeader;
        g_pool.bumpEnd = chunk + kChunkBytes;
    }
    std::byte* block = g_pool.bump;
    g_pool.bump += blockBytes;
    return block;
}

}  // namespace

void* allocateFrame(std::size_t bytes) {
    ++g_pool.live;
    if (!FP_POOL_FRAMES || bytes > kLargest) return ::operator new(bytes);
    const std::size_t cls = (bytes + kGrain - 1) / kGrain - 1;
    if (FreeBlock* block = g_pool.heads[cls]) {
        g_pool.heads[cls] = block->next;
        return block;
    }
    return carve((cls + 1) * kGrain);
}

void freeFrame(void* frame, std::size_t bytes) noexcept {
    --g_pool.live;
    if (!FP_POOL_FRAMES || bytes > kLargest) {
        ::operator delete(frame);
        return;
    }
    const std::size_t cls = (bytes + kGrain - 1) / kGrain - 1;
    auto* block = static_cast<FreeBlock*>(frame);
    block->next = g_pool.heads[cls];
    g_pool.heads[cls] = block;
}

std::size_t liveFrameCount() { return g_pool.live; }

void reportSequenceException() noexcept {
    try {
        throw;
    } catch (const std::exception& e) {
        logException(std::string("sched: a timed sequence threw \"") + e.what() + "\"; the sequence is stopped");
    } catch (...) {
        logException("sched: a timed sequence threw; the sequence is stopped");
    }
}

}  // namespace fp::detail
