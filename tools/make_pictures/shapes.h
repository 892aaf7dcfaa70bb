#pragma once

#include "palette_picture.h"

#include <cstdint>
#include <functional>
#include <vector>

// A shape answers whether the pixel at (x, y) belongs to it. Coordinates of
// centres and corners are in pixels with halves allowed: (40, 40) is the corner
// shared by the four middle pixels of an 80 × 80 cell, (40.5, 40.5) the centre
// of pixel (40, 40). Inside, everything is whole half-pixels, so a picture comes
// out the same on every machine.
using Shape = std::function<bool(int x, int y)>;

struct Point {
    double x;
    double y;
};

Shape ellipse(double cx, double cy, double rx, double ry);
Shape circle(double cx, double cy, double r);
Shape rectangle(int x, int y, int width, int height);
// even-odd rule, so the corners may go either way round
Shape polygon(const std::vector<Point>& corners);
// every pixel whose centre lies within r of the segment from a to b
Shape stroke(Point a, Point b, double r);

Shape operator|(Shape a, Shape b);
Shape operator&(Shape a, Shape b);
Shape operator-(Shape a, Shape b);
Shape moved(Shape s, int dx, int dy);
// the shape plus every pixel touching it, corners included
Shape grown(Shape s);
// the pixels of s that s moved by (dx, dy) leaves uncovered: rim(s, 2, 2) is
// its top-left rim two pixels thick, rim(s, -2, -2) its bottom-right one
Shape rim(Shape s, int dx, int dy);
// mirror image across the vertical line x = axis (a pixel corner)
Shape mirrored(Shape s, int axis);

void paint(PalettePicture& canvas, const Shape& s, std::uint8_t colour);
// fills s and draws a one-pixel outline just outside it
void paintOutlined(PalettePicture& canvas, const Shape& s, std::uint8_t fill, std::uint8_t outline);
