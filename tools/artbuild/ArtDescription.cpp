// Reading the art description: strict JSON, every member known, every value checked.
#include <algorithm>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <set>

#include "tools/artbuild/ArtBuild.h"

namespace qx::artbuild {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

// Upper bound in pixels for each side of a picture and for the one size a copied atlas names. The
// page width of an atlas has its own, larger range in ParseAtlas.
constexpr int kMaxSide = 2048;

// Raises ArtError as "file: field: what", leaving the middle part out when `field` is empty.
// Callers rely on it not returning: after a failed check they go straight on to use the value,
// with no else branch, and Parse ends in it without a return.
[[noreturn]] void Fail(const std::string& file, const std::string& field, const std::string& what) {
    throw ArtError(file + ": " + (field.empty() ? "" : field + ": ") + what);
}

// Accepts only an object at the top, so callers can ask for members at once. The ordered JSON type
// keeps members as the file lists them, which settles which unknown member is reported first and
// in what order rows are collected.
json Parse(const std::string& file, const std::string& text) {
    try {
        json doc = json::parse(text);
        if (!doc.is_object()) Fail(file, "", "expected a JSON object");
        return doc;
    } catch (const json::parse_error& e) {
        // Only the library's syntax error is turned into an ArtError here; the ArtError thrown
        // above for a non-object passes through this handler with its own message.
        Fail(file, "", std::string("not JSON: ") + e.what());
    }
}

std::string ReadText(const fs::path& path) {
    // Binary mode hands the bytes over unchanged, with no line-end translation on any platform.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ArtError(path.string() + ": cannot be read");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// `doc` must already be known to be an object, since an iterator's key() throws for other JSON
// values. `where` is the path of the object inside the file and is empty at the top level, so the
// message names either "size" or "sprites[3].size".
void OnlyMembers(const std::string& file, const std::string& where, const json& doc,
                 const std::set<std::string>& names) {
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (!names.count(it.key())) {
            std::string list;
            for (const auto& n : names) list += (list.empty() ? "" : ", ") + n;
            Fail(file, where.empty() ? it.key() : where + "." + it.key(),
                 "unknown member (expected " + list + ")");
        }
}

// Reads an integer within min to max, both included. A number written as 3.0 is a float to the
// JSON library and is refused, as is a text holding digits.
int Whole(const std::string& file, const std::string& field, const json& v, int min, int max) {
    if (!v.is_number_integer()) Fail(file, field, "expected a whole number");
    // The range is tested on 64 bits before the narrowing cast, so a huge number is refused
    // instead of wrapping into range. Unsigned values beyond int64_t turn negative here and fall
    // below `min`, which is 0 or more in every call in this file.
    const auto n = v.get<int64_t>();
    if (n < min || n > max)
        Fail(file, field, "expected " + std::to_string(min) + "-" + std::to_string(max));
    return static_cast<int>(n);
}

// An empty text passes; callers that need content check for it themselves, mostly through a regex
// that asks for at least one character.
std::string Text(const std::string& file, const std::string& field, const json& v) {
    if (!v.is_string()) Fail(file, field, "expected a text");
    return v.get<std::string>();
}

// "#rrggbb" or "#rrggbbaa".
std::optional<Rgba> HexColour(const std::string& text) {
    static const std::regex hex("#([0-9a-fA-F]{6})([0-9a-fA-F]{2})?");
    std::smatch m;
    if (!std::regex_match(text, m, hex)) return std::nullopt;
    // `at` counts from the '#', so the pairs start at 1, 3, 5 and 7. "#ff8000" gives 255/255 = 1,
    // 128/255 = about 0.5 and 0. The regex has already proved that the digits are hexadecimal, so
    // stoi cannot throw.
    auto channel = [&](std::size_t at) {
        return std::stoi(text.substr(at, 2), nullptr, 16) / 255.0;
    };
    // The second group matches only in the eight-digit form; without it the colour is opaque.
    return Rgba{channel(1), channel(3), channel(5), m[2].matched ? channel(7) : 1.0};
}

// Takes either a hex colour or a name from `palette`. Hex is tried first, so a palette entry whose
// own name looked like "#112233" could not be reached. ParsePalette calls this with a palette
// still being filled, where only the names read so far are found.
Rgba Colour(const std::string& file, const std::string& field, const json& v,
            const Palette& palette) {
    const std::string text = Text(file, field, v);
    if (auto c = HexColour(text)) return *c;
    auto it = palette.colours.find(text);
    if (it == palette.colours.end())
        Fail(file, field, "'" + text + "' is neither #rrggbb[aa] nor a colour of the palette");
    return it->second;
}

// The one list of names that "look" accepts. It is built on the first call, and as a sorted map it
// gives the error message in ReadPicture its alphabetical list.
const std::map<std::string, Look>& Looks() {
    static const std::map<std::string, Look> looks = {
        {"frame", Look::Frame},     {"fill", Look::Fill},         {"glow", Look::Glow},
        {"button", Look::Button},   {"toggle", Look::Toggle},     {"bar", Look::Bar},
        {"icon", Look::Icon},       {"portrait", Look::Portrait}, {"scene", Look::Scene},
        {"pointer", Look::Pointer}, {"path", Look::Path}};
    return looks;
}

// The states each look takes; the first is the default.
std::vector<std::string> StatesOf(Look look) {
    // An empty list means the look has no states: ReadPicture then leaves the state empty and
    // refuses a "state" member. Reordering a list changes the default, as ReadPicture takes the
    // front entry.
    switch (look) {
        case Look::Button:
            return {"normal", "pressed", "disabled"};
        case Look::Toggle:
            return {"on", "off"};
        case Look::Bar:
            return {"back", "fill"};
        default:
            return {};
    }
}

// Default colours per look, used when the entry names none.
Rgba DefaultColour(Look look, const std::string& state) {
    // Channels run from 0 to 1, alpha last. Only toggle and bar depend on the state, so the extra
    // pressed and disabled pictures of a button start from the same colour as the normal one.
    switch (look) {
        case Look::Button:
            return {0.24, 0.45, 0.72, 1};
        case Look::Toggle:
            return state == "off" ? Rgba{0.35, 0.38, 0.42, 1} : Rgba{0.25, 0.62, 0.33, 1};
        case Look::Bar:
            return state == "fill" ? Rgba{0.36, 0.72, 0.32, 1} : Rgba{0.12, 0.14, 0.17, 1};
        case Look::Icon:
            return {0.55, 0.42, 0.20, 1};
        case Look::Fill:
            return {0, 0, 0, 0.6};
        case Look::Glow:
            return {1, 0.9, 0.5, 0.8};
        case Look::Pointer:
            return {0.98, 0.86, 0.45, 1};
        case Look::Path:
            return {0.93, 0.82, 0.55, 0.9};
        // Frame, portrait and scene end here. For a portrait the value is only a stopgap:
        // ReadPicture replaces it with the colour of its quality unless the entry names one.
        default:
            return {0.17, 0.21, 0.27, 0.96};
    }
}

// Fields of a picture, with `key` the member naming it ("name" for sprites, "file" for
// textures). Answers the picture and, for a button, the extra states it asks for.
Picture ReadPicture(const std::string& file, const std::string& where, const json& entry,
                    const char* key, const Palette& palette, std::vector<std::string>* states) {
    // The checks run in an order that later steps depend on: the look decides the allowed states,
    // look and state the default colour, the size limits radius and border, and the radius feeds
    // the default border. Moving a block up would make it read values not yet set.
    if (!entry.is_object()) Fail(file, where, "expected an object");
    std::set<std::string> members = {key,      "look",  "size",  "colour", "edge",    "border",
                                     "radius", "label", "glyph", "state",  "quality", "night"};
    // Passing no `states` vector makes "states" an unknown member. Textures and table sets do so,
    // since only ParseAtlas turns extra states into further sprites.
    if (states) members.insert("states");
    OnlyMembers(file, where, entry, members);
    auto field = [&](const std::string& n) { return where + "." + n; };
    Picture p;
    // Presence is tested before each lookup because operator[] on a const JSON object does not add
    // a missing member; asking for an absent one is undefined.
    if (!entry.contains(key)) Fail(file, field(key), "missing");
    p.name = Text(file, field(key), entry[key]);
    // The whole name must match, so an empty name, a slash or a space is refused. The name goes on
    // to become a sprite or file name.
    static const std::regex plain("[A-Za-z0-9_.-]+");
    if (!std::regex_match(p.name, plain))
        Fail(file, field(key), "a plain name of A-Z a-z 0-9 _ . -");
    if (!entry.contains("look")) Fail(file, field("look"), "missing");
    const std::string look = Text(file, field("look"), entry["look"]);
    auto it = Looks().find(look);
    if (it == Looks().end()) {
        std::string list;
        for (const auto& [n, l] : Looks()) list += (list.empty() ? "" : ", ") + n;
        Fail(file, field("look"), "'" + look + "' is none of " + list);
    }
    p.look = it->second;
    if (!entry.contains("size")) Fail(file, field("size"), "missing");
    const json& size = entry["size"];
    if (!size.is_array() || size.size() != 2) Fail(file, field("size"), "expected [width, height]");
    p.width = Whole(file, field("size") + "[0]", size[0], 1, kMaxSide);
    p.height = Whole(file, field("size") + "[1]", size[1], 1, kMaxSide);

    const auto allowed = StatesOf(p.look);
    // The default state is set first so that an entry without "state" is complete, and so that
    // DefaultColour below sees the right one: a bar without "state" is "back" and gets the dark
    // colour.
    p.state = allowed.empty() ? "" : allowed.front();
    if (entry.contains("state")) {
        p.state = Text(file, field("state"), entry["state"]);
        // For a look without states the allowed list is empty, so any "state" is refused, even an
        // empty text.
        if (std::find(allowed.begin(), allowed.end(), p.state) == allowed.end())
            Fail(file, field("state"),
                 allowed.empty() ? "this look has no states"
                                 : "'" + p.state + "' is no state of " + look);
    }
    if (states && entry.contains("states")) {
        if (p.look != Look::Button) Fail(file, field("states"), "only a button has extra states");
        if (!entry["states"].is_array()) Fail(file, field("states"), "expected a list of states");
        for (std::size_t i = 0; i < entry["states"].size(); ++i) {
            const std::string f = field("states") + "[" + std::to_string(i) + "]";
            const std::string s = Text(file, f, entry["states"][i]);
            // "normal" is left out because the entry itself stands for it. A state listed twice is
            // not caught here but in ParseAtlas, where both pictures would get the same name.
            if (s == "normal" || std::find(allowed.begin(), allowed.end(), s) == allowed.end())
                Fail(file, f, "an extra state is pressed or disabled");
            states->push_back(s);
        }
    }
    p.colour = entry.contains("colour") ? Colour(file, field("colour"), entry["colour"], palette)
                                        : DefaultColour(p.look, p.state);
    if (entry.contains("edge")) {
        // Records that an edge was asked for, so a picture without one can be told apart from one
        // whose edge has some particular colour.
        p.hasEdge = true;
        p.edge = Colour(file, field("edge"), entry["edge"], palette);
    }
    // The shorter side limits the corners: at half of it, two corners meet. A 64x20 picture takes
    // a radius of 0 to 10.
    const int side = std::min(p.width, p.height);
    // Without a "radius", a bar gets fully rounded ends, kept fractional (height 9 gives 4.5),
    // while frame, button and toggle get a quarter of the shorter side but at most 8: 64x20 gives
    // 5, 64x64 gives 8. Other looks keep the default of Picture.
    if (entry.contains("radius"))
        p.radius = Whole(file, field("radius"), entry["radius"], 0, side / 2);
    else if (p.look == Look::Bar)
        p.radius = side / 2.0;
    else if (p.look == Look::Frame || p.look == Look::Button || p.look == Look::Toggle)
        p.radius = std::min(8, side / 4);
    if (entry.contains("border")) {
        const json& b = entry["border"];
        const std::string f = field("border");
        // One number serves all four sides, so it is held to half the shorter side; opposite
        // borders can then meet but not overlap.
        if (b.is_number_integer()) {
            const int n = Whole(file, f, b, 0, side / 2);
            p.border = {n, n, n, n};
        } else if (b.is_array() && b.size() == 4) {
            // With four numbers each is limited by its own axis: left and right by half the width,
            // top and bottom by half the height.
            p.border = {Whole(file, f + "[0]", b[0], 0, p.width / 2),
                        Whole(file, f + "[1]", b[1], 0, p.width / 2),
                        Whole(file, f + "[2]", b[2], 0, p.height / 2),
                        Whole(file, f + "[3]", b[3], 0, p.height / 2)};
        } else {
            Fail(file, f, "expected a whole number or [left, right, top, bottom]");
        }
    } else if (p.look == Look::Frame || p.look == Look::Button) {
        // The default border clears the rounded corner by two pixels. A 40x40 frame has radius 8,
        // so n = 10 and 20 < 40 sets it. An 8x8 one has radius 2, so n = 4, and 8 < 8 fails: with
        // no middle left to stretch, the border keeps its default.
        const int n = static_cast<int>(p.radius) + 2;
        if (2 * n < side) p.border = {n, n, n, n};
    } else if (p.look == Look::Bar) {
        // A bar is sliced along its width only. At 100x20 the radius is 10, so left and right get
        // 10 and top and bottom 0. At 20x20 the two ends would use up the whole width, so no
        // border is set.
        const int n = static_cast<int>(p.radius);
        if (2 * n < p.width) p.border = {n, n, 0, 0};
    }
    if (entry.contains("label")) p.label = Text(file, field("label"), entry["label"]);
    if (entry.contains("glyph")) {
        p.glyph = Text(file, field("glyph"), entry["glyph"]);
        bool known = false;
        std::string list;
        // Runs until the null entry that closes kGlyphs and gathers the full list on the way, so
        // the error can show every accepted name.
        for (const char* const* g = kGlyphs; *g; ++g) {
            known = known || p.glyph == *g;
            list += (list.empty() ? "" : ", ") + std::string(*g);
        }
        if (!known) Fail(file, field("glyph"), "'" + p.glyph + "' is none of " + list);
    }
    // An icon with neither label nor glyph shows its own name. For a table set that name is only
    // the filler "set", and DrawnFromRows overwrites the label for each picture.
    if (p.look == Look::Icon && p.label.empty() && p.glyph.empty()) p.label = p.name;
    if (entry.contains("quality")) {
        if (p.look != Look::Portrait) Fail(file, field("quality"), "only a portrait has a quality");
        // Qualities count from 1, hence the -1 when indexing below. ParsePalette insists on at
        // least one, so the range is not empty.
        p.quality = Whole(file, field("quality"), entry["quality"], 1,
                          static_cast<int>(palette.qualities.size()));
        // A portrait is tinted by its quality unless it names a colour.
        if (!entry.contains("colour")) p.colour = palette.qualities[p.quality - 1];
    } else if (p.look == Look::Portrait) {
        Fail(file, field("quality"), "a portrait names its quality");
    }
    if (entry.contains("night")) {
        if (p.look != Look::Scene || !entry["night"].is_boolean())
            Fail(file, field("night"), "true or false, for a scene");
        p.night = entry["night"].get<bool>();
    }
    return p;
}

}  // namespace

// The glyph names ReadPicture accepts. The closing nullptr is what stops its loop, so new names go
// before it.
const char* const kGlyphs[] = {
    "star",      "star-empty", "tick",        "cross",      "plus",          "minus",
    "left",      "right",      "lock",        "dot",        "ring",          "spin",
    "alert",     "gem",        "heart",       "face-smile", "face-laugh",    "face-sad",
    "face-wink", "face-angry", "face-sleepy", "face-cool",  "face-surprise", "sword",
    "helm",      "shield",     "boot",        "amulet",     "belt",          "cloak",
    nullptr};

// Colours are read before qualities because a quality may name a colour from the same file. A
// colour itself must be written in hex and cannot refer to another.
Palette ParsePalette(const std::string& file, const std::string& text) {
    const json doc = Parse(file, text);
    OnlyMembers(file, "", doc, {"colours", "qualities"});
    Palette palette;
    if (doc.contains("colours")) {
        if (!doc["colours"].is_object()) Fail(file, "colours", "expected an object of colours");
        for (auto it = doc["colours"].begin(); it != doc["colours"].end(); ++it) {
            // HexColour is called directly, not Colour, so a palette name is not accepted as a
            // value; a value that is no text ends in the same error as a malformed one.
            auto c =
                it.value().is_string() ? HexColour(it.value().get<std::string>()) : std::nullopt;
            if (!c) Fail(file, "colours." + it.key(), "expected #rrggbb or #rrggbbaa");
            palette.colours[it.key()] = *c;
        }
    }
    // At least one quality is required because quality 1 is the fallback in DrawnFromRows and is
    // indexed there without a further check.
    if (!doc.contains("qualities") || !doc["qualities"].is_array() || doc["qualities"].empty())
        Fail(file, "qualities", "expected a list of colours, quality 1 first");
    for (std::size_t i = 0; i < doc["qualities"].size(); ++i)
        palette.qualities.push_back(
            Colour(file, "qualities[" + std::to_string(i) + "]", doc["qualities"][i], palette));
    return palette;
}

// An atlas is written in one of two forms: a list of sprites of its own, or "copyOf" with one
// size. The second returns early with no sprites, and ReadArt fills them in. `name` comes from the
// caller, as the file does not hold it.
AtlasDescription ParseAtlas(const std::string& file, const std::string& name,
                            const std::string& text, const Palette& palette) {
    const json doc = Parse(file, text);
    OnlyMembers(file, "", doc, {"width", "padding", "sprites", "copyOf", "size"});
    AtlasDescription atlas;
    atlas.name = name;
    // Width and padding are read before the sprites because each sprite is measured against them
    // below.
    if (doc.contains("width")) atlas.pageWidth = Whole(file, "width", doc["width"], 16, 8192);
    if (doc.contains("padding")) atlas.padding = Whole(file, "padding", doc["padding"], 0, 16);
    if (doc.contains("copyOf")) {
        // The sprites come from the other atlas once every atlas is read (ReadArt).
        atlas.copyOf = Text(file, "copyOf", doc["copyOf"]);
        if (doc.contains("sprites")) Fail(file, "sprites", "a copy takes its atlas's sprites");
        // A missing size becomes a JSON null, which fails the array test below, so absent and
        // malformed sizes share one message.
        const json& size = doc.contains("size") ? doc["size"] : json();
        if (!size.is_array() || size.size() != 2)
            Fail(file, "size", "a copy names its sprites' [width, height]");
        atlas.copyWidth = Whole(file, "size[0]", size[0], 1, kMaxSide);
        atlas.copyHeight = Whole(file, "size[1]", size[1], 1, kMaxSide);
        return atlas;
    }
    if (doc.contains("size")) Fail(file, "size", "only a copy names one size");
    if (!doc.contains("sprites") || !doc["sprites"].is_array() || doc["sprites"].empty())
        Fail(file, "sprites", "expected a list of sprites");
    std::set<std::string> names;
    for (std::size_t i = 0; i < doc["sprites"].size(); ++i) {
        const std::string where = "sprites[" + std::to_string(i) + "]";
        std::vector<std::string> extra;
        Picture p = ReadPicture(file, where, doc["sprites"][i], "name", palette, &extra);
        // Padding counts on both sides: with a page of 1024 and padding 2, the widest sprite
        // allowed is 1020.
        if (p.width + 2 * atlas.padding > atlas.pageWidth)
            Fail(file, where + ".size", "wider than the atlas page");
        // One entry yields the sprite itself plus one per extra state. "ok" with the states
        // pressed and disabled becomes ok, ok_pressed and ok_disabled, alike in all but name and
        // state.
        std::vector<Picture> made{p};
        for (const auto& state : extra) {
            Picture s = p;
            s.name = p.name + "_" + state;
            s.state = state;
            made.push_back(std::move(s));
        }
        for (auto& m : made) {
            // The generated names are checked too, so a separate entry called "ok_pressed" clashes
            // with the one made from "ok". The set also catches a state listed twice.
            if (!names.insert(m.name).second)
                Fail(file, where + ".name", "the sprite '" + m.name + "' is named twice");
            atlas.sprites.push_back(std::move(m));
        }
    }
    return atlas;
}

// Unlike an atlas's sprites, the list may be empty. No extra states are taken here, since each
// entry stands for one file.
std::vector<Picture> ParseTextures(const std::string& file, const std::string& text,
                                   const Palette& palette) {
    const json doc = Parse(file, text);
    OnlyMembers(file, "", doc, {"textures"});
    if (!doc.contains("textures") || !doc["textures"].is_array())
        Fail(file, "textures", "expected a list of textures");
    std::vector<Picture> textures;
    std::set<std::string> files;
    for (std::size_t i = 0; i < doc["textures"].size(); ++i) {
        const std::string where = "textures[" + std::to_string(i) + "]";
        Picture p = ReadPicture(file, where, doc["textures"][i], "file", palette, nullptr);
        // The length is tested first because subtracting 4 from a shorter size would wrap around
        // and make substr throw. Five characters is the least, as in "a.png"; a bare ".png" is
        // refused.
        if (p.name.size() < 5 || p.name.substr(p.name.size() - 4) != ".png")
            Fail(file, where + ".file", "a texture is written as <name>.png");
        if (!files.insert(p.name).second) Fail(file, where + ".file", "named twice");
        textures.push_back(std::move(p));
    }
    return textures;
}

// Removes the tags and keeps the text between them: "[ff0000]Fire[-] sword" becomes "Fire sword".
// Brackets that hold anything else stay, so "[12]" is kept, as a colour needs six or eight hex
// digits.
std::string PlainCaption(const std::string& text) {
    // The label's mark-up: [rrggbb], [rrggbbaa], [-], [b], [/b], [i], [u], [s], [sub], [sup],
    // [url=..].
    static const std::regex tag(
        R"(\[(?:[0-9a-fA-F]{6}(?:[0-9a-fA-F]{2})?|-|/?(?:b|i|u|s|sub|sup|url(?:=[^\]]*)?))\])");
    return std::regex_replace(text, tag, "");
}

// Reads each set in two steps: first the members that say where rows come from and where pictures
// go, then everything else as an ordinary picture through ReadPicture. The result is a template
// that DrawnFromRows fills in once per row.
std::vector<TableSet> ParseSets(const std::string& file, const std::string& text,
                                const Palette& palette) {
    const json doc = Parse(file, text);
    OnlyMembers(file, "", doc, {"sets"});
    if (!doc.contains("sets") || !doc["sets"].is_array())
        Fail(file, "sets", "expected a list of sets");
    std::vector<TableSet> sets;
    for (std::size_t i = 0; i < doc["sets"].size(); ++i) {
        const std::string where = "sets[" + std::to_string(i) + "]";
        const json& entry = doc["sets"][i];
        if (!entry.is_object()) Fail(file, where, "expected an object");
        auto field = [&](const std::string& n) { return where + "." + n; };
        TableSet set;
        // Copies an optional text member and leaves the target untouched when it is absent. The
        // checks below treat an empty field as not given.
        auto member = [&](const char* n, std::string& to) {
            if (entry.contains(n)) to = Text(file, field(n), entry[n]);
        };
        member("table", set.table);
        member("list", set.list);
        member("atlas", set.atlas);
        member("sprite", set.sprite);
        member("texture", set.texture);
        member("bundle", set.bundle);
        member("bundleName", set.bundleName);
        member("name", set.name);
        member("label", set.label);
        member("quality", set.quality);
        // Comparing the two empty() results refuses both cases at once: neither given and both
        // given. The next check does the same for atlas and texture.
        if (set.table.empty() == set.list.empty())
            Fail(file, field("table"), "a set reads one table or one list");
        if (set.atlas.empty() == set.texture.empty())
            Fail(file, field("atlas"), "a set draws into one atlas or one texture pattern");
        if (set.sprite.find("{}") == std::string::npos)
            Fail(file, field("sprite"), "a pattern with {} for the value");
        // The names become file names under the output folder: plain ones only.
        static const std::regex plainPattern("[A-Za-z0-9_.-]*\\{\\}[A-Za-z0-9_.-]*");
        // Braces are not in the allowed characters, so the pattern holds "{}" exactly once, and
        // `fill` in DrawnFromRows, which replaces one, leaves none behind.
        if (!std::regex_match(set.sprite, plainPattern))
            Fail(file, field("sprite"), "a plain name of A-Z a-z 0-9 _ . - around {}");
        // The star lets an empty text through, because "bundle" is optional and is tested even
        // when absent.
        static const std::regex word("[A-Za-z0-9]*");
        if (!std::regex_match(set.bundle, word))
            Fail(file, field("bundle"), "a resource type's name");
        if (!set.bundle.empty() && set.texture.empty())
            Fail(file, field("bundle"), "only textures go out in bundles of their own");
        // Written as bundles/<bundleName>.json and asked for as <bundleName>.bytes.
        static const std::regex bundleName("[a-z0-9_]*[a-z_][a-z0-9_]*");
        // Asks whether the member is present, not whether it is empty, so that a bundleName
        // written as "" is refused too. At least one character must be something other than a
        // digit: "12" fails, "icons12" passes.
        if (entry.contains("bundleName") && !std::regex_match(set.bundleName, bundleName))
            Fail(file, field("bundleName"), "a plain name of a-z 0-9 _ with a letter in it");
        if (!set.bundleName.empty() && (set.texture.empty() || !set.bundle.empty()))
            Fail(file, field("bundleName"),
                 "only textures join a named bundle, and then none has a bundle of its own");
        // The shortest pattern is "{}.png" with six characters. The length test comes before
        // substr, which would throw on a shorter text.
        if (!set.texture.empty() &&
            (set.texture.find("{}") == std::string::npos || set.texture.size() < 6 ||
             set.texture.substr(set.texture.size() - 4) != ".png"))
            Fail(file, field("texture"), "a pattern <name>{}<name>.png");
        if (!set.texture.empty() && !std::regex_match(set.texture, plainPattern))
            Fail(file, field("texture"), "a plain name of A-Z a-z 0-9 _ . - around {}");
        // This is the name of a row's field, not of a picture; its value in each row replaces
        // "{}".
        if (set.name.empty()) Fail(file, field("name"), "missing: the row field naming a picture");
        static const std::regex plain("[A-Za-z0-9_.-]+");
        const std::string fileName = set.table.empty() ? set.list : set.table;
        if (!std::regex_match(fileName, plain))
            Fail(file, field(set.table.empty() ? "list" : "table"), "a plain file name");
        if (entry.contains("colours")) {
            const json& colours = entry["colours"];
            // An empty list is refused because DrawnFromRows takes a hash modulo the number of
            // colours.
            if (!colours.is_array() || colours.empty())
                Fail(file, field("colours"), "expected a list of colours");
            for (std::size_t c = 0; c < colours.size(); ++c)
                set.colours.push_back(Colour(file, field("colours") + "[" + std::to_string(c) + "]",
                                             colours[c], palette));
        }
        // The rest describes the look of every picture, as a sprite's members do.
        json look = json::object();
        // ReadPicture demands a plain name, and the set's own "name" means something else, so a
        // filler stands in. The loop skips "name" and cannot overwrite it; DrawnFromRows sets the
        // real one for each picture.
        look["name"] = "set";
        // Only the set's own members are held back. A misspelt one is passed on and refused by the
        // member check in ReadPicture, which is why ParseSets has none for the entry. A new set
        // member must be added to this list as well.
        for (auto it = entry.begin(); it != entry.end(); ++it)
            if (!std::set<std::string>{"table", "list", "atlas", "sprite", "texture", "bundle",
                                       "bundleName", "name", "label", "quality", "colours"}
                     .count(it.key()))
                look[it.key()] = it.value();
        // A set's "quality" names a row field and is held back above, while ReadPicture refuses a
        // portrait without a quality. Quality 1 fills the gap until a row gives its own.
        if (look.contains("look") && look["look"] == "portrait" && !look.contains("quality"))
            look["quality"] = 1;
        set.look = ReadPicture(file, where, look, "name", palette, nullptr);
        // The set carries its own copy of the quality colours, so DrawnFromRows needs no palette.
        set.qualities = palette.qualities;
        sets.push_back(std::move(set));
    }
    return sets;
}

namespace {

// A row's field as the text the client makes of it: a number in decimal, a text as it stands.
std::optional<std::string> RowText(const json& row, const std::string& field) {
    // Gives nothing for an absent field and for fractions, booleans, null, lists and objects, so
    // callers handle all of these as one case. The number 7 and the text "7" come out the same.
    if (!row.is_object() || !row.contains(field)) return std::nullopt;
    const json& v = row[field];
    if (v.is_number_integer()) return std::to_string(v.get<int64_t>());
    if (v.is_string()) return v.get<std::string>();
    return std::nullopt;
}

// FNV-1a: the same caption picks the same colour on every build.
std::size_t StableHash(const std::string& text) {
    // The 32-bit type makes the product wrap the same way everywhere, and the unsigned char in the
    // loop keeps bytes above 127 from turning negative where char is signed. Changing either would
    // change which colours captions get.
    uint32_t h = 2166136261u;
    for (unsigned char c : text) h = (h ^ c) * 16777619u;
    return h;
}

}  // namespace

// Turns the rows of one table or list into pictures: collect every object with the name field,
// skip those without an id, draw each id once, and lay the row's values over the template
// `set.look`. `file` serves only for messages.
std::vector<Picture> DrawnFromRows(const std::string& file, const TableSet& set,
                                   const std::string& rowsJson) {
    // Has to live until the end of the function, since `rows` below holds pointers into it and not
    // copies.
    const json doc = Parse(file, rowsJson);
    if (!doc.contains("rows") && !doc.contains("fields"))
        Fail(file, "rows", "expected rows or fields");
    // Every object holding the name field, in document order, nested ones too (a step's
    // dialogue lines), in the table's fields and its rows.
    std::vector<std::pair<std::string, const json*>> rows;
    // A std::function because the lambda calls itself. An object is recorded before its children,
    // and `at` grows into a path such as "rows[2].lines[0]" that later errors quote.
    std::function<void(const json&, const std::string&)> collect = [&](const json& v,
                                                                       const std::string& at) {
        if (v.is_object()) {
            if (v.contains(set.name)) rows.emplace_back(at, &v);
            for (auto it = v.begin(); it != v.end(); ++it) collect(it.value(), at + "." + it.key());
        } else if (v.is_array()) {
            for (std::size_t i = 0; i < v.size(); ++i)
                collect(v[i], at + "[" + std::to_string(i) + "]");
        }
    };
    // Fields go before rows, so when an id occurs in both, the one in the fields is drawn and the
    // later one is only compared with it.
    for (const char* part : {"fields", "rows"})
        if (doc.contains(part)) collect(doc[part], part);
    std::vector<Picture> pictures;
    std::map<std::string, std::pair<std::string, std::string>> seen;  // name: caption, where
    static const std::regex plain("[A-Za-z0-9_.-]+");
    // Puts the id in place of "{}": "item_{}" with "12" gives "item_12". The pattern must contain
    // the braces, which ParseSets checks.
    auto fill = [](const std::string& pattern, const std::string& value) {
        const auto at = pattern.find("{}");
        return pattern.substr(0, at) + value + pattern.substr(at + 2);
    };
    for (const auto& [where, rowPointer] : rows) {
        const json& row = *rowPointer;
        const auto id = RowText(row, set.name);
        // A row without a picture of its own (0: none) asks for nothing.
        if (!id || id->empty() || *id == "0") continue;
        if (!std::regex_match(*id, plain))
            Fail(file, where + "." + set.name, "'" + *id + "' is no plain picture name");
        // A set that names no caption field draws none: its id is no text for a person.
        const std::string caption =
            set.label.empty() ? std::string() : PlainCaption(RowText(row, set.label).value_or(*id));
        // The first row with an id makes the picture and later ones are dropped, provided their
        // captions agree. Quality is not compared, so the first row's stands.
        auto [it, fresh] = seen.emplace(*id, std::make_pair(caption, where));
        if (!fresh) {
            if (it->second.first != caption)
                Fail(file, where + "." + set.name,
                     "picture " + *id + " is '" + caption + "' here and '" + it->second.first +
                         "' in " + it->second.second + ": one picture would show two things");
            continue;
        }
        // Starts from a copy of the template, so size, radius, border and the rest are the same
        // for the whole set; only name, label, bundle data, quality and colour change below.
        Picture p = set.look;
        p.name = fill(set.texture.empty() ? set.sprite : set.texture, *id);
        p.label = caption;
        if (!set.bundle.empty()) {
            p.bundleType = set.bundle;
            try {
                std::size_t used = 0;
                p.bundleId = std::stoll(*id, &used);
                // stoll stops at the first character it cannot use, so "12a" would pass as 12.
                // Comparing the used length with the whole id catches that, and the throw joins
                // the path for texts without a number and for values too large.
                if (used != id->size()) throw std::invalid_argument(*id);
            } catch (const std::exception&) {
                Fail(file, where + "." + set.name, "a bundle's resource id is a whole number");
            }
        }
        if (!set.bundleName.empty()) {
            p.bundleName = set.bundleName;
            // Inside a named bundle the texture goes by the bare id, not by its file name. ReadArt
            // checks that no bundle gets the same one twice.
            p.assetName = *id;
        }
        if (!set.quality.empty()) {
            // Outside the palette's range (or absent) is the lowest quality, as a plain item.
            int q = 1;
            // Text without a leading number and numbers too large for int end at 1, and so does
            // anything out of range: with five qualities, 9 becomes 1.
            if (const auto text = RowText(row, set.quality)) {
                try {
                    q = std::stoi(*text);
                } catch (const std::exception&) {
                    q = 1;
                }
            }
            if (q < 1 || q > static_cast<int>(set.qualities.size())) q = 1;
            p.quality = q;
            // The row's quality decides the colour even where the set names a "colour" of its own;
            // the list of colours is used only when no quality field is given.
            p.colour = set.qualities[static_cast<std::size_t>(q - 1)];
        } else if (!set.colours.empty()) {
            p.colour = set.colours[StableHash(caption) % set.colours.size()];
        }
        pictures.push_back(std::move(p));
    }
    return pictures;
}

// The order matters: the palette first because all else names its colours, then the atlases and
// textures, then the table sets that add to both, then the copies, which must see the added
// sprites, and last the checks for names used twice, which need everything in place. The first
// error ends the reading.
ArtDescription ReadArt(const fs::path& folder, const fs::path& tablesFolder) {
    ArtDescription art;
    const fs::path paletteFile = folder / "palette.json";
    art.palette = ParsePalette(paletteFile.string(), ReadText(paletteFile));
    // Anything else in the folder is an error, so a misspelt file name is reported instead of
    // being silently left out.
    const std::set<std::string> known = {"palette.json", "textures.json", "tables.json", "atlases",
                                         "lists"};
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string n = entry.path().filename().string();
        if (!known.count(n))
            throw ArtError(entry.path().string() +
                           ": the art folder holds palette.json, textures.json, tables.json, "
                           "atlases/ and lists/");
    }
    std::vector<fs::path> atlasFiles;
    std::error_code ec;
    // The form with an error code does not throw, so a missing atlases folder just means no
    // atlases.
    if (fs::is_directory(folder / "atlases", ec))
        for (const auto& entry : fs::directory_iterator(folder / "atlases")) {
            if (!entry.is_regular_file() || entry.path().extension() != ".json")
                throw ArtError(entry.path().string() + ": only .json files belong here");
            atlasFiles.push_back(entry.path());
        }
    // A directory is listed in no fixed order; sorting keeps the order of the atlases, and which
    // error comes first, the same from run to run.
    std::sort(atlasFiles.begin(), atlasFiles.end());
    for (const auto& file : atlasFiles)
        art.atlases.push_back(
            ParseAtlas(file.string(), file.stem().string(), ReadText(file), art.palette));
    // Gives a pointer into art.atlases, or null for an unknown name. The pointers stay valid
    // because all atlases are added above and the vector does not grow afterwards.
    auto atlasNamed = [&](const std::string& name) -> AtlasDescription* {
        for (auto& a : art.atlases)
            if (a.name == name) return &a;
        return nullptr;
    };
    const fs::path texturesFile = folder / "textures.json";
    if (fs::exists(texturesFile))
        art.textures = ParseTextures(texturesFile.string(), ReadText(texturesFile), art.palette);

