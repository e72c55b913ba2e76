// Internal to the SDL back end: scaled copies for SDL's software renderer, made once at the
// size they show at and then copied pixel for pixel.
//
// NOTE: the software renderer stretches a copy anew every time it is drawn, converting the
// whole source first when its pixel format differs (a backdrop cost 15 ms a frame at
// 540x960), and a stretched copy cut by a clip rectangle starts its sampling at a rounded
// texel, so a part of the frame drawn again under a clip would not match the frame drawn whole.
// A copy at the size it shows at costs a plain blit and looks the same however it is clipped.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <optional>
#include <unordered_map>

namespace qm::sdl {

// While the renderer's target changes for a moment, the target and clip rectangle in use come
// back with it (SDL forgets the clip when the target changes between textures).
// The same 32-bit layout with alpha (an output without any, such as a window's pixels, gets
// ARGB8888 or ABGR8888); a format with alpha stays as it is.
std::uint32_t withAlphaOf(std::uint32_t format);

class TargetSwitch {
public:
    TargetSwitch(SDL_Renderer* r, SDL_Texture* target);
    ~TargetSwitch();
    TargetSwitch(const TargetSwitch&) = delete;
    TargetSwitch& operator=(const TargetSwitch&) = delete;

private:
    SDL_Renderer* renderer_;
    SDL_Texture* previous_;
    SDL_Rect clip_{};
    bool clipped_;
};

class ScaledCopies {
public:
    // The copies are made in the output's pixel format.
    ScaledCopies(SDL_Renderer* renderer, std::uint32_t outputFormat);
    ~ScaledCopies();
    ScaledCopies(const ScaledCopies&) = delete;
    ScaledCopies& operator=(const ScaledCopies&) = delete;

    // The copies kept for this renderer, or null (other renderers scale on their own, exactly).
    static ScaledCopies* of(SDL_Renderer* r);

    // Copies `src` (texels) of t onto `dst` (whole output pixels), tinted by c, with t's own
    // blend mode. False, drawing nothing, when the copy is too large to keep.
    bool copy(SDL_Texture* t, const SDL_Rect& src, const SDL_Rect& dst, SDL_Color c);
    std::uint32_t format() const { return format_; }        // the copies' pixel format, with alpha
    std::uint32_t outputFormat() const { return output_; }  // what the renderer draws on
    // The surface the software renderer was made on, when its owner tells (then drawing that
    // is not SDL's may go straight onto its pixels); null otherwise.
    void drawsOn(SDL_Surface* surface) { surface_ = surface; }
    SDL_Surface* surface() const { return surface_; }
    // A texture of at least w x h for a moment's drawing (`access` target or streaming), kept
    // in `slot` while it is used, so that a picture drawn every frame is not made every frame.
    SDL_Texture* scratch(int slot, std::uint32_t format, int access, int w, int h);
    // Call once per drawn frame: copies unused for a while, or beyond the budget, are dropped.
    void endFrame();
    void clear();

private:
    struct Key {
        std::uint64_t texture;
        int sx, sy, sw, sh, dw, dh;
        std::uint32_t tint;  // r, g, b, a
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const;
    };
    struct Entry {
        SDL_Texture* scaled = nullptr;
        bool opaque = false;
        std::uint64_t lastUsed = 0;
        std::int64_t pixels = 0;
    };
    std::uint64_t serialOf(SDL_Texture* t);
    std::optional<Entry> make(SDL_Texture* t, const SDL_Rect& src, int w, int h, SDL_Color c);

    SDL_Renderer* renderer_;
    std::uint32_t format_, output_;
    SDL_Surface* surface_ = nullptr;
    struct Scratch {
        SDL_Texture* texture = nullptr;
        std::uint32_t format = 0;
        int access = 0, w = 0, h = 0;
        std::uint64_t lastUsed = 0;
    };
    static constexpr int kScratchSlots = 2;
    Scratch scratch_[kScratchSlots];
    std::unordered_map<Key, Entry, KeyHash> entries_;
    std::uint64_t frame_ = 0, nextSerial_ = 1;
    std::int64_t pixels_ = 0;
};

}  // namespace qm::sdl
