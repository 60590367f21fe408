// Reading the art description: strict JSON, every member known, every value checked.
#include <algorithm>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>

#include "tools/artbuild/ArtBuild.h"

namespace qx::artbuild {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

constexpr int kMaxSide = 2048;

[[noreturn]] void Fail(const std::string& file, const std::string& field, const std::string& what) {
    throw ArtError(file + ": " + (field.empty() ? "" : field + ": ") + what);
}

json Parse(const std::string& file, const std::string& text) {
    try {
        json doc = json::parse(text);
        if (!doc.is_object()) Fail(file, "", "expected a JSON object");
        return doc;
    } catch (const json::parse_error& e) {
        Fail(file, "", std::string("not JSON: ") + e.what());
    }
}

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ArtError(path.string() + ": cannot be read");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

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

int Whole(const std::string& file, const std::string& field, const json& v, int min, int max) {
    if (!v.is_number_integer()) Fail(file, field, "expected a whole number");
    const auto n = v.get<int64_t>();
    if (n < min || n > max)
        Fail(file, field, "expected " + std::to_string(min) + "-" + std::to_string(max));
    return static_cast<int>(n);
}

std::string Text(const std::string& file, const std::string& field, const json& v) {
    if (!v.is_string()) Fail(file, field, "expected a text");
    return v.get<std::string>();
}

// "#rrggbb" or "#rrggbbaa".
std::optional<Rgba> HexColour(const std::string& text) {
    static const std::regex hex("#([0-9a-fA-F]{6})([0-9a-fA-F]{2})?");
    std::smatch m;
    if (!std::regex_match(text, m, hex)) return std::nullopt;
    auto channel = [&](std::size_t at) {
        return std::stoi(text.substr(at, 2), nullptr, 16) / 255.0;
    };
    return Rgba{channel(1), channel(3), channel(5), m[2].matched ? channel(7) : 1.0};
}

Rgba Colour(const std::string& file, const std::string& field, const json& v,
            const Palette& palette) {
    const std::string text = Text(file, field, v);
    if (auto c = HexColour(text)) return *c;
    auto it = palette.colours.find(text);
    if (it == palette.colours.end())
        Fail(file, field, "'" + text + "' is neither #rrggbb[aa] nor a colour of the palette");
    return it->second;
}

const std::map<std::string, Look>& Looks() {
    static const std::map<std::string, Look> looks = {
        {"frame", Look::Frame},   {"fill", Look::Fill},         {"glow", Look::Glow},
        {"button", Look::Button}, {"toggle", Look::Toggle},     {"bar", Look::Bar},
        {"icon", Look::Icon},     {"portrait", Look::Portrait}, {"scene", Look::Scene}};
    return looks;
}

// The states each look takes; the first is the default.
std::vector<std::string> StatesOf(Look look) {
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
        default:
            return {0.17, 0.21, 0.27, 0.96};
    }
}

