// Drawing the pictures with Cairo, packing atlases and writing them in the engine's form.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Template.h"
#include "render/CairoCaches.h"
#include "tools/artbuild/ArtBuild.h"
#include "widgets/Sprite.h"
#include "widgets/Widget.h"

namespace qx::artbuild {
namespace {

namespace fs = std::filesystem;
constexpr double kPi = std::numbers::pi;

// Moves each channel the fraction t of the way towards `with` and keeps c's own alpha, so a
// translucent colour stays as translucent when it is tinted. With t 0.25 towards white, a red of
// 0.2 becomes 0.2 + 0.8 * 0.25 = 0.4. Nothing is clamped: results stay within 0 to 1 as long as t
// and the channels do.
Rgba Mix(const Rgba& c, const Rgba& with, double t) {
    return {c.r + (with.r - c.r) * t, c.g + (with.g - c.g) * t, c.b + (with.b - c.b) * t, c.a};
}
Rgba Lighter(const Rgba& c, double t) { return Mix(c, {1, 1, 1, 1}, t); }
Rgba Darker(const Rgba& c, double t) { return Mix(c, {0, 0, 0, 1}, t); }
Rgba Grey(const Rgba& c) {
    const double y = 0.3 * c.r + 0.59 * c.g + 0.11 * c.b;
    return {y, y, y, c.a};
}

void Source(cairo_t* cr, const Rgba& c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

void RoundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Half the shorter side is the limit, so that opposite corners meet and do not cross: a radius
    // of 8 on a bar 100 by 12 becomes 6, which gives round ends.
    r = std::min({r, w / 2, h / 2});
    // Without a new sub-path cairo would draw a line from a current point left over to the first
    // arc.
    cairo_new_sub_path(cr);
    // The arcs run clockwise from the top right corner, and cairo_arc joins each to the one before
    // with a straight line, which makes the sides.
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

// Sets a source and draws nothing. The two heights are in the coordinates in force now, so a
// picture moved to its place in an atlas still has its gradient from its own top; above y0 and
// below y1 the end colours carry on.
void VerticalGradient(cairo_t* cr, double y0, double y1, const Rgba& top, const Rgba& bottom) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(g, 0, top.r, top.g, top.b, top.a);
    cairo_pattern_add_color_stop_rgba(g, 1, bottom.r, bottom.g, bottom.b, bottom.a);
    cairo_set_source(cr, g);
    // The context holds its own reference from cairo_set_source, so this gives up ours alone and
    // the gradient lives on until the source is replaced.
    cairo_pattern_destroy(g);
}

// The largest font size (at most `start`, at least 6) at which every line fits the box.
double FitSize(cairo_t* cr, const std::vector<std::string>& lines, double w, double h,
               double start) {
    double size = std::max(6.0, start);
    for (;;) {
        cairo_set_font_size(cr, size);
        cairo_font_extents_t fe;
        cairo_font_extents(cr, &fe);
        bool fits = fe.height * static_cast<double>(lines.size()) <= h * 0.9;
        for (const auto& line : lines) {
            cairo_text_extents_t e;
            cairo_text_extents(cr, line.c_str(), &e);
            fits = fits && e.x_advance <= w * 0.9;
        }
        // Each try is 8% smaller, so the loop always ends, and at a size of 6 or less it gives up
        // and returns even though the text may still overflow. From 22 the sizes tried are 22,
        // 20.2, 18.6 and so on.
        if (fits || size <= 6) return size;
        size *= 0.92;
    }
}

// Centred text, as large as fits the box; a caption of several words goes on two lines when that
// lets it be larger.
void Label(cairo_t* cr, const std::string& text, double x, double y, double w, double h,
           const Rgba& colour, double largest = 0.5) {
    if (text.empty()) return;
    render::ReleaseCairoCachesAtExit();
    cairo_save(cr);
    // The face has to be chosen before FitSize measures, since the extents are those of the
    // current face. Where it is not installed cairo takes another one, and sizes and pixels then
    // differ.
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    std::vector<std::string> lines{text};
    double size = FitSize(cr, lines, w, h, h * largest);
    // The break nearest the middle.
    std::size_t best = std::string::npos;
    // Distances count in bytes from the middle of the text, and on a tie the earlier space stays.
    // "Iron ore cart" has 13 bytes and spaces at 4 and 8; the middle is 6.5, so it breaks at 8,
    // into "Iron ore" and "cart".
    for (std::size_t at = text.find(' '); at != std::string::npos; at = text.find(' ', at + 1))
        if (best == std::string::npos ||
            std::abs(static_cast<double>(at) - text.size() / 2.0) <
                std::abs(static_cast<double>(best) - text.size() / 2.0))
            best = at;
    if (best != std::string::npos) {
        std::vector<std::string> two{text.substr(0, best), text.substr(best + 1)};
        const double twoSize = FitSize(cr, two, w, h, h * std::min(largest, 0.36));
        // Breaking has to pay: with one line at 10, two lines are taken only above 11.5.
        if (twoSize > size * 1.15) {
            lines = std::move(two);
            size = twoSize;
        }
    }
    // FitSize leaves the context at the size it tried last, which is the two-line one even when
    // the single line won, so the chosen size is set again.
    cairo_set_font_size(cr, size);
    cairo_font_extents_t fe;
    cairo_font_extents(cr, &fe);
    const double blockTop = y + (h - fe.height * static_cast<double>(lines.size())) / 2;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        cairo_text_extents_t e;
        cairo_text_extents(cr, lines[i].c_str(), &e);
        const double tx = x + (w - e.x_advance) / 2;
        // Cairo places text by its baseline, hence the ascent added to the top of the line.
        const double ty = blockTop + fe.ascent + fe.height * static_cast<double>(i);
        Source(cr, {0, 0, 0, 0.55 * colour.a});
        cairo_move_to(cr, tx + 1, ty + 1);
        cairo_show_text(cr, lines[i].c_str());
        Source(cr, colour);
        cairo_move_to(cr, tx, ty);
        cairo_show_text(cr, lines[i].c_str());
    }
    cairo_restore(cr);
}

// Lays the path of a five-pointed star, to be filled or stroked by the caller. Ten corners 36
// degrees apart alternate between the full radius and 0.45 of it.
void Star(cairo_t* cr, double cx, double cy, double r) {
    for (int i = 0; i < 10; ++i) {
        const double a = -kPi / 2 + i * kPi / 5;
        const double rr = i % 2 ? r * 0.45 : r;
        if (i == 0)
            cairo_move_to(cr, cx + rr * std::cos(a), cy + rr * std::sin(a));
        else
            cairo_line_to(cr, cx + rr * std::cos(a), cy + rr * std::sin(a));
    }
    cairo_close_path(cr);
}

// A round face whose eyes and mouth tell the mood: smile, laugh, sad, wink, angry, surprise,
// sleepy, cool.
void Face(cairo_t* cr, const std::string& mood, double cx, double cy, double r) {
    const Rgba skin{1, 0.82, 0.25, 1}, ink{0.3, 0.18, 0.08, 1};
    cairo_arc(cr, cx, cy, r * 1.15, 0, 2 * kPi);
    Source(cr, skin);
    cairo_fill_preserve(cr);
    Source(cr, Darker(skin, 0.35));
    cairo_set_line_width(cr, std::max(1.0, r * 0.1));
    cairo_stroke(cr);
    Source(cr, ink);
    const double ex = r * 0.42, ey = cy - r * 0.3, er = r * 0.14;
    cairo_set_line_width(cr, std::max(1.0, r * 0.14));
    auto eye = [&](double x, bool open) {
        if (open) {
            cairo_arc(cr, x, ey, er, 0, 2 * kPi);
            cairo_fill(cr);
        } else {
            cairo_move_to(cr, x - er * 1.4, ey);
            cairo_line_to(cr, x + er * 1.4, ey);
            cairo_stroke(cr);
        }
    };
    const bool closed = mood == "sleepy" || mood == "laugh";
    if (mood == "cool") {
        cairo_rectangle(cr, cx - ex - er * 2.2, ey - er * 1.4, ex * 2 + er * 4.4, er * 2.8);
        cairo_fill(cr);
    } else {
        eye(cx - ex, !closed);
        eye(cx + ex, !closed && mood != "wink");
    }
    if (mood == "angry") {
        cairo_move_to(cr, cx - ex - er * 1.6, ey - er * 3);
        cairo_line_to(cr, cx - ex + er * 1.6, ey - er * 1.6);
        cairo_move_to(cr, cx + ex + er * 1.6, ey - er * 3);
        cairo_line_to(cr, cx + ex - er * 1.6, ey - er * 1.6);
        cairo_stroke(cr);
    }
    const double my = cy + r * 0.35;
    if (mood == "surprise") {
        cairo_arc(cr, cx, my, r * 0.22, 0, 2 * kPi);
        cairo_fill(cr);
    } else if (mood == "sad" || mood == "angry") {
        // This is the top of a circle, from -144 to -36 degrees, with its centre lowered, which
        // turns the mouth down. The smile further down uses the lower part, 36 to 144 degrees.
        cairo_arc(cr, cx, my + r * 0.35, r * 0.4, -kPi * 0.8, -kPi * 0.2);
        cairo_stroke(cr);
    } else if (mood == "laugh") {
        cairo_move_to(cr, cx - r * 0.5, my - r * 0.1);
        // Going from 180 degrees down to 0 passes through the bottom, which gives an open mouth;
        // cairo_arc with the same angles would go over the top.
        cairo_arc_negative(cr, cx, my - r * 0.1, r * 0.5, kPi, 0);
        cairo_close_path(cr);
        cairo_fill(cr);
    } else if (mood == "sleepy") {
        cairo_move_to(cr, cx - r * 0.25, my);
        cairo_line_to(cr, cx + r * 0.25, my);
        cairo_stroke(cr);
    } else {
        // smile, wink and cool come here, and so does any mood not named above.
        cairo_arc(cr, cx, my - r * 0.2, r * 0.45, kPi * 0.2, kPi * 0.8);
        cairo_stroke(cr);
    }
}

// A symbol in the box, in the colour given.
void Glyph(cairo_t* cr, const std::string& g, double x, double y, double w, double h,
           const Rgba& c) {
    const double s = std::min(w, h);
    const double cx = x + w / 2, cy = y + h / 2, r = s * 0.38;
    cairo_save(cr);
    Source(cr, c);
    cairo_set_line_width(cr, std::max(1.5, s * 0.12));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // The name picks the branch, and a name that matches none draws nothing.
    if (g == "star") {
        Star(cr, cx, cy, r * 1.15);
        cairo_fill(cr);
    } else if (g == "star-empty") {
        Star(cr, cx, cy, r * 1.1);
        cairo_set_line_width(cr, std::max(1.0, s * 0.07));
        cairo_stroke(cr);
    } else if (g == "tick") {
        cairo_move_to(cr, cx - r, cy);
        cairo_line_to(cr, cx - r * 0.25, cy + r * 0.7);
        cairo_line_to(cr, cx + r, cy - r * 0.7);
        cairo_stroke(cr);
    } else if (g == "cross") {
        cairo_move_to(cr, cx - r * 0.8, cy - r * 0.8);
        cairo_line_to(cr, cx + r * 0.8, cy + r * 0.8);
        cairo_move_to(cr, cx + r * 0.8, cy - r * 0.8);
        cairo_line_to(cr, cx - r * 0.8, cy + r * 0.8);
        cairo_stroke(cr);
    } else if (g == "plus" || g == "minus") {
        cairo_move_to(cr, cx - r, cy);
        cairo_line_to(cr, cx + r, cy);
        if (g == "plus") {
            cairo_move_to(cr, cx, cy - r);
            cairo_line_to(cr, cx, cy + r);
        }
        cairo_stroke(cr);
    } else if (g == "left" || g == "right") {
        const double d = g == "left" ? -1 : 1;
        cairo_move_to(cr, cx - d * r * 0.5, cy - r);
        cairo_line_to(cr, cx + d * r * 0.5, cy);
        cairo_line_to(cr, cx - d * r * 0.5, cy + r);
        cairo_stroke(cr);
    } else if (g == "lock") {
        cairo_set_line_width(cr, std::max(1.0, s * 0.09));
        cairo_arc(cr, cx, cy - r * 0.2, r * 0.5, kPi, 2 * kPi);
        cairo_stroke(cr);
        cairo_rectangle(cr, cx - r * 0.8, cy - r * 0.2, r * 1.6, r * 1.2);
        cairo_fill(cr);
    } else if (g == "dot") {
        cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
        cairo_fill(cr);
    } else if (g == "ring") {
        cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
        cairo_stroke(cr);
    } else if (g == "spin") {
        for (int i = 0; i < 8; ++i) {
            const double a = i * kPi / 4;
            // Opacity climbs from 0.25 at the first dot to 1 at the eighth, where i / 7 is 1. Each
            // dot is filled by itself, as each has its own opacity.
            Source(cr, {c.r, c.g, c.b, c.a * (0.25 + 0.75 * i / 7.0)});
            cairo_arc(cr, cx + r * std::cos(a), cy + r * std::sin(a), s * 0.07, 0, 2 * kPi);
            cairo_fill(cr);
        }
    } else if (g == "alert") {
        cairo_move_to(cr, cx, cy - r);
        cairo_line_to(cr, cx, cy + r * 0.3);
        cairo_stroke(cr);
        cairo_arc(cr, cx, cy + r * 0.85, s * 0.07, 0, 2 * kPi);
        cairo_fill(cr);
    } else if (g == "heart") {
        cairo_move_to(cr, cx, cy + r);
        cairo_curve_to(cr, cx - r * 1.6, cy - r * 0.1, cx - r * 0.7, cy - r * 1.3, cx,
                       cy - r * 0.45);
        cairo_curve_to(cr, cx + r * 0.7, cy - r * 1.3, cx + r * 1.6, cy - r * 0.1, cx, cy + r);
        cairo_close_path(cr);
        cairo_fill(cr);
    } else if (g.rfind("face-", 0) == 0) {
        // What follows the prefix is the mood: "face-sad" draws a sad face. A face has colours of
        // its own, so c has no say in it.
        Face(cr, g.substr(5), cx, cy, r);
    } else if (g == "gem") {
        cairo_move_to(cr, cx, cy - r);
        cairo_line_to(cr, cx + r, cy - r * 0.2);
        cairo_line_to(cr, cx, cy + r);
        cairo_line_to(cr, cx - r, cy - r * 0.2);
        cairo_close_path(cr);
        cairo_fill(cr);
    } else if (g == "sword") {
        // Blade up and to the right, a cross-guard and a grip.
        cairo_move_to(cr, cx - r * 0.55, cy + r * 0.55);
        cairo_line_to(cr, cx + r, cy - r);
        cairo_move_to(cr, cx - r * 0.85, cy + r * 0.25);
        cairo_line_to(cr, cx - r * 0.25, cy + r * 0.85);
        cairo_move_to(cr, cx - r * 0.55, cy + r * 0.55);
        cairo_line_to(cr, cx - r, cy + r);
        cairo_stroke(cr);
    } else if (g == "helm") {
        cairo_arc(cr, cx, cy, r * 0.85, kPi, 2 * kPi);
        cairo_line_to(cr, cx + r * 0.85, cy + r * 0.7);
        cairo_line_to(cr, cx + r * 0.3, cy + r * 0.7);
        cairo_line_to(cr, cx + r * 0.3, cy + r * 0.1);
        cairo_line_to(cr, cx - r * 0.3, cy + r * 0.1);
        cairo_line_to(cr, cx - r * 0.3, cy + r * 0.7);
        cairo_line_to(cr, cx - r * 0.85, cy + r * 0.7);
        cairo_close_path(cr);
        cairo_fill(cr);
    } else if (g == "shield") {
        cairo_move_to(cr, cx - r * 0.8, cy - r * 0.85);
        cairo_line_to(cr, cx + r * 0.8, cy - r * 0.85);
        cairo_curve_to(cr, cx + r * 0.8, cy + r * 0.2, cx + r * 0.4, cy + r * 0.7, cx, cy + r);
        cairo_curve_to(cr, cx - r * 0.4, cy + r * 0.7, cx - r * 0.8, cy + r * 0.2, cx - r * 0.8,
                       cy - r * 0.85);
        cairo_close_path(cr);
        cairo_fill(cr);
    } else if (g == "boot") {
        cairo_move_to(cr, cx - r * 0.5, cy - r);
        cairo_line_to(cr, cx + r * 0.15, cy - r);
        cairo_line_to(cr, cx + r * 0.15, cy + r * 0.2);
        cairo_line_to(cr, cx + r, cy + r * 0.5);
        cairo_line_to(cr, cx + r, cy + r * 0.9);
        cairo_line_to(cr, cx - r * 0.5, cy + r * 0.9);
        cairo_close_path(cr);
        cairo_fill(cr);
    } else if (g == "amulet") {
        cairo_move_to(cr, cx - r * 0.8, cy - r);
        cairo_line_to(cr, cx, cy + r * 0.05);
        cairo_line_to(cr, cx + r * 0.8, cy - r);
        cairo_stroke(cr);
        cairo_arc(cr, cx, cy + r * 0.5, r * 0.45, 0, 2 * kPi);
        cairo_fill(cr);
    } else if (g == "belt") {
        cairo_rectangle(cr, cx - r, cy - r * 0.3, r * 2, r * 0.6);
        cairo_fill(cr);
        cairo_set_line_width(cr, std::max(1.0, s * 0.08));
        cairo_rectangle(cr, cx - r * 0.35, cy - r * 0.55, r * 0.7, r * 1.1);
        cairo_stroke(cr);
    } else if (g == "cloak") {
        cairo_move_to(cr, cx - r * 0.35, cy - r);
        cairo_line_to(cr, cx + r * 0.35, cy - r);
        cairo_line_to(cr, cx + r, cy + r);
        cairo_line_to(cr, cx - r, cy + r);
        cairo_close_path(cr);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

void Frame(cairo_t* cr, const Picture& p, double w, double h) {
    // The outline runs half a pixel inside the picture, so the outer part of the 2-wide edge is
    // cut off by the clip in DrawAt.
    RoundRect(cr, 0.5, 0.5, w - 1, h - 1, p.radius);
    VerticalGradient(cr, 0, h, Lighter(p.colour, 0.08), Darker(p.colour, 0.1));
    cairo_fill_preserve(cr);
    Source(cr, p.hasEdge ? p.edge : Lighter(p.colour, 0.35));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // What belongs in an empty slot, faint and in its upper part, clear of a name along its foot.
    if (!p.glyph.empty()) Glyph(cr, p.glyph, w * 0.2, h * 0.08, w * 0.6, h * 0.6, {1, 1, 1, 0.4});
}

void Button(cairo_t* cr, const Picture& p, double w, double h) {
    Rgba base = p.colour;
    // Greying the base first greys the gradient and the derived edge with it; an edge colour given
    // in the description stays as it is.
    if (p.state == "disabled") base = Grey(base);
    const bool pressed = p.state == "pressed";
    RoundRect(cr, 1, 1, w - 2, h - 2, p.radius);
    // Pressed turns the light round: dark at the top and near the plain colour at the foot, where
    // a raised button goes from light to dark.
    if (pressed)
        VerticalGradient(cr, 0, h, Darker(base, 0.3), Darker(base, 0.05));
    else
        VerticalGradient(cr, 0, h, Lighter(base, 0.3), Darker(base, 0.2));
    cairo_fill_preserve(cr);
    Source(cr, p.hasEdge ? p.edge : Darker(base, 0.45));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    if (!pressed && h > 8) {
        // The raised look: a light line under the top edge.
        Source(cr, {1, 1, 1, 0.35});
        cairo_set_line_width(cr, 1);
        // The line keeps clear of the rounded corners, and at 3.5 a width of 1 covers exactly the
        // pixel row 3 without blurring into its neighbours.
        cairo_move_to(cr, 1 + p.radius, 3.5);
        cairo_line_to(cr, w - 1 - p.radius, 3.5);
        cairo_stroke(cr);
    }
    const double shift = pressed ? 1 : 0;
    const Rgba ink = p.state == "disabled" ? Rgba{0.85, 0.85, 0.85, 1} : Rgba{1, 1, 1, 1};
    if (!p.glyph.empty())
        Glyph(cr, p.glyph, 0, shift, w, h, ink);
    else
        Label(cr, p.label, 4, 2 + shift, w - 8, h - 4, ink);
}

void Toggle(cairo_t* cr, const Picture& p, double w, double h) {
    const bool on = p.state == "on";
    // The shape decides the kind: 60 by 30 becomes a switch, 40 by 40 a tick box.
    if (w > h * 1.3) {
        // A switch: the knob at the right when on.
        RoundRect(cr, 1, 1, w - 2, h - 2, h / 2);
        Source(cr, on ? p.colour : Darker(p.colour, 0.3));
        cairo_fill(cr);
        // In a switch 30 high the knob has a radius of 11 about a centre 15 from the end, which
        // leaves a rim of 3 inside the rounded body.
        const double r = h / 2 - 4;
        cairo_arc(cr, on ? w - h / 2 : h / 2, h / 2, r, 0, 2 * kPi);
        Source(cr, {0.95, 0.95, 0.95, 1});
        cairo_fill(cr);
        return;
    }
    RoundRect(cr, 1, 1, w - 2, h - 2, p.radius);
    Source(cr, on ? p.colour : Darker(p.colour, 0.35));
    cairo_fill_preserve(cr);
    Source(cr, p.hasEdge ? p.edge : Lighter(p.colour, 0.4));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    if (on) Glyph(cr, p.glyph.empty() ? "tick" : p.glyph, 0, 0, w, h, {1, 1, 1, 1});
}

void Bar(cairo_t* cr, const Picture& p, double w, double h) {
    RoundRect(cr, 0, 0, w, h, p.radius);
    if (p.state == "fill") {
        VerticalGradient(cr, 0, h, Lighter(p.colour, 0.35), Darker(p.colour, 0.15));
        cairo_fill(cr);
        return;
    }
    Source(cr, p.colour);
    cairo_fill_preserve(cr);
    Source(cr, p.hasEdge ? p.edge : Lighter(p.colour, 0.25));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

void Icon(cairo_t* cr, const Picture& p, double w, double h) {
    const double s = std::min(w, h);
    // The tile is the largest square that fits, centred, less a pixel all round: in 60 by 40 it is
    // 38 wide and starts at x 11.
    RoundRect(cr, (w - s) / 2 + 1, (h - s) / 2 + 1, s - 2, s - 2,
              p.radius > 0 ? p.radius : s * 0.2);
    VerticalGradient(cr, 0, h, Lighter(p.colour, 0.25), Darker(p.colour, 0.2));
    cairo_fill_preserve(cr);
    Source(cr, p.hasEdge ? p.edge : Darker(p.colour, 0.45));
    cairo_set_line_width(cr, std::max(1.0, s * 0.05));
    cairo_stroke(cr);
    if (!p.glyph.empty())
        Glyph(cr, p.glyph, 0, 0, w, h, {1, 1, 1, 1});
    else
        // Captions of one size, however short, so that no icon shouts.
        Label(cr, p.label, 2, 2, w - 4, h - 4, {1, 1, 1, 1}, s >= 48 ? 0.3 : 0.5);
}

void Portrait(cairo_t* cr, const Picture& p, const Rgba& tint, double w, double h) {
    VerticalGradient(cr, 0, h, Darker(tint, 0.35), Darker(tint, 0.7));
    cairo_paint(cr);
    // The silhouette, head and shoulders in the quality's colour, above the name's band.
    const double s = std::min(w, h), band = h * 0.8;
    Source(cr, Lighter(tint, 0.15));
    cairo_arc(cr, w / 2, h * 0.33, s * 0.19, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_move_to(cr, w / 2 - s * 0.42, band);
    // The curve rises from one end of the band to 0.575 of the height in the middle and comes down
    // at the other, which gives the shoulders.
    cairo_curve_to(cr, w / 2 - s * 0.4, h * 0.5, w / 2 + s * 0.4, h * 0.5, w / 2 + s * 0.42, band);
    cairo_close_path(cr);
    cairo_fill(cr);
    // The name on a dark band, readable on any tint.
    cairo_rectangle(cr, 0, band, w, h - band);
    Source(cr, {0, 0, 0, 0.6});
    cairo_fill(cr);
    // Drawn after the band so that the edge runs unbroken round it; 2 wide about an inset of 1, it
    // covers the outer two pixels.
    cairo_rectangle(cr, 1, 1, w - 2, h - 2);
    Source(cr, tint);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    Label(cr, p.label, 3, band, w - 6, h - band - 2, {1, 1, 1, 1}, 0.55);
}

// The lesson's pointer: a broad arrow pointing down, its tip at the bottom centre, light with a
// dark rim so it stands out on any screen.
void Pointer(cairo_t* cr, const Picture& p, double w, double h) {
    // m is both the margin and the width of the rim. The rim is centred on the outline, so half of
    // it lies outside and half of the margin stays free.
    const double m = std::max(2.0, std::min(w, h) * 0.06);
    const double shaft = w * 0.18, head = w / 2 - m, neck = h * 0.5;
    cairo_move_to(cr, w / 2, h - m);
    cairo_line_to(cr, w / 2 - head, neck);
    cairo_line_to(cr, w / 2 - shaft, neck);
    cairo_line_to(cr, w / 2 - shaft, m);
    cairo_line_to(cr, w / 2 + shaft, m);
    cairo_line_to(cr, w / 2 + shaft, neck);
    cairo_line_to(cr, w / 2 + head, neck);
    cairo_close_path(cr);
    VerticalGradient(cr, 0, h, Lighter(p.colour, 0.4), p.colour);
    cairo_fill_preserve(cr);
    Source(cr, p.hasEdge ? p.edge : Darker(p.colour, 0.6));
    cairo_set_line_width(cr, m);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

// A road drawn over a map's backdrop: a dashed line winding across the width on a clear ground,
// level with the middle where a map's points stand (at a quarter step of the width apart).
void Path(cairo_t* cr, const Picture& p, double w, double h) {
    const double lw = std::max(3.0, h * 0.025);
    cairo_move_to(cr, 0, h / 2);
    for (int i = 1; i <= 64; ++i) {
        const double x = w * i / 64.0;
        // The sine is zero at 0.1875, 0.5 and 0.8125 of the width, half its period of 0.625 apart,
        // so the road crosses the middle height there: at x 60, 160 and 260 when it is 320 wide.
        cairo_line_to(cr, x, h / 2 - h * 0.08 * std::sin(2 * kPi * (x / w - 0.1875) / 0.625));
    }
    // Lengths are in line widths. The round caps add half a width at each end, so the dashes look
    // 4 long with gaps of 1.
    const double dash[] = {lw * 3, lw * 2};
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    Source(cr, p.hasEdge ? p.edge : Darker(p.colour, 0.5));
    // A solid, wider line goes under the dashes as their rim and holds the road together in the
    // gaps.
    cairo_set_line_width(cr, lw * 1.8);
    cairo_stroke_preserve(cr);
    cairo_set_dash(cr, dash, 2, 0);
    Source(cr, p.colour);
    cairo_set_line_width(cr, lw);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
}

void Scene(cairo_t* cr, const Picture& p, double w, double h) {
    const Rgba top = p.night ? Rgba{0.05, 0.07, 0.2, 1} : Rgba{0.35, 0.6, 0.9, 1};
    const Rgba low = p.night ? Rgba{0.2, 0.15, 0.35, 1} : Rgba{0.85, 0.9, 0.95, 1};
    VerticalGradient(cr, 0, h, top, low);
    cairo_paint(cr);
    Source(cr, p.night ? Rgba{0.92, 0.92, 0.8, 1} : Rgba{1, 0.92, 0.55, 1});
    cairo_arc(cr, w * 0.78, h * 0.22, std::min(w, h) * 0.08, 0, 2 * kPi);
    cairo_fill(cr);
    // The second range stands lower and darker and is drawn over the first. Taking the layer into
    // the remainder shifts its peaks, so the two ridges do not run in step.
    for (int layer = 0; layer < 2; ++layer) {
        const double base = h * (0.62 + 0.14 * layer);
        Source(cr,
               Darker(p.night ? Rgba{0.15, 0.2, 0.3, 1} : Rgba{0.3, 0.55, 0.3, 1}, 0.25 * layer));
        cairo_move_to(cr, 0, h);
        cairo_line_to(cr, 0, base);
        for (int i = 1; i <= 8; ++i)
            cairo_line_to(cr, w * i / 8.0, base - h * 0.08 * ((i + layer) % 3));
        cairo_line_to(cr, w, h);
        cairo_close_path(cr);
        cairo_fill(cr);
    }
    Label(cr, p.label, 0, h * 0.04, w, h * 0.14, {1, 1, 1, 0.9});
}

// Draws the picture with its top left corner at the origin. Several looks paint without a path and
// so flood whatever the clip leaves open; DrawAt sets that clip first.
void Draw(cairo_t* cr, const Picture& p) {
    const double w = p.width, h = p.height;
    switch (p.look) {
        case Look::Frame:
            Frame(cr, p, w, h);
            Label(cr, p.label, 4, 2, w - 8, std::min(h - 4, 40.0), {1, 1, 1, 0.9});
            break;
        case Look::Fill:
            Source(cr, p.colour);
            cairo_paint(cr);
            Label(cr, p.label, 0, 0, w, h, {1, 1, 1, 1});
            break;
        case Look::Glow: {
            cairo_pattern_t* g =
                cairo_pattern_create_radial(w / 2, h / 2, 0, w / 2, h / 2, std::max(w, h) / 2);
            cairo_pattern_add_color_stop_rgba(g, 0, p.colour.r, p.colour.g, p.colour.b, p.colour.a);
            // The rim keeps 0.05 of opacity, and past the radius the last colour carries on, so
            // the corners are tinted faintly too.
            cairo_pattern_add_color_stop_rgba(g, 1, p.colour.r, p.colour.g, p.colour.b, 0.05);
            cairo_set_source(cr, g);
            cairo_paint(cr);
            cairo_pattern_destroy(g);
            break;
        }
        case Look::Button:
            Button(cr, p, w, h);
            break;
        case Look::Toggle:
            Toggle(cr, p, w, h);
            break;
        case Look::Bar:
            Bar(cr, p, w, h);
            break;
        case Look::Icon:
            Icon(cr, p, w, h);
            break;
        case Look::Portrait:
            Portrait(cr, p, p.colour, w, h);
            break;
        case Look::Scene:
            Scene(cr, p, w, h);
            break;
        case Look::Pointer:
            Pointer(cr, p, w, h);
            break;
        case Look::Path:
            Path(cr, p, w, h);
            break;
    }
}

cairo_status_t AppendPng(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
using Context = std::unique_ptr<cairo_t, decltype(&cairo_destroy)>;

std::string Png(cairo_surface_t* surface) {
    cairo_surface_flush(surface);
    std::string png;
    // An error the surface already carries, such as a failed creation, comes out here as well,
    // since cairo then refuses to write it.
    if (cairo_surface_write_to_png_stream(surface, AppendPng, &png) != CAIRO_STATUS_SUCCESS)
        throw ArtError("the PNG could not be written");
    return png;
}

// A portrait's colour is its quality's, resolved while reading.
void DrawAt(cairo_t* cr, const Picture& p, double x, double y) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rectangle(cr, 0, 0, p.width, p.height);
    // The clip keeps strokes, wide captions and full paints inside the picture's own rectangle and
    // so keeps the padding round it clear. A clip can only shrink, so the restore at the end is
    // what lets the next picture be seen at all.
    cairo_clip(cr);
    Draw(cr, p);
    cairo_restore(cr);
}

// Sets the slice borders where the sprite record has them.
template <class S>
void SetBorders(S& s, const Borders& b) {
    // Checked at compile time: for a record without these members the body is dropped, so the same
    // code builds with either form.
    if constexpr (requires { s.borderLeft + s.borderRight + s.borderTop + s.borderBottom; }) {
        s.borderLeft = b.left;
        s.borderRight = b.right;
        s.borderTop = b.top;
        s.borderBottom = b.bottom;
    }
}

std::string AtlasTemplate(const BuiltAtlas& built) {
    widgets::RegisterComponents();
    auto go = engine::GameObject::Create(built.name);
    go->set_layer(5);
    auto atlas = go->AddComponent<widgets::Atlas>();
    for (const auto& placed : built.sprites) {
        widgets::SpriteData s;
        s.name = placed.picture->name;
        s.width = placed.picture->width;
        s.height = placed.picture->height;
        s.x = placed.x;
        s.y = placed.y;
        SetBorders(s, placed.picture->border);
        atlas->sprites.push_back(std::move(s));
    }
    std::string text = engine::Template::FromObject(*go)->ToJson();
    engine::DestroyImmediate(go);
    return text;
}

// Writes to a neighbouring .tmp file and then renames it over the target, so a reader finds the
// old content or the new, and a write that is seen to fail leaves the old file in place.
void WriteFile(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    const fs::path temp = file.string() + ".tmp";
    {
        // The block ends before the rename so that the stream is closed and its buffer written out
        // by then.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) throw ArtError(temp.string() + ": cannot be written");
    }
    fs::rename(temp, file);
}

}  // namespace

std::string DrawPicture(const Picture& picture) {
    // A new ARGB surface is fully transparent, so what a look leaves out stays clear in the PNG. A
    // creation that fails is reported by Png.
    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, picture.width, picture.height),
                    cairo_surface_destroy);
    Context cr(cairo_create(surface.get()), cairo_destroy);
    DrawAt(cr.get(), picture, 0, 0);
    return Png(surface.get());
}

// Packs, draws and describes one atlas. The placed sprites point into `atlas`, so the description
// has to outlive the result.
BuiltAtlas BuildAtlas(const AtlasDescription& atlas) {
    BuiltAtlas built;
    built.name = atlas.name;
    std::vector<std::size_t> order(atlas.sprites.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Sorting indices leaves the sprites in description order in the result. The stable sort keeps
    // equal heights in that order too, which makes the layout the same on each run.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return atlas.sprites[a].height > atlas.sprites[b].height;
    });
    // Rows, tallest sprites first; a sprite that does not fit the row starts the next.
    const int pad = atlas.padding;
    std::vector<PlacedSprite> placed(atlas.sprites.size());
    int x = pad, y = pad, rowHeight = 0;
    for (std::size_t i : order) {
        const Picture& p = atlas.sprites[i];
        // With a page of 256 and padding 2, a sprite 160 by 90 moves x to 164, one 64 wide moves
        // it to 230, and the next of 64 would need 296: it starts a row at y 2 + 90 + 2 = 94.
        if (x + p.width + pad > atlas.pageWidth) {
            x = pad;
            y += rowHeight + pad;
            rowHeight = 0;
        }
        placed[i] = {&p, x, y};
        x += p.width + pad;
        rowHeight = std::max(rowHeight, p.height);
        // x already includes the padding after the sprite, so the texture is as wide as its
        // fullest row and may be narrower than the page.
        built.width = std::max(built.width, x);
    }
    built.height = y + rowHeight + pad;
    built.sprites = std::move(placed);

    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, built.width, built.height),
                    cairo_surface_destroy);
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        throw ArtError("atlas " + atlas.name + ": the texture cannot be made");
    Context cr(cairo_create(surface.get()), cairo_destroy);
    for (const auto& s : built.sprites) DrawAt(cr.get(), *s.picture, s.x, s.y);
    built.png = Png(surface.get());
    built.templateJson = AtlasTemplate(built);
    return built;
}

