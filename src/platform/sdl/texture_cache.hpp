// Internal to the SDL back end: sprite textures by name. Files load once from
// assets/sprites; built-in shapes are made once per size, border and level of detail.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <unordered_map>

#include "platform/render.hpp"
#include "platform/sdl/draw_context.hpp"
#include "platform/sdl/shapes.hpp"

namespace qm::sdl {

class TextureCache {
public:
    TextureCache(SDL_Renderer* renderer, std::filesystem::path spritesDir);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // `detail` is output pixels per source pixel where the sprite shows. Shapes are made at
    // the power of two at or above it, so the GPU's filtering only ever halves them; in
    // software, whose scaling leaves notches in curves, at exactly that size.
    Tex get(const Sprite& sprite, float detail);
    Tex white();  // plain rectangles, and sprites whose file is missing
    // A built-in rounded rectangle's fill too short for both its ends (makeFillSliver), made at
    // the output's resolution: sizes in output pixels.
    Tex fillSliver(Vec2 box, float radius, float reach, bool across);
    // Call once per drawn frame: shapes unseen for a while are dropped.
    void endFrame();
    void clear();

private:
    Tex loadFile(const std::string& name);
    Tex makeShape(const Sprite& sprite, float detail);
    Tex buildShape(Shape shape, const Sprite& sprite, int w, int h, float pxPerSource);
    Tex upload(SDL_Surface* surface, float pxPerSource);

    struct Shaped {
        Tex tex;
        std::uint64_t lastUsed = 0;
    };

    SDL_Renderer* renderer_;
    std::filesystem::path dir_;
    bool exactShapes_ = false;
    std::unordered_map<std::string, Tex> files_;
    std::unordered_map<std::string, Shaped> shapes_;
    std::uint64_t frame_ = 0;
    Tex white_;
};

}  // namespace qm::sdl
