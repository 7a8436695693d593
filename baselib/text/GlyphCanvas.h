// Helpers both glyph generators share: the canvas palette, clearing canvas
// rectangles, box-filtering the canvas into coverage, and the placement of the
// edge images around the face.
#pragma once

#include <memory>

namespace zolib2 {

class Image;
class ImageBARGB;
class ImageBS;
class Surface;

namespace glyphcanvas {

// The glyph canvas: 8-bit, palette 0 red, 255 white, all others black, white
// text on a red background in the given background mode.
std::unique_ptr<Surface> create(int width, int height, int backgroundMode);

// Writes 0 into the canvas rectangle, cut to the canvas; nothing when empty.
void clear(Surface& canvas, int x, int y, int w, int h);

// The w x h coverage of the canvas's top-left k*w x k*h pixels into the alpha
// of `face` and `edge`, through `mask` for k 2 and 4.
void coverageToAlpha(Surface& canvas, ImageBS& mask, ImageBARGB& face, ImageBARGB& edge, int k, int w, int h);

// Face and edge images of w x h pixels at (x, y) in an edge mode: 1 puts the
// edge 2 pixels right and down, 2 around the face, which moves 1 right and down.
void drawFaceAndEdge(Image& target, const ImageBARGB& face, const ImageBARGB& edge, int edgeMode, int x,
                     int y, int w, int h);

// Whether the box (x, y, w, h) in target coordinates meets the target's clip.
bool meetsClip(const Image& target, int x, int y, int w, int h);

} // namespace glyphcanvas
} // namespace zolib2