    // The sets drawn from tables join their atlas or the textures.
    const fs::path setsFile = folder / "tables.json";
    if (fs::exists(setsFile)) {
        // Without a folder of its own, the tables are looked for in "tables" beside the art
        // folder.
        const fs::path tables = tablesFolder.empty() ? folder / ".." / "tables" : tablesFolder;
        const auto sets = ParseSets(setsFile.string(), ReadText(setsFile), art.palette);
        for (std::size_t i = 0; i < sets.size(); ++i) {
            const TableSet& set = sets[i];
            const std::string where = "sets[" + std::to_string(i) + "]";
            AtlasDescription* atlas = nullptr;
            if (!set.atlas.empty()) {
                atlas = atlasNamed(set.atlas);
                // A copy is refused as a target: its sprites are to be those of its original, just
                // as ParseAtlas refuses a "sprites" member for it.
                if (!atlas || !atlas->copyOf.empty())
                    throw ArtError(setsFile.string() + ": " + where + ".atlas: no atlas " +
                                   set.atlas + " to draw into");
            }
            const fs::path rows = set.table.empty() ? folder / "lists" / (set.list + ".json")
                                                    : tables / (set.table + ".json");
            if (!fs::is_regular_file(rows, ec))
                throw ArtError(setsFile.string() + ": " + where + ": " + rows.string() +
                               " is not there");
            for (auto& p : DrawnFromRows(rows.string(), set, ReadText(rows))) {
                if (atlas) {
                    // ParseAtlas has measured only the sprites written in the atlas file, so those
                    // drawn from rows get the same width check here.
                    if (p.width + 2 * atlas->padding > atlas->pageWidth)
                        throw ArtError(setsFile.string() + ": " + where +
                                       ".size: wider than the atlas page");
                    atlas->sprites.push_back(std::move(p));
                } else {
                    art.textures.push_back(std::move(p));
                }
            }
        }
    }

