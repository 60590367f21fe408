/*
 * Checks the art builder from description to finished files: short JSON texts are parsed, drawn
 * and packed, and the results are read back as pixels, engine templates and bundle descriptions. A
 * small PNG reader makes single pixels available, and a fixture lays out an art folder with tables
 * and lists in a temporary directory. Refusals are tested with lists of bad input, each paired
 * with a part of the message it should bring. The later tests open content that is already built,
 * in directories named by macros, so that content has to be there before they run.
 */
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>

#include "bundles/BundleFormat.h"
#include "engine/GameObject.h"
#include "engine/Template.h"
#include "testing/TempDir.h"
#include "tools/artbuild/ArtBuild.h"
#include "widgets/Sprite.h"
#include "widgets/Widget.h"

namespace {

namespace ab = qx::artbuild;
namespace fs = std::filesystem;
using json = nlohmann::json;

// The tests count on these values: one named colour, and three qualities so that 1 to 3 are valid,
// of which the second is green.
const char* kPalette = R"({"colours": {"blue": "#3366cc"},
                           "qualities": ["#999999", "#33aa33", "#3366dd"]})";

// A decoded PNG. Width and height stay 0 when the bytes could not be read, so a check of the size
// catches that case.
struct Image {
    int width = 0, height = 0;
    std::vector<uint32_t> argb;  // premultiplied, row by row
    // Rows follow one another without gaps. There is no bounds check, so the coordinates have to
    // lie inside the image.
    uint32_t At(int x, int y) const { return argb[static_cast<std::size_t>(y) * width + x]; }
    // Counts the pixels with any alpha at all: the top byte of a pixel is its alpha, so a faint
    // glow counts as much as solid paint.
    int Opaque(int x0, int y0, int w, int h) const {
        int n = 0;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) n += (At(x, y) >> 24) != 0;
        return n;
    }
};

// Decodes the bytes through cairo's stream reader and copies the pixels out, so the image does not
// depend on the surface.
Image ReadPng(const std::string& png) {
    struct Reader {
        const std::string& bytes;
        std::size_t at = 0;
    } reader{png};
    // Cairo wants a plain C function, which a lambda without captures converts to; the string and
    // the position travel in the closure.
    auto read = [](void* closure, unsigned char* data, unsigned int length) {
        auto* r = static_cast<Reader*>(closure);
        // Comparing with what is left catches a PNG cut short. Cairo then returns a surface in an
        // error state, and the image stays empty.
        if (r->bytes.size() - r->at < length) return CAIRO_STATUS_READ_ERROR;
        std::copy_n(r->bytes.data() + r->at, length, data);
        r->at += length;
        return CAIRO_STATUS_SUCCESS;
    };
    cairo_surface_t* s = cairo_image_surface_create_from_png_stream(read, &reader);
    Image image;
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
        image.width = cairo_image_surface_get_width(s);
        image.height = cairo_image_surface_get_height(s);
        // Rows in the surface may be longer than width * 4 bytes, so each is found by the stride.
        const int stride = cairo_image_surface_get_stride(s);
        const unsigned char* data = cairo_image_surface_get_data(s);
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                image.argb.push_back(*reinterpret_cast<const uint32_t*>(
                    data + static_cast<std::ptrdiff_t>(y) * stride + x * 4));
    }
    // Only now, since the pixel data belongs to the surface.
    cairo_surface_destroy(s);
    return image;
}

// Each look once, with a button asking for its extra states.
const char* kAtlas = R"({"width": 256, "padding": 2, "sprites": [
    {"name": "btn", "look": "button", "size": [120, 48], "colour": "blue", "label": "OK",
     "states": ["pressed", "disabled"]},
    {"name": "dialog_back", "look": "frame", "size": [64, 64], "border": 20},
    {"name": "mask", "look": "fill", "size": [8, 8], "colour": "#00000080"},
    {"name": "glow", "look": "glow", "size": [40, 20]},
    {"name": "toggle_on", "look": "toggle", "size": [40, 40]},
    {"name": "toggle_off", "look": "toggle", "size": [60, 30], "state": "off"},
    {"name": "bar_back", "look": "bar", "size": [100, 12]},
    {"name": "bar_fill", "look": "bar", "size": [100, 12], "state": "fill"},
    {"name": "star", "look": "icon", "size": [32, 32], "glyph": "star"},
    {"name": "300100", "look": "icon", "size": [64, 64], "label": "Quests"},
    {"name": "hero", "look": "portrait", "size": [48, 64], "quality": 3},
    {"name": "sky", "look": "scene", "size": [160, 90], "night": true}
]})";

