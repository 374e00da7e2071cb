// Seedable uniform random numbers with the game's range rules.
#pragma once

#include <cstdint>

namespace fp {

class Random {
public:
    explicit Random(uint64_t seed = 0x5eed) { setSeed(seed); }

    void setSeed(uint64_t seed);

    /// Uniform float in [min, max]: both ends can be returned. Arguments in either order.
    float range(float min, float max);
    /// Uniform integer in [min, max): the upper end is excluded; returns min when max <= min.
    int32_t range(int32_t min, int32_t max);
    /// Uniform float in [0, 1], both ends included.
    float value();
    /// Next raw 64 bits.
    uint64_t next();

private:
    uint64_t state_[2] = {};
};

}  // namespace fp