// Fields of a picture, with `key` the member naming it ("name" for sprites, "file" for
// textures). Answers the picture and, for a button, the extra states it asks for.
Picture ReadPicture(const std::string& file, const std::string& where, const json& entry,
                    const char* key, const Palette& palette, std::vector<std::string>* states) {
    if (!entry.is_object()) Fail(file, where, "expected an object");
    std::set<std::string> members = {key,      "look",  "size",  "colour", "edge",    "border",
                                     "radius", "label", "glyph", "state",  "quality", "night"};
    if (states) members.insert("states");
    OnlyMembers(file, where, entry, members);
    auto field = [&](const std::string& n) { return where + "." + n; };
    Picture p;
    if (!entry.contains(key)) Fail(file, field(key), "missing");
    p.name = Text(file, field(key), entry[key]);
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
    p.state = allowed.empty() ? "" : allowed.front();
    if (entry.contains("state")) {
        p.state = Text(file, field("state"), entry["state"]);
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
            if (s == "normal" || std::find(allowed.begin(), allowed.end(), s) == allowed.end())
                Fail(file, f, "an extra state is pressed or disabled");
            states->push_back(s);
        }
    }
    p.colour = entry.contains("colour") ? Colour(file, field("colour"), entry["colour"], palette)
                                        : DefaultColour(p.look, p.state);
    if (entry.contains("edge")) {
        p.hasEdge = true;
        p.edge = Colour(file, field("edge"), entry["edge"], palette);
    }
    const int side = std::min(p.width, p.height);
    if (entry.contains("radius"))
        p.radius = Whole(file, field("radius"), entry["radius"], 0, side / 2);
    else if (p.look == Look::Bar)
        p.radius = side / 2.0;
    else if (p.look == Look::Frame || p.look == Look::Button || p.look == Look::Toggle)
        p.radius = std::min(8, side / 4);
    if (entry.contains("border")) {
        const json& b = entry["border"];
        const std::string f = field("border");
        if (b.is_number_integer()) {
            const int n = Whole(file, f, b, 0, side / 2);
            p.border = {n, n, n, n};
        } else if (b.is_array() && b.size() == 4) {
            p.border = {Whole(file, f + "[0]", b[0], 0, p.width / 2),
                        Whole(file, f + "[1]", b[1], 0, p.width / 2),
                        Whole(file, f + "[2]", b[2], 0, p.height / 2),
                        Whole(file, f + "[3]", b[3], 0, p.height / 2)};
        } else {
            Fail(file, f, "expected a whole number or [left, right, top, bottom]");
        }
    } else if (p.look == Look::Frame || p.look == Look::Button) {
        const int n = static_cast<int>(p.radius) + 2;
        if (2 * n < side) p.border = {n, n, n, n};
    } else if (p.look == Look::Bar) {
        const int n = static_cast<int>(p.radius);
        if (2 * n < p.width) p.border = {n, n, 0, 0};
    }
    if (entry.contains("label")) p.label = Text(file, field("label"), entry["label"]);
    if (entry.contains("glyph")) {
        p.glyph = Text(file, field("glyph"), entry["glyph"]);
        bool known = false;
        std::string list;
        for (const char* const* g = kGlyphs; *g; ++g) {
            known = known || p.glyph == *g;
            list += (list.empty() ? "" : ", ") + std::string(*g);
        }
        if (!known) Fail(file, field("glyph"), "'" + p.glyph + "' is none of " + list);
    }
    if (p.look == Look::Icon && p.label.empty() && p.glyph.empty()) p.label = p.name;
    if (entry.contains("quality")) {
        if (p.look != Look::Portrait) Fail(file, field("quality"), "only a portrait has a quality");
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

const char* const kGlyphs[] = {"star",  "star-empty", "tick",  "cross", "plus",
                               "minus", "left",       "right", "lock",  "dot",
                               "ring",  "spin",       "alert", "gem",   nullptr};

Palette ParsePalette(const std::string& file, const std::string& text) {
    const json doc = Parse(file, text);
    OnlyMembers(file, "", doc, {"colours", "qualities"});
    Palette palette;
    if (doc.contains("colours")) {
        if (!doc["colours"].is_object()) Fail(file, "colours", "expected an object of colours");
        for (auto it = doc["colours"].begin(); it != doc["colours"].end(); ++it) {
            auto c =
                it.value().is_string() ? HexColour(it.value().get<std::string>()) : std::nullopt;
            if (!c) Fail(file, "colours." + it.key(), "expected #rrggbb or #rrggbbaa");
            palette.colours[it.key()] = *c;
        }
    }
    if (!doc.contains("qualities") || !doc["qualities"].is_array() || doc["qualities"].empty())
        Fail(file, "qualities", "expected a list of colours, quality 1 first");
    for (std::size_t i = 0; i < doc["qualities"].size(); ++i)
        palette.qualities.push_back(
            Colour(file, "qualities[" + std::to_string(i) + "]", doc["qualities"][i], palette));
    return palette;
}

AtlasDescription ParseAtlas(const std::string& file, const std::string& name,
                            const std::string& text, const Palette& palette) {
    const json doc = Parse(file, text);
    OnlyMembers(file, "", doc, {"width", "padding", "sprites"});
    AtlasDescription atlas;
    atlas.name = name;
    if (doc.contains("width")) atlas.pageWidth = Whole(file, "width", doc["width"], 16, 8192);
    if (doc.contains("padding")) atlas.padding = Whole(file, "padding", doc["padding"], 0, 16);
    if (!doc.contains("sprites") || !doc["sprites"].is_array() || doc["sprites"].empty())
        Fail(file, "sprites", "expected a list of sprites");
    std::set<std::string> names;
    for (std::size_t i = 0; i < doc["sprites"].size(); ++i) {
        const std::string where = "sprites[" + std::to_string(i) + "]";
        std::vector<std::string> extra;
        Picture p = ReadPicture(file, where, doc["sprites"][i], "name", palette, &extra);
        if (p.width + 2 * atlas.padding > atlas.pageWidth)
            Fail(file, where + ".size", "wider than the atlas page");
        std::vector<Picture> made{p};
        for (const auto& state : extra) {
            Picture s = p;
            s.name = p.name + "_" + state;
            s.state = state;
            made.push_back(std::move(s));
        }
        for (auto& m : made) {
            if (!names.insert(m.name).second)
                Fail(file, where + ".name", "the sprite '" + m.name + "' is named twice");
            atlas.sprites.push_back(std::move(m));
        }
    }
    return atlas;
}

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
        if (p.name.size() < 5 || p.name.substr(p.name.size() - 4) != ".png")
            Fail(file, where + ".file", "a texture is written as <name>.png");
        if (!files.insert(p.name).second) Fail(file, where + ".file", "named twice");
        textures.push_back(std::move(p));
    }
    return textures;
}

