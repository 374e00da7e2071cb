// The drawing and sound catalogues' asset kinds ("Mesh", "Sound") and the validator's checks that every name
// the content uses has an entry.
#pragma once

namespace fp {

/// Registers the kinds "Mesh" and "Sound" and the validator's catalogue checks (repeats are harmless).
void registerCatalogAssets();

}  // namespace fp