// Draws each look on one page and checks the same result from three sides: the placing, the
// template read back by the engine, and the pixels.
TEST(ArtBuild, AnAtlasHoldsTheDescribedSpritesPackedAndDrawn) {
    const auto palette = ab::ParsePalette("palette.json", kPalette);
    const auto atlas = ab::ParseAtlas("atlases/ui.json", "ui", kAtlas, palette);
    const auto built = ab::BuildAtlas(atlas);
    // Twelve entries, and the button's pressed and disabled states add two.
    ASSERT_EQ(built.sprites.size(), 14u);
    EXPECT_LE(built.width, 256);

    const Image image = ReadPng(built.png);
    ASSERT_EQ(image.width, built.width);
    ASSERT_EQ(image.height, built.height);

    // The template is the engine's: its root's Atlas lists each sprite at its place.
    widgets::RegisterComponents();
    // Goes through the engine's own parser and objects, so a template the engine could not load
    // would fail here.
    auto go = engine::Template::Parse(built.templateJson, "ui")->Instantiate();
    auto component = go->GetComponent<widgets::Atlas>();
    ASSERT_TRUE(component);
    ASSERT_EQ(component->sprites.size(), built.sprites.size());

    // An extra state becomes a sprite of its own, named after the button with the state behind an
    // underscore, in the same size.
    const std::map<std::string, std::pair<int, int>> sizes = {
        {"btn", {120, 48}},        {"btn_pressed", {120, 48}}, {"btn_disabled", {120, 48}},
        {"dialog_back", {64, 64}}, {"mask", {8, 8}},           {"glow", {40, 20}},
        {"toggle_on", {40, 40}},   {"toggle_off", {60, 30}},   {"bar_back", {100, 12}},
        {"bar_fill", {100, 12}},   {"star", {32, 32}},         {"300100", {64, 64}},
        {"hero", {48, 64}},        {"sky", {160, 90}}};
    // Each sprite is compared with those before it, so every pair is checked once.
    std::vector<std::array<int, 4>> rects;
    for (const auto& [name, size] : sizes) {
        SCOPED_TRACE(name);
        const widgets::SpriteData* s = component->GetSprite(name);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(std::make_pair(s->width, s->height), size);
        ASSERT_GE(s->x, 0);
        ASSERT_GE(s->y, 0);
        ASSERT_LE(s->x + s->width, image.width);
        ASSERT_LE(s->y + s->height, image.height);
        // Drawn: most of a sprite's own rectangle has paint on it.
        EXPECT_GT(image.Opaque(s->x, s->y, s->width, s->height), s->width * s->height / 2);
        // Two rectangles are apart when one ends where the other begins or before it, across or
        // down; one such gap is enough.
        for (const auto& r : rects)
            EXPECT_TRUE(s->x >= r[0] + r[2] || r[0] >= s->x + s->width || s->y >= r[1] + r[3] ||
                        r[1] >= s->y + s->height)
                << "overlaps another sprite";
        rects.push_back({s->x, s->y, s->width, s->height});
    }
    // The padding between sprites stays clear.
    int outside = 0;
    // Looks at each painted pixel of the page and wants it inside some sprite, which fails when a
    // look draws past its own rectangle into the padding.
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            if (!(image.At(x, y) >> 24)) continue;
            bool inside = false;
            for (const auto& r : rects)
                inside = inside || (x >= r[0] && x < r[0] + r[2] && y >= r[1] && y < r[1] + r[3]);
            outside += !inside;
        }
    EXPECT_EQ(outside, 0);
    // The button's states differ in look.
    const auto* normal = component->GetSprite("btn");
    const auto* pressed = component->GetSprite("btn_pressed");
    // Column 60 is the middle of the button and row 10 near its top, where the normal gradient is
    // light and the pressed one dark.
    EXPECT_NE(image.At(normal->x + 60, normal->y + 10), image.At(pressed->x + 60, pressed->y + 10));
}

// An empty slot's frame shows what belongs in it: the glyph lightens the frame's upper middle and
// leaves its foot, where the slot's name stands, as a bare frame has it.
TEST(ArtBuild, AFrameWithAGlyphShowsItFaintAboveItsFoot) {
    const auto palette = ab::ParsePalette("palette.json", kPalette);
    // The two frames are alike but for the glyph, so any difference between their pixels comes
    // from it.
    const auto atlas = ab::ParseAtlas("atlases/icons.json", "icons", R"({"width": 256, "sprites": [
        {"name": "bare", "look": "frame", "size": [64, 64], "colour": "blue", "border": 12},
        {"name": "sword", "look": "frame", "size": [64, 64], "colour": "blue", "border": 12,
         "glyph": "sword"}]})",
                                      palette);
    const auto built = ab::BuildAtlas(atlas);
    const Image image = ReadPng(built.png);
    widgets::RegisterComponents();
    auto go = engine::Template::Parse(built.templateJson, "icons")->Instantiate();
    auto component = go->GetComponent<widgets::Atlas>();
    ASSERT_TRUE(component);
    const auto* bare = component->GetSprite("bare");
    const auto* sword = component->GetSprite("sword");
    ASSERT_TRUE(bare && sword);
    // Bits 8 to 15 hold green. On this blue it has room to rise: white at 0.4 opacity lifts 102 to
    // about 163, well above the 20 asked for.
    auto green = [&](const widgets::SpriteData* s, int x, int y) {
        return (image.At(s->x + x, s->y + y) >> 8) & 0xff;
    };
    int lighter = 0;
    // The glyph's box in a frame of 64 runs from 12.8 to 51.2 across and from 5.1 to 43.5 down,
    // and the window follows it.
    for (int y = 8; y < 44; ++y)
        for (int x = 14; x < 50; ++x) lighter += green(sword, x, y) > green(bare, x, y) + 20;
    EXPECT_GT(lighter, 40) << "the sword shows in the upper middle";
    // These rows lie below the box, so they have to match pixel for pixel and not just nearly.
    for (int y = 48; y < 60; ++y)
        for (int x = 8; x < 56; ++x)
            ASSERT_EQ(image.At(sword->x + x, sword->y + y), image.At(bare->x + x, bare->y + y))
                << x << "," << y << ": the foot stays a bare frame";
}

// A map's road lies over its backdrop: it leaves the ground clear (the backdrop shows through)
// and passes where the map's points stand, at the middle of the page.
TEST(ArtBuild, APathIsARoadOnAClearGroundThroughTheMiddle) {
    const auto palette = ab::ParsePalette("palette.json", kPalette);
    const auto atlas = ab::ParseAtlas("atlases/ui.json", "ui",
                                      R"({"width": 400, "padding": 2, "sprites": [
            {"name": "road", "look": "path", "size": [320, 150]}]})",
                                      palette);
    const auto built = ab::BuildAtlas(atlas);
    const Image image = ReadPng(built.png);
    ASSERT_GE(image.width, 320);
    ASSERT_GE(image.height, 150);
    // The road may paint less than a fifth of the picture's 48000 pixels, or it would hide the
    // backdrop.
    EXPECT_LT(image.Opaque(0, 0, 320, 150), 320 * 150 / 5);
    // The curve swings 0.08 of the height, 12 pixels here, to either side of the middle, so the
    // top and bottom strips stay empty.
    EXPECT_EQ(image.Opaque(0, 0, 320, 20) + image.Opaque(0, 130, 320, 20), 0);
    // These are 0.1875, 0.5 and 0.8125 of the width of 320, where the curve crosses the middle.
    // The sprite lies at the padding of 2 on the page, a shift that the window of 8 by 10 takes
    // in.
    for (int x : {60, 160, 260}) {
        SCOPED_TRACE(x);
        EXPECT_GT(image.Opaque(x - 4, 70, 8, 10), 0);
    }
}

// Asks the compiler whether the record has the member, so the test below follows the form of the
// record it is built with.
template <class S>
constexpr bool HasBorders = requires(S s) {
    s.borderLeft;
};

