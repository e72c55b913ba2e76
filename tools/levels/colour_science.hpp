// Colour science for the palette: sRGB to CIELAB, the CIEDE2000 difference, and simulated
// dichromat vision (Machado, Oliveira and Fernandes 2009, full severity).
#pragma once
#include <vector>

namespace qm::levels {

struct Rgb {  // sRGB as displayed, each channel 0 to 1
    double r = 0, g = 0, b = 0;
};

struct Lab {  // CIELAB under D65
    double l = 0, a = 0, b = 0;
};

enum class Vision { Normal, Protanopia, Deuteranopia, Tritanopia };
inline constexpr Vision kVisions[] = {Vision::Normal, Vision::Protanopia, Vision::Deuteranopia,
                                      Vision::Tritanopia};
const char* visionName(Vision vision);

Lab toLab(Rgb colour);
double deltaE2000(const Lab& x, const Lab& y);

// The colour as a dichromat of that kind sees it (Normal: unchanged). The Machado matrices act on
// linear RGB; results are clipped to the display's range.
Rgb simulate(Rgb colour, Vision vision);

// Smallest CIEDE2000 difference between any two colours as seen with `vision`; 0 for fewer than two.
double smallestDifference(const std::vector<Rgb>& colours, Vision vision);

}  // namespace qm::levels
