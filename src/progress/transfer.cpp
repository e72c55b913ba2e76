// Reading and replacing the progress a transfer code carries.
#include "progress/transfer.hpp"

#include <algorithm>

#include "progress/keys.hpp"

namespace qm::transfer {
namespace {

std::uint32_t owned(const Store& store, const keys::StringKey& key, int items) {
    const std::string lock = store.getString(std::string(key.name), std::string(key.fallback), key.length);
    std::uint32_t bits = 0;
    for (int i = 0; i < items && i < static_cast<int>(lock.size()); ++i)
        if (lock[static_cast<std::size_t>(i)] == '1') bits |= 1u << i;
    return bits;
}

std::string lockString(std::uint32_t bits, int items) {
    std::string lock(static_cast<std::size_t>(items), '0');
    for (int i = 0; i < items; ++i)
        if (bits & (1u << i)) lock[static_cast<std::size_t>(i)] = '1';
    return lock;
}

int read(const Store& store, const keys::IntKey& key) {
    return store.getInt(std::string(key.name), key.fallback);
}

int item(int stored, int items) { return stored >= 0 && stored < items ? stored : 0; }

}  // namespace

Progress readProgress(const Store& store) {
    Progress p;
    p.unlocked = std::clamp(read(store, keys::unlock), 0, kMaxLevel);
    p.chosen = std::clamp(read(store, keys::levelvalue1), 0, kMaxLevel);
    p.coins = read(store, keys::coinsvalue);
    p.hints = read(store, keys::hintpref);
    p.tubes = read(store, keys::tubepref);
    p.backgrounds = owned(store, keys::bglockfile, kBackgrounds);
    p.skins = owned(store, keys::bottlelockfile, kSkins);
    p.background = item(read(store, keys::backgroundvalue), kBackgrounds);
    p.skin = item(read(store, keys::bottlevalue), kSkins);
    p.music = read(store, keys::musicvalue) == 1;
    p.sound = read(store, keys::soundvalue) == 1;
    p.vibration = read(store, keys::vibrationvalue) == 1;
    p.symbols = read(store, keys::symbolsvalue) == 1;
    const int motion = read(store, keys::reducemotionvalue);
    p.reduceMotion = motion >= -1 && motion <= 1 ? motion : keys::reducemotionvalue.fallback;
    return p;
}

bool applyProgress(Store& store, const Progress& p) {
    auto key = [](const auto& k) { return std::string(k.name); };
    return store.setAll({
        {key(keys::unlock), p.unlocked},
        {key(keys::levelvalue1), p.chosen},
        {key(keys::coinsvalue), p.coins},
        {key(keys::hintpref), p.hints},
        {key(keys::tubepref), p.tubes},
        {key(keys::bglockfile), lockString(p.backgrounds, kBackgrounds)},
        {key(keys::bottlelockfile), lockString(p.skins, kSkins)},
        {key(keys::backgroundvalue), p.background},
        {key(keys::bottlevalue), p.skin},
        {key(keys::musicvalue), p.music ? 1 : 0},
        {key(keys::soundvalue), p.sound ? 1 : 0},
        {key(keys::vibrationvalue), p.vibration ? 1 : 0},
        {key(keys::symbolsvalue), p.symbols ? 1 : 0},
        {key(keys::reducemotionvalue), p.reduceMotion},

    });
}

std::string groupedDigits(long long value) {
    const bool negative = value < 0;
    std::string digits = std::to_string(negative ? -value : value);
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), ",");
    return negative ? "-" + digits : digits;
}

std::string replaceQuestion(const Progress& p) {
    return "Level " + groupedDigits(p.unlocked) + ", " + groupedDigits(p.coins) +
           (p.coins == 1 ? " coin" : " coins") + ": replace this phone's progress?";
}

}  // namespace qm::transfer
