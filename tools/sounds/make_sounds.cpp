// Generates every audio clip of the game from code: effects as WAV into one folder, the music
// loops as WAV into another for make_sounds.sh to encode. Same seeds, same files, every run.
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
        std::fprintf(stderr, "make_sounds: cannot write %s\n", path.c_str());
        return false;
    }
    report(path, b);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_sounds EFFECTS_DIR MUSIC_WAV_DIR\n");
        return 2;
    }
    const std::filesystem::path effectsDir = argv[1], musicDir = argv[2];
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
    bool ok = true;
    for (const Clip& c : effects) {
        snd::Buffer b = c.make();
        snd::dcBlock(b);
        snd::fadeEdges(b, 0.001, 0.008);  // whatever the effect did, its edges start and end at rest
        snd::normalisePeak(b, c.peakDb);
        ok &= write((effectsDir / (std::string(c.name) + ".wav")).string(), b);
    }
    // The loops are left as they are: fading their edges would put a dip at the loop point.
    ok &= write((musicDir / "music_menu.wav").string(), snd::makeMenuMusic());
    ok &= write((musicDir / "music_gameplay.wav").string(), snd::makeGameplayMusic());
    return ok ? 0 : 1;
}
