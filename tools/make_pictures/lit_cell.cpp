#include "picture_makers.h"
#include "shapes.h"

#include <cstdint>
#include <vector>

namespace {

constexpr int size = 80;
constexpr int middle = size / 2; // the owl is symmetric about this pixel corner

enum Colour : std::uint8_t {
    sky, edgeLine, ink, olive, oliveDark, oliveLight, faceDisc, breast, breastShade, white,
    black, boardSheen, beak, beakDark, bark, barkLight, tassel, tasselDark, leaf, leafDark,
    colourCount,
};

std::vector<Rgb> owlPalette()
{
    std::vector<Rgb> p(colourCount);
    p[sky] = {164, 205, 240}; // the unlit tile's blue, flat, so the owl is what changes
    p[edgeLine] = {132, 140, 150};
    p[ink] = {28, 22, 18}; // a warm near-black for outlines, softer than the board's black
    p[olive] = {122, 110, 50};
    p[oliveDark] = {86, 76, 34};
    p[oliveLight] = {160, 146, 80};
    p[faceDisc] = {204, 188, 118};
    p[breast] = {242, 232, 152};
    p[breastShade] = {214, 196, 110};
    p[white] = {255, 255, 255};
    p[black] = {0, 0, 0};
    p[boardSheen] = {70, 70, 84};
    p[beak] = {240, 146, 34};
    p[beakDark] = {172, 88, 20};
    p[bark] = {88, 54, 26};
    p[barkLight] = {136, 90, 48};
    p[tassel] = {252, 212, 44};
    p[tasselDark] = {196, 148, 20};
    p[leaf] = {98, 164, 58};
    p[leafDark] = {52, 108, 34};
    return p;
}

Shape both(const Shape& left)
{
    return left | mirrored(left, middle);
}

// Drawn after the body, so the owl sits behind the branch and its feet can
// grip it from the front.
void paintBranch(PalettePicture& c)
{
    const Shape twig = stroke({58, 68}, {70, 76}, 1.5);
    const Shape leafShape = polygon({{68, 74}, {74, 70}, {80, 72}, {76, 78}, {70, 78}});
    paintOutlined(c, twig, bark, ink);
    paintOutlined(c, leafShape, leaf, ink);
    paint(c, stroke({70, 76}, {78, 73}, 0.5), leafDark);
    const Shape limb = stroke({-6, 70}, {86, 64}, 3.5);
    paintOutlined(c, limb, bark, ink);
    paint(c, rim(limb, 0, 2), barkLight);
    paint(c, stroke({10, 70}, {16, 69}, 0.5) | stroke({58, 67}, {63, 67}, 0.5), ink);
}

void paintTail(PalettePicture& c)
{
    const Shape tail = polygon({{33, 64}, {47, 64}, {44, 77}, {40, 74}, {36, 77}});
    paintOutlined(c, tail, oliveDark, ink);
}

// Head, body and ear tufts are one outlined silhouette; light from the top
// left leaves a lit rim there and a shaded one at the bottom right.
void paintBody(PalettePicture& c)
{
    const Shape head = ellipse(middle, 30, 21, 15);
    const Shape body = ellipse(middle, 49, 19, 18);
    const Shape tufts = both(polygon({{16, 12}, {27, 18}, {21, 24}}));
    const Shape owl = head | body | tufts;
    paintOutlined(c, owl, olive, ink);
    paint(c, rim(owl, -3, -3), oliveDark);
    paint(c, rim(owl, 2, 2) - tufts, oliveLight);

    const Shape wing = ellipse(24, 50, 7, 13) & rectangle(0, 38, middle, 40);
    paintOutlined(c, both(wing), oliveDark, ink);
    const Shape feathers = both(stroke({20, 54}, {24, 52}, 0.5) | stroke({20, 58}, {24, 56}, 0.5));
    paint(c, feathers, olive);

    const Shape chest = ellipse(middle, 53, 12, 13);
    paint(c, chest, breast);
    paint(c, rim(chest, -2, -2), breastShade);
    for (const Point& p : {Point{36, 47}, Point{44, 47}, Point{40, 52}, Point{35, 57}, Point{45, 57}})
        paint(c, stroke({p.x - 2, p.y}, {p.x, p.y + 1.5}, 0.5) | stroke({p.x, p.y + 1.5}, {p.x + 2, p.y}, 0.5),
              breastShade);
}

// Both pupils look a little inward and share a top-left catch-light.
void paintFace(PalettePicture& c)
{
    paint(c, both(circle(31, 30, 10)), faceDisc);
    paintOutlined(c, both(circle(31, 30, 7)), white, ink);
    paint(c, circle(32.5, 31, 4) | circle(47.5, 31, 4), black);
    paint(c, rectangle(31, 29, 2, 2) | rectangle(46, 29, 2, 2), white);
    const Shape beakShape = polygon({{37, 35}, {43, 35}, {40, 42}});
    paintOutlined(c, beakShape, beak, ink);
    paint(c, rim(beakShape, -1, 0), beakDark);
}

void paintFeet(PalettePicture& c)
{
    for (int x : {33, 36, 44, 47})
        paintOutlined(c, rectangle(x, 63, 2, 4), beak, ink);
}

// The board is a square seen from the front and above, so a rhombus; its
// two-pixel edge shows below, and the cord runs to the right-hand corner.
void paintMortarboard(PalettePicture& c)
{
    const Shape cap = polygon({{26, 14}, {54, 14}, {52, 21}, {28, 21}});
    paint(c, cap, black);
    const Shape board = polygon({{13, 12}, {middle, 4}, {67, 12}, {middle, 20}});
    const Shape thickness = moved(board, 0, 2) - board;
    paintOutlined(c, board | thickness, black, ink);
    paint(c, thickness, boardSheen);
    paint(c, rim(board, 1, 1) - rectangle(0, 12, size, size), boardSheen);

    const Shape cord = stroke({middle, 12}, {62, 13}, 0.5) | stroke({62, 13}, {62, 24}, 0.5);
    paint(c, cord, tassel);
    paint(c, rectangle(39, 11, 2, 2), tassel);
    const Shape tuft = polygon({{60, 24}, {64, 24}, {65, 32}, {59, 32}});
    paintOutlined(c, tuft, tassel, ink);
    paint(c, rectangle(61, 27, 1, 5) | rectangle(63, 27, 1, 5), tasselDark);
}

} // namespace

PalettePicture litCell()
{
    PalettePicture cell(size, size, owlPalette(), sky);
    paintTail(cell);
    paintBody(cell);
    paintFace(cell);
    paintBranch(cell);
    paintFeet(cell);
    paintMortarboard(cell);

    paint(cell, rectangle(0, 0, size, 1) | rectangle(0, 0, 1, size), edgeLine);
    return cell;
}
