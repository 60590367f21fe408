#include "render/CameraRender.h"

#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <numeric>
#include <string>
#include <string_view>

#include "base/Exception.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "render/CairoCaches.h"
#include "render/Jpeg.h"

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

// The face the page falls back to for what its sans-serif lacks (the CJK brackets and colons of
// the texts), installed with the build's fonts.
constexpr const char* kFallbackFace = "Droid Sans Fallback";

void SetFont(cairo_t* cr, const widgets::TextRun& run, double size, bool fallback = false) {
    cairo_select_font_face(cr, fallback ? kFallbackFace : "sans-serif",
                           run.italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                           run.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
}

// The text cut where the face set on cr lacks a character: the parts it draws, and the parts
// (fallback true) the fallback face draws. Cairo's own text calls do no fallback of their own.
std::vector<std::pair<std::string, bool>> FallbackParts(cairo_t* cr, const std::string& text) {
    std::vector<std::pair<std::string, bool>> parts;
    cairo_scaled_font_t* font = cairo_get_scaled_font(cr);
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        size_t len = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        len = std::min(len, text.size() - i);
        const std::string ch = text.substr(i, len);
        bool missing = false;
        if (lead >= 0x80) {
            cairo_glyph_t* glyphs = nullptr;
            int count = 0;
            if (cairo_scaled_font_text_to_glyphs(font, 0, 0, ch.data(), static_cast<int>(len),
                                                 &glyphs, &count, nullptr, nullptr,
                                                 nullptr) == CAIRO_STATUS_SUCCESS) {
                missing = count < 1 || glyphs[0].index == 0;
                cairo_glyph_free(glyphs);
            }
        }
        if (parts.empty() || parts.back().second != missing) parts.emplace_back("", missing);
        parts.back().first += ch;
        i += len;
    }
    return parts;
}

// A piece of a line drawn in one face: a run's text, or the part of it the fallback face draws.
struct Piece {
    const widgets::TextRun* run;
    std::string text;
    double width = 0;
    bool fallback = false;
};

// The runs cut into lines at each line break, each piece in the face that draws it and measured
// at `size` pixels as Cairo lays it out (each glyph's advance hinted to whole pixels).
std::vector<std::vector<Piece>> LaidOutLines(cairo_t* cr, const ViewNode& n, double size) {
    std::vector<std::vector<Piece>> lines(1), out;
    for (const auto& run : n.runs) {
        std::string_view rest = run.text;
        while (true) {
            const size_t nl = rest.find('\n');
            if (nl != 0) lines.back().push_back({&run, std::string(rest.substr(0, nl))});
            if (nl == std::string_view::npos) break;
            rest.remove_prefix(nl + 1);
            lines.emplace_back();
        }
    }
    for (const auto& runs : lines) {
        std::vector<Piece>& line = out.emplace_back();
        for (const auto& piece : runs) {
            SetFont(cr, *piece.run, size);
            for (auto& [text, fallback] : FallbackParts(cr, piece.text)) {
                SetFont(cr, *piece.run, size, fallback);
                cairo_text_extents_t ext;
                cairo_text_extents(cr, text.c_str(), &ext);
                line.push_back({piece.run, std::move(text), ext.x_advance, fallback});
            }
        }
    }
    return out;
}

// The size a label's text is drawn at, in pixels of a target `sy` pixels to the UI unit high.
double TextSize(const ViewNode& n, double sy) {
    // A label its parents scale draws its text that much larger or smaller, as the page does.
    const double scale = n.textScale > 0 ? n.textScale : 1;
    return (n.fontSize > 0 ? n.fontSize : 20) * scale * sy;
}

