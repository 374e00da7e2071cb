// A screen read without a window: one line per active object under a canvas, in hierarchy order,
//     ui <path from the canvas> [text="..."] [sprite=NAME] [button] [disabled]
// The path starts with the canvas object's own name; texts are written as shown, rich-text tags kept, with `"`
// and `\` escaped by a backslash and line breaks as \n. `button` marks a clickable widget, `disabled` one that
// does not take clicks now.
#pragma once

#include <string>
#include <vector>

namespace fp {
class World;
}

namespace firepost {

std::vector<std::string> dumpUi(const fp::World& world);

}  // namespace firepost
