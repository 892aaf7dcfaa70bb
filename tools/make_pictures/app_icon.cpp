/*
 * Makes square RGBA icons of the owl, converting the palette picture from windowIcon at 32 px and
 * drawing every other size from shapes in the unit square. The shapes are distance functions,
 * combined by taking minimums and by mirroring. owl stacks them into coloured layers, and render
 * tests sample points against that stack. On both routes the pixel buffer starts zeroed, and
 * pixels that are skipped stay fully transparent.
 */
#include "app_icon.h"

#include "picture_makers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <vector>

namespace {

// Shapes in the unit square (y down), as signed distances: negative inside, in units.
using Distance = std::function<double(double x, double y)>;

struct Vec {
    double x, y;
};

double length(double x, double y)
{
    return std::sqrt(x * x + y * y);
}

// Not an exact distance off the axes, but close enough for outlines a pixel or two wide.
Distance ellipse(Vec c, double rx, double ry)
{
    return [=](double x, double y) {
        // k is 0 at the centre and 1 on the outline. Scaling by the smaller radius is exact along
        // the short axis and too small along the long one: with radii 0.31 and 0.22, a point 0.031
        // beyond the side has k = 1.1 and returns 0.022, so an outline ring comes out wider there.
        const double k = length((x - c.x) / rx, (y - c.y) / ry);
        return (k - 1) * std::min(rx, ry);
    };
}

Distance circle(Vec c, double r)
{
    return [=](double x, double y) { return length(x - c.x, y - c.y) - r; };
}

double segmentDistance(Vec a, Vec b, double x, double y)
{
    const double ux = b.x - a.x, uy = b.y - a.y;
    // t is the point's projection along the segment, clamped so that points beyond an end measure
    // to that end. From (0,0) to (2,0), the point (3,1) gives 6/4 = 1.5, clamped to 1, and a
    // distance of about 1.41. The ends must differ, because the squared length is the divisor.
    const double t = std::clamp(((x - a.x) * ux + (y - a.y) * uy) / (ux * ux + uy * uy), 0.0, 1.0);
    return length(x - a.x - t * ux, y - a.y - t * uy);
}

Distance capsule(Vec a, Vec b, double r)
{
    return [=](double x, double y) { return segmentDistance(a, b, x, y) - r; };
}

Distance polygon(std::vector<Vec> corners)
{
    return [c = std::move(corners)](double x, double y) {
        double nearest = 1e9;
        bool inside = false;
        // j trails i and starts at the last corner, so the closing edge is included without
        // repeating a corner in the list.
        for (std::size_t i = 0, j = c.size() - 1; i < c.size(); j = i++) {
            nearest = std::min(nearest, segmentDistance(c[i], c[j], x, y));
            // Counts the edges crossed by a ray running right from the point; an odd count means
            // inside, whichever way round the corners are listed. Comparing both ends with the
            // same strict test counts a shared corner once, and it rules out horizontal edges
            // before the division by their zero height.
            if ((c[i].y > y) != (c[j].y > y) && x < c[i].x + (y - c[i].y) * (c[j].x - c[i].x) / (c[j].y - c[i].y))
                inside = !inside;
        }
        return inside ? -nearest : nearest;
    };
}

Distance unite(Distance a, Distance b)
{
    // The minimum is negative where either shape is, and outside both it is the distance to the
    // nearer one. Deep in an overlap it is only a bound, which does no harm because layers compare
    // it with zero or a positive width.
    return [=](double x, double y) { return std::min(a(x, y), b(x, y)); };
}

Distance mirrored(Distance d)
{
    // Reflects the sample point instead of the shape: a circle centred at x = 0.385 is seen again
    // at 0.615.
    return [=](double x, double y) { return d(1 - x, y); };
}

Distance both(const Distance& left)
{
    return unite(left, mirrored(left));
}

struct Colour {
    std::uint8_t r, g, b;
};

constexpr Colour ink{28, 22, 18};
constexpr Colour olive{122, 110, 50};
constexpr Colour oliveDark{86, 76, 34};
constexpr Colour breast{242, 232, 152};
constexpr Colour white{255, 255, 255};
constexpr Colour black{0, 0, 0};
constexpr Colour beak{240, 146, 34};
constexpr Colour branch{128, 24, 16};
constexpr Colour branchLight{176, 52, 36};
constexpr Colour tassel{252, 212, 44};
constexpr Colour boardSheen{70, 70, 84};

struct Layer {
    Distance shape;
    Colour colour;
    double grownBy = 0; // in outline widths: 1 paints the outline ring around the shape
};

// Back to front. Every silhouette is first painted grown by the outline width in ink.
// Below 32 px an outline is a fifth of an eye: small icons keep the silhouette's outline,
// bigger eyes and the cap, and leave out what would only be a smudge.
std::vector<Layer> owl(bool small)
{
    const Distance tufts = both(polygon({{0.17, 0.24}, {0.33, 0.30}, {0.24, 0.40}}));
    const Distance head = ellipse({0.5, 0.43}, 0.31, 0.22);
    const Distance body = ellipse({0.5, 0.62}, 0.27, 0.24);
    const Distance silhouette = unite(unite(head, body), tufts);
    const Distance wings = both(ellipse({0.28, 0.64}, 0.08, 0.17));
    const Distance chest = ellipse({0.5, 0.69}, 0.15, 0.15);
    const Distance eyes = both(circle({0.385, 0.43}, 0.105));
    const Distance pupils = both(circle({0.40, 0.44}, 0.055));
    const Distance glints = both(circle({0.385, 0.42}, 0.02));
    const Distance beakShape = polygon({{0.455, 0.50}, {0.545, 0.50}, {0.5, 0.59}});
    const Distance limb = capsule({0.03, 0.89}, {0.97, 0.85}, 0.05);
    const Distance limbLight = capsule({0.06, 0.865}, {0.94, 0.83}, 0.012);
    const Distance feet = unite(both(capsule({0.40, 0.82}, {0.40, 0.87}, 0.022)),
                                both(capsule({0.45, 0.82}, {0.45, 0.87}, 0.022)));
    const Distance board = polygon({{0.08, 0.20}, {0.5, 0.06}, {0.92, 0.20}, {0.5, 0.34}});
    const Distance cap = polygon({{0.30, 0.24}, {0.70, 0.24}, {0.67, 0.34}, {0.33, 0.34}});
    const Distance sheen = polygon({{0.08, 0.20}, {0.5, 0.34}, {0.92, 0.20}, {0.92, 0.225}, {0.5, 0.365}, {0.08, 0.225}});
    const Distance cord = unite(capsule({0.5, 0.20}, {0.82, 0.22}, 0.012), capsule({0.82, 0.22}, {0.82, 0.40}, 0.012));
    const Distance tuft = polygon({{0.79, 0.38}, {0.85, 0.38}, {0.87, 0.50}, {0.77, 0.50}});

    if (small) {
        const Distance bigEyes = both(circle({0.375, 0.45}, 0.135));
        const Distance bigPupils = both(circle({0.395, 0.46}, 0.07));
        const Distance smallBoard = polygon({{0.04, 0.21}, {0.5, 0.04}, {0.96, 0.21}, {0.5, 0.36}});
        return {
            {silhouette, ink, 1}, {silhouette, olive},
            {chest, breast},
            {bigEyes, white}, {bigPupils, black},
            {beakShape, beak},
            {limb, branch},
            {feet, beak},
            {cap, black}, {smallBoard, black},
            {tuft, tassel},
        };
    }
    // Each ink ring comes just before its own fill, so it covers what lies behind but never the
    // shape itself. Board and sheen share one ring, which keeps an ink line from running between
    // them. The feet follow the limb so that they grip it from the front.
    return {
        {silhouette, ink, 1}, {silhouette, olive},
        {wings, ink, 1}, {wings, oliveDark},
        {chest, breast},
        {eyes, ink, 1}, {eyes, white}, {pupils, black}, {glints, white},
        {beakShape, ink, 1}, {beakShape, beak},
        {limb, ink, 1}, {limb, branch}, {limbLight, branchLight},
        {feet, ink, 1}, {feet, beak},
        {cap, ink, 1}, {cap, black},
        {unite(board, sheen), ink, 1}, {board, black}, {sheen, boardSheen},
        {cord, tassel}, {tuft, ink, 1}, {tuft, tassel},
    };
}

// Each pixel is the average of a grid of samples, each taking the colour of the front-most
// layer that covers it (looked for from the front); samples no layer covers are see-through.
RgbaPicture render(int size)
{
    constexpr int grid = 4;
    // applicationIcon never sends 32 here, so the simplified owl serves 16 to 31 px and the
    // detailed one starts at 33.
    const std::vector<Layer> layers = owl(size < 32);
    // Outlines one pixel wide below 80 px, then growing with the icon, in whole pixels.
    const double outline = std::max(1, size / 40) / static_cast<double>(size);

    RgbaPicture out{size, size, std::vector<std::uint8_t>(static_cast<std::size_t>(size) * size * 4)};
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            double r = 0, g = 0, b = 0;
            int covered = 0;
            for (int sy = 0; sy < grid; ++sy) {
                for (int sx = 0; sx < grid; ++sx) {
                    // Samples sit at the centres of a 4 by 4 grid, at 0.125, 0.375, 0.625 and
                    // 0.875 of the pixel, so none falls on a pixel border.
                    const double x = (px + (sx + 0.5) / grid) / size;
                    const double y = (py + (sy + 0.5) / grid) / size;
                    const Colour* hit = nullptr;
                    for (auto layer = layers.rbegin(); layer != layers.rend() && !hit; ++layer)
                        if (layer->shape(x, y) <= layer->grownBy * outline)
                            hit = &layer->colour;
                    if (!hit)
                        continue;
                    r += hit->r;
                    g += hit->g;
                    b += hit->b;
                    ++covered;
                }
            }
            std::uint8_t* pixel = &out.rgba[(static_cast<std::size_t>(py) * size + px) * 4];
            // Colour is averaged over the covered samples only and coverage goes into alpha, so
            // edges do not darken. With 8 of 16 samples in olive the pixel stays 122, 110, 50 with
            // alpha 128. The test also avoids dividing by zero.
            if (covered) {
                pixel[0] = static_cast<std::uint8_t>(std::lround(r / covered));
                pixel[1] = static_cast<std::uint8_t>(std::lround(g / covered));
                pixel[2] = static_cast<std::uint8_t>(std::lround(b / covered));
                pixel[3] = static_cast<std::uint8_t>(std::lround(255.0 * covered / (grid * grid)));
            }
        }
    }
    return out;
}

} // namespace

RgbaPicture withSeeThrough(const PalettePicture& picture)
{
    RgbaPicture out{picture.width(), picture.height(),
                    std::vector<std::uint8_t>(static_cast<std::size_t>(picture.width()) * picture.height() * 4)};
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            // Goes by index, not colour, so another entry with the same RGB value would still come
            // out opaque.
            if (picture.at(x, y) == 16)
                continue;
            const Rgb c = picture.colourAt(x, y);
            std::uint8_t* pixel = &out.rgba[(static_cast<std::size_t>(y) * picture.width() + x) * 4];
            pixel[0] = c.r;
            pixel[1] = c.g;
            pixel[2] = c.b;
            pixel[3] = 255;
        }
    }
    return out;
}

RgbaPicture applicationIcon(int size)
{
    if (size < 16)
        throw std::invalid_argument("an icon smaller than 16 px would not read as an owl");
    return size == 32 ? withSeeThrough(windowIcon()) : render(size);
}
