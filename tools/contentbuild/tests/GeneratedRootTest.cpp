/*
 * Builds bundles from two folders, the content itself and a second root of generated files, and
 * checks what is taken from each. SetUp writes both: the content holds the version and the atlas
 * bundle's description, while the template and the texture it lists are in the generated root. The
 * tests run ReadContent over the pair, then either pack the first version with BundleFiles and
 * read the bytes back through the bundle index, or look at the message of the refusal. Each test
 * gets a new fixture, so the files one test writes do not reach the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "bundles/BundleFormat.h"
#include "testing/TempDir.h"
#include "testing/updateserver/Files.h"
#include "tools/contentbuild/ContentRelease.h"
#include "tools/contentbuild/tests/ContentTestSupport.h"

namespace qx::contentbuild {
namespace {

namespace fs = std::filesystem;
using updateserver::WriteFileText;

// The smallest PNG header the bundle writer takes: signature, IHDR of 2 x 3.
std::string Png() {
    // The length is given because the literal holds zero bytes, and without it the string would
    // end at the first of them. It counts 8 bytes of signature, 4 of chunk length, 4 of "IHDR", 4
    // each of width and height and 5 of format: 29.
    std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x02\0\0\0\x03\x08\x06\0\0\0", 29);
    // Four zero bytes fill the place of the chunk's checksum, which makes 33 bytes; no pixel data
    // follows.
    return png + std::string(4, '\0');
}

// Content whose atlas bundle names a template and a texture only a generated root holds.
class GeneratedRootTest : public ::testing::Test {
  protected:
    // Asset files are named relative to a root, so "templates/ui.json" could lie in either folder.
    // Here it is put in the generated one alone, and a test that wants a clash adds the second
    // copy itself.
    void SetUp() override {
        WriteFileText(content / "content.json", R"({"version": "1.0.0", "scriptRevision": 1})");
        WriteFileText(content / "bundles/atlas.json",
                      R"({"resource": {"type": "TemplateUIAtlas", "id": 1},
            "assets": [{"kind": "template", "name": "main", "file": "templates/ui.json"},
                       {"kind": "texture", "name": "ui", "file": "textures/ui.png"}]})");
        WriteFileText(generated / "templates/ui.json", R"({"name": "ui"})");
        WriteFileText(generated / "textures/ui.png", Png());
    }
    // Gives the refusal's message, or "accepted" when nothing is thrown. No expected message
    // contains that word, so accepted content shows up as a failed search.
    std::string Refusal() {
        try {
            ReadContent(content.path(), Classes(), generated.path());
        } catch (const ContentError& e) {
            return e.what();
        }
        return "accepted";
    }
    testing::TempDir content{"qx-content"}, generated{"qx-generated"};
};

TEST_F(GeneratedRootTest, BundlesTakeGeneratedTemplatesAndTextures) {
    const auto versions = ReadContent(content.path(), Classes(), generated.path());
    const auto files = BundleFiles(versions.front());
    // The bundle is looked up by the name made from the same type and id that atlas.json gives as
    // its resource.
    const auto atlas = std::find_if(files.begin(), files.end(), [](const PackFile& f) {
        return f.path == BundleFileName("TemplateUIAtlas", 1);
    });
    ASSERT_NE(atlas, files.end());
    const std::string bytes(atlas->data.begin(), atlas->data.end());
    const auto assets = bundles::ReadBundleIndex(bytes);
    ASSERT_EQ(assets.size(), 2u);
    EXPECT_EQ(assets[0].kind, bundles::AssetKind::Template);
    EXPECT_EQ(assets[1].kind, bundles::AssetKind::Texture);
    // Offset and size count within the whole bundle file, so this cut gives the texture's bytes,
    // which must equal the source image.
    EXPECT_EQ(bytes.substr(assets[1].offset, assets[1].size), Png());
    // Without the generated root the bundle names what is not there.
    try {
        ReadContent(content.path(), Classes());
        ADD_FAILURE() << "accepted";
    } catch (const ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("no template templates/ui.json"), std::string::npos)
            << e.what();
    }
}

// A bundle the client asks for by name: its file is that name, beside the resources' files.
TEST_F(GeneratedRootTest, ANamedBundleIsBuiltUnderItsName) {
    // The description itself lies in the generated root this time, so bundles are read from there
    // too. It has a "name" in place of a "resource", and that gives the file name: "roleicons"
    // becomes "roleicons.bytes". Both assets share one image and differ by asset name alone.
    WriteFileText(generated / "bundles/icons.json",
                  R"({"name": "roleicons", "assets": [
            {"kind": "texture", "name": "1001", "file": "textures/ui.png"},
            {"kind": "texture", "name": "1002", "file": "textures/ui.png"}]})");
    const auto files =
        BundleFiles(ReadContent(content.path(), Classes(), generated.path()).front());
    const auto named = std::find_if(files.begin(), files.end(),
                                    [](const PackFile& f) { return f.path == "roleicons.bytes"; });
    ASSERT_NE(named, files.end());
    const auto assets =
        bundles::ReadBundleIndex(std::string(named->data.begin(), named->data.end()));
    ASSERT_EQ(assets.size(), 2u);
    EXPECT_EQ(assets[0].name, "1001");
    EXPECT_EQ(assets[1].name, "1002");
}

TEST_F(GeneratedRootTest, RefusesANameInBothRootsAndABrokenTemplate) {
    struct Case {
        fs::path file;
        std::string text;
        const char* message;
    };
    // The first two cases put a second copy of a generated file into the content; the third
    // overwrites the generated template with one whose name is a number.
    const Case cases[] = {
        {content.path() / "templates/ui.json", R"({"name": "ui"})",
         "templates/ui.json is in content too"},
        {content.path() / "textures/ui.png", Png(), "textures/ui.png is in content too"},
        {generated.path() / "templates/ui.json", R"({"name": 3})", "not a template"},
    };
    for (const auto& c : cases) {
        const bool existed = fs::exists(c.file);
        // Of these cases only the generated template exists beforehand, so the text to put back is
        // the one SetUp wrote. A new case over another existing file would need that file's own
        // text here.
        const std::string before = existed ? std::string("{\"name\": \"ui\"}") : "";
        WriteFileText(c.file, c.text);
        const std::string refusal = Refusal();
        EXPECT_NE(refusal.find(c.message), std::string::npos) << refusal;
        // The folders go back to their first state after each case, or a leftover copy would make
        // the next case fail for the wrong reason.
        if (existed)
            WriteFileText(c.file, before);
        else
            fs::remove(c.file);
    }
}

}  // namespace
}  // namespace qx::contentbuild
