// Sprite pictures drawn from a shape name instead of an image file (`"shape"` of a Sprite catalogue entry),
// and the placeholder shown for a picture that cannot be had.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace fp {

/// Shapes a sprite may name: "rect", "rounded", "circle", "ring", "triangle", "star", "heart", "cross",
/// "check", "arrow", "diamond".
inline constexpr std::string_view kSpriteShapes[] = {"rect",  "rounded", "circle", "ring",  "triangle", "star",
                                                     "heart", "cross",   "check",  "arrow", "diamond"};
bool isSpriteShape(std::string_view shape);

/// A picture of `shape` in white with soft edges, `width` x `height` RGBA8 pixels, rows from the top.
/// An unknown shape draws the placeholder.
std::vector<uint8_t> rasterizeSpriteShape(std::string_view shape, int width, int height);
/// A magenta and black checkerboard with a frame: plainly a missing picture.
std::vector<uint8_t> placeholderPicture(int width, int height);

}  // namespace fp
