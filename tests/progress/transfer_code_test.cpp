// The transfer code on its own: every value over its whole range comes back, the longest
// progress fits in 40 characters, and damaged codes are refused.
#include "progress/transfer_code.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <random>

namespace qm::transfer {
namespace {

bool inAlphabet(const std::string& code) { return code.find_first_not_of(kAlphabet) == std::string::npos; }

Progress longest() {
    Progress p;
    p.unlocked = p.chosen = kMaxLevel;
    p.coins = p.hints = p.tubes = -1;  // every bit of the 32 set: the longest form
    p.backgrounds = (1u << kBackgrounds) - 1;
    p.skins = (1u << kSkins) - 1;
    p.background = kBackgrounds - 1;
    p.skin = kSkins - 1;
    p.symbols = true;
    p.reduceMotion = 1;
    return p;
}

TEST(TransferCode, AlphabetHasNoLookAlikes) {
    EXPECT_EQ(kAlphabet.size(), 31u);
    for (char c : std::string_view("0O1Il")) EXPECT_EQ(kAlphabet.find(c), std::string_view::npos) << c;
}

TEST(TransferCode, EdgesOfEveryRangeComeBack) {
    const std::int32_t counters[] = {0,        1,        255,     256,     65535, 65536,
                                     16777215, 16777216, INT_MAX, INT_MIN, -1,    -256};
    const int levels[] = {0, 1, 15, 16, 255, 256, 4095, 4096, kMaxLevel};
    for (std::int32_t v : counters)
        for (int which = 0; which < 3; ++which) {
            Progress p;
            (which == 0 ? p.coins : which == 1 ? p.hints : p.tubes) = v;
            const std::string code = encode(p);
            EXPECT_LE(code.size(), kMaxLength);
            EXPECT_TRUE(inAlphabet(code)) << code;
            EXPECT_EQ(decode(code), p) << "counter " << which << " = " << v;
        }
    for (int level : levels) {
        Progress p;
        p.unlocked = level;
        p.chosen = kMaxLevel - level;
        EXPECT_EQ(decode(encode(p)), p) << "level " << level;
    }
    for (int motion = -1; motion <= 1; ++motion)
        for (int switches = 0; switches < 16; ++switches) {
            Progress p;
            p.reduceMotion = motion;
            p.music = switches & 1;
            p.sound = switches & 2;
            p.vibration = switches & 4;
            p.symbols = switches & 8;
            EXPECT_EQ(decode(encode(p)), p) << motion << " " << switches;
        }
    for (int i = 0; i < kSkins; ++i) {
        Progress p;
        p.skins = 1u << i;
        p.skin = i;
        p.backgrounds = 1u << (i % kBackgrounds);
        p.background = i % kBackgrounds;
        EXPECT_EQ(decode(encode(p)), p) << "item " << i;
    }
}

TEST(TransferCode, RandomProgressComesBack) {
    std::mt19937 random(25);
    for (int i = 0; i < 3000; ++i) {
        Progress p;
        // Values of every length: a random number of low bits.
        auto counter = [&] {
            return static_cast<std::int32_t>(random() >> (random() % 33 == 32 ? 0 : random() % 32));
        };
        p.unlocked = static_cast<int>(random() % (kMaxLevel + 1));
        p.chosen = static_cast<int>(random() >> (16 + random() % 17));
        p.coins = counter();
        p.hints = counter();
        p.tubes = counter();
        p.backgrounds = random() & ((1u << kBackgrounds) - 1);
        p.skins = random() & ((1u << kSkins) - 1);
        p.background = static_cast<int>(random() % kBackgrounds);
        p.skin = static_cast<int>(random() % kSkins);
        p.music = random() & 1;
        p.sound = random() & 1;
        p.vibration = random() & 1;
        p.symbols = random() & 1;
        p.reduceMotion = static_cast<int>(random() % 3) - 1;
        const std::string code = encode(p);
        ASSERT_LE(code.size(), kMaxLength);
        ASSERT_EQ(decode(code), p) << code;
    }
}

TEST(TransferCode, LongestProgressFitsInFortyCharacters) {
    const std::string code = encode(longest());
    EXPECT_EQ(code.size(), kMaxLength) << code;  // the bound is reached, and kept
    EXPECT_EQ(decode(code), longest());
    EXPECT_EQ(capacity(kMaxLength), 198);
}

TEST(TransferCode, TypicalProgressIsShort) {
    Progress p;
    p.unlocked = p.chosen = 37;
    p.coins = 1234;
    EXPECT_EQ(encode(p).size(), 24u);
    EXPECT_EQ(encode(Progress{}).size(), 21u);
}

TEST(TransferCode, TypedFormsAreTaken) {
    Progress p;
    p.unlocked = 37;
    p.coins = 1234;
    const std::string code = encode(p);
    std::string lower, spaced;
    for (std::size_t i = 0; i < code.size(); ++i) {
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(code[i])));
        if (i && i % 5 == 0) spaced += i % 10 ? " " : " - ";
        spaced += code[i];
    }
    EXPECT_EQ(decode(lower), p);
    EXPECT_EQ(decode(" " + spaced + "\n"), p);
}

