// Fuzz target: the bottle skins file. A SkinError is the loader refusing bad input; anything
// else escaping, a crash or a sanitizer report is a fault. The loader reads a path, so each input
// goes through an in-memory file.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "puzzle/bottle_skins.hpp"

namespace {

int memoryFile() {
    static const int fd = [] {
        const int f = memfd_create("skins", 0);
        if (f < 0) {
            std::perror("skins fuzz: memfd_create");
            std::abort();
        }
        return f;
    }();
    return fd;
}

void replaceContent(int fd, const std::uint8_t* data, std::size_t size) {
    if (ftruncate(fd, 0) != 0) std::abort();
    for (std::size_t done = 0; done < size;) {
        const ssize_t n = pwrite(fd, data + done, size - done, static_cast<off_t>(done));
        if (n <= 0) std::abort();
        done += static_cast<std::size_t>(n);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const int fd = memoryFile();
    replaceContent(fd, data, size);
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    try {
        const std::vector<qm::BottleSkin> skins = qm::loadSkins(path);
        if (skins.empty()) {
            std::fprintf(stderr, "skins fuzz: loaded a file with no skins\n");
            std::abort();
        }
    } catch (const qm::SkinError&) {
    }
    return 0;
}
