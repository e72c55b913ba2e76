// Reading the skin file and building each skin's bottle template.
#include "puzzle/bottle_skins.hpp"

#include <map>
#include <nlohmann/json.hpp>

#include "platform/engine.hpp"
#include "puzzle/bottle_controller.hpp"
#include "puzzle/rules/data_file.hpp"

namespace qm {
namespace {

using nlohmann::json;

// A JSON number as a float; one beyond float range is refused, since converting it is undefined.
float floatOf(const json& v, const std::string& where) {
    float out = 0;
    if (!toFloat(v.get<double>(), out))
        throw SkinError(where + ": the number " + v.dump() + " is out of range");
    return out;
}

// Typed access to one JSON object, with the path to it kept in `where` so that an error names the
// exact spot, such as "skin 0.glass" for the glass of an unnamed first skin. It holds only a
// reference, so the parsed document must outlive it.
struct Reader {
    const json& j;
    std::string where;

    const json& at(const char* key) const {
        // contains() is false for anything that is not an object, so a list or a number in the
        // wrong place is also reported as a missing key.
        if (!j.contains(key)) throw SkinError(where + ": missing \"" + key + "\"");
        return j.at(key);
    }
    float number(const char* key) const {
        const json& v = at(key);
        if (!v.is_number()) throw SkinError(where + ": \"" + key + "\" must be a number");
        return floatOf(v, where);
    }
    Vec2 vec2(const char* key) const {
        const json& v = at(key);
        if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
            throw SkinError(where + ": \"" + key + "\" must be two numbers");
        return {floatOf(v[0], where), floatOf(v[1], where)};
    }
    template <std::size_t N>
    std::array<float, N> floats(const char* key) const {
        const json& v = at(key);
        if (!v.is_array() || v.size() != N)
            throw SkinError(where + ": \"" + key + "\" must hold " + std::to_string(N) + " numbers");
        std::array<float, N> out{};
        for (std::size_t i = 0; i < N; ++i) {
            if (!v[i].is_number()) throw SkinError(where + ": \"" + key + "\" must hold numbers");
            out[i] = floatOf(v[i], where);
        }
        return out;
    }
    Sprite sprite(const char* key) const {
        Reader s{at(key), where + "." + key};
        Sprite out;
        // The order of these tests matters: operator[] on a const json is undefined for a key that
        // is absent, so contains() has to come first.
        if (!s.j.is_object() || !s.j.contains("name") || !s.j["name"].is_string())
            throw SkinError(s.where + ": a sprite needs a \"name\"");
        out.name = s.j["name"].get<std::string>();
        out.width = s.number("width");
        out.height = s.number("height");
        // The optional keys are read only when present; otherwise the Sprite keeps its own
        // defaults.
        if (s.j.contains("ppu")) out.pixelsPerUnit = s.number("ppu");
        if (s.j.contains("pivot")) out.pivot = s.vec2("pivot");
        if (s.j.contains("border")) {
            auto b = s.floats<4>("border");
            std::copy(b.begin(), b.end(), out.border);
        }
        return out;
    }
    // Each keyframe is a list of exactly four numbers, added in the file's order. An empty list is
    // refused, so a curve read here has at least one key.
    Curve curve(const char* key) const {
        const json& v = at(key);
        Curve c;
        if (!v.is_array() || v.empty()) throw SkinError(where + ": \"" + key + "\" must list keyframes");
        for (const json& k : v) {
            if (!k.is_array() || k.size() != 4)
                throw SkinError(where + ": a keyframe of \"" + key + "\" must be [time, value, in, out]");
            for (const json& part : k)
                if (!part.is_number())
                    throw SkinError(where + ": a keyframe of \"" + key + "\" must hold numbers");
            c.keys.push_back(
                {floatOf(k[0], where), floatOf(k[1], where), floatOf(k[2], where), floatOf(k[3], where)});
        }
        return c;
    }
};

BottleSkin readSkin(const json& j, std::size_t index) {
    // Read before the Reader is made, because the name becomes part of its error path. A missing
    // or non-text name is no error and simply leaves the path with the index alone.
    std::string name = j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : "";
    Reader r{j, "skin " + std::to_string(index) + (name.empty() ? "" : " (" + name + ")")};
    BottleSkin s;
    s.name = name;
    s.glass = r.sprite("glass");
    s.mask = r.sprite("mask");
    s.maskOffset = r.vec2("maskOffset");
    // A value that is not text makes get() throw the JSON library's own exception, which loadSkins
    // turns into a SkinError.
    if (j.contains("shader")) s.shader = j["shader"].get<std::string>();
    s.colliderOffset = r.vec2("colliderOffset");
    s.colliderSize = r.vec2("colliderSize");
    s.leftLip = r.vec2("leftLip");
    s.rightLip = r.vec2("rightLip");
    s.cap = r.sprite("cap");
    s.capOffset = r.vec2("capOffset");
    if (j.contains("icon")) s.icon = r.sprite("icon");
    if (j.contains("iconLayers")) {
        const json& layers = j["iconLayers"];
        if (!layers.is_array()) throw SkinError(r.where + ": \"iconLayers\" must be a list");
        for (std::size_t k = 0; k < layers.size(); ++k) {
            Reader l{layers[k], r.where + ".iconLayers[" + std::to_string(k) + "]"};
            if (!l.j.is_object()) throw SkinError(l.where + ": must be an object");
            auto c = l.floats<4>("colour");
            s.iconLayers.push_back({{c[0], c[1], c[2], c[3]}, l.vec2("at"), l.number("size")});
        }
    }
    s.timetorotate = r.number("timetorotate");
    s.movingspeed = r.number("movingspeed");
    // Five levels, for 0 to 4 layers, but four angles, since a pour leaves at most 3 layers
    // behind.
    s.fillamounts = r.floats<5>("fillamounts");
    s.rotationvalues = r.floats<4>("rotationvalues");
    s.ScaleandrotateMultiplayer = r.curve("ScaleandrotateMultiplayer");
    s.fillamountcurve = r.curve("fillamountcurve");
    s.rotationspeedmultiplayer = r.curve("rotationspeedmultiplayer");
    // The pour's loops rely on this. With movingspeed at 0, the clock in Fly would never pass 1
    // and the bottle would hang in flight; with timetorotate at 0, the tilt loops would be skipped
    // altogether.
    if (s.timetorotate <= 0 || s.movingspeed <= 0)
        throw SkinError(r.where + ": times and speeds must be positive");
    return s;
}

// The cap drops onto the neck, squashes as it lands, hops once and settles: about half a second.
Animation& addCapPop(SceneObject& cap) {
    auto& a = cap.add<Animation>();
    a.length = 0.5f;
    const float rest = cap.localPosition().y, hop = 0.06f;
    a.tracks.push_back({Animation::Property::Y, Curve({{0, rest + 4 * hop, 0, 0},
                                                       {0.14f, rest, -6, 0},
                                                       {0.25f, rest + hop, 0, 0},
                                                       {0.35f, rest, 0, 0},
                                                       {0.41f, rest + hop / 4, 0, 0},
                                                       {0.47f, rest, 0, 0}})});
    a.tracks.push_back({Animation::Property::ScaleX, Curve({{0, 0.9f, 0, 0},
                                                            {0.14f, 0.94f, 0, 0},
                                                            {0.18f, 1.16f, 0, 0},
                                                            {0.27f, 0.96f, 0, 0},
                                                            {0.37f, 1.04f, 0, 0},
                                                            {0.5f, 1, 0, 0}})});
    a.tracks.push_back({Animation::Property::ScaleY, Curve({{0, 1.1f, 0, 0},
                                                            {0.14f, 1.06f, 0, 0},
                                                            {0.18f, 0.82f, 0, 0},
                                                            {0.27f, 1.05f, 0, 0},
                                                            {0.37f, 0.97f, 0, 0},
                                                            {0.5f, 1, 0, 0}})});
    a.tracks.push_back({Animation::Property::Alpha, Curve({{0, 0, 0, 0}, {0.1f, 1, 0, 0}})});
    return a;
}

}  // namespace

std::vector<BottleSkin> loadSkins(const std::filesystem::path& file) {
    std::string text, error;
    if (std::error_code ec; !std::filesystem::exists(file, ec))
        throw SkinError("skins file '" + file.string() + "' is missing");
    if (!readDataFile(file, text, error)) throw SkinError("skins file '" + file.string() + "' " + error);
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::exception& e) {
        throw SkinError("skins file '" + file.string() + "' is not valid JSON: " + e.what());
    }
    if (!doc.contains("Skins") || !doc["Skins"].is_array() || doc["Skins"].empty())
        throw SkinError("skins file '" + file.string() + "' has no \"Skins\" list");
    std::vector<BottleSkin> out;
    try {
        for (std::size_t i = 0; i < doc["Skins"].size(); ++i) out.push_back(readSkin(doc["Skins"][i], i));
    } catch (const json::exception& e) {
        throw SkinError("skins file '" + file.string() + "': " + e.what());
    }
    return out;
}

