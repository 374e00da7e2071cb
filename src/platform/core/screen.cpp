#include "platform/core/screen.h"

#include <string>

#include "platform/base/log.h"
#include "platform/core/runtime.h"

namespace fp {

Screen& Screen::current() { return Runtime::current().process<Screen>(); }

bool Screen::setSize(int width, int height) {
    if (width < 1 || height < 1) {
        logError("screen: refused size " + std::to_string(width) + " x " + std::to_string(height) +
                 "; both sides must be at least 1 pixel");
        return false;
    }
    if (width == width_ && height == height_) return true;
    width_ = width;
    height_ = height;
    return true;
}

}  // namespace fp
