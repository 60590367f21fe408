/*
 * Turns bracket markup into runs of styled text, and strips or escapes such markup. ParseMarkup
 * scans for brackets and passes what lies inside to ApplyTag, which either changes the current
 * Style or refuses, in which case the bracket is shown as text. The Style lives for one parse, so
 * a tag left open lasts to the end of that text.
 */
#include "widgets/Markup.h"

#include <cctype>
#include <optional>

namespace widgets {

namespace {

// RRGGBB, or RRGGBBAA with its alpha.
std::optional<engine::Color> ParseHexColor(std::string_view hex) {
    if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
    float parts[4] = {0, 0, 0, 1};
    for (size_t i = 0; i < hex.size() / 2; ++i) {
        int v = 0;
        for (int k = 0; k < 2; ++k) {
            char c = hex[i * 2 + static_cast<size_t>(k)];
            // One bad digit refuses the whole tag. The cast matters because the cctype functions
            // are undefined for negative char values.
            if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
            int d = std::isdigit(static_cast<unsigned char>(c))
                        ? c - '0'
                        : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
            // Two digits make one byte: "80" becomes 8, then 8 * 16 + 0 = 128, stored as about
            // 0.502.
            v = v * 16 + d;
        }
        parts[i] = static_cast<float>(v) / 255.0f;
    }
    return engine::Color(parts[0], parts[1], parts[2], parts[3]);
}

// The bottom entry of colors is the base colour, pushed before any tag is read; ApplyTag relies on
// the stack never being empty when it calls back().
struct Style {
    std::vector<engine::Color> colors;
    bool bold = false, italic = false, underline = false, strike = false;
    std::string url;
    int script = 0;
};

// Applies the tag inside the brackets to the style; false when it is no tag.
bool ApplyTag(std::string_view tag, Style& s) {
    if (tag == "-") {
        // A surplus [-] is still accepted as a tag, but leaves the base colour in place.
        if (s.colors.size() > 1) s.colors.pop_back();
        return true;
    }
    struct Flag {
        std::string_view name;
        bool Style::*member;
    };
    static constexpr Flag flags[] = {{"b", &Style::bold},
                                     {"i", &Style::italic},
                                     {"u", &Style::underline},
                                     {"s", &Style::strike}};
    for (const Flag& f : flags) {
        // The assignment yields true, which is also the answer that the tag was known. Flags do
        // not nest: after [b][b], a single [/b] ends bold.
        if (tag == f.name) return (s.*f.member = true);
        if (tag.size() == f.name.size() + 1 && tag[0] == '/' && tag.substr(1) == f.name) {
            s.*f.member = false;
            return true;
        }
    }
    for (const auto& [name, script] :
         {std::pair{std::string_view("sub"), -1}, std::pair{std::string_view("sup"), 1}}) {
        if (tag == name) {
            // One value serves both tags, so the later one replaces the earlier and either closing
            // tag returns to normal.
            s.script = script;
            return true;
        }
        if (tag.size() == name.size() + 1 && tag[0] == '/' && tag.substr(1) == name) {
            s.script = 0;
            return true;
        }
    }
    // An empty target is refused, so "[url=]" shows as written.
    if (tag.starts_with("url=") && tag.size() > 4) {
        s.url = std::string(tag.substr(4));
        return true;
    }
    if (tag == "/url") {
        s.url.clear();
        return true;
    }
    if (auto c = ParseHexColor(tag)) {
        engine::Color top = *c;
        // An alpha of its own scales the one it is written in.
        top.a *= s.colors.back().a;
        // The scaled alpha is what gets stored, so nesting compounds: two nested colours with
        // alpha 80 over an opaque base give about 0.502, then 0.252. Popping brings the outer
        // alpha back.
        s.colors.push_back(top);
        return true;
    }
    return false;
}

}  // namespace

std::vector<TextRun> ParseMarkup(std::string_view text, engine::Color base) {
    std::vector<TextRun> runs;
    Style style;
    style.colors.push_back(base);
    auto emit = [&](std::string_view piece) {
        if (piece.empty()) return;
        TextRun run{std::string(piece), style.colors.back(), style.bold, style.italic,
                    style.underline,    style.strike,        style.url,  style.script};
        // Merging keeps a literal bracket from splitting text: "a[[b" is emitted in three pieces
        // but ends as the single run "a[b".
        if (!runs.empty()) {
            TextRun& last = runs.back();
            if (last.color == run.color && last.bold == run.bold && last.italic == run.italic &&
                last.underline == run.underline && last.strike == run.strike &&
                last.url == run.url && last.script == run.script) {
                last.text += piece;
                return;
            }
        }
        runs.push_back(std::move(run));
    };
    size_t i = 0;
    while (i < text.size()) {
        size_t open = text.find('[', i);
        if (open == std::string_view::npos) {
            emit(text.substr(i));
            break;
        }
        emit(text.substr(i, open - i));
        if (open + 1 < text.size() && text[open + 1] == '[') {
            emit("[");
            i = open + 2;
            continue;
        }
        size_t close = text.find(']', open + 1);
        if (close != std::string_view::npos &&
            ApplyTag(text.substr(open + 1, close - open - 1), style)) {
            i = close + 1;
        } else {
            // Only the bracket is consumed and scanning resumes right behind it, so a real tag
            // further in still works: "[b[i]x" shows "[b" and then x in italics.
            emit("[");
            i = open + 1;
        }
    }
    return runs;
}

std::string StripMarkup(std::string_view text) {
    std::string out;
    for (const TextRun& r : ParseMarkup(text, engine::Color::white())) out += r.text;
    return out;
}

// ParseMarkup undoes this: "[b]" becomes "[[b]", which is read as a literal "[" followed by "b]".
std::string EscapeMarkup(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        out += c;
        if (c == '[') out += '[';
    }
    return out;
}

}  // namespace widgets
