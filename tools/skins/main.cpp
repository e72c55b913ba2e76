// quillmere-skins: draws the eleven bottle skins into assets/sprites/bottles/, derives each
// one's pour tuning from its shape, writes assets/skins.json and reports how the pours fit the
// board. Usage: quillmere-skins REPO_ROOT [SKIN_ID]; with an id only that skin's pictures are
// drawn and skins.json is left alone. Same input, same files: everything is seeded.
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <sstream>

#include "glass_art.hpp"
#include "layout_check.hpp"
#include "png_writer.hpp"
#include "tuning.hpp"

namespace fs = std::filesystem;
using namespace skins;

namespace {

constexpr double kUnit = 192;       // reference pixels per world unit
constexpr double kLipHeight = 280;  // the lips stand this far above the bottle's pivot
constexpr std::uint32_t kSeed = 20240611;
// The gameplay scene's two rows before the game fits them to the screen (reference pixels
// above the screen's centre); the game spaces them this far apart at the least.
const Board kBoard{225, -225};

std::string num(double v, int decimals = 5) {
    std::ostringstream s;
    s << std::fixed << std::setprecision(decimals) << v;
    std::string t = s.str();
    if (t.find('.') != std::string::npos) {
        while (t.back() == '0') t.pop_back();
        if (t.back() == '.') t.pop_back();
    }
    return t == "-0" ? "0" : t;
}

// Appended piece by piece: "[" + num(x) + ... draws a false -Wrestrict from GCC 12 at -O3.
std::string pair(double x, double y) {
    std::string s = "[";
    s.append(num(x)).append(", ").append(num(y)).append("]");
    return s;
}

std::string sprite(const std::string& name, const Canvas& c, double ppu, bool withPivot) {
    std::string s = "{\"name\": \"bottles/" + name + "\", \"width\": " + std::to_string(c.width()) +
                    ", \"height\": " + std::to_string(c.height()) + ", \"ppu\": " + num(ppu);
    if (withPivot) s += ", \"pivot\": " + pair(-c.left() / c.width(), (c.height() - c.top()) / c.height());
    return s + "}";
}

std::string curve(const std::vector<Key>& keys) {
    std::string s = "[";
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const Key& k = keys[i];
        s += (i ? ", " : "") + std::string("[") + num(k.time, 3) + ", " + num(k.value, 5) + ", " +
             num(k.in, 6) + ", " + num(k.out, 6) + "]";
    }
    return s + "]";
}

template <std::size_t N>
std::string list(const std::array<double, N>& v, int decimals) {
    std::string s = "[";
    for (std::size_t i = 0; i < N; ++i) s += (i ? ", " : "") + num(v[i], decimals);
    return s + "]";
}

// Where a canvas's centre sits in bottle space, in world units.
std::string centreOf(const Canvas& c) {
    return pair((c.left() + c.width() / 2.0) / kUnit, (c.top() - c.height() / 2.0) / kUnit);
}

std::string iconLayersJson(const std::array<IconLayer, 3>& layers) {
    std::string s = "[";
    for (std::size_t k = 0; k < layers.size(); ++k) {
        const IconLayer& l = layers[k];
        s += std::string(k ? ",\n     " : "\n     ") + "{\"colour\": [" + num(l.colour.r, 3) + ", " +
             num(l.colour.g, 3) + ", " + num(l.colour.b, 3) + ", 1], \"at\": " + pair(l.u, l.v) +
             ", \"size\": " + num(l.size) + "}";
    }
    return s + "]";
}

std::string skinJson(const Bottle& b, const Tuning& t, const Canvas& glass, const Canvas& mask,
                     const Canvas& cap, const Canvas& icon, const std::array<IconLayer, 3>& iconLayers) {
    const std::string& id = b.def.id;
    const Box& g = b.glassBox;
    std::ostringstream s;
    s << "  {\n   \"name\": \"" << b.def.name << "\",\n";
    s << "   \"glass\": " << sprite(id + "_glass", glass, kUnit, true) << ",\n";
    s << "   \"mask\": " << sprite(id + "_mask", mask, kUnit, false) << ",\n";
    s << "   \"maskOffset\": " << centreOf(mask) << ",\n   \"shader\": \"Liquid\",\n";
    s << "   \"colliderOffset\": " << pair((g.x0 + g.x1) / 2 / kUnit, (g.y0 + g.y1) / 2 / kUnit) << ",\n";
    s << "   \"colliderSize\": " << pair((g.x1 - g.x0) / kUnit, (g.y1 - g.y0) / kUnit) << ",\n";
    s << "   \"leftLip\": " << pair(-b.mouth / kUnit, b.lipY / kUnit) << ",\n";
    s << "   \"rightLip\": " << pair(b.mouth / kUnit, b.lipY / kUnit) << ",\n";
    s << "   \"cap\": " << sprite(id + "_cap", cap, kUnit, false) << ",\n";
    s << "   \"capOffset\": " << centreOf(cap) << ",\n";
    s << "   \"icon\": " << sprite(id + "_icon", icon, 100, false) << ",\n";
    s << "   \"iconLayers\": " << iconLayersJson(iconLayers) << ",\n";
    s << "   \"timetorotate\": " << num(t.timetorotate) << ",\n   \"movingspeed\": " << num(t.movingspeed)
      << ",\n";
    s << "   \"fillamounts\": " << list(t.fillamounts, 3) << ",\n";
    s << "   \"rotationvalues\": " << list(t.rotationvalues, 3) << ",\n";
    s << "   \"ScaleandrotateMultiplayer\": " << curve(t.sizeCurve) << ",\n";
    s << "   \"fillamountcurve\": " << curve(t.fillCurve) << ",\n";
    s << "   \"rotationspeedmultiplayer\": " << curve(t.speedCurve) << "\n  }";
    return s.str();
}