// The runs line by line (a new line at each line break), each line across the box as the label
// aligns it and the block of lines on the pivot's side, as the page has them.
void DrawText(cairo_t* cr, const ViewNode& n, const Mapping& m) {
    ReleaseCairoCachesAtExit();
    const double scale = n.textScale > 0 ? n.textScale : 1;
    const double size = TextSize(n, m.sy);
    const double spacing = n.spacingY * scale * m.sy;
    const double step = size + spacing;
    const double boxW = (n.rect.x1 - n.rect.x0) * m.sx, boxH = (n.rect.y1 - n.rect.y0) * m.sy;
    const auto lines = LaidOutLines(cr, n, size);
    const double block = static_cast<double>(lines.size()) * step - spacing;
    double baseline = m.Y(n.rect.y1) + (boxH - block) * (1 - n.pivotY) + size * 0.85;
    // Across the box as the label aligns its lines (its pivot's side unless it names another).
    const std::string_view align = n.alignX ? n.alignX : "";
    const double across = align == "left" || align == "justify" ? 0 : align == "right" ? 1 : 0.5;
    for (const auto& line : lines) {
        double width = 0;
        for (const auto& piece : line) width += piece.width;
        double x = m.X(n.rect.x0) + (boxW - width) * across;
        for (const auto& piece : line) {
            const widgets::TextRun& run = *piece.run;
            SetFont(cr, run, size, piece.fallback);
            SetColor(cr, run.color.r, run.color.g, run.color.b,
                     Channel(run.color.a) * Channel(n.alpha));
            cairo_move_to(cr, x, baseline);
            cairo_show_text(cr, piece.text.c_str());
            if (run.underline || run.strike) {
                const double y = run.underline ? baseline + size * 0.1 : baseline - size * 0.3;
                cairo_set_line_width(cr, std::max(1.0, size / 14));
                cairo_move_to(cr, x, y);
                cairo_line_to(cr, x + piece.width, y);
                cairo_stroke(cr);
            }
            x += piece.width;
        }
        baseline += step;
    }
}

using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

struct PngReader {
    const std::string& bytes;
    size_t at = 0;
};

cairo_status_t ReadPng(void* closure, unsigned char* data, unsigned int length) {
    auto* r = static_cast<PngReader*>(closure);
    if (r->bytes.size() - r->at < length) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, r->bytes.data() + r->at, length);
    r->at += length;
    return CAIRO_STATUS_SUCCESS;
}

// The view's images as Cairo surfaces, decoded on first use for one drawing; none for bytes that
// do not decode.
class Images {
  public:
    explicit Images(const webdisplay::ViewState& view) : view_(view) {}

    cairo_surface_t* Get(const std::string& key) {
        auto [it, fresh] = decoded_.try_emplace(key);
        if (fresh) it->second = Decode(key);
        return it->second.get();
    }

