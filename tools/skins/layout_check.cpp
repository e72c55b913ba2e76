// The board check: bottles laid out as the scene's grids do, each pour's source flown to its
// target's lip and turned about its own lip, as the game's pour routine does.
#include "layout_check.hpp"

#include <algorithm>
#include <cmath>

namespace skins {

namespace {

// Measures how far a bottle strays past the screen's sides or into the HUD, at rest, lifted and
// while pouring. outlineOf reduces the glass sprite to border points in bottle space; check tests
// the resting rows, then has checkPours try each ordered pair for every bottle count, gathering
// the worst results in one Overflow. rowXs centres a row on x = 0: three cells of 120 with spacing
// 26 stand at -146, 0 and 146.
std::vector<double> rowXs(int count, double cell, double spacing) {
    std::vector<double> xs;
    double width = count * cell + (count - 1) * spacing;
    for (int i = 0; i < count; ++i) xs.push_back(-width / 2 + cell / 2 + i * (cell + spacing));
    return xs;
}

// Turns p about c by deg, counter-clockwise.
P turned(P p, P c, double deg) {
    double s = std::sin(rad(deg)), k = std::cos(rad(deg));
    P d = p - c;
    return {c.x + d.x * k - d.y * s, c.y + d.x * s + d.y * k};
}

}  // namespace

std::vector<P> outlineOf(const Canvas& glass) {
    std::vector<std::uint8_t> px = glass.bytes();
    auto alpha = [&](int i, int j) {
        // Off the canvas counts as clear, so glass that touches the sprite's edge still gets an
        // outline there.
        if (i < 0 || j < 0 || i >= glass.width() || j >= glass.height()) return 0;
        return static_cast<int>(px[(static_cast<std::size_t>(j) * glass.width() + i) * 4 + 3]);
    };
    std::vector<P> out;
    // Border pixels are enough, because a turned shape reaches its extremes on its border. Alpha
    // of 10 or less out of 255 counts as clear.
    for (int j = 0; j < glass.height(); ++j)
        for (int i = 0; i < glass.width(); ++i)
            if (alpha(i, j) > 10 && (alpha(i - 1, j) <= 10 || alpha(i + 1, j) <= 10 ||
                                     alpha(i, j - 1) <= 10 || alpha(i, j + 1) <= 10))
                out.push_back(glass.at(i, j));
    return out;
}

namespace {

// Every pour among n bottles laid out at one spacing.
void checkPours(const Board& board, const std::vector<P>& outline, double lipX, double lipY, const Tuning& t,
                int n, double spacing, Overflow& o, double& worstSide) {
    // Up to four bottles share the first row; from five the rows split, with the odd one in the
    // first: 5 gives 3 and 2.
    int second = n >= 5 ? n / 2 : 0, first = n - second;
    std::vector<P> bottles;
    for (double x : rowXs(first, board.cellWidth, spacing)) bottles.push_back({x, board.grid1Y});
    for (double x : rowXs(second, board.cellWidth, spacing)) bottles.push_back({x, board.grid2Y});
    for (std::size_t i = 0; i < bottles.size(); ++i)
        for (std::size_t j = 0; j < bottles.size(); ++j) {
            if (i == j) continue;
            const P &src = bottles[i], &dst = bottles[j];
            double side = src.x > dst.x ? -1 : 1;  // the lip on the target's side
            // Places the source so that its pouring lip is over the target's centre: with lipX 30
            // and a target at 146, a source from the left has its pivot at 116. Equal x counts as
            // from the left.
            P pivot{dst.x - side * lipX, dst.y + lipY};
            P lip{pivot.x + side * lipX, pivot.y + lipY};
            // The sides start at 0 and record only overshoot; top starts far below so that a
            // negative value survives as the room left under the HUD.
            double left = 0, right = 0, top = -1e9;
            // Steps by 4 degrees but lands on the final tilt itself: 90 is tried after 88, and the
            // loop breaks only once it is measured.
            for (double a = 0;; a = std::min(a + 4, t.rotationvalues[3])) {
                for (const P& p : outline) {
                    P q = turned(pivot + p, lip, -side * a);
                    left = std::max(left, -board.screenHalfWidth - q.x);
                    right = std::max(right, q.x - board.screenHalfWidth);
                    top = std::max(top, q.y - board.hudTop);
                }
                if (a >= t.rotationvalues[3]) break;
            }
            ++o.pours;
            if (left > 0.5 || right > 0.5) ++o.poursOff;
            o.left = std::max(o.left, left), o.right = std::max(o.right, right), o.top = std::max(o.top, top);
            o.topRoom = std::min(o.topRoom, -top);
            // worstSide carries over between calls, so the text names the furthest case of the
            // whole check. It stays empty if no pour passes a side.
            if (std::max(left, right) > worstSide) {
                worstSide = std::max(left, right);
                o.worst = std::to_string(n) + " bottles, spacing " +
                          std::to_string(static_cast<int>(spacing)) + ", from x " +
                          std::to_string(static_cast<int>(src.x)) + " to x " +
                          std::to_string(static_cast<int>(dst.x));
            }
        }
}

}  // namespace

Overflow check(const Board& board, const std::vector<P>& outline, double lipX, double lipY, const Tuning& t) {
    Overflow o;
    double lowest = 1e9, highest = -1e9;
    for (const P& p : outline) lowest = std::min(lowest, p.y), highest = std::max(highest, p.y);
    // Only the upper row is tested lifted. With that row at 225, a lift of 240 and the HUD at 770,
    // an outline may reach 305 above its pivot.
    o.restTop = std::max(0.0, board.grid1Y + highest + board.lift - board.hudTop);
    o.restBottom = std::max(0.0, board.hudBottom - (board.grid2Y + lowest));
    double worstSide = 0;
    // Levels start with up to 14 bottles at the scene's spacing; extra tubes past 12 close it up.
    for (int n = 1; n <= 16; ++n) {
        // 13 and 14 bottles are tried at both spacings, so their pours count twice in o.pours: 14
        // bottles add 182 each time.
        if (n <= 14) checkPours(board, outline, lipX, lipY, t, n, board.spacing, o, worstSide);
        if (n >= 13) checkPours(board, outline, lipX, lipY, t, n, board.tightSpacing, o, worstSide);
    }
    return o;
}

}  // namespace skins
