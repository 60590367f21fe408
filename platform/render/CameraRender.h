#pragma once
// The engine's "render a camera into a target" for a machine without a GPU: what the camera sees
// of the visible widget tree, drawn with Cairo. The tree is read as the web display reads it
// (webdisplay::CaptureView): every enabled widget on a layer of the camera's culling mask is a box
// in its colour and final alpha, in draw order (panel depth, widget depth, tree order), cut by the
// clipping panels above it. Sprites and textures whose image the view holds (PNG, JPEG) draw its
// pixels as the web page does (sliced, tiled, filled, tinted by the colour); the others are filled
// boxes (a filled sprite only its share). Labels draw their styled text; bare widgets nothing.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Camera.h"
#include "webdisplay/ScreenCheck.h"
#include "webdisplay/ViewModel.h"

namespace render {

// RGB pixels, 3 bytes each, rows from the top.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;

    struct Pixel {
        uint8_t r = 0, g = 0, b = 0;
    };
    Pixel At(int x, int y) const;
    // The rows [top, top + rows) as an image of their own; rows outside the image are refused.
    Image Rows(int top, int rows) const;
};

// Draws the nodes on the layers of `cullingMask` over `background`. The screen the view was read
// on (view.width x view.height, UI space with its origin at the centre, y up) is scaled onto the
// target; `center` is the UI point that lands in the target's middle.
Image DrawView(const webdisplay::ViewState& view, int cullingMask, engine::Color background,
               engine::Vector2 center, int width, int height);

// How wide the label's widest line is drawn, in UI units, on a target `pixelsPerUnit` pixels to
// the UI unit (as DrawView lays its text out: Cairo's faces, each glyph's advance hinted to whole
// pixels of the target); 0 for a node without text.
float DrawnTextWidth(const webdisplay::ViewNode& node, double pixelsPerUnit);

// The camera's view of the tree now (main thread): its culling mask, its background colour and its
// position as the centre.
Image RenderCamera(const engine::Camera& camera, int width, int height);

// Whether sprites and textures show a mark of their own (a glyph, a picture, a caption drawn
// in): inside its slice borders, some of its opaque pixels stand out from the next ones. A plain
// back (a button's fill, a frame, a bar) shows none, however many pixels it has. Decodes each of
// the view's images once; the view must outlive the reader.
class MarkReader {
  public:
    explicit MarkReader(const webdisplay::ViewState& view);
    ~MarkReader();
    MarkReader(const MarkReader&) = delete;
    MarkReader& operator=(const MarkReader&) = delete;
    // False for a node that draws no image.
    bool Marked(const webdisplay::ViewNode& node);
    // How high its mark stands, as a share of the art's height (the rows from the first to the
    // last holding an edge: a word's line, a figure's outline); 0 when it has none.
    float MarkHeight(const webdisplay::ViewNode& node);

  private:
    struct Reading {
        bool marked = false;
        float height = 0;
    };
    Reading Read(const webdisplay::ViewNode& node);
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// What lies under each text as the pictures draw it, for the screen check's contrast: the view
// drawn across its whole stage (every layer, in draw order) with the texts left out, the pixels
// under each label kept as they stand when its turn comes, before what is drawn after it. Where
// no art lies under a text (the bare background, a 3D scene the pictures do not draw), its ground
// is not known. The view must outlive the reader.
class GroundReader {
  public:
    GroundReader(const webdisplay::ViewState& view, int width, int height);
    ~GroundReader();
    GroundReader(const GroundReader&) = delete;
    GroundReader& operator=(const GroundReader&) = delete;
    // The colours of the art's pixels under `box` (UI space) drawn before `label`, at most a few
    // hundred spread over it; none for a node that is no label, a box off the target or one
    // with no art under it.
    std::vector<webdisplay::Paint> Under(const webdisplay::ViewNode& label,
                                         const webdisplay::ViewRect& box) const;
    // The mean colour and opacity of `node`'s art, drawn alone, over `box`.
    webdisplay::Paint Over(const webdisplay::ViewNode& node, const webdisplay::ViewRect& box);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace render