  private:
    Surface Decode(const std::string& key) const {
        auto found = view_.images.find(key);
        if (found == view_.images.end() || !found->second) return nullptr;
        const std::string& bytes = *found->second;
        Surface s;
        if (bytes.rfind("\x89PNG", 0) == 0) {
            PngReader reader{bytes};
            s.reset(cairo_image_surface_create_from_png_stream(ReadPng, &reader));
        } else {
            Image rgb;
            try {
                rgb = DecodeJpeg(bytes);
            } catch (const std::exception&) {
                return nullptr;
            }
            s.reset(cairo_image_surface_create(CAIRO_FORMAT_RGB24, rgb.width, rgb.height));
            if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
            cairo_surface_flush(s.get());
            unsigned char* data = cairo_image_surface_get_data(s.get());
            const int stride = cairo_image_surface_get_stride(s.get());
            for (int y = 0; y < rgb.height; ++y) {
                auto* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
                const uint8_t* in = rgb.rgb.data() + static_cast<size_t>(y) * rgb.width * 3;
                for (size_t x = 0; x < static_cast<size_t>(rgb.width); ++x)
                    row[x] = 0xFF000000u | (uint32_t{in[x * 3]} << 16) |
                             (uint32_t{in[x * 3 + 1]} << 8) | in[x * 3 + 2];
            }
            cairo_surface_mark_dirty(s.get());
        }
        if (!s || cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
        return s;
    }

    const webdisplay::ViewState& view_;
    std::map<std::string, Surface> decoded_;
};

// A rectangle of the target.
struct Box {
    double x = 0, y = 0, w = 0, h = 0;
};

// Part of an image stretched onto a box of the target; the part is cut out first so that
// smoothing does not blend in the pixels around it.
void Blit(cairo_t* cr, cairo_surface_t* image, int sx, int sy, int sw, int sh, Box to, bool smooth,
          bool tile = false, double kx = 1, double ky = 1) {
    if (sw <= 0 || sh <= 0 || to.w <= 0 || to.h <= 0) return;
    Surface part(cairo_surface_create_for_rectangle(image, sx, sy, sw, sh));
    cairo_save(cr);
    cairo_rectangle(cr, to.x, to.y, to.w, to.h);
    cairo_clip(cr);
    cairo_translate(cr, to.x, to.y);
    if (tile)
        cairo_scale(cr, kx, ky);
    else
        cairo_scale(cr, to.w / sw, to.h / sh);
    cairo_set_source_surface(cr, part.get(), 0, 0);
    cairo_pattern_t* source = cairo_get_source(cr);
    cairo_pattern_set_extend(source, tile ? CAIRO_EXTEND_REPEAT : CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(source, smooth ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    cairo_restore(cr);
}

// Nine parts: the corners keep their size, the edges stretch one way, the middle both.
void NineSlice(cairo_t* cr, cairo_surface_t* image, const ViewNode& n, Box to, double kx,
               double ky) {
    const auto [l, r, t, b] = n.border;
    const double fx = std::min(1.0, to.w / std::max(1.0, (l + r) * kx));
    const double fy = std::min(1.0, to.h / std::max(1.0, (t + b) * ky));
    const int xs[4] = {n.sx, n.sx + l, n.sx + n.sw - r, n.sx + n.sw};
    const int ys[4] = {n.sy, n.sy + t, n.sy + n.sh - b, n.sy + n.sh};
    const double dx[4] = {to.x, to.x + l * kx * fx, to.x + to.w - r * kx * fx, to.x + to.w};
    const double dy[4] = {to.y, to.y + t * ky * fy, to.y + to.h - b * ky * fy, to.y + to.h};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            Blit(cr, image, xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j],
                 {dx[i], dy[j], dx[i + 1] - dx[i], dy[j + 1] - dy[j]}, false);
}

// The share of the box a filled sprite shows, as the clip.
void ClipFill(cairo_t* cr, const ViewNode& n, Box to) {
    if (n.fill >= 1) return;
    const double f = std::clamp(static_cast<double>(n.fill), 0.0, 1.0);
    const bool back = n.invert;
    auto pie = [&](double cx, double cy, double from, double sweep) {
        cairo_move_to(cr, cx, cy);
        const double radius = std::hypot(to.w, to.h);
        if (back)
            cairo_arc_negative(cr, cx, cy, radius, from, from - sweep * f);
        else
            cairo_arc(cr, cx, cy, radius, from, from + sweep * f);
        cairo_close_path(cr);
    };
    using D = widgets::FillDirection;
    switch (n.fillDirection) {
        case D::Horizontal:
            cairo_rectangle(cr, back ? to.x + to.w * (1 - f) : to.x, to.y, to.w * f, to.h);
            break;
        case D::Vertical:
            cairo_rectangle(cr, to.x, back ? to.y : to.y + to.h * (1 - f), to.w, to.h * f);
            break;
        case D::Radial90:
            pie(to.x, to.y + to.h, back ? 0 : -M_PI / 2, M_PI / 2);
            break;
        case D::Radial180:
            pie(to.x + to.w / 2, to.y + to.h, back ? 0 : M_PI, M_PI);
            break;
        case D::Radial360:
            pie(to.x + to.w / 2, to.y + to.h / 2, -M_PI / 2, 2 * M_PI);
            break;
    }
    cairo_clip(cr);
}

// The sprite's or texture's pixels in the box, as the current operator puts them.
void DrawArt(cairo_t* cr, cairo_surface_t* image, const ViewNode& n, Box to, const Mapping& m) {
    cairo_save(cr);
    ClipFill(cr, n, to);
    if (n.kind == "Texture") {
        const int iw = cairo_image_surface_get_width(image);
        const int ih = cairo_image_surface_get_height(image);
        const double w = iw, h = ih;
        const int sx = static_cast<int>(std::lround(n.uv.x * w));
        const int sy = static_cast<int>(std::lround((1 - n.uv.y - n.uv.height) * h));
        const int sw = static_cast<int>(std::lround(n.uv.width * w));
        const int sh = static_cast<int>(std::lround(n.uv.height * h));
        if (sx >= 0 && sy >= 0 && sx + sw <= iw && sy + sh <= ih)
            Blit(cr, image, sx, sy, sw, sh, to, true);
    } else {
        const auto [pl, pr, pt, pb] = n.padding;
        using T = widgets::SpriteType;
        if (n.type == T::Sliced || n.type == T::Tiled) {
            const Box inner{to.x + pl * m.sx, to.y + pt * m.sy, to.w - (pl + pr) * m.sx,
                            to.h - (pt + pb) * m.sy};
            if (n.type == T::Sliced)
                NineSlice(cr, image, n, inner, m.sx, m.sy);
            else
                Blit(cr, image, n.sx, n.sy, n.sw, n.sh, inner, true, true, m.sx, m.sy);
        } else if (n.sw > 0 && n.sh > 0) {
            // The trimmed border is part of the widget's size: the pixels sit inside it.
            const double kx = to.w / (n.sw + pl + pr), ky = to.h / (n.sh + pt + pb);
            Blit(cr, image, n.sx, n.sy, n.sw, n.sh,
                 {to.x + pl * kx, to.y + pt * ky, n.sw * kx, n.sh * ky}, true);
        }
    }
    cairo_restore(cr);
}

// What the greyed look keeps of the art's lightness (the page's page.js draws the same).
constexpr double kGreyedLightness = 0.55;

// The art in the widget's colour at its alpha: multiplied by the colour, then cut back to the
// art's own shape (the multiplied colour covers the art's empty pixels too).
void DrawTinted(cairo_t* cr, cairo_surface_t* image, const ViewNode& n, const Mapping& m) {
    const Box to{m.X(n.rect.x0), m.Y(n.rect.y1), (n.rect.x1 - n.rect.x0) * m.sx,
                 (n.rect.y1 - n.rect.y0) * m.sy};
    // An empty box draws nothing (and a box that is not a number would stop the context).
    if (!(to.w > 0 && to.h > 0)) return;
    // The groups below are as large as the clip: cut to the box's whole pixels, each is the
    // size of the art, not of the target (a screen of hundreds of small sprites pushed a
    // target-sized group or three for each). The art lies inside the box.
    cairo_save(cr);
    cairo_rectangle(cr, std::floor(to.x), std::floor(to.y),
                    std::ceil(to.x + to.w) - std::floor(to.x),
                    std::ceil(to.y + to.h) - std::floor(to.y));
    cairo_clip(cr);
    cairo_push_group(cr);
    DrawArt(cr, image, n, to, m);
    cairo_pattern_t* art = cairo_pop_group(cr);
    // The art blended with a colour by `op`, then cut back to the art's own shape.
    auto blend = [&](cairo_operator_t op, double r, double g, double b) {
        cairo_push_group(cr);
        cairo_set_source(cr, art);
        cairo_paint(cr);
        cairo_set_operator(cr, op);
        SetColor(cr, r, g, b, 1);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_DEST_IN);
        cairo_set_source(cr, art);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        cairo_pattern_destroy(art);
        art = cairo_pop_group(cr);
    };
    // The greyed look: the art's colour taken out and its lightness dimmed, so that a greyed
    // caption (mid grey) still reads on a greyed button.
    double r = n.r, g = n.g, b = n.b;
    if (n.gray) {
        blend(CAIRO_OPERATOR_HSL_SATURATION, 0.5, 0.5, 0.5);
        r *= kGreyedLightness, g *= kGreyedLightness, b *= kGreyedLightness;
    }
    if (r < 1 || g < 1 || b < 1) blend(CAIRO_OPERATOR_MULTIPLY, r, g, b);
    cairo_set_source(cr, art);
    cairo_paint_with_alpha(cr, Channel(n.alpha));
    cairo_pattern_destroy(art);
    cairo_restore(cr);
}

void DrawNode(cairo_t* cr, const ViewNode& n, const Mapping& m, Images& images) {
    if (n.alpha <= 0) return;
    cairo_save(cr);
    if (n.clipped) {
        m.Rect(cr, n.clip);
        cairo_clip(cr);
    }
    // A sprite or texture without a picture (none named, or none its atlas holds) draws nothing,
    // as on the device: no box stands in for it.
    cairo_surface_t* art = n.image.empty() ? nullptr : images.Get(n.image);
    if (art && (n.kind == "Texture" || n.found)) DrawTinted(cr, art, n, m);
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

float DrawnTextWidth(const webdisplay::ViewNode& n, double pixelsPerUnit) {
    if (n.runs.empty() || pixelsPerUnit <= 0) return 0;
    ReleaseCairoCachesAtExit();
    // Measured on a surface of the kind pictures are drawn on: its font options hint alike.
    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1));
    std::unique_ptr<cairo_t, ContextDeleter> cr(cairo_create(surface.get()));
    double widest = 0;
    for (const auto& line : LaidOutLines(cr.get(), n, TextSize(n, pixelsPerUnit))) {
        double width = 0;
        for (const auto& piece : line) width += piece.width;
        widest = std::max(widest, width);
    }
    return static_cast<float>(widest / pixelsPerUnit);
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
        // The cameras draw one after another: a later screen's over every panel of the one under.
        if (x.cameraDepth != y.cameraDepth) return x.cameraDepth < y.cameraDepth;
        if (x.panelDepth != y.panelDepth) return x.panelDepth < y.panelDepth;
        // The page's order: a child draws over the widget it lies under; at one depth text goes
        // over art, as the page and the screen check draw it.
        if (x.drawDepth != y.drawDepth) return x.drawDepth < y.drawDepth;
        return x.kind != "Label" && y.kind == "Label";
    });
    Images images(view);
    for (size_t i : drawn) DrawNode(cr.get(), view.nodes[i], m, images);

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

