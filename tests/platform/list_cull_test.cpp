// A long grid in a scrolling list: the canvas pass finds the rows near the list's window by
// halving over its cells and leaves the rest unread, and still shows exactly the elements that
// a cull of every element against its lists' window shows, wherever the list stands, on any
// output, with a cell turned off, a cell without elements, a pulsing cell and a cell whose
// label reaches far past it.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/engine.hpp"
#include "platform/render.hpp"
#include "platform/sdl/asset_check.hpp"
#include "platform/sdl/draw_context.hpp"
#include "platform/sdl/frame_looks.hpp"
#include "platform/sdl/frame_renderer.hpp"
#include "platform/sdl/text_cache.hpp"
#include "platform/sdl/texture_cache.hpp"
#include "platform/ui.hpp"
#include "support/frames.hpp"

namespace qm {
namespace {

constexpr int kCells = 400, kColumns = 4;
constexpr int kOff = 7;     // a cell turned off
constexpr int kBare = 11;   // a cell with no element of its own
constexpr int kPulse = 13;  // grown after the lists were made, as a pulse grows a button

// An element's box on the output and its lists' window, worked out from the hierarchy alone;
// whether the pass should draw it: an image or a text whose box, taken at twice its size,
// meets the window (a list on the whole output culls nothing).
bool oughtToShow(const UIElement& e, const sdl::ScreenMap& map, Vec2 screen, SDL_Rect output) {
    if (!dynamic_cast<const Image*>(&e) && !dynamic_cast<const Text*>(&e)) return false;
    SDL_Rect clip = output;
    for (const SceneObject* o = e.sceneObject().parent(); o; o = o->parent())
        if (const auto* sv = o->get<ScrollView>(); sv && sv->enabled()) {
            Rect r = sv->screenRect(screen);
            float x0 = std::floor(map.x + r.x * map.scale), y0 = std::floor(map.y + r.y * map.scale);
            float x1 = std::ceil(map.x + (r.x + r.w) * map.scale);
            float y1 = std::ceil(map.y + (r.y + r.h) * map.scale);
            SDL_Rect list{int(x0), int(y0), int(x1 - x0), int(y1 - y0)};
            if (!SDL_IntersectRect(&clip, &list, &clip)) return false;
        }
    if (clip.x == output.x && clip.y == output.y && clip.w == output.w && clip.h == output.h) return true;
    Rect r = e.screenRect(screen);
    float x0 = map.x + (r.x - r.w / 2) * map.scale, x1 = map.x + (r.x + r.w * 1.5f) * map.scale;
    float y0 = map.y + (r.y - r.h / 2) * map.scale, y1 = map.y + (r.y + r.h * 1.5f) * map.scale;
    return x0 < float(clip.x + clip.w) && x1 > float(clip.x) && y0 < float(clip.y + clip.h) &&
           y1 > float(clip.y);
}

struct GridList {
    Engine engine;
    ScrollView* list = nullptr;
    std::vector<SceneObject*> cells;

