// Draws the client's placeholder art: qx_artbuild --art content/art --out <build>/content-art
// writes the atlas templates and every texture (docs/content.md), which the content builder
// bundles beside content/.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "tools/artbuild/ArtBuild.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() != 4 || args[0] != "--art" || args[2] != "--out") {
        std::fputs("usage: qx_artbuild --art DIR --out DIR\n", stderr);
        return 2;
    }
    try {
        const auto art = qx::artbuild::ReadArt(args[1]);
        const auto written = qx::artbuild::WriteArt(art, args[3]);
        std::size_t sprites = 0;
        for (const auto& atlas : art.atlases) sprites += atlas.sprites.size();
        std::printf("art: %zu atlases (%zu sprites), %zu textures into %s\n", art.atlases.size(),
                    sprites, art.textures.size(), args[3].c_str());
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "qx_artbuild: %s\n", e.what());
        return 1;
    }
}
