// Scenes: builders registered by name, looked up without regard to letter case. A load
// takes effect at the end of the frame; the active name is the scene's registered spelling,
// however the load asked for it ("levelselection" makes "LevelSelection" active).
#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace qm {

class Engine;

class Scenes {
public:
    using Builder = std::function<void(Engine&)>;

    void add(const std::string& name, Builder builder);
    bool has(std::string_view name) const;
    const Builder* builderFor(std::string_view name) const;
    // The registered spelling of the scene `name` finds; empty when there is none.
    std::string registeredName(std::string_view name) const;

    // Asks for a load at the end of this frame. An unknown name logs one line and changes
    // nothing.
    void load(std::string_view name);
    const std::string& activeName() const { return active_; }
    std::optional<std::string> takeRequest() { return std::exchange(request_, std::nullopt); }
    bool requested() const { return request_.has_value(); }
    void setActiveName(std::string name) { active_ = std::move(name); }

    // For game code: the running engine's scenes.
    static void loadScene(std::string_view name);
    static const std::string& activeSceneName();

private:
    static std::string lower(std::string_view s);
    std::map<std::string, std::pair<std::string, Builder>> builders_;  // by lower-case name
    std::string active_;
    std::optional<std::string> request_;
};

}  // namespace qm
