// Scene registry and the deferred load request.
#include "platform/scenes.hpp"

#include <cctype>

#include "platform/engine.hpp"
#include "platform/log.hpp"

namespace qm {

// Folds byte by byte with std::tolower, so "Menu" and "MENU" give the same key. The cast to
// unsigned char is needed because tolower is undefined for negative values other than EOF.
std::string Scenes::lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

void Scenes::add(const std::string& name, Builder builder) {
    // Adding a name again, even in another letter case, replaces both the builder and the stored
    // spelling.
    builders_[lower(name)] = {name, std::move(builder)};
}

bool Scenes::has(std::string_view name) const { return builders_.count(lower(name)) > 0; }

const Scenes::Builder* Scenes::builderFor(std::string_view name) const {
    auto it = builders_.find(lower(name));
    return it == builders_.end() ? nullptr : &it->second.second;
}

std::string Scenes::registeredName(std::string_view name) const {
    auto it = builders_.find(lower(name));
    return it == builders_.end() ? std::string() : it->second.first;
}

void Scenes::load(std::string_view name) {
    if (!has(name)) {
        debugLog("Scene '" + std::string(name) + "' couldn't be loaded: no scene of that name is registered");
        return;
    }
    // A single slot: a second load before takeRequest() empties it replaces the first.
    request_ = std::string(name);
}

void Scenes::loadScene(std::string_view name) { Engine::current().scenes().load(name); }

const std::string& Scenes::activeSceneName() { return Engine::current().scenes().activeName(); }

}  // namespace qm
