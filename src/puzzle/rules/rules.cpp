// The colour's text form; the rest of the rules are templates in rules.hpp.
#include "puzzle/rules/rules.hpp"

#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <unordered_map>

namespace qm::rules {

namespace {
// std::to_chars never consults the locale, so the separator is always '.'.
void appendFixed3(std::string& out, float value) {
    char buffer[64];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 3);
    if (error != std::errc()) return;  // cannot happen: 64 characters hold any float at three decimals
    out.append(buffer, end);
}
std::string formatColour(const Color& colour) {
    std::string text = "RGBA(";
    const float parts[4] = {colour.r, colour.g, colour.b, colour.a};
    for (int i = 0; i < 4; ++i) {
        if (i > 0) text += ", ";
        appendFixed3(text, parts[i]);
    }
    text += ')';
    return text;
}

using Bits = std::array<std::uint32_t, 4>;
struct BitsHash {
    std::size_t operator()(const Bits& b) const noexcept {
        std::uint64_t h = 0x9E3779B97F4A7C15ull;
        for (std::uint32_t v : b) h = (h ^ v) * 0x100000001B3ull;
        return static_cast<std::size_t>(h ^ (h >> 29));
    }
};
}  // namespace

// A catalogue holds a few dozen colours in thousands of layers, and the text is asked for per
// layer: each distinct value is formatted once (the text depends on the bits alone).
std::string colourText(const Color& colour) {
    thread_local std::unordered_map<Bits, std::string, BitsHash> known;
    const float parts[4] = {colour.r, colour.g, colour.b, colour.a};
    Bits key;
    std::memcpy(key.data(), parts, sizeof parts);
    if (auto it = known.find(key); it != known.end()) return it->second;
    if (known.size() >= 4096) known.clear();  // a generator's stream of colours stays bounded
    return known.emplace(key, formatColour(colour)).first->second;
}

}  // namespace qm::rules
