// The maths functions the game computes its state with. They come from one C library's sources compiled into
// every build (cmake/portable_libm.cmake), because the system libraries' sin, cos, pow... differ in their last
// bits between the desktop and the browser, and a state hash or a replay would drift apart. sqrt, fabs, fmod,
// floor and the like are exact everywhere and stay std's.
#pragma once

// Each function in float and double: fpm_NAMEf and fpm_NAME in the library, fp::math::NAME here.
#define FP_MATH_UNARY(name)                                     \
    extern "C" float fpm_##name##f(float);                      \
    extern "C" double fpm_##name(double);                       \
    namespace fp::math {                                        \
    inline float name(float x) { return fpm_##name##f(x); }     \
    inline double name(double x) { return fpm_##name(x); }      \
    }
#define FP_MATH_BINARY(name)                                               \
    extern "C" float fpm_##name##f(float, float);                          \
    extern "C" double fpm_##name(double, double);                          \
    namespace fp::math {                                                   \
    inline float name(float x, float y) { return fpm_##name##f(x, y); }    \
    inline double name(double x, double y) { return fpm_##name(x, y); }    \
    }

FP_MATH_UNARY(sin)
FP_MATH_UNARY(cos)
FP_MATH_UNARY(tan)
FP_MATH_UNARY(asin)
FP_MATH_UNARY(acos)
FP_MATH_UNARY(atan)
FP_MATH_BINARY(atan2)
FP_MATH_UNARY(exp)
FP_MATH_UNARY(exp2)
FP_MATH_UNARY(log)
FP_MATH_UNARY(log2)
FP_MATH_UNARY(log10)
FP_MATH_BINARY(pow)
FP_MATH_BINARY(hypot)

#undef FP_MATH_UNARY
#undef FP_MATH_BINARY