    // A copy holds its atlas's sprites at its own size, under the same names.
    for (auto& atlas : art.atlases) {
        if (atlas.copyOf.empty()) continue;
        const AtlasDescription* of = atlasNamed(atlas.copyOf);
        // A copy of a copy is refused, which also rules out circles and makes the result
        // independent of the order in which copies are filled.
        if (!of || !of->copyOf.empty() || of == &atlas)
            throw ArtError((folder / "atlases" / (atlas.name + ".json")).string() +
                           ": copyOf: no atlas " + atlas.copyOf + " to copy");
        // Taken by value, so the original keeps its own size and corners while the copy is
        // changed.
        for (Picture p : of->sprites) {
            // Corners keep their share of the side; the slice borders are the original's.
            const double scale = static_cast<double>(std::min(atlas.copyWidth, atlas.copyHeight)) /
                                 std::min(p.width, p.height);
            p.width = atlas.copyWidth;
            p.height = atlas.copyHeight;
            p.radius *= scale;
            p.border = {};
            atlas.sprites.push_back(std::move(p));
        }
    }

    // The client looks sprites up by name across atlases: one name, one sprite (a copy's names
    // are its atlas's, reached through the copy itself).
    std::map<std::string, std::string> owner;
    for (const auto& atlas : art.atlases) {
        if (!atlas.copyOf.empty()) continue;
        std::set<std::string> own;
        for (const auto& sprite : atlas.sprites) {
            // Repeats within one atlas are caught by `own` first, so that a clash in `owner` below
            // can only mean another atlas and its message names the right one.
            if (!own.insert(sprite.name).second)
                throw ArtError((folder / "atlases" / (atlas.name + ".json")).string() +
                               ": sprites: '" + sprite.name +
                               "' is named twice (a table set draws it too)");
            auto [it, fresh] = owner.emplace(sprite.name, atlas.name);
            if (!fresh)
                throw ArtError((folder / "atlases" / (atlas.name + ".json")).string() +
                               ": sprites: '" + it->first + "' is a sprite of atlas " + it->second +
                               " already");
        }
    }
    std::set<std::string> files;
    std::set<std::pair<std::string, std::string>> bundled;  // bundle name, asset name
    for (const auto& t : art.textures) {
        // Textures without a bundle name are skipped by the first test and not entered. The same
        // asset name may occur in two different bundles, as the pair is what must be unique.
        if (!t.bundleName.empty() && !bundled.emplace(t.bundleName, t.assetName).second)
            throw ArtError(setsFile.string() + ": sets: bundle " + t.bundleName +
                           " would hold two textures named " + t.assetName);
        if (!files.insert(t.name).second)
            throw ArtError(texturesFile.string() + ": textures: " + t.name +
                           " is drawn twice (a table set draws it too)");
        // Each atlas, copies included, claims the file name <atlas>.png, so no single texture may
        // use it.
        for (const auto& a : art.atlases)
            if (t.name == a.name + ".png")
                throw ArtError(texturesFile.string() + ": textures: " + t.name +
                               " is the texture of atlas " + a.name);
    }
    return art;
}

}  // namespace qx::artbuild