// A code of fields as written, then changed where `change` says.
std::string sealed(unsigned version, int extraZeroBits = 0, bool bitAfter = false, bool longForm = false,
                   int skin = 0, int motion = 0) {
    Bits b;
    b.put(version, 4);
    b.put(longForm ? 1 : 0, 2);  // unlocked: level 1, in one group of 4 bits or needlessly two
    b.put(1, longForm ? 8 : 4);
    b.put(0, 2), b.put(1, 4);  // chosen
    for (int i = 0; i < 3; ++i) b.put(0, 2), b.put(5, 8);
    b.put(1, kBackgrounds);
    b.put(1, kSkins);
    b.put(0, 3);
    b.put(static_cast<std::uint32_t>(skin), 4);
    b.put(0b1110, 4);
    b.put(static_cast<std::uint32_t>(motion), 2);
    if (bitAfter) b.put(1, 1);
    b.put(0, extraZeroBits);
    return seal(b);
}

TEST(TransferCode, DamagedCodesAreRefused) {
    ASSERT_TRUE(decode(sealed(kVersion)));  // the fixture itself is a good code
    Progress p;
    p.unlocked = 37;
    p.coins = 1234;
    const std::string good = encode(p);
    const std::string longestCode = encode(longest());

    struct Case {
        const char* what;
        std::string code;
    };
    std::vector<Case> cases = {
        {"empty", ""},
        {"only spaces", "   "},
        {"cut short by one", good.substr(0, good.size() - 1)},
        {"cut to half", good.substr(0, good.size() / 2)},
        {"first character lost", good.substr(1)},
        {"an extra character at the end", good + "A"},
        {"an extra character in front", "2" + good},
        {"an extra zero digit in front", std::string(1, kAlphabet[0]) + good},
        {"two characters swapped", good.substr(0, 3) + good[4] + good[3] + good.substr(5)},
        {"longer than 40", longestCode + "2"},
        {"the letter O", good.substr(0, 5) + "O" + good.substr(6)},
        {"the digit 0", good.substr(0, 5) + "0" + good.substr(6)},
        {"the digit 1", good.substr(0, 5) + "1" + good.substr(6)},
        {"the letter I", good.substr(0, 5) + "I" + good.substr(6)},
        {"a lower-case l", good.substr(0, 5) + "l" + good.substr(6)},
        {"punctuation", good.substr(0, 5) + "#" + good.substr(6)},
        {"a letter of another script", good.substr(0, 5) + "\xD0\x96" + good.substr(6)},
        {"another alphabet: hexadecimal", "0123456789ABCDEF0123456789"},
        {"version 0", sealed(0)},
        {"version 2", sealed(2)},
        {"version 15", sealed(15)},
        {"a value in a longer form", sealed(kVersion, 0, false, true)},
        {"a bit set after the values", sealed(kVersion, 0, true)},
        {"longer than its values need", sealed(kVersion, 16)},
        {"a skin the shop does not have", sealed(kVersion, 0, false, false, kSkins)},
        {"a reduce-motion value of 3", sealed(kVersion, 0, false, false, 0, 3)},
    };
    for (const Case& c : cases) EXPECT_FALSE(decode(c.code)) << c.what << ": " << c.code;
}

// Every single character changed to every other one, in a short and the longest code.
TEST(TransferCode, EveryOneCharacterChangeIsRefused) {
    Progress p;
    p.unlocked = 37;
    p.coins = 1234;
    for (const std::string& good : {encode(p), encode(longest())}) {
        int tried = 0;
        for (std::size_t at = 0; at < good.size(); ++at)
            for (char c : kAlphabet) {
                if (c == good[at]) continue;
                std::string bad = good;
                bad[at] = c;
                ++tried;
                EXPECT_FALSE(decode(bad)) << "position " << at << " as " << c << ": " << bad;
            }
        EXPECT_EQ(tried, static_cast<int>(good.size()) * 30);
    }
}

}  // namespace
}  // namespace qm::transfer