struct MarkReader::Impl {
    explicit Impl(const webdisplay::ViewState& view) : images(view) {}
    Images images;
    std::map<std::string, MarkReader::Reading> marked;  // by image and part
};

MarkReader::MarkReader(const webdisplay::ViewState& view) : impl_(std::make_unique<Impl>(view)) {}

MarkReader::~MarkReader() = default;

bool MarkReader::Marked(const webdisplay::ViewNode& n) { return Read(n).marked; }

float MarkReader::MarkHeight(const webdisplay::ViewNode& n) {
    const Reading r = Read(n);
    return r.marked ? r.height : 0.0f;
}

MarkReader::Reading MarkReader::Read(const webdisplay::ViewNode& n) {
    if (n.image.empty()) return {};
    cairo_surface_t* image = impl_->images.Get(n.image);
    if (!image) return {};
    const int iw = cairo_image_surface_get_width(image), ih = cairo_image_surface_get_height(image);
    // The part shown, less its edge (a back's stretched slice borders, a frame's stroke): a
    // sprite's rectangle, a texture's uv part.
    int x0 = 0, y0 = 0, x1 = iw, y1 = ih;
    std::array<int, 4> edge{};  // left, right, top, bottom
    if (n.kind == "Sprite") {
        if (!n.found) return {};
        x0 = n.sx, x1 = n.sx + n.sw, y0 = n.sy, y1 = n.sy + n.sh;
        edge = n.border;
    } else {
        x0 = static_cast<int>(n.uv.x * static_cast<float>(iw));
        x1 = static_cast<int>((n.uv.x + n.uv.width) * static_cast<float>(iw));
        y1 = ih - static_cast<int>(n.uv.y * static_cast<float>(ih));
        y0 = ih - static_cast<int>((n.uv.y + n.uv.height) * static_cast<float>(ih));
    }
    const int w = x1 - x0, h = y1 - y0;
    x0 += std::max(edge[0], w / 8), x1 -= std::max(edge[1], w / 8);
    y0 += std::max(edge[2], h / 8), y1 -= std::max(edge[3], h / 8);
    x0 = std::clamp(x0, 0, iw), x1 = std::clamp(x1, 0, iw);
    y0 = std::clamp(y0, 0, ih), y1 = std::clamp(y1, 0, ih);
    const std::string key = n.image + "/" + std::to_string(x0) + "," + std::to_string(y0) + "," +
                            std::to_string(x1) + "," + std::to_string(y1);
    auto [it, fresh] = impl_->marked.try_emplace(key, Reading{});
    if (!fresh) return it->second;
    cairo_surface_flush(image);
    const unsigned char* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    const bool alpha = cairo_image_surface_get_format(image) == CAIRO_FORMAT_ARGB32;
    auto at = [&](int x, int y) {
        return reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride)[x];
    };
    // A step between two neighbours this large in a channel is an edge a person sees; a fill's
    // gradient moves a few levels a pixel.
    constexpr int kStep = 48;
    auto step = [&](uint32_t a, uint32_t b) {
        for (int shift : {0, 8, 16, 24}) {
            if (shift == 24 && !alpha) break;
            const int d =
                static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
            if (std::abs(d) >= kStep) return true;
        }
        return false;
    };
    long edges = 0, pixels = 0;
    // The rows from the first to the last that hold an edge: how high the mark stands (a word's
    // line, a figure's outline).
    int first = -1, last = -1;
    for (int y = y0; y + 1 < y1; ++y) {
        bool edged = false;
        for (int x = x0; x + 1 < x1; ++x) {
            const uint32_t p = at(x, y);
            if (alpha && (p >> 24) < 128) continue;
            ++pixels;
            if (step(p, at(x + 1, y)) || step(p, at(x, y + 1))) {
                ++edges;
                edged = true;
            }
        }
        if (edged) {
            if (first < 0) first = y;
            last = y;
        }
    }
    // A mark is a few edge pixels in a hundred; a back's interior has (nearly) none.
    it->second.marked = pixels > 0 && edges * 100 >= pixels;
    it->second.height =
        h > 0 && first >= 0 ? static_cast<float>(last - first + 1) / static_cast<float>(h) : 0.0f;
    return it->second;
}

