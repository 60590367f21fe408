// Draws the client's placeholder art: qx_artbuild --art content/art [--tables content/tables]
// --out <build>/content-art writes the atlas templates and every texture (docs/content.md), which
// the content builder bundles beside content/.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "tools/artbuild/ArtBuild.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::string art, tables, out;
    // Options come in pairs of name and value, so an odd count is wrong before any is looked at,
    // and args[i + 1] below exists for every i.
    bool usage = args.size() % 2 != 0;
    for (std::size_t i = 0; !usage && i < args.size(); i += 2) {
        std::string* to = args[i] == "--art"      ? &art
                          : args[i] == "--tables" ? &tables
                          : args[i] == "--out"    ? &out
                                                  : nullptr;
        // An unknown option, one given twice and an empty value all end in the usage text.
        usage = !to || !to->empty() || args[i + 1].empty();
        if (!usage) *to = args[i + 1];
    }
    // --tables may be left out; ReadArt then gets an empty path.
    if (usage || art.empty() || out.empty()) {
        std::fputs("usage: qx_artbuild --art DIR [--tables DIR] --out DIR\n", stderr);
        // The exit code tells a wrong command line, 2, from a failure while reading or drawing, 1.
        return 2;
    }
    try {
        const auto description = qx::artbuild::ReadArt(art, tables);
        const auto written = qx::artbuild::WriteArt(description, out);
        std::size_t sprites = 0;
        for (const auto& atlas : description.atlases) sprites += atlas.sprites.size();
        std::printf("art: %zu atlases (%zu sprites), %zu textures into %s\n",
                    description.atlases.size(), sprites, description.textures.size(), out.c_str());
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "qx_artbuild: %s\n", e.what());
        return 1;
    }
}
