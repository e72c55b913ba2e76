// Fixed notation without printf for the common case, for the web shim of <charconv>: the game
// formats tens of thousands of colour parts at start-up, and printf's floating path is slow in
// the browser. Kept apart from the shim so the native tests can hold it to printf.
#pragma once
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace qm_web {

// Writes `value` with `precision` decimals as printf's "%.*f" would and returns the end, or
// nullptr to leave it to printf: more than 9 decimals, a value of 1e9 or more (or not finite),
// a product value * 10^precision that a double cannot hold exactly, an exact tie (printf's
// rounding of those is its own), or too little room.
inline char* fastFixed(char* first, char* last, double value, int precision) {
    static constexpr double kPow10[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    if (precision < 0 || precision > 9 || !(std::fabs(value) < 1e9)) return nullptr;
    const double magnitude = std::fabs(value);
    const double scaled = magnitude * kPow10[precision];
    if (std::fma(magnitude, kPow10[precision], -scaled) != 0) return nullptr;  // rounded
    const double whole = std::floor(scaled);
    const double fraction = scaled - whole;
    if (fraction == 0.5) return nullptr;
    const std::uint64_t n = static_cast<std::uint64_t>(whole) + (fraction > 0.5 ? 1 : 0);
    const std::uint64_t unit = static_cast<std::uint64_t>(kPow10[precision]);
    char digits[32];
    int count = 0;
    for (std::uint64_t i = n / unit; count == 0 || i > 0; i /= 10) digits[count++] = char('0' + i % 10);
    const std::size_t size = (std::signbit(value) ? 1 : 0) + count + (precision > 0 ? 1 + precision : 0);
    if (static_cast<std::size_t>(last - first) < size) return nullptr;
    char* out = first;
    if (std::signbit(value)) *out++ = '-';
    while (count > 0) *out++ = digits[--count];
    if (precision > 0) {
        *out++ = '.';
        std::uint64_t f = n % unit;
        for (int i = precision - 1; i >= 0; --i, f /= 10) out[i] = char('0' + f % 10);
        out += precision;
    }
    return out;
}

}  // namespace qm_web