// Each assets path is loaded once and then served from memory, so later edits to the file are not
// seen. References handed out stay valid as other paths are added, because a std::map does not
// move its elements. If loadSkins throws, nothing is stored and the next call tries again.
const std::vector<BottleSkin>& shippedSkins(const std::filesystem::path& assets) {
    static std::map<std::string, std::vector<BottleSkin>> cache;
    std::string key = assets.string();
    auto it = cache.find(key);
    if (it == cache.end()) it = cache.emplace(key, loadSkins(assets / "skins.json")).first;
    return it->second;
}

std::vector<std::string> skinPictures(const std::filesystem::path& assets) {
    std::vector<std::string> names;
    for (const BottleSkin& s : shippedSkins(assets))
        for (const Sprite* sprite : {&s.glass, &s.mask, &s.cap, &s.icon})
            if (!sprite->name.empty() && sprite->name[0] != '@') names.push_back(sprite->name);
    return names;
}

SpriteRenderer& addGlassAndLiquid(SceneObject& bottle, const BottleSkin& skin) {
    auto& glass = bottle.add<SpriteRenderer>();
    glass.sprite = skin.glass;
    glass.sortingOrder = 2;
    SceneObject& liquid = bottle.engine().create("Liquid", &bottle);
    liquid.setLocalPosition({skin.maskOffset.x, skin.maskOffset.y, 0});
    auto& mask = liquid.add<SpriteRenderer>();
    mask.sprite = skin.mask;
    mask.sortingOrder = 1;
    mask.material.shader = skin.shader;
    // The material's own value until a tilt sets it: the painter reads the bands' scale from
    // "_Size" (ScaleandrotateMultiplayer at rest).
    mask.material.setFloat("_Size", skin.ScaleandrotateMultiplayer.evaluate(0));
    return mask;
}

