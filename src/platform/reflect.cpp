// The registry of described component types, filled by QM_REGISTER at start-up, and the reading
// of field values from text.
#include "platform/reflect.hpp"

#include <cfloat>
#include <charconv>
#include <cmath>

namespace qm {
namespace {
// A function-local static, because QM_REGISTER adds types during static initialisation, in no
// fixed order across files.
std::map<std::string, const TypeInfo*, std::less<>>& registry() {
    static std::map<std::string, const TypeInfo*, std::less<>> r;
    return r;
}
}  // namespace

bool TypeRegistry::add(const TypeInfo& info) {
    // Keeps only the address, so `info` must live as long as the registry; a repeated name
    // replaces the earlier entry.
    registry()[info.name] = &info;
    return true;
}

const TypeInfo* TypeRegistry::find(std::string_view name) {
    auto it = registry().find(name);
    return it == registry().end() ? nullptr : it->second;
}

// On failure `out` may already hold the first numbers. Slots past the count read stay untouched:
// "1 0 0" for a colour leaves the caller's alpha of 1.
std::string parseNumbers(std::string_view text, double* out, std::size_t min, std::size_t max) {
    const std::string expected =
        "expected " +
        (min == max ? std::to_string(min) : std::to_string(min) + " or " + std::to_string(max)) +
        (max == 1 ? " number" : " numbers");
    auto separator = [](char c) { return c == ' ' || c == '\t' || c == ','; };
    std::size_t count = 0;
    const char *p = text.data(), *end = p + text.size();
    while (true) {
        while (p < end && separator(*p)) ++p;
        if (p == end) break;
        const char* word = p;
        while (p < end && !separator(*p)) ++p;
        double v = 0;
        auto [stop, ec] = std::from_chars(word, p, v);
        // from_chars stops early on "12px" and accepts "inf" and "nan", so both need their own
        // test.
        if (ec != std::errc() || stop != p || !std::isfinite(v) || std::fabs(v) > FLT_MAX)
            return "'" + std::string(word, p) + "' is not a finite number";
        // Checked before the write, so `out` needs room for just `max` values.
        if (count == max) return expected;
        out[count++] = v;
    }
    return count < min ? expected : std::string();
}

}  // namespace qm
