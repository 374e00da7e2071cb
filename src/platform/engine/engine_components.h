// Registers every engine component type for content files.
#pragma once

namespace fp {

/// Idempotent: registering again replaces each type with itself.
void registerEngineComponents();

}  // namespace fp
