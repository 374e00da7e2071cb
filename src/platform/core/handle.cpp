#include "platform/core/handle.h"

namespace fp::detail {

// Empty until a world installs its slot table; every handle resolves to null meanwhile.
Slot* g_slots = nullptr;
uint32_t g_slotCount = 0;

}  // namespace fp::detail
