// The start-up look at the assets folder (asset_check.hpp).
#include "platform/sdl/asset_check.hpp"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace qm::sdl {

namespace fs = std::filesystem;

const std::vector<std::string>& interfacePictures() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (int i = 0; i < 8; ++i) out.push_back("backgrounds/bg" + std::to_string(i));
        out.push_back("backgrounds/bg_layer");
        for (const char* ui : {"ad",
                               "back",
                               "check",
                               "close",
                               "coin",
                               "coin_pack_large",
                               "coin_pack_medium",
                               "coin_pack_small",
                               "fade",
                               "frame_selected",
                               "frame_unselected",
                               "glow",
                               "hint",
                               "home",
                               "level_button",
                               "level_current",
                               "level_locked",
                               "levels",
                               "lock",
                               "music",
                               "pause",
                               "picture_corners",
                               "play",
                               "privacy",
                               "rate",
                               "rays",
                               "retry",
                               "shop",
                               "skip",
                               "sound",
                               "star",
                               "switch_off",
                               "switch_on",
                               "symbols",
                               "tab_selected",
                               "tab_unselected",
                               "tube",
                               "vibration"})
            out.push_back(std::string("ui/") + ui);
        return out;
    }();
    return names;
}

const std::vector<std::string>& gameSounds() {
    static const std::vector<std::string> files = {
        "sounds/music_menu.ogg", "sounds/music_gameplay.ogg", "sounds/error.wav",         "sounds/select.wav",
        "sounds/button.wav",     "sounds/water.wav",          "sounds/levelcomplete.wav", "sounds/pop.wav",
        "sounds/confetti.wav",   "sounds/star.wav",           "sounds/coins.wav"};
    return files;
}

namespace {

constexpr std::uintmax_t kMaxAssetBytes = 256u << 20;  // what a font, picture or sound may weigh

// The whole file, or why it cannot be had.
std::optional<std::string> readWhole(const fs::path& file, std::string& bytes) {
    std::error_code ec;
    if (!fs::exists(file, ec)) return "is missing";
    if (fs::is_directory(file, ec)) return "cannot be read: it is a directory";
    const std::uintmax_t size = fs::file_size(file, ec);
    std::ifstream in(file, std::ios::binary);
    if (ec || !in) return "cannot be read";
    if (size > kMaxAssetBytes)
        return "cannot be read: larger than " + std::to_string(kMaxAssetBytes >> 20) + " MB";
    bytes.resize(static_cast<std::size_t>(size));
    if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) return "cannot be read";
    if (bytes.empty()) return "cannot be decoded: the file is empty";
    return std::nullopt;
}

std::uint32_t bigEndian32(const unsigned char* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// PNG's CRC-32 (reflected, 0xEDB88320).
std::uint32_t pngCrc(const unsigned char* data, std::size_t n) {
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < n; ++i) c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// Ogg's CRC-32 (not reflected, 0x04C11DB7, starting at 0).
std::uint32_t oggCrc(const unsigned char* data, std::size_t n) {
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i << 24;
            for (int k = 0; k < 8; ++k) c = c & 0x80000000u ? (c << 1) ^ 0x04C11DB7u : c << 1;
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t c = 0;
    for (std::size_t i = 0; i < n; ++i) c = (c << 8) ^ table[((c >> 24) ^ data[i]) & 0xFF];
    return c;
}

std::optional<std::string> pngStructure(const std::string& bytes) {
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    if (n < 8 || std::memcmp(p, kSignature, 8) != 0) return "not a PNG file";
    bool header = false, data = false;
    for (std::size_t at = 8;;) {
        if (n - at < 12) return "truncated (no end chunk)";
        const std::uint32_t length = bigEndian32(p + at);
        if (length > 0x7FFFFFFFu || n - at - 12 < length) return "truncated (a chunk runs past the end)";
        const std::string type(reinterpret_cast<const char*>(p + at + 4), 4);
        if (pngCrc(p + at + 4, length + 4) != bigEndian32(p + at + 8 + length))
            return "damaged (the " + type + " chunk's checksum is wrong)";
        if (!header) {
            if (type != "IHDR" || length != 13 || bigEndian32(p + at + 8) == 0 ||
                bigEndian32(p + at + 12) == 0)
                return "damaged (no image header)";
            header = true;
        }
        if (type == "IDAT") data = true;
        if (type == "IEND")
            return data ? std::nullopt : std::optional<std::string>("damaged (no image data)");
        at += 12 + length;
    }
}

std::optional<std::string> oggStructure(const std::string& bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    std::string page;
    for (std::size_t at = 0; at < n;) {
        if (n - at < 27 || std::memcmp(p + at, "OggS", 4) != 0)
            return at == 0 ? "not an Ogg file"
                           : "truncated or damaged (a page does not start where one should)";
        const std::size_t segments = p[at + 26];
        if (n - at - 27 < segments) return "truncated (a page runs past the end)";
        std::size_t body = 0;
        for (std::size_t s = 0; s < segments; ++s) body += p[at + 27 + s];
        const std::size_t size = 27 + segments + body;
        if (n - at < size) return "truncated (a page runs past the end)";
        page.assign(bytes, at, size);
        const std::uint32_t stored = std::uint32_t{p[at + 22]} | std::uint32_t{p[at + 23]} << 8 |
                                     std::uint32_t{p[at + 24]} << 16 | std::uint32_t{p[at + 25]} << 24;
        std::fill(page.begin() + 22, page.begin() + 26, '\0');
        if (oggCrc(reinterpret_cast<const unsigned char*>(page.data()), size) != stored)
            return "damaged (a page's checksum is wrong)";
        if (at == 0 && (body < 7 || std::memcmp(p + 27 + segments, "\x01vorbis", 7) != 0))
            return "not Ogg Vorbis";
        const bool last = p[at + 5] & 0x04;
        at += size;
        if (last) return std::nullopt;
    }
    return "truncated (no last page)";
}

}  // namespace

