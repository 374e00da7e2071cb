// One number for the state of a run: every live object's place in the tree, name, tag, active flag and
// transform, every component's enabled flag and fields (through the field tables), the stored values, the
// clock and the random numbers still to come. Two runs that agree on all of that agree on the hash.
// Deterministic across processes: no pointer values, no unordered iteration, floats by their bits, references
// by the position of what they point at.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/store/prefs.h"

namespace fp {
class Runtime;
}

namespace firepost {

/// Stored values sorted by key.
using StoredValues = std::vector<std::pair<std::string, fp::PrefValue>>;

/// The hash of `runtime`'s world and clock, and of `stored`.
uint64_t stateHash(fp::Runtime& runtime, const StoredValues& stored);
/// The runtime's stored values when its store can list them (the file store); else none.
StoredValues storedValuesOf(fp::Runtime& runtime);

/// 16 lower-case hex digits.
std::string hashText(uint64_t hash);

}  // namespace firepost