struct GroundReader::Impl {
    explicit Impl(const webdisplay::ViewState& v) : view(v), images(v) {}
    const webdisplay::ViewState& view;
    Images images;
    Mapping m;
    // Per label (by instance id): the pixels of its rectangle as they stood before its turn,
    // 0x00RRGGBB, row by row, and where they lie on the target.
    struct Kept {
        int x0 = 0, y0 = 0, w = 0, h = 0;
        std::vector<uint32_t> pixels;
    };
    std::map<int, Kept> kept;
};

GroundReader::GroundReader(const webdisplay::ViewState& view, int width, int height)
    : impl_(std::make_unique<Impl>(view)) {
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384)
        throw qx::ArgumentOutOfRangeException("A render target needs a size of 1 to 16384.");
    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        throw qx::InvalidOperationException("The render target could not be made.");
    std::unique_ptr<cairo_t, ContextDeleter> cr(cairo_create(surface.get()));
    // A colour no art is drawn in marks where nothing lies under a text (the bare background, or
    // a 3D scene the pictures do not draw): a ground not known.
    SetColor(cr.get(), 1, 0, 1, 1);
    cairo_paint(cr.get());
    Mapping& m = impl_->m;
    m.w = width;
    m.h = height;
    m.sx = view.width > 0 ? static_cast<double>(width) / view.width : 1;
    m.sy = view.height > 0 ? static_cast<double>(height) / view.height : 1;
    for (size_t i : webdisplay::DrawOrder(view)) {
        const ViewNode& n = view.nodes[i];
        if (n.runs.empty()) {
            if (n.alpha > 0) {
                cairo_save(cr.get());
                if (n.clipped) {
                    m.Rect(cr.get(), n.clip);
                    cairo_clip(cr.get());
                }
                cairo_surface_t* art = n.image.empty() ? nullptr : impl_->images.Get(n.image);
                if (art && (n.kind == "Texture" || n.found)) DrawTinted(cr.get(), art, n, m);
                cairo_restore(cr.get());
            }
            continue;
        }
        const int x0 = std::clamp(static_cast<int>(std::floor(m.X(n.rect.x0))), 0, width);
        const int x1 = std::clamp(static_cast<int>(std::ceil(m.X(n.rect.x1))), 0, width);
        const int y0 = std::clamp(static_cast<int>(std::floor(m.Y(n.rect.y1))), 0, height);
        const int y1 = std::clamp(static_cast<int>(std::ceil(m.Y(n.rect.y0))), 0, height);
        if (x1 <= x0 || y1 <= y0) continue;
        cairo_surface_flush(surface.get());
        const unsigned char* data = cairo_image_surface_get_data(surface.get());
        const int stride = cairo_image_surface_get_stride(surface.get());
        Impl::Kept& k = impl_->kept[n.id];
        k = {x0, y0, x1 - x0, y1 - y0, {}};
        k.pixels.reserve(static_cast<size_t>(k.w) * k.h);
        for (int y = y0; y < y1; ++y) {
            const auto* row =
                reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
            k.pixels.insert(k.pixels.end(), row + x0, row + x1);
        }
    }
}

