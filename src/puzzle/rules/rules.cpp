// The colour's text form; the rest of the rules are templates in rules.hpp.
#include "puzzle/rules/rules.hpp"

#include <charconv>

namespace qm::rules {

namespace {
// std::to_chars never consults the locale, so the separator is always '.'.
void appendFixed3(std::string& out, float value) {
    char buffer[64];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 3);
    if (error != std::errc()) return;  // cannot happen: 64 characters hold any float at three decimals
    out.append(buffer, end);
}
}  // namespace

std::string colourText(const Color& colour) {
    std::string text = "RGBA(";
    const float parts[4] = {colour.r, colour.g, colour.b, colour.a};
    for (int i = 0; i < 4; ++i) {
        if (i > 0) text += ", ";
        appendFixed3(text, parts[i]);
    }
    text += ')';
    return text;
}

}  // namespace qm::rules