std::vector<fs::path> WriteArt(const ArtDescription& art, const fs::path& out) {
    std::vector<fs::path> written;
    // Each file goes through here, because the list is returned and also tells what to keep when
    // the folders are cleared at the end.
    auto write = [&](const fs::path& file, const std::string& bytes) {
        WriteFile(file, bytes);
        written.push_back(file);
    };
    for (const auto& atlas : art.atlases) {
        const auto built = BuildAtlas(atlas);
        write(out / "templates" / (atlas.name + ".json"), built.templateJson);
        write(out / "textures" / (atlas.name + ".png"), built.png);
    }
    // The named bundles' assets, in description order.
    std::map<std::string, std::string> named;
    for (const auto& texture : art.textures) {
        write(out / "textures" / texture.name, DrawPicture(texture));
        if (!texture.bundleName.empty()) {
            // Entries are gathered as text, with a comma before each but the first. Names go in as
            // they stand, which needs names without quotes or backslashes.
            std::string& assets = named[texture.bundleName];
            assets += std::string(assets.empty() ? "" : ",\n    ") +
                      "{\"kind\": \"texture\", \"name\": \"" + texture.assetName +
                      "\", \"file\": \"textures/" + texture.name + "\"}";
        }
        if (texture.bundleType.empty()) continue;
        const std::string stem = fs::path(texture.name).stem().string();
        write(out / "bundles" / (stem + ".json"),
              "{\"resource\": {\"type\": \"" + texture.bundleType +
                  "\", \"id\": " + std::to_string(texture.bundleId) +
                  "}, \"assets\": [{\"kind\": \"texture\", \"name\": \"main\", \"file\": "
                  "\"textures/" +
                  texture.name + "\"}]}\n");
    }
    for (const auto& [name, assets] : named) {
        // A named bundle and a texture's own bundle go to the same folder; with equal names the
        // later would overwrite the earlier, so this stops.
        if (std::find(written.begin(), written.end(), out / "bundles" / (name + ".json")) !=
            written.end())
            throw ArtError("bundle " + name + " is the bundle of a texture of its own too");
        write(out / "bundles" / (name + ".json"),
              "{\"name\": \"" + name + "\", \"assets\": [\n    " + assets + "]}\n");
    }
    // Nothing stale stays to be bundled.
    const std::set<fs::path> keep(written.begin(), written.end());
    // Clearing comes last, so an error further up deletes nothing. Other folders under `out` are
    // not touched.
    for (const char* folder : {"templates", "textures", "bundles"}) {
        std::error_code ec;
        if (!fs::is_directory(out / folder, ec)) continue;
        for (const auto& entry : fs::directory_iterator(out / folder))
            if (!keep.count(entry.path())) fs::remove_all(entry.path());
    }
    return written;
}

}  // namespace qx::artbuild
