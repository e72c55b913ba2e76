// Internal to the SDL back end: text rendered by SDL2_ttf into textures at the output's own
// pixel size, cached by content and style, and dropped a while after they stop showing.
#pragma once
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>

#include "platform/sdl/draw_context.hpp"

namespace qm::sdl {

struct TextStyle {
    int pixelSize = 48;
    SDL_Color color{255, 255, 255, 255};  // its alpha is left to the draw, so fades reuse textures
    SDL_Color outline{0, 0, 0, 0};
    int outlinePx = 0;
    int align = 1;   // 0 left, 1 centre, 2 right: how shorter lines sit under longer ones
    int wrapPx = 0;  // a line wider than this breaks at its spaces; 0: never
};

// A text's texture and where its lines sit in it. The line block runs from the first line's
// ascent to the last line's descent, lines a line skip apart; glyphs that reach past it (accents
// over capitals, deep descenders) widen the texture by `above` and `below` pixels, so a text
// keeps its place in its box whatever its letters.
struct TextTex {
    Tex tex;
    int above = 0, below = 0;
    int blockHeight() const { return tex.h - above - below; }
};

class TextCache {
public:
    TextCache(SDL_Renderer* renderer, std::filesystem::path fontFile);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // The text's lines ('\n' breaks them) as one texture; none when nothing can be drawn.
    TextTex get(const std::string& text, const TextStyle& style);
    // Call once per drawn frame: forgets what has not shown for a while.
    void endFrame();
    void clear();

private:
    struct Entry {
        TextTex tex;
        std::uint64_t lastUsed = 0;
    };
    struct Font {
        TTF_Font* font = nullptr;
        std::uint64_t lastUsed = 0;
    };
    TTF_Font* font(int pixelSize, int outlinePx);
    struct Line {
        SDL_Surface* surface = nullptr;
        int baseline = 0;  // the row of the surface the glyphs stand on
    };
    struct Block {
        SDL_Surface* surface = nullptr;
        int above = 0, below = 0;
    };
    Line renderLine(const std::string& line, const TextStyle& style);
    Block renderText(const std::string& text, const TextStyle& style);

    SDL_Renderer* renderer_;
    std::filesystem::path fontFile_;
    std::unordered_map<std::string, Entry> entries_;
    std::map<std::pair<int, int>, Font> fonts_;
    std::uint64_t frame_ = 0;
    bool ttfReady_ = false;
    bool reportedMissing_ = false;
};

}  // namespace qm::sdl
