// The art tool's pictures: each drawing file adds its pictures to a list that main writes out.
#pragma once
#include <string>
#include <vector>

#include "paint.hpp"

namespace art {

struct Picture {
    std::string name;  // under `folder`, without ".png"
    Canvas canvas;
    std::string folder = "assets/sprites";  // from the repository's root
};

void addIcons(std::vector<Picture>& out);
void addPieces(std::vector<Picture>& out);
void addBackgrounds(std::vector<Picture>& out);
void addMoreBackgrounds(std::vector<Picture>& out);
void addAppIcons(std::vector<Picture>& out);  // the page's home-screen icons

// The theme's colours.
inline const Rgba kCream = rgb255(255, 244, 214);
inline const Rgba kGreen = rgb255(72, 199, 116);
inline const Rgba kOrange = rgb255(255, 159, 67);
inline const Rgba kCard = rgb255(62, 48, 112);
inline const Rgba kNight = rgb255(38, 28, 74);

// A raised flat shape: a darker copy `depth` pixels below as its side, a face shaded from `top`
// to `bottom` over the rows y0..y1, a darker rim along its lower edge and a soft top highlight.
struct Token {
    Rgba top, bottom, side;
    double depth = 5, y0 = 0, y1 = 128;
};
void token(Canvas& c, const Sdf& s, const Token& t);

void drawCoin(Canvas& c, P centre, double r);
void drawPadlock(Canvas& c, P centre, double scale);

}  // namespace art
