// Internal to the SDL back end: what the world and UI passes share while drawing a frame,
// and the geometry helpers they draw with (all through SDL_RenderGeometry).
#pragma once
#include <SDL.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/math.hpp"
#include "platform/sdl/frame_renderer.hpp"

namespace qm {
class Camera;
class Engine;
class SpriteRenderer;
}  // namespace qm

namespace qm::sdl {

class TextureCache;
class TextCache;
class Scenery;

// Maps a local space (y up) onto output pixels (y down): origin + ax * x + ay * y.
struct Affine {
    Vec2 origin;
    Vec2 ax{1, 0}, ay{0, -1};
    Vec2 map(Vec2 p) const { return origin + ax * p.x + ay * p.y; }
    float scaleX() const { return std::hypot(ax.x, ax.y); }  // output pixels per local unit
    float scaleY() const { return std::hypot(ay.x, ay.y); }
    // The local space of an object turned by deg (counter-clockwise) and scaled by (sx, sy),
    // whose origin shows at `at`, with `unit` output pixels per unscaled unit.
    static Affine of(Vec2 at, float deg, float sx, float sy, float unit);
};

struct LocalRect {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // y0 is the bottom edge
    static LocalRect centred(Vec2 size) { return {-size.x / 2, -size.y / 2, size.x / 2, size.y / 2}; }
    float width() const { return x1 - x0; }
    float height() const { return y1 - y0; }
};

// Texture coordinates with v up, matching the local space: (0, 0) is the bottom-left.
struct UvRect {
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
};

struct Borders {
    float left = 0, bottom = 0, right = 0, top = 0;
};

// A texture with its size in pixels; pxPerSource is its pixels per sprite source pixel
// (built-in shapes are made at the resolution they show at).
struct Tex {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
    float pxPerSource = 1;
};

SDL_Color toSdl(Color c);
Color tint(Color a, Color b);  // component-wise product

void drawQuad(SDL_Renderer* r, SDL_Texture* t, const Affine& a, LocalRect rect, UvRect uv, SDL_Color c);
// The whole texture over rect as one copy, when a maps it upright and unmirrored; false, drawing
// nothing, otherwise. SDL's software renderer draws a quad's triangles one texel short each way,
// stretching the rest, where a copy keeps every texel: text needs them all.
bool copyUpright(SDL_Renderer* r, SDL_Texture* t, const Affine& a, LocalRect rect, SDL_Color c);
// Nine pieces: the corners keep their size, edges stretch one way, the middle both ways.
void drawNineSlice(SDL_Renderer* r, SDL_Texture* t, const Affine& a, LocalRect rect, Borders local,
                   Borders uv, SDL_Color c);
// The part of rect swept clockwise from the top through `amount` of a full turn.
void drawRadialFill(SDL_Renderer* r, SDL_Texture* t, const Affine& a, LocalRect rect, float amount,
                    SDL_Color c);

struct LinePoint {
    Vec2 at;      // output pixels
    float width;  // output pixels
    SDL_Color color;
};
// A strip through the points with mitred joins and edges that fade over a pixel and a half.
void drawPolyline(SDL_Renderer* r, const std::vector<LinePoint>& points);

struct DrawContext {
    SDL_Renderer* renderer;
    ScreenMap map;      // reference pixels onto the output
    SDL_Rect viewport;  // the whole output
    TextureCache& textures;
    TextCache& texts;
    bool software;           // SDL's software renderer: it samples turned triangles unfiltered
    const Scenery& scenery;  // what the passes draw, up to date
    Vec2 screen;             // the engine's screen, in reference pixels
    // `box`, when set, grows over every pixel what is drawn may touch; with `measure` only the
    // box grows and nothing is drawn.
    SDL_Rect* box = nullptr;
    bool measure = false;
};

// Grows `box` over every pixel a draw of `bounds` under `a` may touch (with its smoothed edges).
void growBox(SDL_Rect& box, const Affine& a, LocalRect bounds);
// A box that covers every pixel: for painters whose reach is not known beforehand.
inline constexpr SDL_Rect kEverywhere{-1000000, -1000000, 2000000, 2000000};

// Runs paint(a), which draws `bounds` of a's local space with texture t. The software
// renderer's turned triangles would lose their smooth edges, so there it paints upright into
// a texture and turns that with filtering (soft_turn.cpp).
void drawTurned(DrawContext& ctx, const Affine& a, LocalRect bounds, SDL_Texture* t,
                const std::function<void(const Affine&)>& paint);
// One row of a turned picture laid over n output pixels `dst` (premultiplied "over"): `pre` is
// the upright picture premultiplied, pw x ph texels with a clear border a texel wide, in the
// output's channel order with alpha in the top byte; the row's samples start at (u, v) and step
// by (du, dv), in texels, 16.16 fixed point, with texel centres on whole values. `portable`
// takes the plain code where a vector version is built, to hold the two to the same pixels.
void turnedRowOver(const std::uint32_t* pre, int pw, int ph, std::int64_t u, std::int64_t v, std::int64_t du,
                   std::int64_t dv, std::uint32_t* dst, int n, bool portable = false);

// The world pass: with `only`, just the items whose box (in `boxes`, one per Scenery world item)
// meets it.
void drawWorld(Engine& engine, DrawContext& ctx, const SDL_Rect* only = nullptr,
               const std::vector<SDL_Rect>* boxes = nullptr);
// Every pixel each world item may touch, in drawing order.
std::vector<SDL_Rect> worldBoxes(Engine& engine, DrawContext& ctx);
// Where a sprite's local space (its rectangle centred on the origin) lands on the output: on
// the object's position by the sprite's pivot, turned and scaled with the object.
Affine spriteToOutput(const SpriteRenderer& s, const Camera& cam, const DrawContext& ctx);
// The canvas pass, whole; with `boxes` it writes there every pixel each Scenery element may touch.
void drawCanvases(Engine& engine, DrawContext& ctx, std::vector<SDL_Rect>* boxes = nullptr);
// Only the part `only` of it: the elements whose box (in `boxes`) meets it, clipped to it.
void drawCanvasesIn(DrawContext& ctx, const SDL_Rect& only, const std::vector<SDL_Rect>& boxes);
// Per Scenery element: whether the canvas pass draws it at all (not cut away by its lists).
std::vector<char> elementsShown(DrawContext& ctx);
// The same as the places of the elements drawn, in drawing order: the cells of a long grid
// outside its list's window are not looked at (see Scenery::Grid).
std::vector<std::uint32_t> shownElements(DrawContext& ctx);
// What Scenery element i may touch now (empty when it draws nothing).
SDL_Rect measureElement(std::size_t i, DrawContext& ctx);

}  // namespace qm::sdl
