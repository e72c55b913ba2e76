// Builds the dump JSON by walking every root depth-first in tree order.
#include "app/headless/dump.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "app/headless/dump_looks.hpp"
#include "platform/render.hpp"
#include "platform/ui.hpp"
#include "services/services.hpp"

namespace qm::headless {

// Without a precision, to_chars writes the fewest digits that read back as the same float, and
// strtod turns those digits into the nearest double. So 0.3f becomes "0.3" and then 0.3, where
// plain widening would give about 0.3000000119.
double shortDouble(float v) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    if (ec != std::errc()) return v;
    *end = '\0';
    // strtod needs the terminator written just above, because to_chars adds none.
    return std::strtod(buf, nullptr);
}

std::string dumpText(const nlohmann::json& dump) {
    return dump.dump(1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

namespace {

using nlohmann::json;

// Collects reflected values into a JSON tree.
class JsonSink : public FieldSink {
public:
    // The finished value once the outermost put or endArray is done; stays null if the field
    // writes nothing.
    json result;
    void put(bool v) override { add(v); }
    void put(int v) override { add(v); }
    void put(float v) override { add(shortDouble(v)); }
    void put(double v) override { add(v); }
    void put(const std::string& v) override { add(v); }
    void put(Color c) override {
        add(json::array({shortDouble(c.r), shortDouble(c.g), shortDouble(c.b), shortDouble(c.a)}));
    }
    void put(Vec2 v) override { add(json::array({shortDouble(v.x), shortDouble(v.y)})); }
    void put(Vec3 v) override { add(json::array({shortDouble(v.x), shortDouble(v.y), shortDouble(v.z)})); }
    void beginArray() override { stack_.push_back(json::array()); }
    // Moves the innermost open array out before popping it, so that add then sees the enclosing
    // array, or none. beginArray, 1, beginArray, 2, endArray, endArray gives [1,[2]]. Each call
    // needs an open array, since back() on an empty stack is undefined.
    void endArray() override {
        json done = std::move(stack_.back());
        stack_.pop_back();
        add(std::move(done));
    }

private:
    // Appends to the innermost open array. With none open the value becomes the result and
    // replaces an earlier one, so a sink serves a single field.
    void add(json v) {
        if (stack_.empty())
            result = std::move(v);
        else
            stack_.back().push_back(std::move(v));
    }
    std::vector<json> stack_;
};

// The order of writing decides who wins when names clash: reflected fields first, then addLooks,
// then `enabled`, each replacing what an earlier step stored under the same key.
json componentState(const Component& c) {
    json out = json::object();
    for (const FieldInfo& f : c.typeInfo().fields) {
        JsonSink sink;
        f.write(c, sink);
        out[f.name] = std::move(sink.result);
    }
    addLooks(c, out);
    out["enabled"] = c.enabled();
    return out;
}

// Declared ahead because walk and walkAll call each other.
void walkAll(const std::vector<std::unique_ptr<SceneObject>>& siblings, const std::string& prefix,
             const Camera* camera, const ScreenGeometry& geometry, json& out);

// Finds the point by three rules in turn: the centre of a UI element on a canvas, then a position
// under a canvas, then the camera's mapping. Null means that neither a canvas nor a main camera
// was found.
json screenOf(const SceneObject& o, const Camera* camera) {
    for (const auto& c : o.components())
        if (auto* e = dynamic_cast<const UIElement*>(c.get()); e && e->canvas()) {
            Vec2 p = e->screenRect().center();
            return json::array({shortDouble(p.x), shortDouble(p.y)});
        }
    // Starts at the object itself, so the canvas object is handled here as well.
    for (const SceneObject* p = &o; p; p = p->parent())
        if (p->get<Canvas>()) {
            Vec3 w = o.position();
            Vec2 screen = o.engine().input().screen().size();
            // Canvas positions are measured from the middle of the screen with y up, while the
            // dump has y down from the top. On a 1080x1920 screen, (100, 200) becomes (640, 760).
            return json::array({shortDouble(screen.x / 2 + w.x), shortDouble(screen.y / 2 - w.y)});
        }
    if (!camera) return nullptr;
    Vec2 s = camera->worldToScreen(o.position());
    return json::array({shortDouble(s.x), shortDouble(s.y)});
}

// Every object under its path, same-named siblings told apart as `Name#2`, `Name#3`, ...
void walk(const SceneObject& o, const std::string& segment, const std::string& prefix, const Camera* camera,
          const ScreenGeometry& geometry, json& out) {
    // Roots come with an empty prefix, so paths have no leading slash.
    std::string path = prefix.empty() ? segment : prefix + "/" + segment;
    Vec3 p = o.position();
    json entry = {{"path", path},
                  {"name", o.name},
                  {"active", o.activeSelf()},
                  {"activeInHierarchy", o.activeInHierarchy()},
                  {"position", json::array({shortDouble(p.x), shortDouble(p.y), shortDouble(p.z)})},
                  {"rotation", shortDouble(o.rotation())},
                  {"screen", screenOf(o, camera)}};
    // Adds nothing for objects without a rectangle, so readers of the dump must expect `rect` and
    // `visible` to be missing.
    geometry.describe(o, entry);
    json comps = json::object();
    std::map<std::string, int> seen;
    for (const auto& c : o.components()) {
        std::string key(c->typeName());
        // A second component of the same type gets `#2`; without the suffix it would overwrite the
        // first one's entry.
        if (int n = ++seen[key]; n > 1) key += "#" + std::to_string(n);
        comps[key] = componentState(*c);
    }
    entry["components"] = std::move(comps);
    // Pushed before the children are walked, so a parent comes ahead of its descendants in the
    // list.
    out.push_back(std::move(entry));
    walkAll(o.children(), path, camera, geometry, out);
}

void walkAll(const std::vector<std::unique_ptr<SceneObject>>& siblings, const std::string& prefix,
             const Camera* camera, const ScreenGeometry& geometry, json& out) {
    // Counts start afresh for each sibling list. Inactive siblings are counted too, so switching
    // an object off does not change the paths of the others.
    std::map<std::string, int> seen;
    for (const auto& ch : siblings)
        walk(*ch, SceneObject::pathSegment(ch->name, ++seen[ch->name]), prefix, camera, geometry, out);
}

json storeState(const Store& store) {
    json out = json::object();
    // `key = k` makes a plain copy for the lambda, as C++17 does not allow capturing a structured
    // binding directly.
    for (const auto& [k, v] : store.all()) std::visit([&, key = k](const auto& x) { out[key] = x; }, v);
    return out;
}

json adCalls(Engine& engine) {
    json out = json::array();
    for (AdCall& c : Services::of(engine).network().takeCalls()) {
        json e = {{"call", c.call}};
        // Empty units and extras are left out rather than written as empty values.
        if (!c.unit.empty()) e["unit"] = c.unit;
        if (!c.extras.empty()) e["extras"] = c.extras;
        out.push_back(std::move(e));
    }
    return out;
}

}  // namespace

// The window in its own pixels, and its pixels per reference pixel.
static json viewOf(const ScreenShape& s) {
    return {{"width", s.width}, {"height", s.height}, {"scale", shortDouble(s.scale())}};
}

json dumpState(Engine& engine, LogCapture& log) {
    const Camera* camera = Camera::main();
    // Built before the walk and shared with bannersOnScreen, so objects and banners are judged
    // against the same covers.
    const ScreenGeometry geometry(engine);
    json objects = json::array();
    walkAll(engine.roots(), "", camera, geometry, objects);
    // Braced entries are evaluated in the order written, so the log is taken after the banners and
    // the store have been read. The time is rounded to microseconds: one step of 1/60 s shows as
    // 0.016667.
    return {{"scene", engine.scenes().activeName()},
            {"frame", engine.time().frameCount},
            {"time", std::round(engine.time().time * 1e6) / 1e6},
            {"view", viewOf(engine.input().screen())},
            {"objects", std::move(objects)},
            {"banners", bannersOnScreen(engine, geometry)},
            {"fullScreenAd", Services::of(engine).network().adOnScreen()},
            {"store", storeState(engine.store())},
            {"log", log.take()},
            {"sounds", engine.takeSounds()},
            {"vibrations", engine.device().takeVibrations()},
            {"opened", engine.device().takeOpened()},
            {"ads", adCalls(engine)}};
}

}  // namespace qm::headless
