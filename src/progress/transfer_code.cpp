// The transfer code's bits, its check and its characters (layout in transfer_code.hpp).
#include "progress/transfer_code.hpp"

#include <utility>

namespace qm::transfer {
namespace {

constexpr std::uint32_t kBase = 31;

// A whole number of any size, in 16-bit limbs, least significant first.
struct Number {
    std::vector<std::uint32_t> limbs;

    void mulAdd(std::uint32_t factor, std::uint32_t add) {
        std::uint32_t carry = add;
        for (auto& limb : limbs) {
            const std::uint32_t v = limb * factor + carry;
            limb = v & 0xffff;
            carry = v >> 16;
        }
        while (carry) {
            limbs.push_back(carry & 0xffff);
            carry >>= 16;
        }
    }
    std::uint32_t divide(std::uint32_t divisor) {  // returns the remainder
        std::uint32_t rest = 0;
        for (std::size_t i = limbs.size(); i-- > 0;) {
            const std::uint32_t v = (rest << 16) | limbs[i];
            limbs[i] = v / divisor;
            rest = v % divisor;
        }
        while (!limbs.empty() && limbs.back() == 0) limbs.pop_back();
        return rest;
    }
    int bitLength() const {
        for (std::size_t i = limbs.size(); i-- > 0;)
            for (int b = 15; b >= 0; --b)
                if ((limbs[i] >> b) & 1) return static_cast<int>(i) * 16 + b + 1;
        return 0;
    }
    bool bit(int i) const {
        const std::size_t limb = static_cast<std::size_t>(i / 16);
        return limb < limbs.size() && ((limbs[limb] >> (i % 16)) & 1);
    }
};

int digitOf(char c) {
    const auto at = kAlphabet.find(c);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

std::uint32_t crc24(std::size_t characters, const std::vector<bool>& bits) {
    std::uint32_t crc = 0xB704CE;
    auto feed = [&crc](std::uint32_t byte) {
        crc ^= byte << 16;
        for (int i = 0; i < 8; ++i) {
            crc <<= 1;
            if (crc & 0x1000000) crc ^= 0x1864CFB;
        }
    };
    feed(static_cast<std::uint32_t>(characters & 0xff));
    std::uint32_t byte = 0;
    for (std::size_t i = 0; i < bits.size(); ++i) {
        byte = (byte << 1) | (bits[i] ? 1u : 0u);
        if (i % 8 == 7) feed(std::exchange(byte, 0));
    }
    if (bits.size() % 8) feed(byte << (8 - bits.size() % 8));
    return crc & 0xffffff;
}

// The shortest form of a value in groups of `group` bits: 2 bits for how many groups less one,
// then the groups.
void putVar(Bits& b, std::uint32_t value, int group) {
    int groups = 1;
    while (groups < 4 && (static_cast<std::uint64_t>(value) >> (group * groups)) != 0) ++groups;
    b.put(static_cast<std::uint32_t>(groups - 1), 2);
    b.put(value, group * groups);
}

struct Reader {
    const std::vector<bool>& bits;
    std::size_t at = 0;
    bool ok = true;

    std::uint32_t get(int count) {
        std::uint32_t v = 0;
        for (int i = 0; i < count; ++i) {
            if (at >= bits.size()) {
                ok = false;
                return 0;
            }
            v = (v << 1) | (bits[at++] ? 1u : 0u);
        }
        return v;
    }
    // Refuses a longer form than putVar writes.
    std::uint32_t var(int group) {
        const int groups = static_cast<int>(get(2)) + 1;
        const std::uint32_t v = get(group * groups);
        if (groups > 1 && (static_cast<std::uint64_t>(v) >> (group * (groups - 1))) == 0) ok = false;
        return v;
    }
};

Bits fields(const Progress& p) {
    Bits b;
    b.put(kVersion, 4);
    putVar(b, static_cast<std::uint32_t>(p.unlocked), 4);
    putVar(b, static_cast<std::uint32_t>(p.chosen), 4);
    putVar(b, static_cast<std::uint32_t>(p.coins), 8);
    putVar(b, static_cast<std::uint32_t>(p.hints), 8);
    putVar(b, static_cast<std::uint32_t>(p.tubes), 8);
    b.put(p.backgrounds, kBackgrounds);
    b.put(p.skins, kSkins);
    b.put(static_cast<std::uint32_t>(p.background), 3);
    b.put(static_cast<std::uint32_t>(p.skin), 4);
    b.put(p.music, 1);
    b.put(p.sound, 1);
    b.put(p.vibration, 1);
    b.put(p.symbols, 1);
    b.put(static_cast<std::uint32_t>(p.reduceMotion + 1), 2);
    return b;
}

}  // namespace

void Bits::put(std::uint32_t value, int count) {
    for (int i = count - 1; i >= 0; --i) bits.push_back(((value >> i) & 1) != 0);
}

int capacity(std::size_t characters) {
    Number n{{1}};
    for (std::size_t i = 0; i < characters; ++i) n.mulAdd(kBase, 0);
    return n.bitLength() - 1;  // 31^c is no power of two, so 2^(length-1) < 31^c
}

std::string seal(const Bits& payload) {
    const std::size_t needed = payload.bits.size() + kCheckBits;
    std::size_t characters = 1;
    while (static_cast<std::size_t>(capacity(characters)) < needed) ++characters;
    std::vector<bool> all = payload.bits;
    all.resize(static_cast<std::size_t>(capacity(characters)) - kCheckBits, false);
    Bits check;
    check.put(crc24(characters, all), kCheckBits);
    all.insert(all.end(), check.bits.begin(), check.bits.end());

    Number n;
    for (bool bit : all) n.mulAdd(2, bit ? 1 : 0);
    std::string code(characters, kAlphabet[0]);
    for (std::size_t i = characters; i-- > 0;) code[i] = kAlphabet[n.divide(kBase)];
    return code;
}

std::optional<Bits> unseal(std::string_view code) {
    if (code.empty() || code.size() > kMaxLength) return std::nullopt;
    Number n;
    for (char c : code) {
        const int d = digitOf(c);
        if (d < 0) return std::nullopt;
        n.mulAdd(kBase, static_cast<std::uint32_t>(d));
    }
    const int size = capacity(code.size());
    if (size < kCheckBits || n.bitLength() > size) return std::nullopt;
    Bits all;
    for (int i = size - 1; i >= 0; --i) all.bits.push_back(n.bit(i));
    Bits payload;
    payload.bits.assign(all.bits.begin(), all.bits.end() - kCheckBits);
    Reader check{all.bits, payload.bits.size()};
    if (check.get(kCheckBits) != crc24(code.size(), payload.bits)) return std::nullopt;
    return payload;
}

std::string encode(const Progress& p) { return seal(fields(p)); }

std::string normalise(std::string_view typed) {
    std::string code;
    for (char c : typed) {
        if (c == ' ' || c == '-' || c == '\t' || c == '\n' || c == '\r') continue;
        code += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return code;
}

std::optional<Progress> decode(std::string_view typed) {
    const std::string code = normalise(typed);
    const std::optional<Bits> payload = unseal(code);
    if (!payload) return std::nullopt;
    Reader r{payload->bits};
    if (r.get(4) != kVersion) return std::nullopt;
    Progress p;
    p.unlocked = static_cast<int>(r.var(4));
    p.chosen = static_cast<int>(r.var(4));
    p.coins = static_cast<std::int32_t>(r.var(8));
    p.hints = static_cast<std::int32_t>(r.var(8));
    p.tubes = static_cast<std::int32_t>(r.var(8));
    p.backgrounds = r.get(kBackgrounds);
    p.skins = r.get(kSkins);
    p.background = static_cast<int>(r.get(3));
    p.skin = static_cast<int>(r.get(4));
    p.music = r.get(1);
    p.sound = r.get(1);
    p.vibration = r.get(1);
    p.symbols = r.get(1);
    p.reduceMotion = static_cast<int>(r.get(2)) - 1;
    if (!r.ok || p.skin >= kSkins || p.reduceMotion > 1) return std::nullopt;
    const std::size_t used = r.at;
    while (r.at < payload->bits.size())
        if (r.get(1)) return std::nullopt;
    // The shortest code that holds the values, as writing makes it.
    if (code.size() > 1 && static_cast<std::size_t>(capacity(code.size() - 1)) >= used + kCheckBits)
        return std::nullopt;
    return p;
}

}  // namespace qm::transfer
