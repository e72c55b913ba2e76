// Progress transfer between stores: what a transfer code holds, read from this device's store
// and written over it. The consent answer and the ad cadence belong to the device and stay.
#pragma once
#include <string>
#include <string_view>

#include "platform/store.hpp"
#include "progress/transfer_code.hpp"

namespace qm::transfer {

// The player's progress as the game reads it: each key with its reader's default, a level
// outside 0..kMaxLevel held to that range, an equipped item outside its shop as item 0 (which
// is what the screens show for it), a switch on only when it holds 1, reduce motion as stored
// when it is -1, 0 or 1 and otherwise its default.
Progress readProgress(const Store& store);
// Writes every key of p in one store transaction; false when the store refused it, and then
// nothing changed.
bool applyProgress(Store& store, const Progress& p);

// "Level 37, 1,234 coins: replace this phone's progress?"
std::string replaceQuestion(const Progress& p);
// 1234567 as "1,234,567".
std::string groupedDigits(long long value);

inline constexpr std::string_view kNotValid = "This code is not valid";

}  // namespace qm::transfer