GroundReader::~GroundReader() = default;

std::vector<webdisplay::Paint> GroundReader::Under(const ViewNode& label,
                                                   const ViewRect& box) const {
    std::vector<webdisplay::Paint> out;
    const auto at = impl_->kept.find(label.id);
    if (at == impl_->kept.end()) return out;
    const Impl::Kept& k = at->second;
    const Mapping& m = impl_->m;
    const int x0 = std::max(k.x0, static_cast<int>(std::floor(m.X(box.x0))));
    const int x1 = std::min(k.x0 + k.w, static_cast<int>(std::ceil(m.X(box.x1))));
    const int y0 = std::max(k.y0, static_cast<int>(std::floor(m.Y(box.y1))));
    const int y1 = std::min(k.y0 + k.h, static_cast<int>(std::ceil(m.Y(box.y0))));
    if (x1 <= x0 || y1 <= y0) return out;
    // About 20 x 20 points spread over the box: enough to tell a ground from its pattern.
    const int step = std::max(1, std::min(x1 - x0, y1 - y0) / 20);
    for (int y = y0; y < y1; y += step)
        for (int x = x0; x < x1; x += step) {
            const uint32_t p = k.pixels[static_cast<size_t>(y - k.y0) * k.w + (x - k.x0)];
            if ((p & 0xFFFFFF) == 0xFF00FF) continue;
            out.push_back({static_cast<float>((p >> 16) & 0xFF) / 255.0f,
                           static_cast<float>((p >> 8) & 0xFF) / 255.0f,
                           static_cast<float>(p & 0xFF) / 255.0f, 1.0f});
        }
    return out;
}

