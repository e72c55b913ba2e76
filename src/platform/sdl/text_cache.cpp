// Text textures: each line rendered blended (with its outline beneath when asked), then the
// lines stacked and aligned into one surface and uploaded.
#include "platform/sdl/text_cache.hpp"

#include <algorithm>
#include <vector>

#include "platform/log.hpp"

namespace qm::sdl {

namespace {

constexpr std::uint64_t kKeepFrames = 90;       // a text unseen this long is dropped
constexpr std::uint64_t kKeepFontFrames = 600;  // sizes change only on resizes

std::string keyOf(const std::string& text, const TextStyle& s) {
    std::string k = text;
    k += '\0';
    for (int v : {s.pixelSize, int(s.color.r), int(s.color.g), int(s.color.b), int(s.outline.r),
                  int(s.outline.g), int(s.outline.b), int(s.outline.a), s.outlinePx, s.align, s.wrapPx})
        k += std::to_string(v) + ',';
    return k;
}

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines(1);
    for (char c : text) {
        if (c == '\n')
            lines.emplace_back();
        else if (c != '\r')
            lines.back() += c;
    }
    return lines;
}

// A transparent surface whose colour is `fill`, so blended edges keep that colour.
SDL_Surface* clearSurface(int w, int h, SDL_Color fill) {
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormat(0, std::max(w, 1), std::max(h, 1), 32, SDL_PIXELFORMAT_RGBA32);
    if (s) SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, fill.r, fill.g, fill.b, 0));
    return s;
}

// Breaks `line` at spaces so each piece fits `maxWidth` pixels; a word wider than that stays whole.
std::vector<std::string> wrapLine(TTF_Font* font, const std::string& line, int maxWidth) {
    auto width = [&](const std::string& t) {
        int w = 0, h = 0;
        return TTF_SizeUTF8(font, t.c_str(), &w, &h) == 0 ? w : 0;
    };
    if (maxWidth <= 0 || width(line) <= maxWidth) return {line};
    std::vector<std::string> out;
    std::string current, word;
    auto place = [&] {
        if (word.empty()) return;
        std::string tried = current.empty() ? word : current + ' ' + word;
        if (!current.empty() && width(tried) > maxWidth) {
            out.push_back(current);
            current = word;
        } else {
            current = tried;
        }
        word.clear();
    };
    for (char c : line) {
        if (c == ' ')
            place();
        else
            word += c;
    }
    place();
    if (!current.empty()) out.push_back(current);
    return out;
}

}  // namespace

TextCache::TextCache(SDL_Renderer* renderer, std::filesystem::path fontFile)
    : renderer_(renderer), fontFile_(std::move(fontFile)) {
    ttfReady_ = TTF_Init() == 0;
    if (!ttfReady_) debugLog(std::string("text disabled: ") + TTF_GetError());
}

TextCache::~TextCache() {
    clear();
    for (auto& [key, f] : fonts_) TTF_CloseFont(f.font);
    fonts_.clear();
    if (ttfReady_) TTF_Quit();
}

void TextCache::clear() {
    for (auto& [key, e] : entries_) SDL_DestroyTexture(e.tex.texture);
    entries_.clear();
}

void TextCache::endFrame() {
    ++frame_;
    std::erase_if(entries_, [&](auto& kv) {
        if (kv.second.lastUsed + kKeepFrames >= frame_) return false;
        SDL_DestroyTexture(kv.second.tex.texture);
        return true;
    });
    std::erase_if(fonts_, [&](auto& kv) {
        if (kv.second.lastUsed + kKeepFontFrames >= frame_) return false;
        TTF_CloseFont(kv.second.font);
        return true;
    });
}

