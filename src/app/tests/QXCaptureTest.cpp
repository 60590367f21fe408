#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include "app/OrvRuntimeUtils.h"
#include "app/QXCapture.h"
#include "base/Exception.h"
#include "engine/Assets.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "framework/QXPath.h"
#include "render/Jpeg.h"
#include "testing/TempDir.h"
#include "widgets/Sprite.h"

namespace qx {
namespace {

namespace fs = std::filesystem;
using qx::testing::TempDir;

void Touch(const fs::path& path) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "x";
}

std::tm At(int hour, int minute, int second) {
    std::tm t{};
    t.tm_year = 2024 - 1900;
    t.tm_mon = 2;
    t.tm_mday = 7;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return t;
}

TEST(QXCapture, NamesCarryTheTwelveHourClockAndARandomTail) {
    struct Case {
        int hour;
        const char* stamp;
    };
    for (const Case& c : {Case{14, "2024-03-07-02-05-09"}, Case{0, "2024-03-07-12-05-09"},
                          Case{12, "2024-03-07-12-05-09"}, Case{9, "2024-03-07-09-05-09"}}) {
        const std::string name = QXCapture::CaptureFileName(At(c.hour, 5, 9));
        EXPECT_TRUE(std::regex_match(
            name, std::regex(std::string(c.stamp) + "-[A-Za-z][A-Za-z0-9]{3,5}\\.jpg")))
            << name;
    }
}

TEST(QXCapture, PathsLieUnderTheDownloadRootUnlessARootIsSet) {
    TempDir root;
    QXPath::DownloadRootPath() = root.str();
    EXPECT_EQ(QXCapture::GetCaptureFolder(), root.str() + "/capture/");
    EXPECT_EQ(QXCapture::GetPath("a.jpg"), root.str() + "/capture/a.jpg");

    const std::string shot = QXCapture::CaptureScreenShot();
    EXPECT_EQ(shot.rfind(root.str() + "/capture/", 0), 0u);
    EXPECT_TRUE(fs::is_directory(root / "capture"));
    EXPECT_FALSE(fs::exists(shot)) << "naming a capture writes no file";

    QXCapture::SetRootPath("/elsewhere");
    EXPECT_EQ(QXCapture::GetPath("b.jpg"), "/elsewhere/capture/b.jpg");
}

TEST(QXCapture, ClearRemovesTheCaptureFolderOnly) {
    TempDir root;
    QXCapture::SetRootPath(root.str());
    Touch(root / "capture" / "old.jpg");
    Touch(root / "keep.txt");
    QXCapture::Clear();
    EXPECT_FALSE(fs::exists(root / "capture"));
    EXPECT_TRUE(fs::exists(root / "keep.txt"));
    QXCapture::Clear();  // nothing there: still quiet
}

TEST(QXCapture, WithoutAnyRootNothingIsNamedOrRemoved) {
    QXPath::DownloadRootPath().clear();
    EXPECT_THROW(QXCapture::GetCaptureFolder(), InvalidOperationException);
    EXPECT_THROW(QXCapture::CaptureScreenShot(), InvalidOperationException);
    EXPECT_NO_THROW(QXCapture::Clear());
}

// Reads the file back as the JPEG it must be.
render::Image ReadBack(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return render::DecodeJpeg(std::string(std::istreambuf_iterator<char>(in), {}));
}

TEST(QXCapture, TheCameraIsWrittenAsTheMiddleBandOfItsTarget) {
    constexpr int kUI = 5;
    TempDir root;
    QXCapture::SetRootPath(root.str());
    auto eye = engine::GameObject::Create("Eye");
    auto camera = eye->AddComponent<engine::Camera>();
    camera->cullingMask = 1 << kUI;
    camera->backgroundColor = {0, 0, 0, 1};
    // The boxes are sprites of a one-sprite white atlas (a sprite without a picture draws nothing).
    auto atlas = engine::GameObject::Create("WhiteAtlas")->AddComponent<widgets::Atlas>();
    render::Image white{8, 8, std::vector<uint8_t>(8 * 8 * 3, 255)};
    atlas->texture = engine::Texture2D::Create(1, 1);
    ASSERT_TRUE(atlas->texture->LoadImage(render::EncodeJpeg(white)));
    widgets::SpriteData d;
    d.name = "white";
    d.width = d.height = 8;
    atlas->sprites = {d};
    auto box = [&](const char* name, engine::Vector3 at, int w, int h, engine::Color c) {
        auto go = engine::GameObject::Create(name);
        go->set_layer(kUI);
        go->transform().set_position(at);
        auto sprite = go->AddComponent<widgets::Sprite>();
        sprite->set_atlas(atlas);
        sprite->set_spriteName("white");
        sprite->set_width(w);
        sprite->set_height(h);
        sprite->set_color(c);
        return go;
    };
    // On the 1280 x 720 screen: red in the middle, blue just below the cut at the top, green in
    // the rows that are cut off.
    auto red = box("Red", {0, 0, 0}, 100, 100, {1, 0, 0, 1});
    auto blue = box("Blue", {0, 290, 0}, 40, 20, {0, 0, 1, 1});
    auto green = box("Green", {200, 340, 0}, 40, 40, {0, 1, 0, 1});

    const std::string path = QXCapture::CaptureCamera(*camera, 7);
    EXPECT_EQ(path.rfind(root.str() + "/capture/", 0), 0u);
    EXPECT_TRUE(path.ends_with(".jpg"));
    const render::Image image = ReadBack(path);
    ASSERT_EQ(image.width, 1280);
    ASSERT_EQ(image.height, 672);
    auto near = [](render::Image::Pixel p, int r, int g, int b) {
        return std::abs(p.r - r) < 24 && std::abs(p.g - g) < 24 && std::abs(p.b - b) < 24;
    };
    EXPECT_TRUE(near(image.At(640, 336), 255, 0, 0)) << "the screen's middle is the band's";
    EXPECT_TRUE(near(image.At(640, 14), 0, 0, 255)) << "target row 64 is the band's first";
    EXPECT_TRUE(near(image.At(100, 600), 0, 0, 0));
    for (int y = 0; y < image.height; ++y)
        ASSERT_FALSE(near(image.At(840, y), 0, 255, 0)) << "row " << y << ": cut at the top";

    const std::string second = QXCapture::CaptureCamera(*camera, 7);
    EXPECT_NE(second, path) << "every capture has a name of its own";
    for (auto* go : {&eye, &red, &blue, &green}) engine::DestroyImmediate(*go);

    // A capture folder that cannot be made reaches the caller.
    Touch(root / "file");
    QXCapture::SetRootPath((root / "file").string());
    auto again = engine::GameObject::Create("Eye");
    EXPECT_ANY_THROW(QXCapture::CaptureCamera(*again->AddComponent<engine::Camera>(), 0));
    engine::DestroyImmediate(again);
}

TEST(OrvRuntimeUtils, ClearDirectoryEmptiesFilesAndKeepsFolders) {
    TempDir root;
    const fs::path folder = root / "bundles";
    Touch(folder / "a.ab");
    Touch(folder / "sub" / "deeper" / "b.ab");
    Touch(root / "outside" / "kept.txt");
    fs::create_directory_symlink(root / "outside", folder / "link");

    OrvRuntimeUtils::ClearDirectory(folder.string());

    EXPECT_TRUE(fs::is_directory(folder / "sub" / "deeper"));
    EXPECT_FALSE(fs::exists(folder / "a.ab"));
    EXPECT_FALSE(fs::exists(folder / "sub" / "deeper" / "b.ab"));
    EXPECT_FALSE(fs::exists(fs::symlink_status(folder / "link"))) << "the link itself goes";
    EXPECT_TRUE(fs::exists(root / "outside" / "kept.txt")) << "nothing behind a link is touched";

    OrvRuntimeUtils::ClearDirectory((root / "missing").string());  // quietly nothing
}

TEST(OrvRuntimeUtils, RefusesAnEmptyPathAndTheRoot) {
    for (const char* path : {"", "/", "//"})
        EXPECT_THROW(OrvRuntimeUtils::ClearDirectory(path), ArgumentException) << path;
}

}  // namespace
}  // namespace qx
