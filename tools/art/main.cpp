// quillmere-art: draws the backgrounds and the interface pictures into assets/sprites/, and the
// page's home-screen icons into web/icons/.
// Usage: quillmere-art REPO_ROOT [NAME_PREFIX]. Same input, same files: every scatter is seeded.
#include <filesystem>
#include <iostream>

#include "art.hpp"
#include "png_writer.hpp"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: quillmere-art REPO_ROOT [NAME_PREFIX]\n";
        return 2;
    }
    const fs::path root = argv[1];
    const std::string only = argc > 2 ? argv[2] : "";
    std::vector<art::Picture> pictures;
    art::addIcons(pictures);
    art::addPieces(pictures);
    art::addBackgrounds(pictures);
    art::addMoreBackgrounds(pictures);
    art::addAppIcons(pictures);
    try {
        for (const art::Picture& p : pictures) {
            if (p.name.rfind(only, 0) != 0) continue;
            fs::path file = root / p.folder / (p.name + ".png");
            fs::create_directories(file.parent_path());
            skins::writePng(file, p.canvas.width(), p.canvas.height(), p.canvas.bytes());
            std::cout << p.name << ".png " << p.canvas.width() << "x" << p.canvas.height() << " "
                      << fs::file_size(file) / 1024 << " KB\n";
        }
    } catch (const std::exception& e) {
        std::cerr << "quillmere-art: " << e.what() << "\n";
        return 1;
    }
}
