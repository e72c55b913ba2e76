// Finds what is behind each text in two ways. From the scene: the nearest enclosing image, when
// it is a plain opaque shape (a panel or a button), gives the colour exactly. From the pixels:
// the frame is rendered once without its texts, and once more with the texts drawn in a key
// colour, which marks the pixels their glyphs cover; the background is read there. Texts over
// pictures, translucent panels or the screen's background are measured from the pixels; texts
// on panels are measured from the scene and the pixels only confirm that nothing else lies
// between the glyphs and the panel.
#include "screens/contrast_probe.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "app/headless/dump_looks.hpp"
#include "platform/ui.hpp"
#include "support/files.hpp"

namespace qm::testing {

namespace {

double linear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

double luminanceOf(double r, double g, double b) {
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
}

double ratioOf(double la, double lb) { return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05); }

// The key the glyphs are drawn in to find them: a colour no screen of the game uses.
constexpr Color kKey{1, 0, 1, 1};

struct Rgb {
    double r, g, b;
};

struct Frame {
    sdl::Pixels pixels;
    Rgb at(int x, int y) const {
        const std::uint8_t* p = &pixels.rgba[(static_cast<std::size_t>(y) * pixels.width + x) * 4];
        return {p[0] / 255.0, p[1] / 255.0, p[2] / 255.0};
    }
};

Frame render(Engine& engine, sdl::OffscreenRenderer& renderer, int width, int height) {
    static int serial = 0;
    std::filesystem::path file =
        test::processTempDir("qm-contrast") / ("frame" + std::to_string(serial++) + ".png");
    std::string error;
    if (!renderer.savePng(engine, file, width, height, &error)) throw std::runtime_error("render: " + error);
    Frame f{sdl::readPng(file)};
    std::filesystem::remove(file);
    if (f.pixels.width != width || f.pixels.height != height) throw std::runtime_error("render: bad picture");
    return f;
}

bool plainShape(const Sprite& s) { return s.name.empty() || s.name == "@roundrect" || s.name == "@circle"; }

bool inside(const Rect& outer, const Rect& r) {
    return r.x >= outer.x - 0.5f && r.y >= outer.y - 0.5f && r.x + r.w <= outer.x + outer.w + 0.5f &&
           r.y + r.h <= outer.y + outer.h + 0.5f;
}

bool overlaps(const Rect& a, const Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// The nearest image around the glyphs among the text's ancestors; null when it is a picture or
// see-through, or when there is none, so that only the pixels can tell what is behind.
const Image* enclosingPanel(const Text& t, const Rect& glyphs) {
    for (const SceneObject* o = t.sceneObject().parent(); o; o = o->parent()) {
        const Image* img = o->get<Image>();
        if (!img || !img->enabled() || !inside(img->screenRect(), glyphs)) continue;
        if (!plainShape(img->sprite) || img->color.a < 0.999f) return nullptr;
        if (img->type == Image::Type::Filled && img->fillAmount < 1) return nullptr;
        return img;
    }
    return nullptr;
}

void collect(SceneObject& o, std::vector<Text*>& out) {
    for (const auto& c : o.components())
        if (auto* t = dynamic_cast<Text*>(c.get()); t && t->isActiveAndEnabled()) out.push_back(t);
    for (const auto& ch : o.children())
        if (ch->activeSelf()) collect(*ch, out);
}

bool blank(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c); });
}

struct Glyph {
    int x, y;
};

// The pixels of `box` that the key covers at least half: the projection of the keyed pixel on
// the line from the bare background to the key.
std::vector<Glyph> glyphsIn(const Frame& bare, const Frame& keyed, const Rect& box) {
    std::vector<Glyph> out;
    int x0 = std::max(0, static_cast<int>(std::floor(box.x)));
    int y0 = std::max(0, static_cast<int>(std::floor(box.y)));
    int x1 = std::min(bare.pixels.width, static_cast<int>(std::ceil(box.x + box.w)));
    int y1 = std::min(bare.pixels.height, static_cast<int>(std::ceil(box.y + box.h)));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            Rgb b = bare.at(x, y), k = keyed.at(x, y);
            double dr = kKey.r - b.r, dg = kKey.g - b.g, db = kKey.b - b.b;
            double span = dr * dr + dg * dg + db * db;
            if (span < 0.05) continue;  // a background close to the key cannot show the glyphs
            double cover = ((k.r - b.r) * dr + (k.g - b.g) * dg + (k.b - b.b) * db) / span;
            if (cover >= 0.5) out.push_back({x, y});
        }
    return out;
}

Color colorOf(Rgb c) {
    return {static_cast<float>(c.r), static_cast<float>(c.g), static_cast<float>(c.b), 1};
}

// The text's colour as it lands on `behind`, with its own alpha.
Color over(Color text, Color behind) {
    Color c = Color::lerp(behind, text, text.a);
    c.a = 1;
    return c;
}

// A letter with an outline meets its background at the outline: either the fill or the outline
// standing out from the background makes the letter's shape readable.
double letterRatio(const Text& t, Color behind) {
    double r = contrastRatio(over(t.color, behind), behind);
    if (t.outlineWidth > 0 && t.outlineColor.a > 0)
        r = std::max(r, contrastRatio(over(t.outlineColor, behind), behind));
    return r;
}

std::string describeColor(Color c) {
    auto v = [](float f) { return std::to_string(static_cast<int>(std::lround(f * 255))); };
    return "(" + v(c.r) + "," + v(c.g) + "," + v(c.b) + ")";
}

