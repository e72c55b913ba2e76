// Texts as the SDL back end draws them: whole glyphs at every size and scale, descenders down
// to the font's descent and below where a glyph goes deeper, accented capitals up to their tops,
// on one line, on wrapped lines, on broken lines and with an outline.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "canvas_picture.hpp"

namespace qm {
namespace {

constexpr const char* kFont = QM_ASSETS_DIR "/fonts/Comfortaa-Bold.ttf";

// The bundled font at one pixel size, hinted as the renderer hints it.
class Font {
public:
    explicit Font(int pixelSize) {
        TTF_Init();
        font_ = TTF_OpenFont(kFont, pixelSize);
        if (font_) TTF_SetFontHinting(font_, TTF_HINTING_LIGHT);
    }
    ~Font() {
        if (font_) TTF_CloseFont(font_);
        TTF_Quit();
    }
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;
    explicit operator bool() const { return font_ != nullptr; }
    TTF_Font* get() const { return font_; }

    int descent() const { return -TTF_FontDescent(font_); }  // pixels below the baseline
    // How far the line's glyphs reach above and below the baseline, in pixels.
    int rise(const std::u32string& line) const { return extreme(line, true); }
    int depth(const std::u32string& line) const { return extreme(line, false); }

private:
    int extreme(const std::u32string& line, bool up) const {
        int most = 0;
        for (char32_t c : line) {
            int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
            if (TTF_GlyphMetrics32(font_, c, &minX, &maxX, &minY, &maxY, &advance) == 0)
                most = std::max(most, up ? maxY : -minY);
        }
        return most;
    }
    TTF_Font* font_ = nullptr;
};

// Rows [top, bottom] of each run of inked rows in a band: the lines of a text of x's, whose
// bottoms stand on the baselines.
std::vector<std::pair<int, int>> inkedRuns(const sdl::Pixels& p, int y0, int y1) {
    std::vector<std::pair<int, int>> runs;
    for (int y = y0; y < y1; ++y) {
        if (test::inkIn(p, y, y + 1).empty()) continue;
        if (!runs.empty() && runs.back().second == y - 1)
            runs.back().second = y;
        else
            runs.push_back({y, y});
    }
    return runs;
}

struct Case {
    const char* text;
    const char* plain;           // as many lines of x's, which sit on the same baselines
    std::u32string first, last;  // the text's first and last lines as drawn
    float fontSize, boxWidth, outline;
};

const Case kCases[] = {
    {"Crystal Flasks", "x", U"Crystal Flasks", U"Crystal Flasks", 47, 800, 0},
    {"Clear glass bottles for every colour", "x", U"Clear glass bottles for every colour",
     U"Clear glass bottles for every colour", 31, 900, 0},
    {"gjpqy", "x", U"gjpqy", U"gjpqy", 24, 400, 0},
    {"ÉÅÎ jugs", "x", U"ÉÅÎ jugs", U"ÉÅÎ jugs", 62, 600, 0},
    {"Égal jumpy", "x", U"Égal jumpy", U"Égal jumpy", 84, 700, 5},  // outlined, as titles are
    // A box narrower than any word: one word on each line.
    {"Île glossy jug", "x x x", U"Île", U"jug", 38, 20, 0},
    {"Ärger\nquietly\ngyp", "x\nx\nx", U"Ärger", U"gyp", 42, 600, 3},
};

// One screen per scale, each case in a band of its own; the texts, then the x's in their place.
TEST(TextRenderTest, GlyphsAreWholeAtEverySizeAndScale) {
    const struct { int w, h; } screens[] = {{540, 960}, {1080, 1920}, {1440, 3200}};
    constexpr float kBand = 260;  // reference pixels
    for (const auto& s : screens) {
        test::CanvasScene scene(s.w, s.h);
        const float top = scene.screen().y / 2 - kBand / 2;
        std::vector<Text*> texts;
        for (const Case& c : kCases) {
            Text& t = scene.add<Text>("Label", {0, top - kBand * static_cast<float>(texts.size())});
            t.text = c.text;
            t.fontSize = c.fontSize;
            t.size = {c.boxWidth, 80};
            t.outlineWidth = c.outline;
            t.outlineColor = Color::rgb(90, 90, 90);
            texts.push_back(&t);
        }
        const sdl::Pixels drawn = scene.draw("texts");
        for (std::size_t i = 0; i < texts.size(); ++i) {
            texts[i]->text = kCases[i].plain;
            texts[i]->outlineWidth = 0;
        }
        const sdl::Pixels plain = scene.draw("plain");
        ASSERT_EQ(drawn.width, s.w);

        const float scale = scene.scale();
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const Case& c = kCases[i];
            SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(s.w) + "x" + std::to_string(s.h));
            const int y0 = static_cast<int>(i * kBand * scale),
                      y1 = static_cast<int>((i + 1) * kBand * scale);
            const Font font(static_cast<int>(std::lround(c.fontSize * scale)));
            ASSERT_TRUE(font);
            auto lines = inkedRuns(plain, y0, y1);
            const std::string_view plainText = c.plain;
            ASSERT_EQ(lines.size(), 1 + std::count_if(plainText.begin(), plainText.end(),
                                                      [](char ch) { return ch == ' ' || ch == '\n'; }));
            const int firstBaseline = lines.front().second + 1, lastBaseline = lines.back().second + 1;
            const test::InkBox ink = test::inkIn(drawn, y0, y1);
            ASSERT_FALSE(ink.empty());
            // An outline widens the glyphs by its width, its outermost pixels perhaps too faint to show.
            const int outline =
                c.outline > 0 ? std::max(1, static_cast<int>(std::lround(c.outline * scale))) : 0;
            const int ring = std::max(outline - 1, 0);
            // This font's descenders go at least as deep as its descent.
            const int down = std::max(font.depth(c.last), font.descent());
            EXPECT_GE(ink.bottom + 1, lastBaseline + down + ring) << "descenders cut";
            EXPECT_LE(ink.top, firstBaseline - font.rise(c.first) - ring) << "tops cut";
            // Nor is anything drawn beyond the glyphs: the lines keep their places.
            EXPECT_LE(ink.bottom + 1, lastBaseline + font.depth(c.last) + outline + 1);
            EXPECT_GE(ink.top, firstBaseline - font.rise(c.first) - outline - 1);
        }
    }
}

