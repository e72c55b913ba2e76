// ScaledCopies: a stretched copy per texture, texel rectangle and output size, kept while it
// is drawn; TargetSwitch: a moment's change of render target.
#include "platform/sdl/scaled_copies.hpp"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace qm::sdl {

namespace {

constexpr std::uint64_t kKeepFrames = 240;          // unused this long: dropped
constexpr std::int64_t kBudgetPixels = 16'000'000;  // 64 MB of copies at most
constexpr int kLargestSide = 8192;
constexpr std::int64_t kOpaqueCheckPixels = 128 * 128;

std::unordered_map<SDL_Renderer*, ScaledCopies*>& registry() {
    static std::unordered_map<SDL_Renderer*, ScaledCopies*> r;
    return r;
}

}  // namespace

TargetSwitch::TargetSwitch(SDL_Renderer* r, SDL_Texture* target)
    : renderer_(r), previous_(SDL_GetRenderTarget(r)), clipped_(SDL_RenderIsClipEnabled(r) == SDL_TRUE) {
    if (clipped_) SDL_RenderGetClipRect(r, &clip_);
    SDL_SetRenderTarget(r, target);
}

TargetSwitch::~TargetSwitch() {
    SDL_SetRenderTarget(renderer_, previous_);
    SDL_RenderSetClipRect(renderer_, clipped_ ? &clip_ : nullptr);
}

std::uint32_t withAlphaOf(std::uint32_t format) {
    if (SDL_ISPIXELFORMAT_ALPHA(format)) return format;
    return format == SDL_PIXELFORMAT_XBGR8888 ? std::uint32_t{SDL_PIXELFORMAT_ABGR8888}
                                              : std::uint32_t{SDL_PIXELFORMAT_ARGB8888};
}

ScaledCopies::ScaledCopies(SDL_Renderer* renderer, std::uint32_t outputFormat)
    : renderer_(renderer), format_(withAlphaOf(outputFormat)), output_(outputFormat) {
    registry()[renderer] = this;
}

ScaledCopies::~ScaledCopies() {
    clear();
    if (auto it = registry().find(renderer_); it != registry().end() && it->second == this)
        registry().erase(it);
}

ScaledCopies* ScaledCopies::of(SDL_Renderer* r) {
    auto it = registry().find(r);
    return it == registry().end() ? nullptr : it->second;
}

std::size_t ScaledCopies::KeyHash::operator()(const Key& k) const {
    std::uint64_t h = k.texture * 0x9E3779B97F4A7C15ull;
    for (int v : {k.sx, k.sy, k.sw, k.sh, k.dw, k.dh, static_cast<int>(k.tint)})
        h = (h ^ static_cast<std::uint32_t>(v)) * 0x100000001B3ull + (h >> 29);
    return static_cast<std::size_t>(h);
}

// A texture freed and another made at the same address must not find the old one's copies:
// each texture gets a serial number of its own the first time it is copied.
std::uint64_t ScaledCopies::serialOf(SDL_Texture* t) {
    auto serial = reinterpret_cast<std::uintptr_t>(SDL_GetTextureUserData(t));
    if (!serial) {
        serial = static_cast<std::uintptr_t>(nextSerial_++);
        SDL_SetTextureUserData(t, reinterpret_cast<void*>(serial));
    }
    return serial;
}

std::optional<ScaledCopies::Entry> ScaledCopies::make(SDL_Texture* t, const SDL_Rect& src, int w, int h,
                                                      SDL_Color c) {
    SDL_Texture* scaled = SDL_CreateTexture(renderer_, format_, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!scaled) return std::nullopt;
    Entry e;
    e.scaled = scaled;
    e.pixels = static_cast<std::int64_t>(w) * h;
    {
        TargetSwitch into(renderer_, scaled);
        SDL_RenderSetClipRect(renderer_, nullptr);
        // The source's pixels stretched and tinted once, so that drawing the copy is a plain
        // blend (SDL's tinted blends cost several times as much).
        SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
        Uint8 r = 255, g = 255, b = 255, a = 255;
        SDL_GetTextureBlendMode(t, &blend);
        SDL_GetTextureColorMod(t, &r, &g, &b);
        SDL_GetTextureAlphaMod(t, &a);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
        SDL_SetTextureColorMod(t, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(t, c.a);
        SDL_RenderCopy(renderer_, t, &src, nullptr);
        SDL_RenderFlush(renderer_);
        SDL_SetTextureBlendMode(t, blend);
        SDL_SetTextureColorMod(t, r, g, b);
        SDL_SetTextureAlphaMod(t, a);
        // A large opaque copy (a backdrop) is drawn without blending: a plain copy of its rows.
        if (e.pixels >= kOpaqueCheckPixels) {
            std::vector<Uint32> row(static_cast<std::size_t>(e.pixels));
            if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, row.data(), w * 4) == 0)
                e.opaque = std::all_of(row.begin(), row.end(), [](Uint32 p) { return (p >> 24) == 0xFF; });
        }
    }
    SDL_SetTextureScaleMode(scaled, SDL_ScaleModeNearest);
    pixels_ += e.pixels;
    return e;
}

