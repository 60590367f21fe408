#pragma once
// The fonts the page draws labels with: Debian's font files, served by the web display under
// `font/NAME` and named by the page's style sheet, so that every browser draws with the same
// faces and the check measures and covers text as the page shows it.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace webdisplay {

struct PageFont {
    std::string name;  // served as font/NAME
    std::string path;  // the file on this machine
    bool bold = false;
};

// The sans face (regular and bold), then the fallback with CJK and fullwidth marks: the order
// the page's font list tries them in.
const std::vector<PageFont>& PageFonts();

// Which characters the page's fonts draw and how wide a line comes out, read from the font
// files with FreeType: a character takes the first face (of the weight asked for, then the
// other) that holds a glyph for it, as the browser's fallback does. Main thread.
class FontBook {
  public:
    explicit FontBook(const std::vector<PageFont>& fonts);
    ~FontBook();
    FontBook(const FontBook&) = delete;
    FontBook& operator=(const FontBook&) = delete;
    // The page's fonts, loaded once.
    static FontBook& Page();

    // The faces that loaded; a font file that is missing or unreadable is left out.
    size_t faces() const;
    bool Covers(char32_t c) const;
    // The advance of a line of UTF-8 text at `size` pixels; characters no face holds count as
    // one em (the browser's empty box is about that wide).
    float Width(std::string_view utf8, float size, bool bold) const;
    // One character's advance in ems (regular first, then bold); -1 when no face holds it.
    float Ems(char32_t c) const;

  private:
    struct Faces;
    std::unique_ptr<Faces> faces_;
};

// Has the widget toolkit lay labels out with the page's fonts (widgets::TextMetrics' source of
// advances), so that what wraps, shrinks and clamps in the client is what the page draws.
void LayOutWithPageFonts();

// The code points of UTF-8 text; a malformed byte is U+FFFD.
std::u32string CodePoints(std::string_view utf8);

}  // namespace webdisplay
