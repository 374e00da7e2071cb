// A stand-in for the world's slot table in scheduler tests: owners that can be created and destroyed, so that
// handles resolve and then read null. Installs itself as the current table and restores the previous one.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/handle.h"

namespace fp::testing {

class FakeOwner : public Object {
public:
    Handle id;  // the handle this owner was registered under
};

class OwnerTable {
public:
    explicit OwnerTable(uint32_t capacity = 64) : slots_(capacity) {
        previous_ = detail::g_slots;
        previousCount_ = detail::g_slotCount;
        detail::g_slots = slots_.data();
        detail::g_slotCount = capacity;
    }
    ~OwnerTable() {
        detail::g_slots = previous_;
        detail::g_slotCount = previousCount_;
    }
    OwnerTable(const OwnerTable&) = delete;
    OwnerTable& operator=(const OwnerTable&) = delete;

    /// A new owner in the next slot (slot 0 stays unused, like a null index would).
    template <class T = FakeOwner>
    T& create() {
        auto owned = std::make_unique<T>();
        T& owner = *owned;
        owners_.push_back(std::move(owned));
        const auto index = static_cast<uint32_t>(owners_.size());
        slots_.at(index).object = &owner;
        owner.id = {index, slots_[index].generation};
        return owner;
    }
    /// The owner's handle reads null from now on; the object itself stays readable for the test.
    void destroy(FakeOwner& owner) {
        detail::Slot& slot = slots_.at(owner.id.index);
        slot.object = nullptr;
        ++slot.generation;
    }

private:
    std::vector<detail::Slot> slots_;
    std::vector<std::unique_ptr<FakeOwner>> owners_;
    detail::Slot* previous_ = nullptr;
    uint32_t previousCount_ = 0;
};

}  // namespace fp::testing
