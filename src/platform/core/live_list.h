// The components one frame system walks each frame (live animators, playing effects).
//
// Each member keeps its own slot index, so adding and removing cost O(1). Removal during a walk leaves a hole
// that is closed after the walk (or once holes are half the list); members added during a walk wait for the
// next one. Order is kept stable, so runs stay deterministic.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace fp {

template <class T>
class LiveList {
public:
    /// Adds `item` unless it is already in (its `slot` is not -1).
    void add(T* item, int32_t& slot) {
        if (slot != -1) return;
        slot = static_cast<int32_t>(entries_.size());
        entries_.push_back({item, &slot});
    }
    /// Removes the member whose slot is `slot`; harmless when it is not in.
    void remove(int32_t& slot) {
        if (slot < 0 || static_cast<size_t>(slot) >= entries_.size()) {
            slot = -1;
            return;
        }
        entries_[static_cast<size_t>(slot)] = {nullptr, nullptr};
        slot = -1;
        // Closing holes at once would make tearing down a whole scene quadratic.
        if (++holes_ * 2 > entries_.size() && !walking_) compact();
    }
    /// Calls `fn(T&)` on each member that was in when the walk began and is still in.
    template <class Fn>
    void forEach(Fn&& fn) {
        walking_ = true;
        size_t count = entries_.size();
        for (size_t i = 0; i < count; ++i)
            if (T* item = entries_[i].item) fn(*item);
        walking_ = false;
        if (holes_) compact();
    }
    /// Members, holes not counted.
    size_t size() const { return entries_.size() - holes_; }
    bool empty() const { return size() == 0; }

private:
    struct Entry {
        T* item;
        int32_t* slot;
    };
    void compact() {
        size_t out = 0;
        for (size_t i = 0; i < entries_.size(); ++i) {
            if (!entries_[i].item) continue;
            entries_[out] = entries_[i];
            *entries_[out].slot = static_cast<int32_t>(out);
            ++out;
        }
        entries_.resize(out);
        holes_ = 0;
    }

    std::vector<Entry> entries_;
    bool walking_ = false;
    size_t holes_ = 0;
};

}  // namespace fp
