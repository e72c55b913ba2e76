// Generates every audio clip of the game from code: effects as WAV into one folder, the music
// loops as WAV into another for make_sounds.sh to encode. Same seeds, same files, every run.
// Usage: quillmere-sounds EFFECTS_DIR MUSIC_WAV_DIR [NAME]; with a name only that clip is made.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "sounds.hpp"

namespace {

struct Clip {
    const char* name;
    std::function<snd::Buffer()> make;
    double peakDb;  // effects are levelled by peak; a long or dense clip sits a little lower
};

void report(const std::string& path, const snd::Buffer& b) {
    std::printf("%-40s %6.3f s  peak %6.1f dBFS  rms %6.1f dBFS\n", path.c_str(),
                double(b.size()) / snd::kRate, snd::gainToDb(snd::peak(b)), snd::gainToDb(snd::rms(b)));
}

bool write(const std::string& path, const snd::Buffer& b) {
    if (!snd::writeWav(path, b)) {
        std::fprintf(stderr, "quillmere-sounds: cannot write %s\n", path.c_str());
        return false;
    }
    report(path, b);
    return true;
}

// An effect with its edges at rest and its peak levelled.
snd::Buffer finished(const Clip& c) {
    snd::Buffer b = c.make();
    snd::dcBlock(b);
    snd::fadeEdges(b, 0.001, 0.008);  // whatever the effect did, its edges start and end at rest
    snd::normalisePeak(b, c.peakDb);
    return b;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: quillmere-sounds EFFECTS_DIR MUSIC_WAV_DIR [NAME]\n");
        return 2;
    }
    const std::filesystem::path effectsDir = argv[1], musicDir = argv[2];
    const std::string only = argc > 3 ? argv[3] : "";
    std::filesystem::create_directories(effectsDir);
    std::filesystem::create_directories(musicDir);

    const Clip effects[] = {
        {"button", snd::makeButton, -4.0},
        {"select", snd::makeSelect, -3.0},
        {"pop", snd::makePop, -3.0},
        {"error", snd::makeError, -3.5},
        {"water", snd::makeWater, -4.0},
        {"confetti", snd::makeConfetti, -3.5},
        {"levelcomplete", snd::makeLevelComplete, -3.0},
        {"star", snd::makeStar, -3.0},
        {"coins", snd::makeCoins, -3.0},
    };
    // The loops are left as they are: fading their edges would put a dip at the loop point.
    const Clip music[] = {{"music_menu", snd::makeMenuMusic, 0},
                          {"music_gameplay", snd::makeGameplayMusic, 0}};
    bool ok = true, found = only.empty();
    auto wanted = [&](const Clip& c) {
        const bool w = only.empty() || only == c.name;
        found |= w;
        return w;
    };
    for (const Clip& c : effects)
        if (wanted(c)) ok &= write((effectsDir / (std::string(c.name) + ".wav")).string(), finished(c));
    for (const Clip& c : music)
        if (wanted(c)) ok &= write((musicDir / (std::string(c.name) + ".wav")).string(), c.make());
    if (!found) std::fprintf(stderr, "quillmere-sounds: no clip %s\n", only.c_str());
    return ok && found ? 0 : 1;
}