TEST(ArtBuild, SpritesCarryTheirSliceBordersWhereTheRecordHasThem) {
    const auto palette = ab::ParsePalette("palette.json", kPalette);
    // panel gives four borders; the other two sprites give none and show the defaults.
    const auto atlas = ab::ParseAtlas("a.json", "a", R"({"sprites": [
        {"name": "panel", "look": "frame", "size": [64, 48], "border": [10, 12, 8, 6]},
        {"name": "bar", "look": "bar", "size": [100, 16]},
        {"name": "gem", "look": "icon", "size": [20, 20], "glyph": "gem"}]})",
                                      palette);
    // A bar without a border of its own gets 8 on two sides and nothing on the others; an icon
    // gets none.
    const std::map<std::string, ab::Borders> expected = {
        {"panel", {10, 12, 8, 6}}, {"bar", {8, 8, 0, 0}}, {"gem", {0, 0, 0, 0}}};
    for (const auto& p : atlas.sprites) EXPECT_EQ(p.border, expected.at(p.name)) << p.name;

    // Reads the template as plain JSON and not through the engine, so that fields that were left
    // out can be told from fields that are 0.
    const json doc = json::parse(ab::BuildAtlas(atlas).templateJson);
    // The atlas is the only component added to the root, so it is the first.
    const json& sprites = doc["components"][0]["fields"]["sprites"];
    ASSERT_EQ(sprites.size(), 3u);
    constexpr bool kRecordHasBorders = HasBorders<widgets::SpriteData>;
    for (const auto& s : sprites) {
        const auto& b = expected.at(s["name"].get<std::string>());
        if (kRecordHasBorders) {
            // The default of -1 matches no border expected here, so a missing field fails instead
            // of passing as 0.
            EXPECT_EQ(s.value("borderLeft", -1), b.left);
            EXPECT_EQ(s.value("borderRight", -1), b.right);
            EXPECT_EQ(s.value("borderTop", -1), b.top);
            EXPECT_EQ(s.value("borderBottom", -1), b.bottom);
        } else {
            // Only fields the atlas reads are written.
            EXPECT_FALSE(s.contains("borderLeft"));
        }
    }
}

