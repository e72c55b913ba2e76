// Sprite textures: PNG files through SDL2_image, built-in shapes from shapes.cpp. Every
// texture filters linearly and blends with straight alpha (edges bled, so no dark fringes).
#include "platform/sdl/texture_cache.hpp"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "platform/log.hpp"
#include "platform/sdl/marks.hpp"
#include "platform/sdl/shapes.hpp"

namespace qm::sdl {

namespace {

// Hands out textures from two stores: files by name, kept until clear(), and generated shapes and
// fill slivers, dropped once endFrame() finds them unused long enough. Lookups stamp a shape with
// the current frame_, which endFrame() advances. When loading or building fails, most paths store
// the shared white_ texture under the requested key, so both stores can hold white_ and must
// compare against it before destroying an entry. The cache owns every texture it returns.
constexpr int kMaxShapeSide = 2048;
constexpr std::uint64_t kKeepShapeFrames = 120;

// The scale a shape is made at: `detail` itself or the power of two at or above it, small
// enough to fit a texture.
float shapeScale(float detail, float largestSide, bool exact) {
    // Detail 1.5 gives log2 0.58, rounded up to 1, so the scale is 2. The size cap comes last and
    // can leave a scale that is no power of two: a side of 300 at detail 7 asks for 8 and gets
    // 2048 / 300, about 6.8.
    float step = std::clamp(detail, 1.0f / 16, 16.0f);
    if (!exact) step = std::exp2(std::ceil(std::log2(step)));
    return std::min(step, kMaxShapeSide / largestSide);
}

}  // namespace

TextureCache::TextureCache(SDL_Renderer* renderer, std::filesystem::path spritesDir)
    : renderer_(renderer), dir_(std::move(spritesDir)) {
    SDL_RendererInfo info;
    exactShapes_ =
        renderer && SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
}

TextureCache::~TextureCache() { clear(); }

// white_ goes last because the loops compare against it; resetting it lets white() build a new one
// later.
void TextureCache::clear() {
    for (auto& [name, tex] : files_)
        if (tex.texture != white_.texture) SDL_DestroyTexture(tex.texture);
    for (auto& [key, s] : shapes_)
        if (s.tex.texture != white_.texture) SDL_DestroyTexture(s.tex.texture);
    files_.clear();
    shapes_.clear();
    if (white_.texture) SDL_DestroyTexture(white_.texture);
    white_ = {};
}

// Takes ownership of the surface and frees it even when the upload fails. A failed Tex still
// carries its size, so callers test its texture.
Tex TextureCache::upload(SDL_Surface* surface, float pxPerSource) {
    Tex t{SDL_CreateTextureFromSurface(renderer_, surface), surface->w, surface->h, pxPerSource};
    if (t.texture) {
        SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t.texture, SDL_ScaleModeLinear);
    } else {
        debugLog(std::string("texture upload failed: ") + SDL_GetError());
    }
    SDL_FreeSurface(surface);
    return t;
}

Tex TextureCache::white() {
    if (!white_.texture)
        if (SDL_Surface* s = makeShapeSurface(Shape::Rect, 4, 4, 0, 0)) white_ = upload(s, 1);
    return white_;
}

Tex TextureCache::get(const Sprite& sprite, float detail) {
    if (sprite.name.empty() || sprite.name == "@rect") return white();
    if (sprite.name[0] == '@') return makeShape(sprite, detail);
    auto it = files_.find(sprite.name);
    if (it != files_.end()) return it->second;
    // A failed load is stored as white too, so the disk is tried and the failure logged once until
    // clear().
    return files_[sprite.name] = loadFile(sprite.name);
}

void TextureCache::endFrame() {
    ++frame_;
    std::erase_if(shapes_, [&](auto& kv) {
        // A shape last used at frame 10 survives while frame_ is at most 130 and goes when it
        // reaches 131.
        if (kv.second.lastUsed + kKeepShapeFrames >= frame_) return false;
        if (kv.second.tex.texture != white_.texture) SDL_DestroyTexture(kv.second.tex.texture);
        return true;
    });
}

