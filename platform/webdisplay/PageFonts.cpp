/*
 * Loads the page's font files with FreeType and measures UTF-8 text with them. Text is split into
 * code points, and each is looked up face by face through Faces::Advance, which answers in ems so
 * that callers can scale to the size they need. Its cache grows even during const calls, which
 * ties a book to one thread. LayOutWithPageFonts feeds the same advances to the widget toolkit
 * through the single book that Page keeps.
 */
#include "webdisplay/PageFonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <unordered_map>

#include "widgets/TextMetrics.h"

namespace webdisplay {

const std::vector<PageFont>& PageFonts() {
    static const std::vector<PageFont> fonts = {
        {"sans.ttf", QX_PAGE_FONT_SANS, false},
        {"sans-bold.ttf", QX_PAGE_FONT_SANS_BOLD, true},
        {"fallback.ttf", QX_PAGE_FONT_FALLBACK, false},
    };
    return fonts;
}

std::u32string CodePoints(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        // The lead byte gives the sequence length, 0 standing for a byte that cannot start one.
        // For the euro sign, E2 82 AC, n is 3 and c runs 0x2, 0x82, 0x20AC as each continuation
        // byte adds six bits.
        const size_t n = b < 0x80         ? 1
                         : (b >> 5) == 6  ? 2
                         : (b >> 4) == 14 ? 3
                         : (b >> 3) == 30 ? 4
                                          : 0;
        char32_t c = n == 1 ? b : n == 2 ? b & 0x1F : n == 3 ? b & 0x0F : b & 0x07;
        bool ok = n > 0 && i + n <= s.size();
        for (size_t k = 1; ok && k < n; ++k) {
            const auto cb = static_cast<unsigned char>(s[i + k]);
            ok = (cb >> 6) == 2;
            c = (c << 6) | (cb & 0x3F);
        }
        if (!ok) {
            out += U'\uFFFD';
            // Steps one byte, not n, so that valid text right after a broken sequence is still
            // decoded.
            ++i;
            continue;
        }
        out += c;
        i += n;
    }
    return out;
}

struct FontBook::Faces {
    FT_Library library = nullptr;
    struct Face {
        FT_Face face = nullptr;
        bool bold = false;
        std::unordered_map<char32_t, float> advances;  // in ems; < 0: no glyph
    };
    std::vector<Face> list;

    // The advance in ems of the first face that holds c, trying the weight asked for first.
    float Advance(char32_t c, bool bold) {
        for (int pass = 0; pass < 2; ++pass) {
            for (Face& f : list) {
                // Pass 0 takes the faces of the weight asked for, pass 1 the others, both in list
                // order.
                if ((f.bold == bold) != (pass == 0)) continue;
                // The -1 stored first also remembers a missing glyph, so a face is asked about a
                // character only once.
                auto [it, fresh] = f.advances.try_emplace(c, -1.0f);
                if (fresh) {
                    const FT_UInt glyph = FT_Get_Char_Index(f.face, c);
                    if (glyph != 0 && FT_Load_Glyph(f.face, glyph, FT_LOAD_NO_SCALE) == 0)
                        it->second = static_cast<float>(f.face->glyph->advance.x) /
                                     static_cast<float>(f.face->units_per_EM);
                }
                if (it->second >= 0) return it->second;
            }
        }
        return -1;
    }
};

FontBook::FontBook(const std::vector<PageFont>& fonts) : faces_(std::make_unique<Faces>()) {
    if (FT_Init_FreeType(&faces_->library) != 0) {
        // Without the library the list stays empty: Covers is false and Width counts one em per
        // character.
        faces_->library = nullptr;
        return;
    }
    for (const PageFont& font : fonts) {
        FT_Face face = nullptr;
        if (FT_New_Face(faces_->library, font.path.c_str(), 0, &face) != 0) continue;
        // Advance divides by units_per_EM, so a face that reports 0 is left out here.
        if (face->units_per_EM == 0) {
            FT_Done_Face(face);
            continue;
        }
        faces_->list.push_back({face, font.bold, {}});
    }
}

FontBook::~FontBook() {
    // Faces belong to the library, so they are released before it.
    for (auto& f : faces_->list) FT_Done_Face(f.face);
    if (faces_->library) FT_Done_FreeType(faces_->library);
}

FontBook& FontBook::Page() {
    static FontBook book(PageFonts());
    return book;
}

size_t FontBook::faces() const { return faces_->list.size(); }

bool FontBook::Covers(char32_t c) const {
    return faces_->Advance(c, false) >= 0 || faces_->Advance(c, true) >= 0;
}

float FontBook::Width(std::string_view utf8, float size, bool bold) const {
    float ems = 0;
    for (char32_t c : CodePoints(utf8)) {
        const float a = faces_->Advance(c, bold);
        ems += a >= 0 ? a : 1;
    }
    return ems * size;
}

float FontBook::Ems(char32_t c) const { return faces_->Advance(c, false); }

void LayOutWithPageFonts() {
    widgets::TextMetrics::SetAdvanceSource([](char16_t c) {
        // A half of a surrogate pair alone has no glyph: the default stands for it.
        if (c >= 0xD800 && c <= 0xDFFF) return -1.0f;
        const float ems = FontBook::Page().Ems(c);
        return ems < 0 ? -1.0f : ems * widgets::TextMetrics::kReferenceSize;
    });
}

}  // namespace webdisplay
