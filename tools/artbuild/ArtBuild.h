#pragma once
// The client's placeholder art, drawn from a small description under content/art/ (format in
// docs/content.md): atlases of sprites packed into one texture each, written as an atlas template
// of the engine's form beside its PNG, and whole textures. Drawn with Cairo; nothing is read
// from image files.
#include <cstdint>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace qx::artbuild {

// A description that cannot be drawn: "<file>: <field>: <what>".
class ArtError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct Rgba {
    double r = 0, g = 0, b = 0, a = 1;
    friend bool operator==(const Rgba&, const Rgba&) = default;
};

// The part of a sprite that keeps its size when the sprite is stretched (sliced drawing).
struct Borders {
    int left = 0, right = 0, top = 0, bottom = 0;
    friend bool operator==(const Borders&, const Borders&) = default;
};

enum class Look { Frame, Fill, Glow, Button, Toggle, Bar, Icon, Portrait, Scene, Pointer, Path };

// One drawn image: a sprite of an atlas, or a whole texture.
struct Picture {
    std::string name;  // the sprite name, or the texture's file name
    Look look = Look::Frame;
    int width = 0;
    int height = 0;
    Rgba colour;
    bool hasEdge = false;
    Rgba edge;
    Borders border;
    double radius = 0;
    std::string label;   // text drawn on it
    std::string glyph;   // a drawn symbol (kGlyphs)
    std::string state;   // button: normal/pressed/disabled; toggle: on/off; bar: back/fill
    int quality = 0;     // portrait: 1-6
    bool night = false;  // scene
    // A texture drawn from a table goes out in a bundle of its own: the resource type and id.
    std::string bundleType;
    int64_t bundleId = 0;
    // Or it joins the named bundle of its set, as the asset named by its row's value.
    std::string bundleName;
    std::string assetName;
};

struct Palette {
    std::map<std::string, Rgba> colours;
    std::vector<Rgba> qualities;  // quality 1 first
};

struct AtlasDescription {
    std::string name;  // also the template's and the texture's file name (without extension)
    int pageWidth = 1024;
    int padding = 2;
    std::vector<Picture> sprites;
    // Holds the sprites of that atlas under the same names, drawn at another size (a second
    // size of one set, reached only through its own atlas).
    std::string copyOf;
    int copyWidth = 0, copyHeight = 0;
};

// Pictures drawn from the rows of a table (tables.json): a row is any object under the table's
// rows, nested ones too, holding the field `name`; one picture per distinct value, captioned with
// the row's `label`, tinted by its `quality` when the set names one.
struct TableSet {
    std::string table;          // a content table (<tables>/<table>.json) ...
    std::string list;           // ... or a list of rows in the art folder (lists/<list>.json)
    std::string atlas;          // the atlas the sprites join ...
    std::string sprite = "{}";  // ... under this name, "{}" standing for the value
    std::string texture;        // or the texture file pattern
    std::string bundle;         // the resource type of each texture's own bundle ...
    std::string bundleName;     // ... or the one bundle, by name, holding every texture
    std::string name;
    std::string label;
    std::string quality;
    std::vector<Rgba> colours;    // picked by the caption when there is no quality
    std::vector<Rgba> qualities;  // the palette's, quality 1 first
    Picture look;                 // look, size and the rest, shared by every picture of the set
};

struct ArtDescription {
    Palette palette;
    std::vector<AtlasDescription> atlases;
    std::vector<Picture> textures;
};

extern const char* const kGlyphs[];

// Reads <folder>/palette.json, <folder>/atlases/*.json, <folder>/textures.json and
// <folder>/tables.json, whose sets read the tables under `tables` (none: <folder>/../tables);
// checks everything (ArtError naming the file and the field).
ArtDescription ReadArt(const std::filesystem::path& folder,
                       const std::filesystem::path& tables = {});
Palette ParsePalette(const std::string& file, const std::string& json);
AtlasDescription ParseAtlas(const std::string& file, const std::string& name,
                            const std::string& json, const Palette& palette);
std::vector<Picture> ParseTextures(const std::string& file, const std::string& json,
                                   const Palette& palette);
std::vector<TableSet> ParseSets(const std::string& file, const std::string& json,
                                const Palette& palette);
// The pictures of one set from the rows of its table: rows without the name field are left out;
// two rows naming one picture with different captions are refused, as the client would show one
// picture for two things.
std::vector<Picture> DrawnFromRows(const std::string& file, const TableSet& set,
                                   const std::string& rowsJson);
// A caption as the player reads it: colour and style tags ([ffcc33], [-], [b]) taken out.
std::string PlainCaption(const std::string& text);

struct PlacedSprite {
    const Picture* picture = nullptr;
    int x = 0, y = 0;  // top-left corner in the texture, y down
};

struct BuiltAtlas {
    std::string name;
    int width = 0, height = 0;
    std::vector<PlacedSprite> sprites;  // in description order
    std::string png;
    std::string templateJson;  // an object whose root carries a widgets::Atlas
};

// Packs the sprites in rows (tallest first) and draws them.
BuiltAtlas BuildAtlas(const AtlasDescription& atlas);
// The PNG of one picture.
std::string DrawPicture(const Picture& picture);

// Writes out/templates/<atlas>.json, out/textures/<atlas>.png and out/textures/<file> for each
// texture, out/bundles/<stem>.json for a texture with a bundle of its own and
// out/bundles/<name>.json for each named bundle (its textures in description order); removes
// anything else there, so nothing stale is bundled. Answers the files written.
std::vector<std::filesystem::path> WriteArt(const ArtDescription& art,
                                            const std::filesystem::path& out);

}  // namespace qx::artbuild