std::optional<std::string> fontProblem(const fs::path& file) {
    std::string bytes;
    if (auto problem = readWhole(file, bytes)) return problem;
    if (TTF_Init() != 0) return std::string("cannot be decoded: no font engine: ") + TTF_GetError();
    std::optional<std::string> problem;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (TTF_Font* font = rw ? TTF_OpenFontRW(rw, 1, 32) : nullptr) {
        // Opening reads the tables; a line measured loads its glyphs.
        int w = 0, h = 0;
        if (TTF_SizeUTF8(font, "Level 0123456789", &w, &h) != 0 || w <= 0)
            problem = std::string("cannot be decoded: ") + TTF_GetError();
        TTF_CloseFont(font);
    } else {
        problem = std::string("cannot be decoded: ") + TTF_GetError();
    }
    TTF_Quit();
    return problem;
}

std::optional<std::string> pictureProblem(const fs::path& file) {
    std::string bytes;
    if (auto problem = readWhole(file, bytes)) return problem;
    if (auto problem = pngStructure(bytes)) return "cannot be decoded: " + *problem;
    return std::nullopt;
}

std::optional<std::string> soundProblem(const fs::path& file) {
    std::string bytes;
    if (auto problem = readWhole(file, bytes)) return problem;
    if (file.extension() == ".ogg") {
        if (auto problem = oggStructure(bytes)) return "cannot be decoded: " + *problem;
        return std::nullopt;
    }
    SDL_AudioSpec format;
    Uint8* samples = nullptr;
    Uint32 length = 0;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw || !SDL_LoadWAV_RW(rw, 1, &format, &samples, &length))
        return std::string("cannot be decoded: ") + SDL_GetError();
    SDL_FreeWAV(samples);
    return std::nullopt;
}

void checkAssets(const fs::path& assets, const SkinPictures& skinPictures, std::ostream& err) {
    std::vector<std::string> essential;
    if (auto problem = fontProblem(assets / kFontFile)) {
        err << "quillmere: font '" << (assets / kFontFile).string() << "' " << *problem << "\n";
        essential.push_back("its font");
    }
    std::vector<std::string> pictures = interfacePictures();
    try {
        for (std::string& name : skinPictures(assets)) pictures.push_back(std::move(name));
    } catch (const std::exception& e) {
        err << "quillmere: " << e.what() << "\n";
        essential.push_back("its skins file");
    }
#ifndef __EMSCRIPTEN__
    // The page's pictures and sounds come after its first frame; their loaders name any that fail.
    std::vector<std::string> seen;
    for (const std::string& name : pictures) {
        if (std::find(seen.begin(), seen.end(), name) != seen.end()) continue;
        seen.push_back(name);
        const fs::path file = assets / "sprites" / (name + ".png");
        if (auto problem = pictureProblem(file))
            err << "quillmere: warning: picture '" << file.string() << "' " << *problem
                << " (drawn as a plain rectangle)\n";
    }
    for (const std::string& name : gameSounds()) {
        const fs::path file = assets / name;
        if (auto problem = soundProblem(file))
            err << "quillmere: warning: sound '" << file.string() << "' " << *problem
                << " (it stays silent)\n";
    }
#endif
    if (!essential.empty()) {
        std::string what = essential[0];
        if (essential.size() > 1) what += " and " + essential[1];
        throw std::runtime_error("cannot start without " + what + " (assets folder '" + assets.string() +
                                 "')");
    }
}

}  // namespace qm::sdl
