// Every key the game keeps in the store, with its type and the default its readers use.
// This is the one table of stored keys; code reads and writes them only through these names.
#pragma once
#include <cstddef>
#include <string_view>

namespace qm::keys {

struct IntKey {
    std::string_view name;
    int fallback;  // the default where it is read
};
struct StringKey {
    std::string_view name;
    std::string_view fallback;
    std::size_t length = 0;  // the documented length of every value, when it has one
};

inline constexpr IntKey coinsvalue{"coinsvalue", 0};            // coin balance
inline constexpr IntKey hintpref{"hintpref", 5};                // hints held
inline constexpr IntKey tubepref{"tubepref", 5};                // extra tubes held
inline constexpr IntKey unlock{"unlock", 1};                    // highest unlocked level, from 1
inline constexpr IntKey unlockForStagePager{"unlock", 0};       // the stage pager reads it with 0
inline constexpr IntKey levelvalue1{"levelvalue1", 1};          // level to play next, from 1
inline constexpr IntKey musicvalue{"musicvalue", 1};            // music switch: 1 on
inline constexpr IntKey soundvalue{"soundvalue", 1};            // effects switch: 1 on
inline constexpr IntKey vibrationvalue{"vibrationvalue", 1};    // vibration switch: 1 on
inline constexpr IntKey backgroundvalue{"backgroundvalue", 0};  // equipped background
inline constexpr IntKey bottlevalue{"bottlevalue", 0};          // equipped bottle skin
inline constexpr IntKey symbolsvalue{"symbolsvalue", 0};        // colour symbols switch: 1 on
inline constexpr IntKey reducemotionvalue{"reducemotionvalue",
                                          -1};  // reduce motion: 1 on, 0 off, -1 the system's
inline constexpr StringKey bglockfile{"bglockfile", "10000000", 8};              // owned backgrounds
inline constexpr StringKey bottlelockfile{"bottlelockfile", "10000000000", 11};  // owned skins
inline constexpr IntKey gameplaybgvalue{"gameplaybgvalue", 2};                   // never written
inline constexpr std::string_view level = "level";          // stage pager's stage; default is its own field
inline constexpr IntKey GDPR{"GDPR", 0};                    // 1 once consent was answered
inline constexpr std::string_view NPAValue = "NPAValue";    // consent answer: 1 accepted, 0 refused
inline constexpr IntKey userConsent{"userConsent", 0};      // never written
inline constexpr std::string_view NotReward = "NotReward";  // 1 once the offer was declined
inline constexpr IntKey Ads_Show{"Ads_Show", 0};            // loading-screen interstitial alternation

}  // namespace qm::keys
