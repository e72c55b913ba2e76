// Pictures of a canvas as the off-screen renderer draws it, on a black screen, for tests that
// look at the pixels of UI elements: where their ink lies, band by band.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/engine.hpp"
#include "platform/render.hpp"
#include "platform/sdl/frame_renderer.hpp"
#include "platform/ui.hpp"
#include "support/files.hpp"

namespace qm::test {

// An engine showing one canvas over a black camera, its screen `width` x `height` pixels.
class CanvasScene {
public:
    CanvasScene(int width, int height) : width_(width), height_(height) {
        engine_.input().setScreen({width, height});
        engine_.buildScope([&] {
            engine_.create("Camera").add<Camera>().backgroundColor = Color::rgb(0, 0, 0);
            canvas_ = &engine_.create("Canvas");
            canvas_->add<Canvas>();
        });
    }

    Engine& engine() { return engine_; }
    float scale() { return engine_.input().screen().scale(); }
    Vec2 screen() { return engine_.input().screen().size(); }

    // An element on the canvas, `at` reference pixels from the screen's centre (y up).
    template <class T>
    T& add(const std::string& name, Vec2 at) {
        T* made = nullptr;
        engine_.buildScope([&] {
            SceneObject& o = engine_.create(name, canvas_);
            o.setLocalPosition({at.x, at.y, 0});
            made = &o.add<T>();
        });
        return *made;
    }

    // The frame at the screen's own size, read back from the PNG the renderer writes.
    sdl::Pixels draw(const std::string& name) {
        std::filesystem::path file = processTempDir("qm-canvas-picture") / (name + ".png");
        std::string error;
        EXPECT_TRUE(renderer_.savePng(engine_, file, width_, height_, &error)) << error;
        sdl::Pixels read = sdl::readPng(file);
        std::filesystem::remove(file);
        return read;
    }

private:
    Engine engine_;
    SceneObject* canvas_ = nullptr;
    int width_, height_;
    sdl::OffscreenRenderer renderer_{QM_ASSETS_DIR};
};

inline const std::uint8_t* pixelAt(const sdl::Pixels& p, int x, int y) {
    return &p.rgba[(static_cast<std::size_t>(y) * p.width + x) * 4];
}

// Whether a pixel shows anything over the black screen.
inline bool inked(const sdl::Pixels& p, int x, int y) {
    const std::uint8_t* c = pixelAt(p, x, y);
    return c[0] > 0 || c[1] > 0 || c[2] > 0;
}

// The smallest box holding every inked pixel of rows [y0, y1); empty() when there is none.
struct InkBox {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;  // right and bottom inclusive
    bool empty() const { return right < 0; }
};

inline InkBox inkIn(const sdl::Pixels& p, int y0, int y1) {
    InkBox b;
    for (int y = std::max(y0, 0); y < std::min(y1, p.height); ++y)
        for (int x = 0; x < p.width; ++x)
            if (inked(p, x, y)) {
                b.left = std::min(b.left, x), b.right = std::max(b.right, x);
                b.top = std::min(b.top, y), b.bottom = std::max(b.bottom, y);
            }
    return b;
}

}  // namespace qm::test