TEST(ArtBuild, BadDescriptionsAreRefusedWithFileAndField) {
    const auto palette = ab::ParsePalette("palette.json", kPalette);
    // Each case breaks one rule. The message is only a part of the expected text, so the wording
    // around it may change.
    struct Case {
        const char* json;
        const char* message;
    };
    const Case cases[] = {
        {R"({"sprites": []})", "ui.json: sprites: expected a list of sprites"},
        {R"({"sprites": [{"name": "a", "look": "frame", "size": [0, 4]}]})",
         "ui.json: sprites[0].size[0]: expected 1-2048"},
        {R"({"sprites": [{"name": "a", "look": "blob", "size": [4, 4]}]})",
         "ui.json: sprites[0].look: 'blob' is none of"},
        {R"({"sprites": [{"name": "a", "look": "icon", "size": [4, 4], "colour": "teal"}]})",
         "ui.json: sprites[0].colour: 'teal' is neither #rrggbb[aa] nor a colour of the palette"},
        {R"({"sprites": [{"name": "a", "look": "icon", "size": [4, 4], "shape": 1}]})",
         "ui.json: sprites[0].shape: unknown member"},
        {R"({"sprites": [{"look": "icon", "size": [4, 4]}]})", "ui.json: sprites[0].name: missing"},
        {R"({"sprites": [{"name": "a b", "look": "icon", "size": [4, 4]}]})",
         "ui.json: sprites[0].name: a plain name"},
        {R"({"sprites": [{"name": "a", "look": "icon", "size": [4, 4]},
                         {"name": "a", "look": "frame", "size": [4, 4]}]})",
         "ui.json: sprites[1].name: the sprite 'a' is named twice"},
        {R"({"sprites": [{"name": "a", "look": "button", "size": [4, 4], "states": ["on"]}]})",
         "ui.json: sprites[0].states[0]: an extra state is pressed or disabled"},
        {R"({"sprites": [{"name": "a", "look": "bar", "size": [4, 4], "state": "on"}]})",
         "ui.json: sprites[0].state: 'on' is no state of bar"},
        {R"({"sprites": [{"name": "a", "look": "portrait", "size": [4, 4]}]})",
         "ui.json: sprites[0].quality: a portrait names its quality"},
        {R"({"sprites": [{"name": "a", "look": "portrait", "size": [4, 4], "quality": 4}]})",
         "ui.json: sprites[0].quality: expected 1-3"},
        {R"({"sprites": [{"name": "a", "look": "icon", "size": [4, 4], "glyph": "moon"}]})",
         "ui.json: sprites[0].glyph: 'moon' is none of"},
        {R"({"sprites": [{"name": "a", "look": "frame", "size": [40, 40], "border": 30}]})",
         "ui.json: sprites[0].border: expected 0-20"},
        {R"({"width": 64, "sprites": [{"name": "a", "look": "frame", "size": [80, 4]}]})",
         "ui.json: sprites[0].size: wider than the atlas page"},
        {R"({"sprites": 3,})", "ui.json: not JSON"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        try {
            ab::ParseAtlas("atlases/ui.json", "ui", c.json, palette);
            // Reached only when nothing was thrown. An exception of another type is not caught and
            // fails the test as well.
            ADD_FAILURE() << "accepted";
        } catch (const ab::ArtError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    // A palette is where names get their colours, so a colour there has to be written in hex and
    // cannot refer to another name.
    const Case palettes[] = {
        {R"({"colours": {"x": "blue"}, "qualities": ["#000000"]})",
         "palette.json: colours.x: expected #rrggbb or #rrggbbaa"},
        {R"({"colours": {}})", "palette.json: qualities: expected a list of colours"}};
    for (const auto& c : palettes) {
        try {
            ab::ParsePalette("palette.json", c.json);
            ADD_FAILURE() << c.json;
        } catch (const ab::ArtError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

// Replaces a file that is there already. The stream is a temporary, so the file is closed and
// complete when the statement ends.
void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

// Binary mode keeps PNG bytes as they are. A file that is missing reads as an empty string.
std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Builds a small folder from files on disk, and then spoils one file at a time to see the reader
// refuse it.
TEST(ArtBuild, TheArtFolderIsWrittenWholeAndNamesStaySingle) {
    qx::testing::TempDir dir;
    const fs::path art = dir.path() / "art", out = dir.path() / "out";
    Write(art / "palette.json", kPalette);
    Write(art / "atlases" / "ui.json",
          R"({"sprites": [{"name": "btn", "look": "button", "size": [40, 20]}]})");
    Write(art / "textures.json",
          R"({"textures": [{"file": "logo.png", "look": "icon", "size": [48, 48], "label": "QX"},
                           {"file": "halfimage-1.png", "look": "portrait", "size": [64, 96],
                            "quality": 2}]})");
    // Stands for a file left by an earlier run; WriteArt has to clear it away.
    Write(out / "textures" / "stale.png", "old");
    // The tables folder is left out here, as this art folder has no tables.json.
    const auto written = ab::WriteArt(ab::ReadArt(art), out);
    // One template and one texture for the atlas, and a PNG for each of the two textures. None of
    // them asks for a bundle.
    EXPECT_EQ(written.size(), 4u);
    EXPECT_FALSE(fs::exists(out / "textures" / "stale.png"));
    const Image logo = ReadPng(Read(out / "textures" / "logo.png"));
    EXPECT_EQ(std::make_pair(logo.width, logo.height), std::make_pair(48, 48));
    EXPECT_GT(logo.Opaque(0, 0, 48, 48), 48 * 48 / 2);
    const Image portrait = ReadPng(Read(out / "textures" / "halfimage-1.png"));
    EXPECT_EQ(std::make_pair(portrait.width, portrait.height), std::make_pair(64, 96));
    // Tinted by its quality: the frame's edge is quality 2's green.
    const uint32_t edge = portrait.At(1, 48);
    // Quality 2 is #33aa33, so its green byte is well above its red; column 1 lies in the edge,
    // which is two pixels wide.
    EXPECT_GT((edge >> 8) & 0xff, (edge >> 16) & 0xff);
    EXPECT_TRUE(engine::Template::Parse(Read(out / "templates" / "ui.json"), "ui"));

    struct Case {
        fs::path file;
        std::string text;
        const char* message;
    };
    const Case cases[] = {
        {art / "atlases" / "more.json",
         R"({"sprites": [{"name": "btn", "look": "frame", "size": [4, 4]}]})",
         "ui.json: sprites: 'btn' is a sprite of atlas more already"},
        {art / "notes.txt", "x", "notes.txt: the art folder holds"},
        {art / "textures.json",
         R"({"textures": [{"file": "logo", "look": "icon", "size": [4, 4]}]})",
         "textures.json: textures[0].file: a texture is written as <name>.png"},
    };
    for (const auto& c : cases) {
        // An empty text stands for a file that did not exist.
        const std::string before = fs::exists(c.file) ? Read(c.file) : "";
        Write(c.file, c.text);
        try {
            ab::ReadArt(art);
            ADD_FAILURE() << c.file;
        } catch (const ab::ArtError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        // Puts the folder back as it was, so each case is judged alone and not on the fault of the
        // one before.
        if (before.empty())
            fs::remove(c.file);
        else
            Write(c.file, before);
    }
}

// A fixture art folder beside a tables folder: one atlas, sets drawn from a table and a list.
struct TableArt {
    // The first member, since the paths below are built from it; it is also the last to be
    // destroyed.
    qx::testing::TempDir dir;
    fs::path art = dir.path() / "art", tables = dir.path() / "tables", out = dir.path() / "out";
    TableArt() {
        Write(art / "palette.json", kPalette);
        Write(art / "atlases" / "icons.json",
              R"({"sprites": [{"name": "frame", "look": "frame", "size": [16, 16]}]})");
        // Two rows share icon 7 and its caption; one row has no icon, one icon 0 (none).
        Write(tables / "Functions.json", R"({"root": "Functions", "rows": [
            {"id": 1, "icon": 7, "funcName": "Quests"},
            {"id": 2, "icon": 8, "funcName": "Bag"},
            {"id": 3, "icon": 7, "funcName": "Quests"},
            {"id": 4, "funcName": "Hidden"},
            {"id": 5, "icon": 0, "funcName": "None"},
            {"id": 6, "icon": 9, "funcName": "Nested", "steps": [{"icon": 10, "funcName": "Step"}]}]})");
        // Each quality of the palette once, then one beyond it and a row with none at all.
        Write(art / "lists" / "items.json", R"({"rows": [
            {"icon": 21, "name": "Iron ore", "quality": 1},
            {"icon": 22, "name": "Silk bolt", "quality": 2},
            {"icon": 23, "name": "Jade token", "quality": 3},
            {"icon": 24, "name": "Odd", "quality": 99},
            {"icon": 25, "name": "Plain"}]})");
        // The name carries colour mark-up, which should not show up in a caption.
        Write(art / "lists" / "generals.json", R"({"rows": [
            {"id": 1001, "name": "[ffcc33]Tamsin[-] Orrel", "quality": 3}]})");
        // The usual sets: a table into an atlas in a colour of its own, a list into the same atlas
        // under a name pattern and coloured by quality, and a list into separate textures with a
        // bundle each. Tests with other needs replace them through Sets.
        Sets(R"({"sets": [
            {"table": "Functions", "atlas": "icons", "name": "icon", "label": "funcName",
             "look": "icon", "size": [48, 48], "colours": ["blue"]},
            {"list": "items", "atlas": "icons", "sprite": "item-{}", "name": "icon",
             "label": "name", "quality": "quality", "look": "icon", "size": [48, 48]},
            {"list": "generals", "texture": "half-{}.png", "bundle": "TextureRoleHalfImage",
             "name": "id", "label": "name", "quality": "quality", "look": "portrait",
             "size": [32, 48]}]})");
    }
    // Overwrites the sets, so it has to be called before ReadArt.
    void Sets(const std::string& text) { Write(art / "tables.json", text); }
};

// The reference points into `art` and is good only as long as that is. A missing atlas throws,
// which ends the test with its name.
const ab::AtlasDescription& AtlasNamed(const ab::ArtDescription& art, const std::string& name) {
    for (const auto& a : art.atlases)
        if (a.name == name) return a;
    throw std::runtime_error("no atlas " + name);
}

