// The transfer code: what a player owns, written as at most 40 characters that a person can read
// off one screen and type on another. Pure values: it reads no store and knows no screen.
//
// The characters are the 31 of kAlphabet (no 0, O, 1, I or L, which look alike); the code is
// one number written in base 31, most significant character first. A code of c characters holds
// exactly floor(log2(31^c)) bits, read from the top:
//
//   version       4 bits   kVersion
//   unlocked      level    highest unlocked level, 0..kMaxLevel
//   chosen        level    level to play next, 0..kMaxLevel
//   coins         counter  the 32-bit pattern of the stored value, so every int fits
//   hints         counter
//   tubes         counter
//   backgrounds   8 bits   owned, item 0 first
//   skins         11 bits  owned, item 0 first
//   background    3 bits   equipped
//   skin          4 bits   equipped, 0..10
//   switches      4 bits   music, sound, vibration, symbols: 1 on
//   reduce motion 2 bits   0: -1 (the device's own setting), 1: 0, 2: 1
//   zero bits     up to the last 24
//   check         24 bits  CRC-24 of the character count and every bit above
//
// A level is 2 bits n and then 4(n+1) bits; a counter 2 bits n and then 8(n+1) bits; each in
// its shortest form. So typical values stay short ("level 37, 1,234 coins, 5 hints, 5 tubes"
// is 24 characters) and the longest progress (every counter at its 32-bit maximum, every level
// at kMaxLevel, everything owned) is 174 + 24 = 198 bits: 40 characters, since 31^40 > 2^198.
// Reading refuses a code that is not exactly what writing would give: a foreign character, a
// wrong check, another version, a longer form of a value, bits set after the values, a code
// longer than its values need.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm::transfer {

inline constexpr std::string_view kAlphabet = "23456789ABCDEFGHJKMNPQRSTUVWXYZ";
inline constexpr std::size_t kMaxLength = 40;
inline constexpr unsigned kVersion = 1;
inline constexpr int kMaxLevel = 65535;
inline constexpr int kBackgrounds = 8;  // the background shop's items
inline constexpr int kSkins = 11;       // the bottle shop's items
inline constexpr int kCheckBits = 24;

struct Progress {
    int unlocked = 1;  // level numbers, 0..kMaxLevel
    int chosen = 1;
    std::int32_t coins = 0;  // any value
    std::int32_t hints = 5;
    std::int32_t tubes = 5;
    std::uint32_t backgrounds = 1;  // bit i: item i owned
    std::uint32_t skins = 1;
    int background = 0;  // equipped, 0..kBackgrounds-1
    int skin = 0;        // 0..kSkins-1
    bool music = true, sound = true, vibration = true, symbols = false;
    int reduceMotion = -1;  // -1, 0 or 1

    bool operator==(const Progress&) const = default;
};

// The code of p, at most kMaxLength characters of kAlphabet. Values outside the ranges above
// are the caller's mistake (readProgress in progress/transfer.hpp never makes them).
std::string encode(const Progress& p);
// The progress a typed code holds, or nothing when it is not a valid code. Letters of either
// case are taken, and spaces and dashes between characters are ignored.
std::optional<Progress> decode(std::string_view typed);
// The characters of a typed code that decode reads (upper case, no spaces or dashes).
std::string normalise(std::string_view typed);

// The layer below: a string of bits, sealed with its check into characters. Tests build codes
// of other versions and forms with it.
struct Bits {
    std::vector<bool> bits;
    void put(std::uint32_t value, int count);  // most significant first
};
std::string seal(const Bits& payload);
// The payload of a code of valid characters and a matching check (with its zero bits after the
// values still on), or nothing.
std::optional<Bits> unseal(std::string_view code);
// How many bits a code of `characters` characters holds.
int capacity(std::size_t characters);

}  // namespace qm::transfer