Tex TextureCache::loadFile(const std::string& name) {
    std::filesystem::path file = dir_ / (name + ".png");
#ifdef __EMSCRIPTEN__
    // The page carries its opaque backgrounds as JPEG (web/stage_assets.sh).
    if (std::error_code ec; !std::filesystem::exists(file, ec)) file.replace_extension(".jpg");
#endif
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    if (!loaded) {
        std::error_code ec;
        debugLog(std::filesystem::exists(file, ec)
                     ? "sprite file cannot be decoded: " + file.string() + ": " + IMG_GetError() +
                           " (drawn as a plain rectangle)"
                     : "sprite file missing: " + file.string() + " (drawn as a plain rectangle)");
        return white();
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        debugLog("sprite file unreadable: " + file.string());
        return white();
    }
    bleedEdges(rgba);
    Tex t = upload(rgba, 1);
    return t.texture ? t : white();
}

Tex TextureCache::makeShape(const Sprite& sprite, float detail) {
    Shape shape = shapeNamed(sprite.name);
    if (shape == Shape::Rect) return white();
    // At least 1, since both sizes end up as divisors.
    float w = std::max(sprite.width, 1.0f), h = std::max(sprite.height, 1.0f);
    float step = shapeScale(detail, std::max(w, h), exactShapes_);
    int tw = std::max(2, static_cast<int>(std::lround(w * step)));
    int th = std::max(2, static_cast<int>(std::lround(h * step)));
    if (shape == Shape::VGradient || shape == Shape::Unknown) tw = 4, th = 256;  // any size will do
    // Keyed by the resulting pixels, not by detail, so close details share an entry: 100 by 40
    // with border 12 at scale 2 gives 200x80 and 384, the border in sixteenths of a pixel.
    std::string key = sprite.name + '|' + std::to_string(tw) + 'x' + std::to_string(th) + '|' +
                      std::to_string(std::lround(sprite.border[0] * step * 16));
    auto it = shapes_.find(key);
    if (it == shapes_.end())
        it = shapes_.emplace(key, Shaped{buildShape(shape, sprite, tw, th, tw / w)}).first;
    it->second.lastUsed = frame_;
    return it->second.tex;
}

Tex TextureCache::fillSliver(Vec2 box, float radius, float reach, bool across) {
    // Quarter pixels: a bar that moves makes a new sliver only when it shows a difference.
    auto quarter = [](float v) { return std::round(v * 4) / 4; };
    box = {quarter(box.x), quarter(box.y)}, radius = quarter(radius), reach = quarter(reach);
    // Tested after rounding: a reach of 0.12 becomes 0 and yields no texture.
    if (reach <= 0 || box.x <= 0 || box.y <= 0) return {};
    // The prefix keeps slivers apart from shapes in the same map, whose keys begin with '@'.
    std::string key = "sliver|" + std::to_string(box.x) + 'x' + std::to_string(box.y) + '|' +
                      std::to_string(radius) + '|' + std::to_string(reach) + (across ? "|x" : "|y");
    auto it = shapes_.find(key);
    if (it == shapes_.end()) {
        SDL_Surface* s = makeFillSliver(box.x, box.y, radius, reach, across);
        // A failure is stored as an empty Tex rather than white, so the caller draws nothing.
        it = shapes_.emplace(key, Shaped{s ? upload(s, 1) : Tex{}}).first;
    }
    it->second.lastUsed = frame_;
    return it->second.tex;
}

Tex TextureCache::buildShape(Shape shape, const Sprite& sprite, int tw, int th, float step) {
    if (shape == Shape::Unknown) {
        debugLog("unknown built-in sprite " + sprite.name + " (drawn as a plain rectangle)");
        return white();
    }
    if (shape == Shape::Mark) {
        SDL_Surface* s = makeMarkSurface(markKind(sprite.name), tw, th);
        Tex t = s ? upload(s, step) : Tex{};
        return t.texture ? t : white();
    }
    float radius = sprite.border[0] * step;
    // Without a border the ring takes an eighth of the shorter side: 64 by 48 gives 6.
    float ring = sprite.border[0] > 0 ? sprite.border[0] * step : std::min(tw, th) / 8.0f;
    SDL_Surface* s = makeShapeSurface(shape, tw, th, radius, shape == Shape::Ring ? ring : 0);
    Tex t = s ? upload(s, step) : Tex{};
    return t.texture ? t : white();
}

}  // namespace qm::sdl