TEST(ArtBuild, TableSetsDrawOnePicturePerNameWithItsCaptionAndQuality) {
    TableArt fixture;
    const auto art = ab::ReadArt(fixture.art, fixture.tables);
    const auto& icons = AtlasNamed(art, "icons");
    // Keyed by name; the pointers lead into `art`, which stays unchanged to the end of the test.
    std::map<std::string, const ab::Picture*> by;
    for (const auto& p : icons.sprites) by[p.name] = &p;
    // The hand-written sprite, one icon per distinct id (nested rows too), nothing for the rows
    // without one.
    std::vector<std::string> names;
    for (const auto& [name, p] : by) names.push_back(name);
    // The map sorts by text, hence "10" before "7".
    EXPECT_EQ(names, (std::vector<std::string>{"10", "7", "8", "9", "frame", "item-21", "item-22",
                                               "item-23", "item-24", "item-25"}));
    EXPECT_EQ(by.at("7")->label, "Quests");
    EXPECT_EQ(by.at("10")->label, "Step");
    // Qualities take the palette's colours; one outside it, or none, is the lowest.
    const auto palette = ab::ParsePalette("palette.json", kPalette);
    EXPECT_EQ(by.at("item-21")->colour, palette.qualities[0]);
    EXPECT_EQ(by.at("item-22")->colour, palette.qualities[1]);
    EXPECT_EQ(by.at("item-23")->colour, palette.qualities[2]);
    EXPECT_EQ(by.at("item-24")->colour, palette.qualities[0]);
    EXPECT_EQ(by.at("item-25")->colour, palette.qualities[0]);
    // The general's portrait: a texture in a bundle of its own, its name without mark-up.
    ASSERT_EQ(art.textures.size(), 1u);
    EXPECT_EQ(art.textures[0].name, "half-1001.png");
    EXPECT_EQ(art.textures[0].label, "Tamsin Orrel");
    EXPECT_EQ(art.textures[0].colour, palette.qualities[2]);

    const auto written = ab::WriteArt(art, fixture.out);
    // The id in the bundle is the number that fills the pattern: 1001 in "half-{}.png".
    const json bundle = json::parse(Read(fixture.out / "bundles" / "half-1001.json"));
    EXPECT_EQ(bundle["resource"], json::parse(R"({"type": "TextureRoleHalfImage", "id": 1001})"));
    EXPECT_EQ(bundle["assets"][0]["file"], "textures/half-1001.png");

    // Drawn: the caption is on the icon (two icons of one colour differ by their names), and
    // the qualities tell apart in the middle of the tile's top band.
    const auto built = ab::BuildAtlas(icons);
    const Image image = ReadPng(built.png);
    std::map<std::string, ab::PlacedSprite> placed;
    for (const auto& s : built.sprites) placed[s.picture->name] = s;
    // Copies the 48 by 48 pixels of a sprite out of the page, so that two can be compared whatever
    // their places.
    auto pixels = [&](const std::string& name) {
        std::vector<uint32_t> px;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 48; ++x)
                px.push_back(image.At(placed[name].x + x, placed[name].y + y));
        return px;
    };
    // Both have the set's only colour, so the captions "Quests" and "Bag" make the difference.
    EXPECT_NE(pixels("7"), pixels("8"));
    const auto band = [&](const std::string& name) {
        return image.At(placed[name].x + 24, placed[name].y + 6);
    };
    EXPECT_NE(band("item-21"), band("item-22"));
    EXPECT_NE(band("item-22"), band("item-23"));
    EXPECT_NE(band("item-21"), band("item-23"));

    // Same description, same bytes.
    const fs::path again = fixture.dir.path() / "again";
    // The description is read again too, so an order that depends on chance in the reader or the
    // writer would show. Files are matched by their path relative to each output folder.
    ab::WriteArt(ab::ReadArt(fixture.art, fixture.tables), again);
    for (const auto& file : written)
        EXPECT_EQ(Read(file), Read(again / fs::relative(file, fixture.out))) << file;
}

// Textures the client asks for by name from one bundle: each asset is named by its row's value.
TEST(ArtBuild, ANamedBundleHoldsEveryTextureOfItsSetsUnderItsRowValue) {
    TableArt fixture;
    // Two sets with one texture pattern feed one bundle, the first from a list and the second from
    // a table.
    fixture.Sets(R"({"sets": [
        {"list": "generals", "texture": "head-{}.png", "bundleName": "roleicons", "name": "id",
         "label": "name", "quality": "quality", "look": "portrait", "size": [32, 32]},
        {"table": "Functions", "texture": "head-{}.png", "bundleName": "roleicons",
         "name": "icon", "label": "funcName", "look": "portrait", "size": [32, 32],
         "colours": ["blue"]}]})");
    const auto art = ab::ReadArt(fixture.art, fixture.tables);
    ab::WriteArt(art, fixture.out);
    const json bundle = json::parse(Read(fixture.out / "bundles" / "roleicons.json"));
    // A named bundle is known by its name; only a texture's own bundle has a type and an id.
    EXPECT_FALSE(bundle.contains("resource"));
    EXPECT_EQ(bundle["name"], "roleicons");
    std::vector<std::pair<std::string, std::string>> assets;
    for (const auto& a : bundle["assets"]) {
        EXPECT_EQ(a["kind"], "texture");
        assets.emplace_back(a["name"], a["file"]);
    }
    // The order counts as well: sets as they are described, rows as they stand, the repeated 7
    // once and the nested 10 last.
    EXPECT_EQ(assets,
              (std::vector<std::pair<std::string, std::string>>{{"1001", "textures/head-1001.png"},
                                                                {"7", "textures/head-7.png"},
                                                                {"8", "textures/head-8.png"},
                                                                {"9", "textures/head-9.png"},
                                                                {"10", "textures/head-10.png"}}));
    // No texture goes out in a bundle of its own as well.
    EXPECT_FALSE(fs::exists(fixture.out / "bundles" / "head-1001.json"));
    // Same look, size and colour, so only the caption keeps them apart.
    EXPECT_NE(Read(fixture.out / "textures" / "head-7.png"),
              Read(fixture.out / "textures" / "head-8.png"));
}

