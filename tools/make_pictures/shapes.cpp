/*
 * Makes shapes as closures that answer for one pixel at a time and combines them into further
 * closures; nothing is drawn until paint() asks a shape about every pixel of the canvas.
 * Coordinates become whole half-pixels when a shape is made, and pixel centres fall on odd
 * numbers, so each test is an integer comparison without division or roots. Closures capture by
 * value, so a combined shape does not depend on the lifetime of its parts.
 */
#include "shapes.h"

#include <cmath>
#include <utility>

namespace {

using Half = long long;

// Halves are exact in binary, so the rounding never decides anything.
Half toHalves(double v)
{
    return std::llround(v * 2);
}

Half centreOf(int pixel)
{
    // Pixel 40 runs from half-pixel 80 to 82, so its centre is 81.
    return Half{2} * pixel + 1;
}

struct HalfPoint {
    Half x;
    Half y;
};

HalfPoint toHalves(Point p)
{
    return {toHalves(p.x), toHalves(p.y)};
}

} // namespace

Shape ellipse(double cx, double cy, double rx, double ry)
{
    const Half x0 = toHalves(cx), y0 = toHalves(cy);
    const Half a = toHalves(rx), b = toHalves(ry);
    return [=](int x, int y) {
        const Half dx = centreOf(x) - x0, dy = centreOf(y) - y0;
        // The ellipse equation multiplied through by a²b²; a centre exactly on the boundary counts
        // as inside.
        return dx * dx * b * b + dy * dy * a * a <= a * a * b * b;
    };
}

Shape circle(double cx, double cy, double r)
{
    return ellipse(cx, cy, r, r);
}

Shape rectangle(int left, int top, int width, int height)
{
    return [=](int x, int y) {
        return x >= left && y >= top && x < left + width && y < top + height;
    };
}

Shape polygon(const std::vector<Point>& corners)
{
    std::vector<HalfPoint> c;
    for (const Point& p : corners)
        c.push_back(toHalves(p));
    return [c = std::move(c)](int x, int y) {
        const Half px = centreOf(x), py = centreOf(y);
        bool inside = false;
        // j trails i and starts at the last corner, which closes the outline. Without corners the
        // loop never runs and no pixel is inside.
        for (std::size_t i = 0, j = c.size() - 1; i < c.size(); j = i++) {
            const HalfPoint& a = c[i];
            const HalfPoint& b = c[j];
            // A corner level with py counts as below the line for both its edges, so a crossing
            // there is not counted twice. Horizontal edges are skipped too, which keeps b.y - a.y
            // from being zero below.
            if ((a.y > py) == (b.y > py))
                continue;
            // Is px left of the edge's crossing at py? Multiplied out to stay whole.
            const Half lhs = (px - a.x) * (b.y - a.y);
            const Half rhs = (py - a.y) * (b.x - a.x);
            // Multiplying by b.y - a.y turns the inequality round when it is negative, hence the
            // two cases.
            if (b.y > a.y ? lhs < rhs : lhs > rhs)
                inside = !inside;
        }
        return inside;
    };
}

Shape stroke(Point from, Point to, double r)
{
    const HalfPoint a = toHalves(from), b = toHalves(to);
    const Half rr = toHalves(r) * toHalves(r);
    return [=](int x, int y) {
        const Half px = centreOf(x) - a.x, py = centreOf(y) - a.y;
        const Half ux = b.x - a.x, uy = b.y - a.y;
        const Half along = px * ux + py * uy;
        const Half length2 = ux * ux + uy * uy;
        // Before the start, or on a segment of no length, the distance to the start point decides,
        // which gives the stroke round ends.
        if (along <= 0 || length2 == 0)
            return px * px + py * py <= rr;
        if (along >= length2) {
            const Half qx = px - ux, qy = py - uy;
            return qx * qx + qy * qy <= rr;
        }
        const Half across = px * uy - py * ux;
        // across is the distance from the line times the segment's length, so its square is
        // compared with rr scaled by length2.
        return across * across <= rr * length2;
    };
}

Shape operator|(Shape a, Shape b)
{
    return [=](int x, int y) { return a(x, y) || b(x, y); };
}

Shape operator&(Shape a, Shape b)
{
    return [=](int x, int y) { return a(x, y) && b(x, y); };
}

Shape operator-(Shape a, Shape b)
{
    return [=](int x, int y) { return a(x, y) && !b(x, y); };
}

Shape moved(Shape s, int dx, int dy)
{
    // Asks s about the place the pixel came from, hence the minus signs.
    return [=](int x, int y) { return s(x - dx, y - dy); };
}

Shape grown(Shape s)
{
    return [=](int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (s(x + dx, y + dy))
                    return true;
        return false;
    };
}

Shape rim(Shape s, int dx, int dy)
{
    return s - moved(s, dx, dy);
}

Shape mirrored(Shape s, int axis)
{
    // With axis 40, pixels 39 and 40 trade places: 2 * 40 - 1 - 39 = 40.
    return [=](int x, int y) { return s(2 * axis - 1 - x, y); };
}

void paint(PalettePicture& canvas, const Shape& s, std::uint8_t colour)
{
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x)
            if (s(x, y))
                canvas.set(x, y, colour);
}

void paintOutlined(PalettePicture& canvas, const Shape& s, std::uint8_t fill, std::uint8_t outline)
{
    // Subtracting s keeps the outline off the fill, so the filled area keeps its full size.
    paint(canvas, grown(s) - s, outline);
    paint(canvas, s, fill);
}