// Measures one text from its glyph pixels.
TextContrast measure(const Text& t, const std::vector<Glyph>& glyphs, const Frame& bare,
                     const sdl::ScreenMap& map) {
    TextContrast m;
    m.path = t.sceneObject().path();
    m.text = t.text;
    m.fontSize = t.fontSize;
    int gx0 = bare.pixels.width, gy0 = bare.pixels.height, gx1 = 0, gy1 = 0;
    for (const Glyph& g : glyphs) {
        gx0 = std::min(gx0, g.x), gy0 = std::min(gy0, g.y), gx1 = std::max(gx1, g.x + 1),
        gy1 = std::max(gy1, g.y + 1);
    }
    Vec2 lo = map.toReference({static_cast<float>(gx0), static_cast<float>(gy0)});
    Vec2 hi = map.toReference({static_cast<float>(gx1), static_cast<float>(gy1)});
    const Rect glyphBox{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};

    std::vector<double> ratios;
    ratios.reserve(glyphs.size());
    for (const Glyph& g : glyphs) ratios.push_back(letterRatio(t, colorOf(bare.at(g.x, g.y))));
    std::sort(ratios.begin(), ratios.end());

    if (const Image* panel = enclosingPanel(t, glyphBox)) {
        m.against = "panel " + panel->sceneObject().path() + " " + describeColor(panel->color);
        m.ratio = letterRatio(t, panel->color);
        // The panel is what the glyphs stand on only if the pixels there are its colour.
        std::size_t same = 0;
        for (const Glyph& g : glyphs) {
            Rgb p = bare.at(g.x, g.y);
            if (std::abs(p.r - panel->color.r) < 0.02 && std::abs(p.g - panel->color.g) < 0.02 &&
                std::abs(p.b - panel->color.b) < 0.02)
                ++same;
        }
        if (same * 10 < glyphs.size() * 9)
            m.problem = "only " + std::to_string(same) + " of " + std::to_string(glyphs.size()) +
                        " glyph pixels show the panel's colour";
        return m;
    }
    // NOTE: a picture may put a lone bright speck (a star, a sparkle) under one letter; the
    // ratio is the one that nineteen glyph pixels in twenty reach or beat.
    m.against = "pixels";
    m.ratio = ratios[ratios.size() / 20];
    return m;
}

}  // namespace

double relativeLuminance(Color c) { return luminanceOf(c.r, c.g, c.b); }

double contrastRatio(Color a, Color b) { return ratioOf(relativeLuminance(a), relativeLuminance(b)); }

double requiredRatio(float fontSize) { return fontSize >= 24 ? 3.0 : 4.5; }

std::vector<TextContrast> measureTexts(Engine& engine, sdl::OffscreenRenderer& renderer) {
    const Vec2 reference = engine.input().screen().size();
    // At the reference size, one output pixel a reference pixel: a smaller render would average
    // a picture's specks away under the letters.
    const int width = static_cast<int>(std::lround(reference.x)),
              height = static_cast<int>(std::lround(reference.y));
    const sdl::ScreenMap map = sdl::ScreenMap::of(reference, width, height);

    std::vector<Text*> texts;
    for (const auto& root : engine.roots())
        if (root->activeSelf()) collect(*root, texts);

    // What a player sees: drawn, on screen, inside its lists and under no dialog.
    headless::ScreenGeometry geometry(engine);
    std::vector<Text*> seen;
    for (Text* t : texts) {
        if (blank(t->text) || t->color.a < 0.01f) continue;
        nlohmann::json entry;
        geometry.describe(t->sceneObject(), entry);
        if (entry.value("visible", false)) seen.push_back(t);
    }

    // Texts whose boxes overlap are keyed in separate renders, so each glyph belongs to one.
    const float pad = 8;  // reference pixels: outlines and glyph overhangs reach past the box
    auto padded = [pad](Rect r) { return Rect{r.x - pad, r.y - pad, r.w + 2 * pad, r.h + 2 * pad}; };
    std::vector<std::vector<Text*>> layers;
    for (Text* t : seen) {
        Rect r = padded(t->screenRect());
        auto free = std::find_if(layers.begin(), layers.end(), [&](const std::vector<Text*>& layer) {
            return std::none_of(layer.begin(), layer.end(),
                                [&](Text* o) { return overlaps(padded(o->screenRect()), r); });
        });
        if (free != layers.end())
            free->push_back(t);
        else
            layers.push_back({t});
    }

    struct Saved {
        Text* text;
        Color color;
        float outline;
    };
    std::vector<Saved> saved;
    for (Text* t : texts) saved.push_back({t, t->color, t->outlineWidth});
    auto restore = [&] {
        for (const Saved& s : saved) {
            s.text->setEnabled(true);
            s.text->color = s.color;
            s.text->outlineWidth = s.outline;
        }
    };

    std::vector<TextContrast> out;
    try {
        for (Text* t : texts) t->setEnabled(false);
        const Frame bare = render(engine, renderer, width, height);
        for (const auto& layer : layers) {
            for (Text* t : layer) {
                t->setEnabled(true);
                t->color = kKey;
                t->outlineWidth = 0;
            }
            const Frame keyed = render(engine, renderer, width, height);
            for (Text* t : layer) {
                t->setEnabled(false);
                Rect r = padded(t->screenRect());
                Vec2 lo = map.toOutput({r.x, r.y}), hi = map.toOutput({r.x + r.w, r.y + r.h});
                std::vector<Glyph> glyphs = glyphsIn(bare, keyed, {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y});
                for (const Saved& s : saved)
                    if (s.text == t) t->color = s.color, t->outlineWidth = s.outline;
                if (glyphs.empty()) continue;  // clipped away by its list
                out.push_back(measure(*t, glyphs, bare, map));
            }
        }
    } catch (...) {
        restore();
        throw;
    }
    restore();
    return out;
}

}  // namespace qm::testing