TEST(ArtBuild, TableSetsThatCannotBeDrawnAreRefused) {
    // `what` is only a label for the failure report.
    const struct Case {
        const char* what;
        std::string sets;
        std::string rows;  // replaces tables/Functions.json when not empty
        const char* message;
    } cases[] = {
        {"one picture for two things",
         R"({"sets": [{"table": "Functions", "atlas": "icons", "name": "icon",
                      "label": "funcName", "look": "icon", "size": [8, 8]}]})",
         R"({"rows": [{"icon": 7, "funcName": "Quests"}, {"icon": 7, "funcName": "Escort"}]})",
         "Functions.json: rows[1].icon: picture 7 is 'Escort' here and 'Quests' in rows[0]"},
        {"a table that is not there",
         R"({"sets": [{"table": "Items", "atlas": "icons", "name": "icon", "look": "icon",
                      "size": [8, 8]}]})",
         "", "tables.json: sets[0]: "},
        {"no atlas to draw into",
         R"({"sets": [{"table": "Functions", "atlas": "ui", "name": "icon", "look": "icon",
                      "size": [8, 8]}]})",
         "", "tables.json: sets[0].atlas: no atlas ui to draw into"},
        {"a sprite a table set draws too",
         R"({"sets": [{"table": "Functions", "atlas": "icons", "name": "funcName",
                      "look": "icon", "size": [8, 8]}]})",
         R"({"rows": [{"funcName": "frame"}]})", "'frame' is named twice"},
        {"a table and a list",
         R"({"sets": [{"table": "Functions", "list": "items", "atlas": "icons", "name": "icon",
                      "look": "icon", "size": [8, 8]}]})",
         "", "sets[0].table: a set reads one table or one list"},
        {"no name field",
         R"({"sets": [{"table": "Functions", "atlas": "icons", "look": "icon", "size": [8, 8]}]})",
         "", "sets[0].name: missing"},
        {"a texture pattern without its place",
         R"({"sets": [{"table": "Functions", "texture": "half.png", "name": "icon",
                      "look": "icon", "size": [8, 8]}]})",
         "", "sets[0].texture: a pattern"},
        {"an atlas sprite in a bundle of its own",
         R"({"sets": [{"table": "Functions", "atlas": "icons", "bundle": "TextureUIImage",
                      "name": "icon", "look": "icon", "size": [8, 8]}]})",
         "", "sets[0].bundle: only textures"},
        {"a picture name that is no plain name",
         R"({"sets": [{"table": "Functions", "atlas": "icons", "name": "funcName",
                      "look": "icon", "size": [8, 8]}]})",
         R"({"rows": [{"funcName": "../up"}]})",
         "rows[0].funcName: '../up' is no plain picture name"},
        {"a texture pattern that leaves its folder",
         R"({"sets": [{"table": "Functions", "texture": "../half-{}.png", "name": "icon",
                      "look": "icon", "size": [8, 8]}]})",
         "", "sets[0].texture: a plain name"},
        {"an atlas sprite in a named bundle",
         R"({"sets": [{"table": "Functions", "atlas": "icons", "bundleName": "roleicons",
                      "name": "icon", "look": "icon", "size": [8, 8]}]})",
         "", "sets[0].bundleName: only textures join a named bundle"},
        {"a named bundle and bundles of their own",
         R"({"sets": [{"table": "Functions", "texture": "i-{}.png", "bundle": "TextureUIImage",
                      "bundleName": "roleicons", "name": "icon", "look": "icon",
                      "size": [8, 8]}]})",
         "", "sets[0].bundleName: only textures join a named bundle"},
        {"a bundle name that is no plain name",
         R"({"sets": [{"table": "Functions", "texture": "i-{}.png", "bundleName": "../icons",
                      "name": "icon", "look": "icon", "size": [8, 8]}]})",
         "", "sets[0].bundleName: a plain name"},
        {"two textures of one name in a named bundle",
         R"({"sets": [{"table": "Functions", "texture": "i-{}.png", "bundleName": "roleicons",
                      "name": "icon", "look": "icon", "size": [8, 8]},
                     {"table": "Functions", "texture": "j-{}.png", "bundleName": "roleicons",
                      "name": "icon", "look": "icon", "size": [8, 8]}]})",
         "", "bundle roleicons would hold two textures named 7"},
        {"an unknown member",
         R"({"sets": [{"table": "Functions", "atlas": "icons", "name": "icon", "look": "icon",
                      "size": [8, 8], "shade": 1}]})",
         "", "sets[0].shade: unknown member"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each case, so nothing written for one is seen by the next.
        TableArt fixture;
        fixture.Sets(c.sets);
        // Has to follow the fixture's constructor, which writes the usual rows into the same file.
        if (!c.rows.empty()) Write(fixture.tables / "Functions.json", c.rows);
        try {
            ab::ReadArt(fixture.art, fixture.tables);
            ADD_FAILURE() << "accepted";
        } catch (const ab::ArtError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(ArtBuild, ACopyHoldsItsAtlasSpritesAtItsOwnSizeUnderTheSameNames) {
    TableArt fixture;
    Write(fixture.art / "atlases" / "emoji.json",
          R"({"sprites": [{"name": "01", "look": "icon", "size": [16, 16], "glyph": "face-smile"},
                          {"name": "02", "look": "icon", "size": [16, 16], "glyph": "heart"}]})");
    // A copy lists no sprites; it names its source and one size for them all.
    Write(fixture.art / "atlases" / "emoji-big.json", R"({"copyOf": "emoji", "size": [40, 40]})");
    const auto art = ab::ReadArt(fixture.art, fixture.tables);
    const auto& big = AtlasNamed(art, "emoji-big");
    ASSERT_EQ(big.sprites.size(), 2u);
    EXPECT_EQ(big.sprites[0].name, "01");
    EXPECT_EQ(big.sprites[1].glyph, "heart");
    EXPECT_EQ(std::make_pair(big.sprites[1].width, big.sprites[1].height), std::make_pair(40, 40));
    const Image image = ReadPng(ab::BuildAtlas(big).png);
    // One icon of 40 by 40 has 1600 pixels, so more than that can only come from both.
    EXPECT_GT(image.Opaque(0, 0, image.width, image.height), 40 * 40);

    // The name is off by one letter and matches no atlas.
    Write(fixture.art / "atlases" / "emoji-big.json", R"({"copyOf": "emojis", "size": [40, 40]})");
    try {
        ab::ReadArt(fixture.art, fixture.tables);
        ADD_FAILURE() << "a copy of nothing accepted";
    } catch (const ab::ArtError& e) {
        EXPECT_NE(std::string(e.what()).find("copyOf: no atlas emojis to copy"), std::string::npos)
            << e.what();
    }
}

// Every sprite name a template of the built content names is in one of its atlases.
void SpriteNames(const json& node, std::set<std::string>& used, std::set<std::string>& held) {
    // `value` with a default lets a node leave out any of these members.
    for (const auto& c : node.value("components", json::array())) {
        const json fields = c.value("fields", json::object());
        // An empty name is no use of a sprite and is passed over.
        if (c.value("type", "") == "Sprite" && fields.contains("spriteName") &&
            fields["spriteName"].is_string() && !fields["spriteName"].get<std::string>().empty())
            used.insert(fields["spriteName"].get<std::string>());
        if (c.value("type", "") == "Atlas")
            for (const auto& s : fields.value("sprites", json::array()))
                held.insert(s.value("name", ""));
    }
    // Both sets grow over the whole tree and over all calls, so one pair serves all templates.
    for (const auto& child : node.value("children", json::array())) SpriteNames(child, used, held);
}

