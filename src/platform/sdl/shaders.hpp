// Internal to the SDL back end: how a SpriteRenderer's or LineRenderer's material is painted.
// A painter registered under a shader name draws every sprite (or line) whose material names
// that shader; "Sprite", and any name nobody registered, draw the plain sprite or strip.
#pragma once
#include <SDL.h>

#include <functional>
#include <string>

#include "platform/render.hpp"
#include "platform/sdl/draw_context.hpp"

namespace qm::sdl {

// One sprite's place on the output. Local coordinates are the object's own space in world
// units, y up, the sprite's rectangle centred on the origin (size() across), before flips.
class SpritePaint {
public:
    SpritePaint(DrawContext& ctx, const Affine& toOutput, Vec2 size)
        : ctx_(ctx), affine_(toOutput), size_(size) {}

    Vec2 toOutput(Vec2 local) const { return affine_.map(local); }
    // u and v run 0..1 across the sprite's rectangle, from its bottom-left corner.
    Vec2 toOutputUnit(Vec2 uv) const { return toOutput({(uv.x - 0.5f) * size_.x, (uv.y - 0.5f) * size_.y}); }
    const Affine& affine() const { return affine_; }
    Vec2 size() const { return size_; }
    LocalRect rect() const { return LocalRect::centred(size_); }
    // The sprite's texture (or a material's), made sharp for this sprite's size on screen.
    Tex texture(const Sprite& sprite) const;
    // Another sprite's texture, made sharp for `outputPixels` across its longer side.
    Tex textureSized(const Sprite& sprite, float outputPixels) const;
    Tex white() const;
    void drawQuad(SDL_Texture* t, LocalRect r, UvRect uv, Color c) const;
    // What the "Sprite" shader draws: simple or sliced, flipped and tinted.
    void drawPlain(const SpriteRenderer& s) const;

private:
    DrawContext& ctx_;
    Affine affine_;
    Vec2 size_;
};

using ShaderPainter = std::function<void(SDL_Renderer*, const SpriteRenderer&, const SpritePaint&)>;

// Replaces any painter of that name.
void registerShader(const std::string& name, ShaderPainter painter);
// The painter for a shader name: the plain sprite's when none is registered.
const ShaderPainter& shaderFor(const std::string& name);
// Whether a shader name has a painter other than the plain sprite's (which stays in the sprite's rectangle).
bool hasOwnPainter(const std::string& name);

// One line's place on the output, and what a line painter may need of the world around it.
class LinePaint {
public:
    LinePaint(DrawContext& ctx, const Camera& cam) : ctx_(ctx), cam_(cam) {}

    Vec2 toOutput(Vec3 world) const;
    float unitPixels() const;  // output pixels per world unit
    // Where a sprite's local space lands on the output, as the world pass draws it.
    Affine spriteAffine(const SpriteRenderer& s) const;
    // What a line without a painter draws: a strip through its points, width and colour
    // running from start to end.
    void drawPlain(const LineRenderer& l) const;

private:
    DrawContext& ctx_;
    const Camera& cam_;
};

using LinePainter = std::function<void(SDL_Renderer*, const LineRenderer&, const LinePaint&)>;

void registerLineShader(const std::string& name, LinePainter painter);
const LinePainter& lineShaderFor(const std::string& name);
bool hasOwnLinePainter(const std::string& name);

// NOTE: painters living in this library must be registered from here (shaders.cpp): a
// static registrar alone in its own file would be dropped when the library is linked.
void registerBuiltinShaders();

}  // namespace qm::sdl
