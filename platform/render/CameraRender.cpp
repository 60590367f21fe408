#include "render/CameraRender.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <numeric>
#include <string>
#include <string_view>

#include "base/Exception.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"

namespace render {

namespace {

using webdisplay::ViewNode;
using webdisplay::ViewRect;

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDeleter {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};

double Channel(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0; }

// UI space onto the target: the screen scaled to the target, y turned downwards.
struct Mapping {
    double sx = 1, sy = 1;
    double cx = 0, cy = 0;  // the UI point in the target's middle
    double w = 0, h = 0;    // the target
    double X(float x) const { return (x - cx) * sx + w / 2; }
    double Y(float y) const { return h / 2 - (y - cy) * sy; }
    // A UI rectangle as a Cairo path of the target.
    void Rect(cairo_t* cr, const ViewRect& r) const {
        cairo_rectangle(cr, X(r.x0), Y(r.y1), (r.x1 - r.x0) * sx, (r.y1 - r.y0) * sy);
    }
};

void SetColor(cairo_t* cr, float r, float g, float b, double alpha) {
    cairo_set_source_rgba(cr, Channel(r), Channel(g), Channel(b), std::clamp(alpha, 0.0, 1.0));
}

// Cairo's and the font library's caches live until the process ends: give them back then, so
// the leak checker sees only what the program itself keeps.
void ReleaseFontCachesAtExit() {
    static const bool registered = [] {
        std::atexit([] {
            cairo_debug_reset_static_data();
            FcFini();
        });
        return true;
    }();
    (void)registered;
}

// The runs laid out from the top left of the box, a new line at each line break.
void DrawText(cairo_t* cr, const ViewNode& n, const Mapping& m) {
    ReleaseFontCachesAtExit();
    const double size = (n.fontSize > 0 ? n.fontSize : 20) * m.sy;
    const double left = m.X(n.rect.x0);
    double x = left;
    double baseline = m.Y(n.rect.y1) + size * 0.85;
    for (const auto& run : n.runs) {
        cairo_select_font_face(cr, "sans-serif",
                               run.italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                               run.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr, size);
        SetColor(cr, run.color.r, run.color.g, run.color.b,
                 Channel(run.color.a) * Channel(n.alpha));
        std::string_view rest = run.text;
        while (true) {
            const size_t nl = rest.find('\n');
            const std::string piece(rest.substr(0, nl));
            if (!piece.empty()) {
                cairo_text_extents_t ext;
                cairo_text_extents(cr, piece.c_str(), &ext);
                cairo_move_to(cr, x, baseline);
                cairo_show_text(cr, piece.c_str());
                if (run.underline || run.strike) {
                    const double y = run.underline ? baseline + size * 0.1 : baseline - size * 0.3;
                    cairo_set_line_width(cr, std::max(1.0, size / 14));
                    cairo_move_to(cr, x, y);
                    cairo_line_to(cr, x + ext.x_advance, y);
                    cairo_stroke(cr);
                }
                x += ext.x_advance;
            }
            if (nl == std::string_view::npos) break;
            rest.remove_prefix(nl + 1);
            x = left;
            baseline += size * 1.2;
        }
    }
}

void DrawNode(cairo_t* cr, const ViewNode& n, const Mapping& m) {
    if (n.alpha <= 0) return;
    cairo_save(cr);
    if (n.clipped) {
        m.Rect(cr, n.clip);
        cairo_clip(cr);
    }
    if (n.kind == "Sprite" || n.kind == "Texture") {
        ViewRect shown = n.rect;
        if (n.fill < 1) shown.x1 = n.rect.x0 + (n.rect.x1 - n.rect.x0) * std::max(0.0f, n.fill);
        SetColor(cr, n.r, n.g, n.b, n.alpha);
        m.Rect(cr, shown);
        cairo_fill(cr);
    }
    if (!n.runs.empty()) DrawText(cr, n, m);
    cairo_restore(cr);
}

}  // namespace

Image::Pixel Image::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height)
        throw qx::ArgumentOutOfRangeException("The pixel lies outside the image.");
    const size_t at = (static_cast<size_t>(y) * width + x) * 3;
    return {rgb[at], rgb[at + 1], rgb[at + 2]};
}

Image Image::Rows(int top, int rows) const {
    if (top < 0 || rows < 0 || top + rows > height)
        throw qx::ArgumentOutOfRangeException("The rows lie outside the image.");
    Image out{width, rows, {}};
    const size_t stride = static_cast<size_t>(width) * 3;
    out.rgb.assign(rgb.begin() + static_cast<std::ptrdiff_t>(top * stride),
                   rgb.begin() + static_cast<std::ptrdiff_t>((top + rows) * stride));
    return out;
}

Image DrawView(const webdisplay::ViewState& view, int cullingMask, engine::Color background,
               engine::Vector2 center, int width, int height) {
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384)
        throw qx::ArgumentOutOfRangeException("A render target needs a size of 1 to 16384.");
    std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface(
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        throw qx::InvalidOperationException("The render target could not be made.");
    std::unique_ptr<cairo_t, ContextDeleter> cr(cairo_create(surface.get()));

    SetColor(cr.get(), background.r, background.g, background.b, 1);
    cairo_paint(cr.get());

    Mapping m;
    m.w = width;
    m.h = height;
    m.sx = view.width > 0 ? static_cast<double>(width) / view.width : 1;
    m.sy = view.height > 0 ? static_cast<double>(height) / view.height : 1;
    m.cx = center.x;
    m.cy = center.y;

    std::vector<size_t> drawn;
    for (size_t i = 0; i < view.nodes.size(); ++i) {
        const ViewNode& n = view.nodes[i];
        if (n.box && n.layer >= 0 && n.layer < 32 && (cullingMask & (1 << n.layer)) != 0)
            drawn.push_back(i);
    }
    std::stable_sort(drawn.begin(), drawn.end(), [&](size_t a, size_t b) {
        const ViewNode &x = view.nodes[a], &y = view.nodes[b];
        if (x.panelDepth != y.panelDepth) return x.panelDepth < y.panelDepth;
        return x.depth < y.depth;
    });
    for (size_t i : drawn) DrawNode(cr.get(), view.nodes[i], m);

    cairo_surface_flush(surface.get());
    Image image{width, height, {}};
    image.rgb.resize(static_cast<size_t>(width) * height * 3);
    const unsigned char* data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        uint8_t* out = image.rgb.data() + static_cast<size_t>(y) * width * 3;
        for (int x = 0; x < width; ++x) {
            const uint32_t p = row[x];  // 0x00RRGGBB in the machine's own order
            out[x * 3] = static_cast<uint8_t>(p >> 16);
            out[x * 3 + 1] = static_cast<uint8_t>(p >> 8);
            out[x * 3 + 2] = static_cast<uint8_t>(p);
        }
    }
    return image;
}

Image RenderCamera(const engine::Camera& camera, int width, int height) {
    const engine::Vector3 at = camera.transform().position();
    return DrawView(webdisplay::CaptureView(), camera.cullingMask, camera.backgroundColor,
                    {at.x, at.y}, width, height);
}

}  // namespace render