TEST(ArtBuild, TheBuiltContentHasEverySpriteItsTemplatesName) {
    // The directory comes from the build, and the content must have been built there before this
    // test runs.
    const fs::path abs = fs::path(QX_BUILT_CONTENT_DIR) / "StreamingAssets" / "abs";
    std::set<std::string> used, held;
    int atlases = 0;
    for (const auto& entry : fs::directory_iterator(abs)) {
        if (entry.path().extension() != ".bytes") continue;
        const std::string file = Read(entry.path());
        // The index gives the place of each asset in the file, so the JSON is cut out by offset
        // and size.
        for (const auto& asset : bundles::ReadBundleIndex(file)) {
            if (asset.kind != bundles::AssetKind::Template) continue;
            // Comparing the count before and after shows whether this template added a sprite name
            // not held before.
            const std::size_t before = held.size();
            SpriteNames(json::parse(file.substr(asset.offset, asset.size)), used, held);
            if (entry.path().filename().string().rfind("17", 0) == 0 && held.size() > before)
                ++atlases;
        }
    }
    // Lower bounds keep the test from passing when nothing was read.
    EXPECT_GE(atlases, 1);
    EXPECT_GE(used.size(), 80u);
    // Done after all bundles are read, since a template and the atlas it uses may lie in different
    // ones. kNoPicture is allowed although no atlas may hold it.
    for (const auto& name : used)
        EXPECT_TRUE(held.count(name) || name == widgets::Sprite::kNoPicture)
            << "no atlas holds " << name;

    // Each function's button shows an icon of its own: no two functions of different names
    // share one, and every one is drawn.
    const json functions =
        json::parse(Read(fs::path(QX_CONTENT_SOURCE_DIR) / "tables" / "FunctionItemList.json"));
    std::map<int, std::string> named;
    for (const auto& row : functions["rows"]) {
        const int icon = row["icon"].get<int>();
        const std::string name = row.value("funcName", "");
        // emplace leaves an icon that is known already with its first name; `fresh` is then false
        // and this row's name has to be the same. Rows of one name may thus share an icon.
        auto [it, fresh] = named.emplace(icon, name);
        EXPECT_TRUE(fresh || it->second == name)
            << "icon " << icon << " is both " << it->second << " and " << name;
        EXPECT_TRUE(held.count(std::to_string(icon)))
            << "no atlas holds " << icon << " of " << name;
    }
}

// Every general the tables and the dev world's list name has an icon in the bundle the general
// icon loader reads, and the one sprite of each icon type's atlas lies on that icon.
TEST(ArtBuild, TheBuiltGeneralIconsFitTheAtlasOfEveryIconType) {
    const fs::path abs = fs::path(QX_BUILT_CONTENT_DIR) / "StreamingAssets" / "abs";
    const std::string icons = Read(abs / "qxroleicons.bytes");
    std::map<std::string, Image> byGeneral;
    for (const auto& asset : bundles::ReadBundleIndex(icons)) {
        ASSERT_EQ(asset.kind, bundles::AssetKind::Texture) << asset.name;
        // Decoded here since the fit below needs the real size of each icon.
        byGeneral[asset.name] = ReadPng(icons.substr(asset.offset, asset.size));
    }
    const fs::path source = QX_CONTENT_SOURCE_DIR;
    const json table = json::parse(Read(source / "tables" / "GeneralInfoItemList.json"));
    const json list = json::parse(Read(source / "art" / "lists" / "generals.json"));
    // Ids from both sources as text, the form in which the bundle names its assets.
    std::vector<std::string> generals;
    for (const auto& row : table["rows"])
        generals.push_back(std::to_string(row["generalId"].get<int>()));
    for (const auto& row : list["rows"]) generals.push_back(std::to_string(row["id"].get<int>()));
    for (const auto& id : generals) EXPECT_TRUE(byGeneral.count(id)) << "no icon of general " << id;

    for (const char* atlasFile :
         {"1700000000000001001.bytes", "1700000000000001011.bytes", "1700000000000001021.bytes"}) {
        SCOPED_TRACE(atlasFile);
        const std::string file = Read(abs / atlasFile);
        const auto assets = bundles::ReadBundleIndex(file);
        ASSERT_FALSE(assets.empty());
        const json root = json::parse(file.substr(assets[0].offset, assets[0].size));
        // Stays empty when the root has no atlas with this sprite, which the check after the loops
        // reports.
        std::optional<json> sprite;
        for (const auto& c : root.value("components", json::array()))
            if (c.value("type", "") == "Atlas")
                for (const auto& one :
                     c.value("fields", json::object()).value("sprites", json::array()))
                    if (one.value("name", "") == "1001") sprite = one;
        ASSERT_TRUE(sprite) << "no sprite 1001";
        // A missing field reads as 0, and a width or height of 0 fails below.
        const int x = sprite->value("x", 0), y = sprite->value("y", 0);
        const int w = sprite->value("width", 0), h = sprite->value("height", 0);
        // One rectangle serves every general, so it has to lie within each icon and not only in
        // that of 1001.
        for (const auto& [id, image] : byGeneral) {
            EXPECT_TRUE(x >= 0 && y >= 0 && w > 0 && h > 0 && x + w <= image.width &&
                        y + h <= image.height)
                << "sprite 1001 leaves the icon of general " << id;
        }
    }
}

// The main city's feature notice box shows only once its icon has loaded: a row whose UI image
// the content does not carry leaves the box hidden for every player of that level.
TEST(ArtBuild, EveryFeatureNoticeRowHasAUiImageOfItsOwn) {
    const fs::path abs = fs::path(QX_BUILT_CONTENT_DIR) / "StreamingAssets" / "abs";
    const json table = json::parse(
        Read(fs::path(QX_CONTENT_SOURCE_DIR) / "tables" / "FeatureNoticeItemList.json"));
    std::set<int> icons;
    for (const auto& row : table["rows"]) {
        const int icon = row["icon"].get<int>();
        // insert reports false for an icon seen before.
        EXPECT_TRUE(icons.insert(icon).second) << "two notices share icon " << icon;
        EXPECT_EQ(row["resType"].get<int>(), 33) << "notice " << row["id"];
        char name[32];
        // The number is padded to 17 digits: icon 5 gives 33, sixteen zeros and a 5. That makes 25
        // characters with the ending, and the buffer holds 32.
        std::snprintf(name, sizeof name, "33%017d.bytes", icon);
        ASSERT_TRUE(fs::exists(abs / name)) << "no UI image " << icon << " of " << row["title"];
        const auto assets = bundles::ReadBundleIndex(Read(abs / name));
        ASSERT_EQ(assets.size(), 1u);
        EXPECT_EQ(assets[0].kind, bundles::AssetKind::Texture);
    }
    // Fails when the table is cut to almost nothing, where the loop alone would pass.
    EXPECT_GE(icons.size(), 5u);
}

