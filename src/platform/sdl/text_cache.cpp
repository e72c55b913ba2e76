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

// The code points of UTF-8 text; a malformed byte counts as one unknown character.
std::vector<Uint32> codePoints(const std::string& text) {
    std::vector<Uint32> out;
    for (std::size_t i = 0; i < text.size();) {
        auto byte = static_cast<unsigned char>(text[i]);
        int more = byte < 0x80           ? 0
                   : (byte >> 5) == 0x6  ? 1
                   : (byte >> 4) == 0xE  ? 2
                   : (byte >> 3) == 0x1E ? 3
                                         : -1;
        Uint32 cp = more == 0 ? byte : more == 1 ? (byte & 0x1F) : more == 2 ? (byte & 0x0F) : (byte & 0x07);
        bool whole = more >= 0 && i + more < text.size();
        for (int k = 1; whole && k <= more; ++k) {
            auto next = static_cast<unsigned char>(text[i + k]);
            whole = (next & 0xC0) == 0x80;
            cp = (cp << 6) | (next & 0x3F);
        }
        out.push_back(whole ? cp : 0xFFFD);
        i += whole ? more + 1 : 1;
    }
    return out;
}

// The row of a rendered line that its glyphs stand on. SDL_ttf starts the line's picture at the
// font's ascent, or higher, at the top of the tallest glyph where one rises above the ascent
// (an accented capital), which pushes the baseline down by as much.
int baselineRow(TTF_Font* font, const std::string& line) {
    int top = TTF_FontAscent(font);
    for (Uint32 cp : codePoints(line)) {
        int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
        if (TTF_GlyphMetrics32(font, cp, &minX, &maxX, &minY, &maxY, &advance) == 0)
            top = std::max(top, maxY);
    }
    return top;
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
    for (auto& [key, e] : entries_) SDL_DestroyTexture(e.tex.tex.texture);
    entries_.clear();
}

void TextCache::endFrame() {
    ++frame_;
    std::erase_if(entries_, [&](auto& kv) {
        if (kv.second.lastUsed + kKeepFrames >= frame_) return false;
        SDL_DestroyTexture(kv.second.tex.tex.texture);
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

TextCache::Line TextCache::renderLine(const std::string& line, const TextStyle& s) {
    TTF_Font* inner = font(s.pixelSize, 0);
    if (!inner) return {};
    SDL_Color fg{s.color.r, s.color.g, s.color.b, 255};
    Line out{TTF_RenderUTF8_Blended(inner, line.c_str(), fg), baselineRow(inner, line)};
    if (!out.surface || s.outlinePx <= 0) return out;
    TTF_Font* outlined = font(s.pixelSize, s.outlinePx);
    SDL_Surface* under = outlined ? TTF_RenderUTF8_Blended(outlined, line.c_str(), s.outline) : nullptr;
    if (!under) return out;
    // Outlined glyphs come out moved by the outline's width both ways, so the plain ones go there.
    SDL_Rect at{s.outlinePx, s.outlinePx, out.surface->w, out.surface->h};
    SDL_SetSurfaceBlendMode(out.surface, SDL_BLENDMODE_BLEND);
    SDL_BlitSurface(out.surface, nullptr, under, &at);
    SDL_FreeSurface(out.surface);
    return {under, out.baseline + s.outlinePx};
}

TextCache::Block TextCache::renderText(const std::string& text, const TextStyle& s) {
    TTF_Font* inner = font(s.pixelSize, 0);
    if (!inner) return {};
    const int pad = std::max(s.outlinePx, 0);
    std::vector<Line> lines;
    int width = 0;
    for (const std::string& given : splitLines(text))
        for (const std::string& l : wrapLine(inner, given, s.wrapPx - 2 * pad)) {
            lines.push_back(l.empty() ? Line{} : renderLine(l, s));
            if (lines.back().surface) width = std::max(width, lines.back().surface->w);
        }
    if (width == 0) return {};  // no line drew anything, so none holds a surface
    // Baselines a line skip apart from the first line's ascent; the texture grows past the block
    // wherever a glyph does.
    const int skip = TTF_FontLineSkip(inner);
    const int firstBaseline = TTF_FontAscent(inner) + pad;
    const int blockHeight = skip * static_cast<int>(lines.size() - 1) + TTF_FontHeight(inner) + 2 * pad;
    int top = 0, bottom = blockHeight;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (const Line& l = lines[i]; l.surface) {
            int y = firstBaseline + static_cast<int>(i) * skip - l.baseline;
            top = std::min(top, y);
            bottom = std::max(bottom, y + l.surface->h);
        }
    SDL_Surface* out = clearSurface(width, bottom - top, s.outlinePx > 0 ? s.outline : s.color);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SDL_Surface* l = lines[i].surface;
        if (!l) continue;
        if (out) {
            int x = s.align == 0 ? 0 : (s.align == 2 ? width - l->w : (width - l->w) / 2);
            int y = firstBaseline + static_cast<int>(i) * skip - lines[i].baseline - top;
            SDL_Rect at{x, y, l->w, l->h};
            SDL_SetSurfaceBlendMode(l, SDL_BLENDMODE_BLEND);
            SDL_BlitSurface(l, nullptr, out, &at);
        }
        SDL_FreeSurface(l);
    }
    return {out, -top, bottom - blockHeight};
}

TextTex TextCache::get(const std::string& text, const TextStyle& style) {
    if (!ttfReady_ || text.empty() || style.pixelSize <= 0) return {};
    std::string key = keyOf(text, style);
    if (auto it = entries_.find(key); it != entries_.end()) {
        it->second.lastUsed = frame_;
        return it->second.tex;
    }
    TextTex made;
    if (Block b = renderText(text, style); b.surface) {
        made.tex = Tex{SDL_CreateTextureFromSurface(renderer_, b.surface), b.surface->w, b.surface->h, 1};
        made.above = b.above, made.below = b.below;
        SDL_FreeSurface(b.surface);
        if (made.tex.texture) {
            SDL_SetTextureBlendMode(made.tex.texture, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(made.tex.texture, SDL_ScaleModeLinear);
        }
    }
    // Unrenderable texts are remembered too, so they are not retried every frame.
    entries_[key] = Entry{made, frame_};
    return made;
}

}  // namespace qm::sdl