// At scale 1 a line shows SDL_ttf's own picture of it, pixel for pixel: nothing cut, squeezed
// or filtered on the way.
TEST(TextRenderTest, OneLineAtScaleOneIsTheFontsOwnPicture) {
    const char* line = "Crystal Flasks: Éclat & jumpy gulps";
    test::CanvasScene scene(1080, 1920);
    Text& t = scene.add<Text>("Label", {0, 0});
    t.text = line;
    t.fontSize = 56;
    t.size = {1070, 80};
    const sdl::Pixels drawn = scene.draw("line");
    const Font font(56);
    ASSERT_TRUE(font);
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> picture(
        TTF_RenderUTF8_Blended(font.get(), line, SDL_Color{255, 255, 255, 255}), SDL_FreeSurface);
    SDL_Surface* own = picture.get();
    ASSERT_NE(own, nullptr);
    ASSERT_EQ(own->format->format, SDL_PIXELFORMAT_ARGB8888);
    auto coverage = [&](int x, int y) {
        return static_cast<int>(static_cast<const Uint32*>(own->pixels)[y * own->pitch / 4 + x] >> 24);
    };
    test::InkBox ours, theirs;
    for (int y = 0; y < own->h; ++y)
        for (int x = 0; x < own->w; ++x)
            if (coverage(x, y) > 0) {
                theirs.left = std::min(theirs.left, x), theirs.right = std::max(theirs.right, x);
                theirs.top = std::min(theirs.top, y), theirs.bottom = std::max(theirs.bottom, y);
            }
    ours = test::inkIn(drawn, 0, drawn.height);
    ASSERT_EQ(ours.right - ours.left, theirs.right - theirs.left);
    ASSERT_EQ(ours.bottom - ours.top, theirs.bottom - theirs.top);
    int differ = 0;
    for (int y = theirs.top; y <= theirs.bottom; ++y)
        for (int x = theirs.left; x <= theirs.right; ++x) {
            int shown = test::pixelAt(drawn, x - theirs.left + ours.left, y - theirs.top + ours.top)[0];
            differ += std::abs(shown - coverage(x, y)) > 1;
        }
    EXPECT_EQ(differ, 0);
}

}  // namespace
}  // namespace qm
