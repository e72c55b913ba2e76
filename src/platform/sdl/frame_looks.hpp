// Internal to the SDL back end: what the world and canvas passes draw, and how it looks.
// Scenery lists the pieces once per change of the hierarchy; Looks hashes every value the passes
// read, piece by piece, so the window draws again only what changed, and nothing while
// nothing does.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/math.hpp"

namespace qm {
class Button;
class Engine;
class GridLayout;
class Image;
class SceneObject;
class LineRenderer;
class ScrollView;
class SpriteRenderer;
class Text;
class UIElement;
}  // namespace qm

namespace qm::sdl {

struct WorldItem {
    int sortingOrder;
    SpriteRenderer* sprite;
    LineRenderer* line;
};

class Scenery {
public:
    struct Element {
        UIElement* element;
        const SceneObject* object;  // the element's
        Image* image;               // the element as an image, or null
        Text* text;                 // as a text, or null
        const Button* button;       // its object's button, or null
        int lists;                  // its chain of enclosing scrolling lists in chains(), or -1
    };

    // Brings the lists up to date: cheap while nothing was added, removed, moved, shown, hidden,
    // enabled or disabled, and no canvas changed its sorting order.
    void update(Engine& engine);
    // The world's renderers in drawing order: by sorting order (read afresh, it is a plain
    // field), then in creation order.
    const std::vector<WorldItem>& world() const { return world_; }
    const std::vector<Element>& elements() const { return elements_; }
    // Each chain runs from the innermost list outwards.
    const std::vector<std::vector<const ScrollView*>>& chains() const { return chains_; }

    // A scrolling list's content arranged by a grid: each active child of the content is a cell,
    // and the elements under cell k are elements()[starts[k]] to elements()[starts[k + 1]], in
    // the cells' order. While the grid places them, the cells' heights fall with k, so the
    // cells the list's window can show are found by halving, without reading the others.
    struct Grid {
        const GridLayout* layout;
        const SceneObject* content;
        int lists;                              // the chain that clips the cells' own elements
        std::vector<const SceneObject*> cells;  // in the grid's order
        std::vector<std::uint32_t> starts;      // cells.size() + 1 of them
        float reach;  // reference pixels: how far past its cell's centre, up or down, any of the
                      // cells' elements reached (with the cull's margin) when the lists were made
    };
    const std::vector<Grid>& grids() const { return grids_; }
    // Counts the times update() made the lists afresh: the same count, the same elements.
    std::uint64_t made() const { return made_; }

private:
    template <class ChainOf>
    void findGrids(Vec2 screen, ChainOf chainOf);  // from elements_ and chains_

    const Engine* engine_ = nullptr;
    std::uint64_t version_ = 0, order_ = 0;  // the hierarchy's and the drawing order's
    std::uint64_t made_ = 0;
    std::vector<WorldItem> world_;
    std::vector<Element> elements_;
    std::vector<std::vector<const ScrollView*>> chains_;
    std::vector<Grid> grids_;
};

struct Looks {
    // The one look of every element its lists cut away entirely, or that draws nothing.
    static constexpr std::uint64_t kHidden = 0x68696464656E2121ull;
    std::uint64_t camera = 0;             // the camera, with the output's and the screen's sizes
    std::vector<std::uint64_t> world;     // one per item of Scenery::world()
    std::vector<std::uint64_t> elements;  // one per element of Scenery::elements()
    std::vector<std::uint32_t> shown;     // the elements not kHidden, in order
    // All of it: equal values, equal frames. The hidden elements count by their places only.
    std::uint64_t whole() const;
};

struct DrawContext;
// Hashes of every value the passes read for this frame, drawn with ctx (its scenery up to date).
// An element its lists cut away entirely has one look, whatever else it is. `out` may hold
// looks taken before: only what those showed is set back, not thousands of hidden elements.
void takeLooks(Engine& engine, DrawContext& ctx, Looks& out);

}  // namespace qm::sdl
