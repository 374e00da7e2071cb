// One unit of the abbreviated number format ("K", "M", ...).
#pragma once

#include <string>

namespace firepost {

struct Format {
    double needvalue = 0;  // smallest number written with this unit
    double value = 1;      // divisor of the unit
    std::string symbol;    // suffix written after the number
};

}  // namespace firepost
