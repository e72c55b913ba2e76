// The liquid's shape and levels: mask rows read from the sprite's alpha, areas below a level
// line summed row by row (exact for the straight cut through each thin row), levels by bisection.
#include "platform/sdl/liquid_geometry.hpp"

#include <SDL_image.h>

#include <algorithm>
#include <map>
#include <string>

#include "platform/log.hpp"
#include "platform/sdl/shapes.hpp"

namespace qm::sdl {

namespace {

// Runs of alpha >= 1/2 in each row. Edge pixels carry their coverage, so the crossing of 1/2
// between two pixel centres is where the outline passes.
MaskShape spansOf(SDL_Surface* rgba) {
    MaskShape m;
    m.width = rgba->w, m.height = rgba->h;
    m.rows.resize(static_cast<std::size_t>(rgba->h));
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        const auto* row = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch;
        // Pixels outside the row count as clear, so a run touching the picture's edge still opens
        // and closes. RGBA32 fixes the byte order, which puts alpha in byte 3 on every platform.
        auto alpha = [&](int x) { return x < 0 || x >= rgba->w ? 0.0f : row[x * 4 + 3] / 255.0f; };
        auto crossing = [&](int x) {  // between the centres of pixels x - 1 and x
            float a0 = alpha(x - 1), a1 = alpha(x);
            // Linear interpolation between two pixel centres: alphas 0.2 and 0.8 at pixels 4 and 5
            // give 4.5 + 0.3 / 0.6 = 5.0. The divisor is never zero, because this is called only
            // where the two alphas lie on opposite sides of 1/2.
            return x - 0.5f + (0.5f - a0) / (a1 - a0);
        };
        float start = 0;
        // Runs one step past the last pixel, so a run still open at the right edge gets its end.
        for (int x = 0; x <= rgba->w; ++x) {
            bool was = alpha(x - 1) >= 0.5f, is = alpha(x) >= 0.5f;
            if (!was && is) start = std::max(crossing(x), 0.0f);
            if (was && !is)
                m.rows[static_cast<std::size_t>(y)].push_back({start, std::min(crossing(x), float(rgba->w))});
        }
    }
    SDL_UnlockSurface(rgba);
    return m;
}

// Names starting with '@' are drawn at the sprite's own size, others are read from a PNG at the
// file's size. The mask's width and height can therefore differ from the sprite's, and
// LiquidLevels scales by the mask's own.
MaskShape loadShape(const Sprite& sprite, const std::filesystem::path& dir) {
    SDL_Surface* rgba = nullptr;
    int w = std::max(1, static_cast<int>(sprite.width)), h = std::max(1, static_cast<int>(sprite.height));
    if (!sprite.name.empty() && sprite.name[0] == '@') {
        Shape shape = shapeNamed(sprite.name);
        rgba = makeShapeSurface(shape == Shape::Unknown ? Shape::Rect : shape, w, h, sprite.border[0], 0);
    } else if (SDL_Surface* file = IMG_Load((dir / (sprite.name + ".png")).string().c_str())) {
        // Brings any file format to the byte layout spansOf reads. A failed conversion leaves null
        // and ends in the rectangle below, as a missing file does.
        rgba = SDL_ConvertSurfaceFormat(file, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(file);
    }
    if (!rgba) {
        debugLog("liquid mask unreadable: " + sprite.name + " (filled as a rectangle)");
        MaskShape m;
        m.width = w, m.height = h;
        m.rows.assign(static_cast<std::size_t>(h), {{0.0f, float(w)}});
        return m;
    }
    MaskShape m = spansOf(rgba);
    SDL_FreeSurface(rgba);
    return m;
}

}  // namespace

// The reference stays valid as the cache grows, since map nodes don't move; LiquidLevels relies on
// that by holding a reference to the shape. The rectangle used for an unreadable mask is cached
// too, so its load is not retried.
const MaskShape& maskShape(const Sprite& sprite, const std::filesystem::path& spritesDir) {
    static std::map<std::string, MaskShape> cache;
    // Size and border belong in the key because they change the surface a built-in shape is drawn
    // into.
    std::string key = sprite.name + '|' + std::to_string(sprite.width) + 'x' + std::to_string(sprite.height) +
                      '|' + std::to_string(sprite.border[0]);
    auto it = cache.find(key);
    if (it == cache.end()) it = cache.emplace(key, loadShape(sprite, spritesDir)).first;
    return it->second;
}

// Output y runs down, so the negated y parts of the axes give the height gained per local unit. An
// upright affine at scale 2 has ay = {0, -2}, hence up_ = {0, 2}, and local (0, 10) has height 20.
// The affine's origin is left out: heights count from the local origin.
LiquidLevels::LiquidLevels(const MaskShape& shape, Vec2 localSize, const Affine& toOutput)
    : shape_(shape), size_(localSize), affine_(toOutput), up_{-toOutput.ax.y, -toOutput.ay.y} {
    lo_ = 1e30f, hi_ = -1e30f;
    const float sx = size_.x / shape_.width, sy = size_.y / shape_.height;
    for (std::size_t r = 0; r < shape_.rows.size(); ++r) {
        float top = size_.y / 2 - r * sy, bottom = top - sy;
        for (const MaskShape::Span& s : shape_.rows[r]) {
            float x0 = s.x0 * sx - size_.x / 2, x1 = s.x1 * sx - size_.x / 2;
            total_ += (x1 - x0) * sy;
            for (Vec2 p : {Vec2{x0, top}, Vec2{x1, top}, Vec2{x0, bottom}, Vec2{x1, bottom}}) {
                lo_ = std::min(lo_, height(p));
                hi_ = std::max(hi_, height(p));
            }
        }
    }
    // An empty mask would otherwise keep the 1e30 sentinels as its levels.
    if (total_ <= 0) lo_ = hi_ = 0;
}

// Grows or stays equal as h rises, which the bisection in levelFor depends on. Each row is
// measured along its centre line, in local units, and multiplied by the row height at the end.
float LiquidLevels::areaBelow(float h) const {
    const float sx = size_.x / shape_.width, sy = size_.y / shape_.height;
    float sum = 0;
    for (std::size_t r = 0; r < shape_.rows.size(); ++r) {
        float y = size_.y / 2 - (r + 0.5f) * sy, base = up_.y * y;
        for (const MaskShape::Span& s : shape_.rows[r]) {
            float x0 = s.x0 * sx - size_.x / 2, x1 = s.x1 * sx - size_.x / 2;
            // With rows level on screen there is no crossing to divide for, so a row counts whole
            // or not at all.
            if (std::fabs(up_.x) < 1e-6f) {
                sum += base < h ? x1 - x0 : 0;
                continue;
            }
            // With up_.x = 0.5, base = 2 and h = 5 the cut is at x = 6. Height rises to the right,
            // so a span from -10 to 10 is wet from -10 to 6, a length of 16.
            float cut = (h - base) / up_.x;  // the level line crosses this row here
            sum +=
                up_.x > 0 ? std::max(std::min(x1, cut) - x0, 0.0f) : std::max(x1 - std::max(x0, cut), 0.0f);
        }
    }
    return sum * sy;
}

float LiquidLevels::levelFor(float share) const {
    if (total_ <= 0 || share <= 0) return lo_;
    if (share >= 1) return hi_;
    float lo = lo_, hi = hi_, want = share * total_;
    // Stops within 0.02 output pixels: a range of 200 takes 14 halvings. The count of 32 bounds
    // the loop for any range.
    for (int i = 0; i < 32 && hi - lo > 0.02f; ++i) {
        float mid = (lo + hi) / 2;
        (areaBelow(mid) < want ? lo : hi) = mid;
    }
    return (lo + hi) / 2;
}

float LiquidLevels::chordAt(float h, Vec2* middle) const {
    const float sx = size_.x / shape_.width, sy = size_.y / shape_.height;
    const float upLength = std::hypot(up_.x, up_.y);
    if (upLength <= 0) return 0;
    // `dir` is perpendicular to up_, so height stays constant along it; `nearest` is the point of
    // height h closest to the local origin.
    const Vec2 dir{up_.y / upLength, -up_.x / upLength}, nearest = up_ * (h / (upLength * upLength));
    // Subtracting the mapped origin removes the translation and leaves the output length of one
    // local unit along the line.
    const Vec2 step = affine_.map(dir) - affine_.map({0, 0});
    const float pxPerUnit = std::hypot(step.x, step.y);
    auto inside = [&](Vec2 p) {
        const int r = static_cast<int>(std::floor((size_.y / 2 - p.y) / sy));
        if (r < 0 || r >= static_cast<int>(shape_.rows.size())) return false;
        for (const MaskShape::Span& s : shape_.rows[static_cast<std::size_t>(r)])
            if (p.x >= s.x0 * sx - size_.x / 2 && p.x <= s.x1 * sx - size_.x / 2) return true;
        return false;
    };
    // Pixel steps along the line across the whole rectangle; a gap ends a run.
    const float reach = std::hypot(size_.x, size_.y) / 2, dt = 1 / std::max(pxPerUnit, 1e-4f);
    // Every point of the rectangle lies within half its diagonal of the centre, so t from -reach
    // to reach covers the whole line. Lengths run from first to last inside sample, so a single
    // sample measures 0, and of equal runs the first is kept.
    float best = 0, runStart = 0, bestMiddle = 0;
    bool open = false;
    for (float t = -reach; t <= reach; t += dt) {
        if (inside(nearest + dir * t)) {
            if (!open) runStart = t, open = true;
            if ((t - runStart) * pxPerUnit > best)
                best = (t - runStart) * pxPerUnit, bestMiddle = (t + runStart) / 2;
        } else {
            open = false;
        }
    }
    // When the line misses the interior this is `nearest`, so callers should go by the returned
    // length.
    if (middle) *middle = nearest + dir * bestMiddle;
    return best;
}

// Maps each row's centre line to an output segment and keeps the extreme crossings, so gaps
// between them are spanned. `top` and `bottom` are written only on a hit.
bool LiquidLevels::column(float x, float& top, float& bottom) const {
    const float sx = size_.x / shape_.width, sy = size_.y / shape_.height;
    bool hit = false;
    for (std::size_t r = 0; r < shape_.rows.size(); ++r) {
        float y = size_.y / 2 - (r + 0.5f) * sy;
        for (const MaskShape::Span& s : shape_.rows[r]) {
            Vec2 a = affine_.map({s.x0 * sx - size_.x / 2, y}), b = affine_.map({s.x1 * sx - size_.x / 2, y});
            if (x < std::min(a.x, b.x) || x > std::max(a.x, b.x)) continue;
            // A segment that is nearly vertical in the output has no usable slope in x, so its
            // midpoint stands for it.
            float t = std::fabs(b.x - a.x) < 1e-4f ? 0.5f : (x - a.x) / (b.x - a.x);
            float at = a.y + (b.y - a.y) * t;
            top = hit ? std::min(top, at) : at;
            bottom = hit ? std::max(bottom, at) : at;
            hit = true;
        }
    }
    return hit;
}

std::vector<Vec2> LiquidLevels::dryEdgeFromTop(float level, float spacing) const {
    const float sx = size_.x / shape_.width, sy = size_.y / shape_.height;
    std::vector<Vec2> out;
    for (std::size_t r = 0; r < shape_.rows.size(); ++r) {
        if (shape_.rows[r].empty()) continue;
        const float y = size_.y / 2 - (static_cast<float>(r) + 0.5f) * sy;
        Vec2 lowest{};
        float lowestHeight = 1e30f;
        // Height is linear along a row, so its lowest interior point is always a span end.
        for (const MaskShape::Span& s : shape_.rows[r])
            for (float x : {s.x0 * sx - size_.x / 2, s.x1 * sx - size_.x / 2})
                if (float h = height({x, y}); h < lowestHeight) lowestHeight = h, lowest = {x, y};
        // Ends the path at the first row that touches the liquid, even if later rows would be dry
        // again.
        if (lowestHeight <= level) break;
        Vec2 at = affine_.map(lowest);
        if (out.empty() || std::hypot(at.x - out.back().x, at.y - out.back().y) >= spacing) out.push_back(at);
    }
    return out;
}

}  // namespace qm::sdl