void report(const Bottle& b, const Tuning& t, const Overflow& o) {
    std::cout << std::left << std::setw(14) << b.def.name << " glass "
              << static_cast<int>(b.glassBox.x1 - b.glassBox.x0) << "x"
              << static_cast<int>(b.glassBox.y1 - b.glassBox.y0) << "  fill " << list(t.fillamounts, 3)
              << "  tilt " << list(t.rotationvalues, 1) << "  pour " << num(t.timing.minSeconds, 2) << "-"
              << num(t.timing.maxSeconds, 2) << " s, stream >= " << t.timing.minFlowFrames
              << " frames, curve error " << num(t.timing.worstCurveError, 4) << "\n    board: top +"
              << num(std::max(o.top, 0.0), 0) << " (room " << num(o.topRoom, 0) << ")"
              << " px, rest top +" << num(o.restTop, 0) << ", rest bottom +" << num(o.restBottom, 0)
              << "; sideways " << o.poursOff << "/" << o.pours << " pours off, worst "
              << num(std::max(o.left, o.right), 0) << " px (" << o.worst << ")\n";
}

// Draws one skin's four pictures into dir and returns its skins.json entry. seed is the one
// before this skin's three.
std::string drawSkin(const SkinDef& def, const fs::path& dir, std::uint32_t seed) {
    Bottle b(def, kLipHeight);
    Tuning t = tune(b.interior, b.rightLip(), b.lipY - b.def.interiorTop() + b.def.fullHeight);
    Canvas glass = drawGlass(b, ++seed), mask = drawMask(b), cap = drawCap(b, ++seed);
    std::array<IconLayer, 3> iconLayers;
    Canvas icon = drawIcon(b, t.fillamounts[1], ++seed, &iconLayers);
    for (auto [suffix, c] : {std::pair<const char*, const Canvas*>{"_glass", &glass},
                             {"_mask", &mask},
                             {"_cap", &cap},
                             {"_icon", &icon}})
        writePng(dir / (def.id + suffix + ".png"), c->width(), c->height(), c->bytes());
    report(b, t, check(kBoard, outlineOf(glass), b.mouth, b.lipY, t));
    return skinJson(b, t, glass, mask, cap, icon, iconLayers);
}

void writeCatalogue(const fs::path& file, const std::vector<std::string>& entries) {
    std::ofstream out(file);
    out << "{\n \"About\": \"Bottle skins. Written by tools/skins/make_skins.sh; edit the tool, not this "
           "file.\",\n";
    out << " \"Skins\": [\n";
    for (std::size_t i = 0; i < entries.size(); ++i)
        out << entries[i] << (i + 1 < entries.size() ? ",\n" : "\n");
    out << " ]\n}\n";
    if (!out) throw std::runtime_error("cannot write skins.json");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::cerr << "usage: quillmere-skins REPO_ROOT [SKIN_ID]\n";
        return 2;
    }
    try {
        const fs::path root = argv[1], dir = root / "assets" / "sprites" / "bottles";
        const std::string only = argc > 2 ? argv[2] : "";
        fs::create_directories(dir);
        std::vector<std::string> entries;
        std::uint32_t seed = kSeed;
        for (const SkinDef& def : catalogue()) {
            // Each skin has three seeds of its own, whichever skins are drawn.
            if (only.empty() || def.id == only) entries.push_back(drawSkin(def, dir, seed));
            seed += 3;
        }
        if (only.empty())
            writeCatalogue(root / "assets" / "skins.json", entries);
        else if (entries.empty())
            throw std::runtime_error("no skin " + only);
    } catch (const std::exception& e) {
        std::cerr << "quillmere-skins: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
