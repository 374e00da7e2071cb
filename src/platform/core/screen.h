// The display the game draws to: its size in pixels. Headless runs use the phone layout, 750 x 1334.
#pragma once

namespace fp {

class Screen {
public:
    static constexpr int kDefaultWidth = 750;
    static constexpr int kDefaultHeight = 1334;

    /// The current runtime's screen (created on first use).
    static Screen& current();

    /// Width in pixels, 1 or more.
    int width() const { return width_; }
    /// Height in pixels, 1 or more.
    int height() const { return height_; }
    /// Sets the size in pixels; a size below 1 x 1 is refused with an error and the old size is kept.
    bool setSize(int width, int height);

private:
    int width_ = kDefaultWidth;
    int height_ = kDefaultHeight;
};

}  // namespace fp