TTF_Font* TextCache::font(int pixelSize, int outlinePx) {
    auto key = std::make_pair(pixelSize, outlinePx);
    if (auto it = fonts_.find(key); it != fonts_.end()) {
        it->second.lastUsed = frame_;
        return it->second.font;
    }
    TTF_Font* f = TTF_OpenFont(fontFile_.string().c_str(), pixelSize);
    if (!f) {
        if (!reportedMissing_) debugLog("font unavailable: " + fontFile_.string() + ": " + TTF_GetError());
        reportedMissing_ = true;
        return nullptr;
    }
    TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    // Outlined glyphs come from their own font object: changing the outline empties its cache.
    if (outlinePx > 0) TTF_SetFontOutline(f, outlinePx);
    fonts_[key] = Font{f, frame_};
    return f;
}

SDL_Surface* TextCache::renderLine(const std::string& line, const TextStyle& s) {
    TTF_Font* inner = font(s.pixelSize, 0);
    if (!inner) return nullptr;
    SDL_Color fg{s.color.r, s.color.g, s.color.b, 255};
    SDL_Surface* text = TTF_RenderUTF8_Blended(inner, line.c_str(), fg);
    if (!text || s.outlinePx <= 0) return text;
    TTF_Font* outlined = font(s.pixelSize, s.outlinePx);
    SDL_Surface* under = outlined ? TTF_RenderUTF8_Blended(outlined, line.c_str(), s.outline) : nullptr;
    if (!under) return text;
    SDL_Rect at{s.outlinePx, s.outlinePx, text->w, text->h};
    SDL_SetSurfaceBlendMode(text, SDL_BLENDMODE_BLEND);
    SDL_BlitSurface(text, nullptr, under, &at);
    SDL_FreeSurface(text);
    return under;
}

SDL_Surface* TextCache::renderText(const std::string& text, const TextStyle& s) {
    TTF_Font* inner = font(s.pixelSize, 0);
    if (!inner) return nullptr;
    std::vector<SDL_Surface*> lines;
    int width = 0;
    for (const std::string& given : splitLines(text))
        for (const std::string& l : wrapLine(inner, given, s.wrapPx - 2 * std::max(s.outlinePx, 0))) {
            lines.push_back(l.empty() ? nullptr : renderLine(l, s));
            if (lines.back()) width = std::max(width, lines.back()->w);
        }
    int skip = TTF_FontLineSkip(inner);
    int lineHeight = TTF_FontHeight(inner) + 2 * std::max(s.outlinePx, 0);
    int height = skip * static_cast<int>(lines.size() - 1) + lineHeight;
    SDL_Surface* out =
        width > 0 ? clearSurface(width, height, s.outlinePx > 0 ? s.outline : s.color) : nullptr;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SDL_Surface* l = lines[i];
        if (!l) continue;
        if (out) {
            int x = s.align == 0 ? 0 : (s.align == 2 ? width - l->w : (width - l->w) / 2);
            SDL_Rect at{x, static_cast<int>(i) * skip, l->w, l->h};
            SDL_SetSurfaceBlendMode(l, SDL_BLENDMODE_BLEND);
            SDL_BlitSurface(l, nullptr, out, &at);
        }
        SDL_FreeSurface(l);
    }
    return out;
}

Tex TextCache::get(const std::string& text, const TextStyle& style) {
    if (!ttfReady_ || text.empty() || style.pixelSize <= 0) return {};
    std::string key = keyOf(text, style);
    if (auto it = entries_.find(key); it != entries_.end()) {
        it->second.lastUsed = frame_;
        return it->second.tex;
    }
    Tex tex;
    if (SDL_Surface* s = renderText(text, style)) {
        tex = Tex{SDL_CreateTextureFromSurface(renderer_, s), s->w, s->h, 1};
        SDL_FreeSurface(s);
        if (tex.texture) {
            SDL_SetTextureBlendMode(tex.texture, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(tex.texture, SDL_ScaleModeLinear);
        }
    }
    // Unrenderable texts are remembered too, so they are not retried every frame.
    entries_[key] = Entry{tex, frame_};
    return tex;
}

}  // namespace qm::sdl