Prefab bottlePrefab(const BottleSkin& skin) {
    return Prefab{"Bottle", [skin](SceneObject& root) {
                      Engine& e = root.engine();
                      SpriteRenderer& mask = addGlassAndLiquid(root, skin);
                      auto& collider = root.add<BoxCollider2D>();
                      collider.offset = skin.colliderOffset;
                      collider.size = skin.colliderSize;

                      SceneObject& left = e.create("LeftLip", &root);
                      left.setLocalPosition({skin.leftLip.x, skin.leftLip.y, 0});
                      SceneObject& right = e.create("RightLip", &root);
                      right.setLocalPosition({skin.rightLip.x, skin.rightLip.y, 0});

                      SceneObject& cap = e.create("Cap", &root);
                      cap.setLocalPosition({skin.capOffset.x, skin.capOffset.y, 0});
                      auto& capSprite = cap.add<SpriteRenderer>();
                      capSprite.sprite = skin.cap;
                      // With the glass (drawn after it, made later): nothing of a resting bottle
                      // reaches the pouring one's liquid (3) or the stream (3).
                      capSprite.sortingOrder = 2;
                      addCapPop(cap);
                      cap.setActive(false);

                      auto& b = root.add<Bottlecontroller>();
                      b.bottlemaskobject = Ref<SpriteRenderer>(mask);
                      b.filledCapAnim = Ref<SceneObject>(cap);
                      b.ScaleandrotateMultiplayer = skin.ScaleandrotateMultiplayer;
                      b.fillamountcurve = skin.fillamountcurve;
                      b.rotationspeedmultiplayer = skin.rotationspeedmultiplayer;
                      b.timetorotate = skin.timetorotate;
                      b.movingspeed = skin.movingspeed;
                      b.fillamounts = skin.fillamounts;
                      b.rotationvalues = skin.rotationvalues;
                      b.numberofcolorsinbottle = 0;  // a template holds an empty bottle
                      b.leftrotationpoint = Ref<SceneObject>(left);
                      b.rightrotationpoint = Ref<SceneObject>(right);
                  }};
}

std::shared_ptr<const BottleEditor> bottleEditorOf(const std::vector<BottleSkin>& skins) {
    auto editor = std::make_shared<BottleEditor>();
    // The prefabs keep the order of the skins, so an index into one list fits the other.
    for (const BottleSkin& s : skins) editor->Bottles.push_back(bottlePrefab(s));
    return editor;
}

}  // namespace qm