ArtDescription ReadArt(const fs::path& folder) {
    ArtDescription art;
    const fs::path paletteFile = folder / "palette.json";
    art.palette = ParsePalette(paletteFile.string(), ReadText(paletteFile));
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string n = entry.path().filename().string();
        if (n != "palette.json" && n != "textures.json" && n != "atlases")
            throw ArtError(entry.path().string() +
                           ": the art folder holds palette.json, textures.json and atlases/");
    }
    std::vector<fs::path> atlasFiles;
    std::error_code ec;
    if (fs::is_directory(folder / "atlases", ec))
        for (const auto& entry : fs::directory_iterator(folder / "atlases")) {
            if (!entry.is_regular_file() || entry.path().extension() != ".json")
                throw ArtError(entry.path().string() + ": only .json files belong here");
            atlasFiles.push_back(entry.path());
        }
    std::sort(atlasFiles.begin(), atlasFiles.end());
    // The client looks sprites up by name across atlases: one name, one sprite.
    std::map<std::string, std::string> owner;
    for (const auto& file : atlasFiles) {
        auto atlas = ParseAtlas(file.string(), file.stem().string(), ReadText(file), art.palette);
        for (std::size_t i = 0; i < atlas.sprites.size(); ++i) {
            auto [it, fresh] = owner.emplace(atlas.sprites[i].name, atlas.name);
            if (!fresh)
                throw ArtError(file.string() + ": sprites: '" + it->first +
                               "' is a sprite of atlas " + it->second + " already");
        }
        art.atlases.push_back(std::move(atlas));
    }
    const fs::path texturesFile = folder / "textures.json";
    if (fs::exists(texturesFile))
        art.textures = ParseTextures(texturesFile.string(), ReadText(texturesFile), art.palette);
    for (const auto& t : art.textures)
        for (const auto& a : art.atlases)
            if (t.name == a.name + ".png")
                throw ArtError(texturesFile.string() + ": textures: " + t.name +
                               " is the texture of atlas " + a.name);
    return art;
}

}  // namespace qx::artbuild
