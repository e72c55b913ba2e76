// What a player reads on screen: each visible text's colour against the colour directly behind
// it, by the WCAG 2.x contrast ratio.
#pragma once
#include <string>
#include <vector>

#include "platform/engine.hpp"
#include "platform/sdl/frame_renderer.hpp"

namespace qm::testing {

// The relative luminance of an sRGB colour (alpha ignored), each channel linearised first.
double relativeLuminance(Color c);
// (lighter + 0.05) / (darker + 0.05): 1 for equal colours, 21 for black on white.
double contrastRatio(Color a, Color b);

// What AA asks of a text: 3:1 from 24 reference pixels up (large text), 4.5:1 below.
double requiredRatio(float fontSize);

struct TextContrast {
    std::string path, text;
    float fontSize = 0;
    double ratio = 0;
    // How the colour behind was found: "panel <path>" (the nearest enclosing plain, opaque image,
    // read from the scene) or "pixels" (the frame rendered without its texts, under the glyphs).
    std::string against;
    // Set when the scene and the rendered frame disagree about what is behind the text, which
    // would make the panel's colour the wrong thing to measure against.
    std::string problem;
};

// Every text a player sees on the engine's current frame (drawn, on screen, inside its lists and
// under no dialog), measured. Renders the frame two or more times with `renderer` (which keeps
// the pictures it loaded for the next call); the scene is left as it was.
std::vector<TextContrast> measureTexts(Engine& engine, sdl::OffscreenRenderer& renderer);

}  // namespace qm::testing
