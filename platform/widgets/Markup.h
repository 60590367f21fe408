#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"

namespace widgets {

// A stretch of text with one style, as the markup of a label gives it.
struct TextRun {
    std::string text;
    engine::Color color;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    std::string url;  // empty outside [url=...]
    int script = 0;   // -1 inside [sub], 1 inside [sup]
    friend bool operator==(const TextRun&, const TextRun&) = default;
};

// Reads label markup: [rrggbb] or [rrggbbaa] pushes a colour and [-] pops it, [b] [i] [u] [s] [sub]
// [sup] and their closing tags, [url=target]...[/url], and "[[" for a literal "[". A bracket that
// opens no known tag is shown as it is. Adjacent runs of one style are merged.
std::vector<TextRun> ParseMarkup(std::string_view text, engine::Color base);
// The text without its tags, as it would show.
std::string StripMarkup(std::string_view text);
// Makes text show literally in a label with markup on: every "[" becomes "[[". For text players
// typed (names, chat, mail, clan notices), so they cannot colour or link what others read.
std::string EscapeMarkup(std::string_view text);

}  // namespace widgets