bool ScaledCopies::copy(SDL_Texture* t, const SDL_Rect& src, const SDL_Rect& dst, SDL_Color c) {
    if (!t || dst.w <= 0 || dst.h <= 0 || src.w <= 0 || src.h <= 0) return true;
    if (dst.w > kLargestSide || dst.h > kLargestSide ||
        static_cast<std::int64_t>(dst.w) * dst.h > kBudgetPixels / 4)
        return false;
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(t, &blend);
    Uint32 format = 0;
    SDL_QueryTexture(t, &format, nullptr, nullptr, nullptr);
    // A copy of another size, of another pixel format, or tinted (SDL's tinted blends and its
    // blends between formats cost several times a plain one).
    const bool tinted = c.r != 255 || c.g != 255 || c.b != 255 || c.a != 255;
    if (src.w == dst.w && src.h == dst.h && format == format_ && !tinted) {
        SDL_RenderCopy(renderer_, t, &src, &dst);
        return true;
    }
    std::uint32_t tint =
        (std::uint32_t{c.r} << 24) | (std::uint32_t{c.g} << 16) | (std::uint32_t{c.b} << 8) | c.a;
    Key key{serialOf(t), src.x, src.y, src.w, src.h, dst.w, dst.h, tint};
    auto it = entries_.find(key);
    Entry* e = nullptr;
    if (it != entries_.end()) {
        e = &it->second;
    } else if (std::optional<Entry> made = make(t, src, dst.w, dst.h, c)) {
        e = &entries_.emplace(key, *made).first->second;
    }
    if (!e) return false;
    e->lastUsed = frame_;
    SDL_SetTextureBlendMode(e->scaled,
                            blend == SDL_BLENDMODE_BLEND && e->opaque ? SDL_BLENDMODE_NONE : blend);
    SDL_RenderCopy(renderer_, e->scaled, nullptr, &dst);
    return true;
}

SDL_Texture* ScaledCopies::scratch(int slot, std::uint32_t format, int access, int w, int h) {
    if (slot < 0 || slot >= kScratchSlots || w <= 0 || h <= 0) return nullptr;
    Scratch& s = scratch_[slot];
    // Made a little larger than asked, so that a turning picture whose box changes by a pixel
    // or two finds it again; kept while large enough and not wastefully larger.
    const int tw = (w + 31) / 32 * 32, th = (h + 31) / 32 * 32;
    if (tw > kLargestSide || th > kLargestSide) return nullptr;
    const bool fits = s.texture && s.format == format && s.access == access && w <= s.w && h <= s.h &&
                      std::int64_t{s.w} * s.h <= 4 * std::int64_t{tw} * th;
    if (!fits) {
        if (s.texture) SDL_DestroyTexture(s.texture);
        s = Scratch{};
        s.texture = SDL_CreateTexture(renderer_, format, access, tw, th);
        if (!s.texture) return nullptr;
        s.format = format, s.access = access, s.w = tw, s.h = th;
        SDL_SetTextureScaleMode(s.texture, SDL_ScaleModeNearest);
    }
    s.lastUsed = frame_;
    return s.texture;
}

void ScaledCopies::endFrame() {
    ++frame_;
    for (Scratch& s : scratch_)
        if (s.texture && s.lastUsed + kKeepFrames < frame_) {
            SDL_DestroyTexture(s.texture);
            s = Scratch{};
        }
    // The old ones are looked for a few times a second, not every frame.
    if (frame_ % 16 != 0 && pixels_ <= kBudgetPixels) return;
    std::erase_if(entries_, [&](auto& kv) {
        if (kv.second.lastUsed + kKeepFrames >= frame_) return false;
        SDL_DestroyTexture(kv.second.scaled);
        pixels_ -= kv.second.pixels;
        return true;
    });
    while (pixels_ > kBudgetPixels && !entries_.empty()) {
        auto oldest = std::min_element(entries_.begin(), entries_.end(), [](const auto& a, const auto& b) {
            return a.second.lastUsed < b.second.lastUsed;
        });
        SDL_DestroyTexture(oldest->second.scaled);
        pixels_ -= oldest->second.pixels;
        entries_.erase(oldest);
    }
}

void ScaledCopies::clear() {
    for (Scratch& s : scratch_) {
        if (s.texture) SDL_DestroyTexture(s.texture);
        s = Scratch{};
    }
    for (auto& [key, e] : entries_) SDL_DestroyTexture(e.scaled);
    entries_.clear();
    pixels_ = 0;
}

}  // namespace qm::sdl