// A caption drawn on a picture is what a person reads: the picture's own id there is a record's
// id shown as if it were a name (a level digit on a badge is a caption).
TEST(ArtBuild, NoPictureOfTheContentIsCaptionedWithItsOwnId) {
    const fs::path source = QX_CONTENT_SOURCE_DIR;
    const auto art = ab::ReadArt(source / "art");
    // Collects all digits of the name, so "halfimage-12.png" gives "12", and a caption of just
    // "12" is its own id.
    const auto ownId = [](const ab::Picture& p) {
        std::string digits;
        // unsigned char, as std::isdigit is undefined for negative values.
        for (unsigned char c : p.name)
            if (std::isdigit(c)) digits += static_cast<char>(c);
        // Without the first test, a picture with no caption and no digit in its name would count,
        // as both texts are empty.
        return !p.label.empty() && p.label == digits;
    };
    for (const auto& picture : art.textures)
        EXPECT_FALSE(ownId(picture)) << picture.name << " reads " << picture.label;
    for (const auto& atlas : art.atlases)
        for (const auto& picture : atlas.sprites)
            EXPECT_FALSE(ownId(picture))
                << atlas.name << ": " << picture.name << " reads " << picture.label;
}

// The alliance's member rows and the supremacy ranking show each player's portrait as a role half
// image: every portrait the dev world's players carry, and every general portrait the captain can
// pick, is drawn in a bundle of its own, or those rows show an empty frame.
TEST(ArtBuild, EveryPlayerPortraitOfTheCityRowsHasAHalfImage) {
    const fs::path abs = fs::path(QX_BUILT_CONTENT_DIR) / "StreamingAssets" / "abs";
    const fs::path source = QX_CONTENT_SOURCE_DIR;
    const fs::path world = source.parent_path() / "testing" / "devserver" / "world";
    std::set<int> portraits;
    // A std::function, because the lambda has to call itself.
    std::function<void(const json&)> collect = [&](const json& j) {
        if (j.is_object()) {
            // An object with both members is taken as a player, at whatever depth it stands; the
            // set drops portraits that occur twice.
            if (j.contains("user_name") && j.contains("icon"))
                portraits.insert(j["icon"].get<int>());
            for (const auto& [key, value] : j.items()) collect(value);
        } else if (j.is_array()) {
            for (const auto& value : j) collect(value);
        }
    };
    for (const char* file : {"city_alliance.json", "city_players.json", "city_supremacy.json"})
        collect(json::parse(Read(world / file)));
    // Checked before the generals are added, which would hide a search that found no player.
    EXPECT_GE(portraits.size(), 3u);
    const json generals = json::parse(Read(source / "tables" / "GeneralInfoItemList.json"));
    for (const auto& row : generals["rows"]) portraits.insert(row["generalId"].get<int>());
    for (const int id : portraits) {
        char name[32];
        // The half image of id 1001 lies in 31 followed by the id padded to 17 digits.
        std::snprintf(name, sizeof name, "31%017d.bytes", id);
        ASSERT_TRUE(fs::exists(abs / name)) << "no half image of portrait " << id;
        const auto assets = bundles::ReadBundleIndex(Read(abs / name));
        ASSERT_EQ(assets.size(), 1u) << id;
        EXPECT_EQ(assets[0].kind, bundles::AssetKind::Texture) << id;
    }
}

// The fight's skill banner shows its general's half image by the role's icon and, over it, the
// picture at icon + 100000, the general's second picture. In the recorded first fight, which
// the dev world plays for every fight, both are the general's own or the second is none: a
// picture of someone else there (a consort's) is what the player reads as the general. Under
// them the banner names the skill.
TEST(ArtBuild, EveryBannerOfTheFirstFightShowsItsOwnGeneralAndSkill) {
    const fs::path source = QX_CONTENT_SOURCE_DIR;
    const auto art = ab::ReadArt(source / "art");
    // Captions by file name, as a role's icon leads to a file name and not to a picture.
    std::map<std::string, std::string> captions;
    for (const auto& picture : art.textures) captions[picture.name] = picture.label;
    const json fight = json::parse(Read(source / "tables" / "FirstRpgFight.json"));
    std::map<int, json> roles;
    std::set<int> banners;
    // One walk gathers both the roles and the actions with a banner. They are compared only
    // afterwards, since an action may come before its role in the file.
    std::function<void(const json&)> collect = [&](const json& j) {
        if (j.is_object()) {
            // A role that occurs more than once keeps what was read last.
            if (j.contains("role_instance_id") && j.contains("icon"))
                roles[j["role_instance_id"].get<int>()] = j;
            // Actions without a type read as 0 and are left out.
            const int type = j.value("skill_type", 0);
            if (j.contains("attackerObjectID") && (type == 1 || type == 2)) {
                banners.insert(j["attackerObjectID"].get<int>());
                EXPECT_FALSE(j.value("skillName", "").empty())
                    << "the banner of action " << j.value("action_id", 0) << " names no skill";
            }
            for (const auto& [key, value] : j.items()) collect(value);
        } else if (j.is_array()) {
            for (const auto& value : j) collect(value);
        }
    };
    collect(fight);
    ASSERT_FALSE(banners.empty());
    for (const int id : banners) {
        ASSERT_TRUE(roles.count(id)) << "a banner of role " << id << ", who is not in the fight";
        const json& role = roles[id];
        const std::string name = role["role_name"].get<std::string>();
        const int icon = role["icon"].get<int>();
        // Tells a missing picture, nullopt, from one with an empty caption.
        const auto shown = [&](int image) {
            auto found = captions.find("halfimage-" + std::to_string(image) + ".png");
            return found == captions.end() ? std::optional<std::string>{} : found->second;
        };
        const auto portrait = shown(icon);
        ASSERT_TRUE(portrait) << name << " has no half image " << icon;
        // The name has to be part of the caption and need not be all of it.
        EXPECT_NE(portrait->find(name), std::string::npos)
            << name << "'s portrait " << icon << " reads " << *portrait;
        // Icon 1001 leads to 101001. No such picture is fine; one that is there has to carry the
        // same name.
        const auto second = shown(icon + 100000);
        if (second) {
            EXPECT_NE(second->find(name), std::string::npos)
                << name << "'s second picture " << icon + 100000 << " reads " << *second;
        }
    }
}

}  // namespace
