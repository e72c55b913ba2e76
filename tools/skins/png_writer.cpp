// PNG writing for the skin tool: a greedy LZ77 matcher over a hash chain feeding one deflate block
// with the fixed Huffman codes, wrapped in zlib, and the PNG chunks with their CRCs.
#include "png_writer.hpp"

#include <array>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace skins {

namespace {

class BitWriter {
public:
    std::vector<std::uint8_t> out;

    void bits(std::uint32_t value, int count) {  // least significant bit first
        for (int i = 0; i < count; ++i) {
            if (used_ == 0) out.push_back(0);
            out.back() |= static_cast<std::uint8_t>(((value >> i) & 1u) << used_);
            used_ = (used_ + 1) & 7;
        }
    }
    void code(std::uint32_t value, int length) {  // Huffman codes go most significant bit first
        for (int i = length - 1; i >= 0; --i) bits((value >> i) & 1u, 1);
    }

private:
    int used_ = 0;
};

constexpr std::array<int, 29> kLengthBase{3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                          31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<int, 29> kLengthExtra{0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                           2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<int, 30> kDistBase{1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                        33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                        1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<int, 30> kDistExtra{0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                         6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

void literal(BitWriter& w, int v) {
    if (v < 144)
        w.code(0x30 + v, 8);
    else if (v < 256)
        w.code(0x190 + v - 144, 9);
    else if (v < 280)
        w.code(v - 256, 7);
    else
        w.code(0xC0 + v - 280, 8);
}

void match(BitWriter& w, int length, int distance) {
    int i = 28;
    while (kLengthBase[i] > length) --i;
    literal(w, 257 + i);
    w.bits(length - kLengthBase[i], kLengthExtra[i]);
    int d = 29;
    while (kDistBase[d] > distance) --d;
    w.code(d, 5);
    w.bits(distance - kDistBase[d], kDistExtra[d]);
}

std::vector<std::uint8_t> deflateFixed(const std::vector<std::uint8_t>& in) {
    constexpr int kWindow = 32768, kMaxChain = 48, kMaxLen = 258, kHashSize = 1 << 15;
    BitWriter w;
    w.bits(1, 1);  // the final block
    w.bits(1, 2);  // fixed Huffman codes
    std::vector<int> head(kHashSize, -1), prev(kWindow, -1);
    const int n = static_cast<int>(in.size());
    auto hashAt = [&](int p) { return ((in[p] << 10) ^ (in[p + 1] << 5) ^ in[p + 2]) & (kHashSize - 1); };
    auto insert = [&](int p) {
        if (p + 2 >= n) return;
        int h = hashAt(p);
        prev[p % kWindow] = head[h];
        head[h] = p;
    };
    int p = 0;
    while (p < n) {
        int bestLen = 0, bestDist = 0;
        if (p + 2 < n) {
            int candidate = head[hashAt(p)];
            for (int chain = 0; candidate >= 0 && p - candidate <= kWindow && chain < kMaxChain; ++chain) {
                int len = 0;
                while (len < kMaxLen && p + len < n && in[candidate + len] == in[p + len]) ++len;
                if (len > bestLen) bestLen = len, bestDist = p - candidate;
                if (len == kMaxLen) break;
                candidate = prev[candidate % kWindow];
            }
        }
        if (bestLen >= 3) {
            match(w, bestLen, bestDist);
            for (int k = 0; k < bestLen; ++k) insert(p + k);
            p += bestLen;
        } else {
            literal(w, in[p]);
            insert(p);
            ++p;
        }
    }
    literal(w, 256);
    return std::move(w.out);
}

std::uint32_t adler32(const std::vector<std::uint8_t>& data) {
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t v : data) a = (a + v) % 65521, b = (b + a) % 65521;
    return (b << 16) | a;
}

std::uint32_t crc32(const std::uint8_t* p, std::size_t n, std::uint32_t crc = 0) {
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (std::size_t i = 0; i < n; ++i) crc = table[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

void put32(std::vector<std::uint8_t>& v, std::uint32_t x) {
    for (int s = 24; s >= 0; s -= 8) v.push_back(static_cast<std::uint8_t>(x >> s));
}

void chunk(std::vector<std::uint8_t>& png, const char* type, const std::vector<std::uint8_t>& body) {
    put32(png, static_cast<std::uint32_t>(body.size()));
    std::size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), body.begin(), body.end());
    put32(png, crc32(png.data() + start, png.size() - start));
}

int paeth(int a, int b, int c) {
    int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : (pb <= pc ? b : c);
}

// Each row gets the filter whose output has the smallest sum of magnitudes, the usual heuristic.
std::vector<std::uint8_t> filterRows(int width, int height, const std::vector<std::uint8_t>& rgba) {
    const int stride = width * 4;
    std::vector<std::uint8_t> out;
    out.reserve(static_cast<std::size_t>(height) * (stride + 1));
    std::vector<std::uint8_t> zero(stride, 0), row(stride), best(stride);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* cur = rgba.data() + static_cast<std::size_t>(y) * stride;
        const std::uint8_t* up = y > 0 ? cur - stride : zero.data();
        long bestScore = -1;
        int bestFilter = 0;
        for (int f = 0; f < 5; ++f) {
            long score = 0;
            for (int i = 0; i < stride; ++i) {
                int a = i >= 4 ? cur[i - 4] : 0, b = up[i], c = i >= 4 ? up[i - 4] : 0;
                int pred = f == 0 ? 0 : f == 1 ? a : f == 2 ? b : f == 3 ? (a + b) / 2 : paeth(a, b, c);
                row[i] = static_cast<std::uint8_t>(cur[i] - pred);
                score += row[i] < 128 ? row[i] : 256 - row[i];
            }
            if (bestScore < 0 || score < bestScore) bestScore = score, bestFilter = f, best = row;
        }
        out.push_back(static_cast<std::uint8_t>(bestFilter));
        out.insert(out.end(), best.begin(), best.end());
    }
    return out;
}

}  // namespace

std::vector<std::uint8_t> zlibCompress(const std::vector<std::uint8_t>& data) {
    std::vector<std::uint8_t> z{0x78, 0x01};
    std::vector<std::uint8_t> body = deflateFixed(data);
    z.insert(z.end(), body.begin(), body.end());
    put32(z, adler32(data));
    return z;
}

void writePng(const std::filesystem::path& file, int width, int height,
              const std::vector<std::uint8_t>& rgba) {
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * height * 4)
        throw std::runtime_error("bad image for " + file.string());
    std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    put32(header, static_cast<std::uint32_t>(width));
    put32(header, static_cast<std::uint32_t>(height));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, adaptive filters, no interlace
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", zlibCompress(filterRows(width, height, rgba)));
    chunk(png, "IEND", {});
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace skins