    explicit GridList(float labelHeight) {
        engine.input().setScreen({1080, 1920});
        engine.buildScope([&] {
            engine.create("Camera").add<Camera>();
            SceneObject& canvas = engine.create("Canvas");
            canvas.add<Canvas>();
            SceneObject& view = engine.create("Scroll", &canvas);
            view.setLocalPosition({0, 100, 0});
            list = &view.add<ScrollView>();
            list->size = {900, 1200};
            SceneObject& content = engine.create("Content", &view);
            auto& grid = content.add<GridLayout>();
            grid.cellSize = {180, 180};
            grid.spacing = {20, 20};
            grid.constraintCount = kColumns;
            list->content = Ref<SceneObject>(content);
            for (int i = 0; i < kCells; ++i) {
                SceneObject& cell = engine.create("Cell" + std::to_string(i), &content);
                cells.push_back(&cell);
                if (i == kBare) continue;
                cell.add<Image>().size = {180, 180};
                SceneObject& label = engine.create("Label", &cell);
                label.setLocalPosition({0, 20, 0});
                auto& text = label.add<Text>();
                text.text = std::to_string(i + 1);
                text.size = {180, i == 2 ? labelHeight : 60};
            }
            cells[kOff]->setActive(false);
        });
        test::frames(engine, 2);
    }
};

struct Place {
    const char* name;
    float position;  // the list's normalizedPosition
    int width, height;
};
const Place kPlaces[] = {
    {"top", 1, 1080, 1920},           {"a little down", 0.97f, 1080, 1920}, {"a third", 0.66f, 360, 640},
    {"middle", 0.5f, 1080, 1920},     {"near the end", 0.03f, 720, 1280},   {"end", 0, 1080, 1920},
    {"wide output", 0.4f, 1600, 900},
};

// Every element, shown or not, as the pass has it and as the cull of each element has it.
void expectSameCull(GridList& g, float labelHeight) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(surface, nullptr);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(renderer, nullptr);
    {
        sdl::TextureCache textures(renderer, std::string(QM_ASSETS_DIR) + "/sprites");
        sdl::TextCache texts(renderer, std::string(QM_ASSETS_DIR) + "/" + sdl::kFontFile);
        sdl::Scenery scenery;
        for (const Place& p : kPlaces) {
            SCOPED_TRACE(std::string(p.name) + ", label " + std::to_string(labelHeight));
            g.list->normalizedPosition = p.position;
            g.cells[kPulse]->setLocalScale({1.08f, 1.08f, 1});
            test::frames(g.engine, 1);
            scenery.update(g.engine);
            Vec2 screen = g.engine.input().screen().size();
            sdl::ScreenMap map = sdl::ScreenMap::of(screen, p.width, p.height);
            SDL_Rect output{0, 0, p.width, p.height};
            sdl::DrawContext ctx{renderer, map, output, textures, texts, true, scenery, screen};
            std::vector<char> shown = sdl::elementsShown(ctx);
            ASSERT_EQ(shown.size(), scenery.elements().size());
            int count = 0;
            for (std::size_t i = 0; i < shown.size(); ++i) {
                const UIElement& e = *scenery.elements()[i].element;
                EXPECT_EQ(shown[i] != 0, oughtToShow(e, map, screen, output)) << e.sceneObject().path();
                count += shown[i];
            }
            EXPECT_GT(count, 0);
            g.cells[kPulse]->setLocalScale({1, 1, 1});
        }
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}

TEST(ListCull, TheGridsRowsNearTheWindowShowWhatACullOfEveryElementShows) {
    for (float labelHeight : {60.0f, 9000.0f}) {
        GridList g(labelHeight);
        sdl::Scenery scenery;
        scenery.update(g.engine);
        // The grid is found, cell by cell: the one turned off is not a cell, the bare one is
        // a cell with no elements, and each other cell holds its image and its label.
        ASSERT_EQ(scenery.grids().size(), 1u);
        const sdl::Scenery::Grid& grid = scenery.grids()[0];
        ASSERT_EQ(grid.cells.size(), std::size_t(kCells - 1));
        constexpr int bare = kBare - 1;  // after the cell turned off
        EXPECT_EQ(grid.cells[bare], g.cells[kBare]);
        EXPECT_EQ(grid.starts[bare], grid.starts[bare + 1]);
        EXPECT_EQ(grid.starts.back() - grid.starts.front(), std::uint32_t(2 * (kCells - 2)));
        for (std::size_t k = 0; k < grid.cells.size(); ++k)
            for (std::uint32_t i = grid.starts[k]; i < grid.starts[k + 1]; ++i)
                EXPECT_TRUE(scenery.elements()[i].object == grid.cells[k] ||
                            scenery.elements()[i].object->parent() == grid.cells[k]);
        expectSameCull(g, labelHeight);
    }
}

// Where the cells' heights do not fall with their place, every element is culled by itself.
TEST(ListCull, AGridWhoseCellsDoNotGoDownIsCulledElementByElement) {
    {  // cells moved by hand while the grid is off
        GridList g(60);
        g.list->content.get()->get<GridLayout>()->setEnabled(false);
        SceneObject& near = *g.cells[3];
        SceneObject& far = *g.cells[kCells - 3];
        const Vec3 nearAt = near.localPosition();
        near.setLocalPosition(far.localPosition());
        far.setLocalPosition(nearAt);
        expectSameCull(g, 60);
    }
    {  // rows that climb: the spacing takes back more than a cell's height; the rows spread
       // far past the window both ways, and the list is given a height to scroll over
        GridList g(60);
        g.list->content.get()->get<GridLayout>()->spacing = {20, -300};
        g.list->contentHeight = 6000;
        expectSameCull(g, 60);
    }
}

// The hierarchy's version stays when only a canvas's sorting order changes: the scenery still
// takes up the new drawing order.
TEST(ListCull, TheSceneryFollowsACanvasSortedAnew) {
    Engine engine;
    Canvas* back = nullptr;
    engine.buildScope([&] {
        for (const char* name : {"Back", "Front"}) {
            SceneObject& canvas = engine.create(name);
            auto& c = canvas.add<Canvas>();
            c.sortingOrder = back ? 2 : 1;
            if (!back) back = &c;
            engine.create(std::string(name) + "Image", &canvas).add<Image>();
        }
    });
    test::frames(engine, 1);
    sdl::Scenery scenery;
    auto expectOrder = [&](const char* when) {
        SCOPED_TRACE(when);
        scenery.update(engine);
        std::vector<UIElement*> want = ui::drawOrderUncached(engine), got;
        for (const auto& e : scenery.elements()) got.push_back(e.element);
        EXPECT_EQ(got, want);
    };
    expectOrder("as built");
    const std::uint64_t version = Engine::hierarchyVersion();
    back->sortingOrder = 3;
    test::frames(engine, 1);
    ASSERT_EQ(Engine::hierarchyVersion(), version);
    expectOrder("the back canvas brought forward");
}

}  // namespace
}  // namespace qm
