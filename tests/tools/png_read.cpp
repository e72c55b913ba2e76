// PNG reading for the tool tests through libpng's simplified interface.
#include "png_read.hpp"

#include <png.h>

#include <stdexcept>
#include <string>

namespace qm::tools_test {

Pixels readPng(const std::filesystem::path& file) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str()))
        throw std::runtime_error(file.string() + ": " + image.message);
    // Set before the size is taken, because PNG_IMAGE_SIZE depends on it: four bytes a pixel, so a
    // 2 by 3 image needs 24.
    image.format = PNG_FORMAT_RGBA;
    Pixels p{static_cast<int>(image.width), static_cast<int>(image.height), {}};
    p.rgba.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means tightly packed rows, which matches the size reserved above.
    if (!png_image_finish_read(&image, nullptr, p.rgba.data(), 0, nullptr)) {
        const std::string message = image.message;
        png_image_free(&image);
        throw std::runtime_error(file.string() + ": " + message);
    }
    return p;
}

}  // namespace qm::tools_test