webdisplay::Paint GroundReader::Over(const ViewNode& n, const ViewRect& box) {
    const Mapping& m = impl_->m;
    const int x0 = static_cast<int>(std::floor(m.X(box.x0)));
    const int x1 = static_cast<int>(std::ceil(m.X(box.x1)));
    const int y0 = static_cast<int>(std::floor(m.Y(box.y1)));
    const int y1 = static_cast<int>(std::ceil(m.Y(box.y0)));
    cairo_surface_t* art = n.image.empty() ? nullptr : impl_->images.Get(n.image);
    if (x1 <= x0 || y1 <= y0 || !art || !(n.kind == "Texture" || n.found) || n.alpha <= 0)
        return {0, 0, 0, 0};
    // The box alone, on a transparent target: the art's own pixels over it.
    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, x1 - x0, y1 - y0));
    std::unique_ptr<cairo_t, ContextDeleter> cr(cairo_create(surface.get()));
    Mapping local = m;
    local.w = x1 - x0;
    local.h = y1 - y0;
    local.cx = m.cx + (static_cast<double>(x0 + x1) / 2 - m.w / 2) / m.sx;
    local.cy = m.cy - (static_cast<double>(y0 + y1) / 2 - m.h / 2) / m.sy;
    cairo_save(cr.get());
    if (n.clipped) {
        local.Rect(cr.get(), n.clip);
        cairo_clip(cr.get());
    }
    DrawTinted(cr.get(), art, n, local);
    cairo_restore(cr.get());
    cairo_surface_flush(surface.get());
    const unsigned char* data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    double r = 0, g = 0, b = 0, a = 0;
    const int w = x1 - x0, h = y1 - y0;
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < w; ++x) {
            const uint32_t p = row[x];  // premultiplied
            a += static_cast<double>(p >> 24);
            r += static_cast<double>((p >> 16) & 0xFF);
            g += static_cast<double>((p >> 8) & 0xFF);
            b += static_cast<double>(p & 0xFF);
        }
    }
    if (a <= 0) return {0, 0, 0, 0};
    return {static_cast<float>(r / a), static_cast<float>(g / a), static_cast<float>(b / a),
            static_cast<float>(a / (255.0 * w * h))};
}

Image RenderCamera(const engine::Camera& camera, int width, int height) {
    const engine::Vector3 at = camera.transform().position();
    return DrawView(webdisplay::CaptureView(), camera.cullingMask, camera.backgroundColor,
                    {at.x, at.y}, width, height);
}

}  // namespace render
