// The shader registries and the plain sprite painter that "Sprite" and unknown shaders use.
#include "platform/sdl/shaders.hpp"

#include <algorithm>
#include <map>

#include "platform/sdl/liquid_shader.hpp"
#include "platform/sdl/texture_cache.hpp"

namespace qm::sdl {

namespace {

// Being a function-local static, the map is built at the first call, so a registration made during
// static initialisation finds it ready. Its nodes never move, so a painter reference handed out
// stays valid as other names are added.
std::map<std::string, ShaderPainter>& registry() {
    static std::map<std::string, ShaderPainter> painters;
    return painters;
}

std::map<std::string, LinePainter>& lineRegistry() {
    static std::map<std::string, LinePainter> painters;
    return painters;
}

void paintPlainLine(SDL_Renderer*, const LineRenderer& l, const LinePaint& paint) { paint.drawPlain(l); }

void paintPlain(SDL_Renderer*, const SpriteRenderer& s, const SpritePaint& paint) { paint.drawPlain(s); }

bool hasBorder(const Sprite& s) {
    return s.border[0] > 0 || s.border[1] > 0 || s.border[2] > 0 || s.border[3] > 0;
}

}  // namespace

// Detail is output pixels per source pixel on the more demanding axis: 2 units at 50 pixels per
// unit from a 200-pixel-wide sprite give 100 / 200 = 0.5. A zero-sized sprite divides by 1.
Tex SpritePaint::texture(const Sprite& sprite) const {
    float detail = std::max(size_.x * affine_.scaleX() / std::max(sprite.width, 1.0f),
                            size_.y * affine_.scaleY() / std::max(sprite.height, 1.0f));
    return ctx_.textures.get(sprite, detail);
}

Tex SpritePaint::textureSized(const Sprite& sprite, float outputPixels) const {
    return ctx_.textures.get(sprite, outputPixels / std::max({sprite.width, sprite.height, 1.0f}));
}

Tex SpritePaint::white() const { return ctx_.textures.white(); }

void SpritePaint::drawQuad(SDL_Texture* t, LocalRect r, UvRect uv, Color c) const {
    sdl::drawQuad(ctx_.renderer, t, affine_, r, uv, toSdl(c));
}

void SpritePaint::drawPlain(const SpriteRenderer& s) const {
    // A flip mirrors the whole sprite about its centre, sliced or not.
    Affine a = affine_;
    // Negating an axis mirrors about the local origin, which is the centre of rect().
    if (s.flipX) a.ax = a.ax * -1;
    if (s.flipY) a.ay = a.ay * -1;
    SDL_Color c = toSdl(s.color);
    if (c.a == 0) return;
    // Sliced without any border takes the simple path too.
    if (s.drawMode != SpriteRenderer::DrawMode::Sliced || !hasBorder(s.sprite)) {
        Tex t = texture(s.sprite);
        return drawTurned(ctx_, a, rect(), t.texture, [&](const Affine& m) {
            sdl::drawQuad(ctx_.renderer, t.texture, m, rect(), {}, c);
        });
    }
    // Borders keep their source size: source pixels are 1/pixelsPerUnit world units.
    float unitsPerPx = 1 / std::max(s.sprite.pixelsPerUnit, 1e-3f);
    // The detail comes from the scale alone, not from size_: corners keep their size however far
    // the middle stretches.
    Tex t = ctx_.textures.get(s.sprite, std::max(a.scaleX(), a.scaleY()) * unitsPerPx);
    const float* b = s.sprite.border;
    Borders local{b[0] * unitsPerPx, b[1] * unitsPerPx, b[2] * unitsPerPx, b[3] * unitsPerPx};
    // Borders become texture fractions: 10 source pixels at pxPerSource 2 in a texture 80 wide
    // give u = 0.25.
    float pu = t.pxPerSource / std::max(t.w, 1), pv = t.pxPerSource / std::max(t.h, 1);
    Borders uv{b[0] * pu, b[1] * pv, b[2] * pu, b[3] * pv};
    drawTurned(ctx_, a, rect(), t.texture,
               [&](const Affine& m) { drawNineSlice(ctx_.renderer, t.texture, m, rect(), local, uv, c); });
}

void registerShader(const std::string& name, ShaderPainter painter) { registry()[name] = std::move(painter); }

// Looks up with find, since operator[] would add an empty entry for each unknown name. An empty
// std::function throws when called, so it counts as unregistered.
const ShaderPainter& shaderFor(const std::string& name) {
    static const ShaderPainter plain = paintPlain;
    auto it = registry().find(name);
    return it == registry().end() || !it->second ? plain : it->second;
}

bool hasOwnPainter(const std::string& name) {
    auto it = registry().find(name);
    // "Sprite" is ruled out by name, even if another painter has replaced its own.
    return it != registry().end() && it->second && name != "Sprite";
}

bool hasOwnLinePainter(const std::string& name) {
    auto it = lineRegistry().find(name);
    return it != lineRegistry().end() && it->second;
}

void registerLineShader(const std::string& name, LinePainter painter) {
    lineRegistry()[name] = std::move(painter);
}

const LinePainter& lineShaderFor(const std::string& name) {
    static const LinePainter plain = paintPlainLine;
    auto it = lineRegistry().find(name);
    return it == lineRegistry().end() || !it->second ? plain : it->second;
}

void registerBuiltinShaders() {
    // Later calls change nothing, so a painter registered over a built-in name after the first
    // call stays; one registered before it is replaced.
    static bool done = false;
    if (done) return;
    done = true;
    registerShader("Sprite", paintPlain);
    registerShader("Liquid", paintLiquid);
    registerLineShader("Stream", paintStream);
}

}  // namespace qm::sdl
