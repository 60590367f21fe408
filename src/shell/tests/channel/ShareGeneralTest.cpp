// The general card share from its content template: it waits for the half-length image and the
// skill rows, shares about a second later and closes; an address pattern shares no picture.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/QXCapture.h"
#include "device/SdkPeer.h"
#include "engine/Assets.h"
#include "protocol/QX8_GeneralSkillResponse.h"
#include "render/Jpeg.h"
#include "shell/mainui/ShareGeneral.h"
#include "shell/tests/channel/ChannelFixture.h"
#include "tables/ConstStringDict.h"
#include "testing/TempDir.h"
#include "widgets/Label.h"

namespace qx::shell::channeltest {
namespace {

using Screen = ShareGeneralView;

// Templates through the fixture's loader; half-length images as textures, on the next frame,
// unless the image is held back.
class ImageLoader final : public IQXL {
  public:
    // Must be set before the first load, because each request that is not for a half-length image
    // is passed on to it without a check.
    std::shared_ptr<IQXL> templates;
    // Ids whose image is held back. The test changes the set between cases, before the screen asks
    // for its image.
    std::set<int32_t> never;
    // For half-length images the return value is empty; the texture reaches the caller through
    // onLoaded alone.
    engine::Ref<engine::Object> Load(const std::type_info& type, int32_t id, QXLResType resType,
                                     engine::Vector3 position, engine::Quaternion rotation,
                                     engine::Transform* parent, engine::Ref<engine::Object> user,
                                     OnLoaded onLoaded, int32_t priority, bool firstPool,
                                     bool isWorldSpace) override {
        if (resType != QXLResType::TextureRoleHalfImage)
            return templates->Load(type, id, resType, position, rotation, parent, user,
                                   std::move(onLoaded), priority, firstPool, isWorldSpace);
        // Neither success nor failure is reported, so the screen is left waiting, as with a
        // download that does not finish.
        if (never.count(id)) return {};
        // The callback is copied into the delayed action because Load has returned by the time it
        // runs. The one-frame delay makes the caller cope with an image that comes after the call.
        QXTickHelper::Waitfor(QXTickHelper::Action([onLoaded, id] {
                                  auto texture = engine::Texture2D::Create(4, 4);
                                  texture->set_name("half" + std::to_string(id));
                                  InvokeGuarded(onLoaded, engine::Ref<engine::Object>(texture),
                                                false);
                              }),
                              1, FramePoint::UpdatePass);
        return {};
    }
};

// Skill i gets id 100 + i, icon 700 + i and the name "Skill i" in colour markup. With no skills
// the list is empty but still set, so the screen sees zero rows, not a missing list.
std::shared_ptr<msg::QX8_GeneralResponse> General(int32_t id, int32_t skills) {
    auto g = std::make_shared<msg::QX8_GeneralResponse>();
    g->set_General_id(id);
    g->set_Potential(13);
    g->set_Name("[ff0000]Lu[-]");
    auto list = std::make_shared<std::vector<std::shared_ptr<msg::QX8_GeneralSkillResponse>>>();
    for (int32_t i = 0; i < skills; ++i) {
        auto s = std::make_shared<msg::QX8_GeneralSkillResponse>();
        s->set_Skill_id(100 + i);
        s->set_Skill_name("[ffd700]Skill " + std::to_string(i) + "[-]");
        s->set_Skill_icon(700 + i);
        list->push_back(s);
    }
    g->set_ListResponse(list);
    return g;
}

// Puts the image loader in front of the fixture's own and sends captures to a temporary folder, so
// each test controls when the image comes and can inspect the picture files.
class ShareGeneralTest : public ChannelFixture {
  protected:
    std::shared_ptr<ImageLoader> images = std::make_shared<ImageLoader>();
    ::qx::testing::TempDir captures{"qx-share-captures"};
    void SetUp() override {
        // The base has to run first: it provides the loader that is wrapped on the next line.
        ChannelFixture::SetUp();
        images->templates = loader;
        QXLoader::Loader() = images;
        QXCapture::SetRootPath(captures.str());
        device::SdkPeer::ClearCalls();
    }
    // The share requests the SDK was handed.
    static std::vector<device::SdkCall> Shares() {
        std::vector<device::SdkCall> out;
        // Other screens may be opened through the same SDK call, so only calls that carry a share
        // title count. The list grows until ClearCalls.
        for (auto& call : device::SdkPeer::CallsTo("enterUI"))
            if (call.Field("shareTitle")) out.push_back(call);
        return out;
    }
    // Replaces one constant text for the test. It must run before the card is shared, since the
    // pattern decides between address and picture.
    void UseAddress(const std::string& pattern) {
        auto dict =
            std::make_shared<msg::ConstStringDict>(*std::dynamic_pointer_cast<msg::ConstStringDict>(
                tables->OnLoadThrfitData("ConstStringDict", msg::ConstStringDict::Info())));
        // Copying the dictionary copies only the pointer to its texts, so the map is copied too;
        // otherwise the new pattern would be written into the loaded table.
        auto texts = std::make_shared<OrderedMap<int32_t, std::string>>(*dict->get_StrDicts());
        texts->insert_or_assign(Screen::kAddressText, pattern);
        dict->set_StrDicts(texts);
        ConstDict::Instance().data = dict;
    }
};

TEST_F(ShareGeneralTest, TheCardIsSharedOnceItIsDrawnAndTheScreenCloses) {
    struct Case {
        const char* why;
        int32_t skills;
        bool imageArrives;
        bool shares;
    };
    // The second row shows that an empty skill list does not hold up the share. The last shows
    // that ready skill rows are not enough while the image is missing.
    const std::vector<Case> cases = {
        {"with skills", 2, true, true},
        {"without skills: the image alone", 0, true, true},
        {"an image that never arrives", 1, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        device::SdkPeer::ClearCalls();
        images->never.clear();
        // The id has to match the one given to General below, or the image would arrive after all.
        if (!c.imageArrives) images->never.insert(31);
        auto screen = OpenScreen<Screen>(Screen::SceneId);
        ASSERT_TRUE(screen);
        int finished = 0;
        // Set before the data, so the finish cannot be missed however early it comes.
        screen->onFinish = [&finished] { ++finished; };
        screen->SetTBase(General(31, c.skills));
        // The name keeps the content's colour markup: the card shows "Lu" in red.
        auto name = screen->RefData()->GetEngineElement<widgets::Label>(Screen::kName, false);
        EXPECT_EQ(name->text(), "[ff0000]Lu[-]");
        // The raw text still holds the colour codes; the processed text is what is left once they
        // are read as markup, so "[ff0000]Lu[-]" gives "Lu".
        EXPECT_EQ(name->processedText(), "Lu");
        Frames(3);
        EXPECT_EQ(screen->skills.size(), static_cast<size_t>(c.skills));
        for (size_t i = 0; i < screen->skills.size(); ++i) {
            auto skill = screen->skills[i]->RefData()->GetEngineElement<widgets::Label>(
                ShareGeneralSkillRow::kName, false);
            ASSERT_TRUE(skill);
            EXPECT_EQ(skill->processedText(), "Skill " + std::to_string(i));
        }
        // Three frames are enough for the delayed image and for the rows, so what still holds the
        // share back is the screen's own wait.
        EXPECT_TRUE(Shares().empty()) << "not at once";
        ::qx::testing::StepSeconds(0.7, scenetest::kFrame);
        // Checked in two steps: the share has gone out by now, while the closing and the finish
        // callback are checked after another 0.6 seconds.
        EXPECT_EQ(Shares().size(), c.shares ? 1u : 0u);
        ::qx::testing::StepSeconds(0.6, scenetest::kFrame);
        // With the image held back the screen must stay open and unfinished, not give up or share
        // a half-drawn card.
        EXPECT_EQ(static_cast<bool>(screen), !c.shares);
        EXPECT_EQ(finished, c.shares ? 1 : 0);
        if (c.shares) {
            auto share = Shares().front();
            EXPECT_EQ(share.Field("shareTitle").value_or(""), "My new general");
            EXPECT_EQ(share.Field("shareText").value_or(""), "See who joined my army");
            // The fallback "?" tells a missing field from an empty one: the address has to be
            // present and empty.
            EXPECT_EQ(share.Field("shareUrl").value_or("?"), "");
            const std::string path = share.Field("shareImagePath").value_or("");
            ASSERT_TRUE(std::filesystem::exists(path)) << path;
            // rfind with position 0 can match only at the start, so this tests that the path
            // begins with the capture folder.
            EXPECT_EQ(path.rfind(captures.str(), 0), 0u) << "under the capture folder";
            std::ifstream file(path, std::ios::binary);
            const auto picture =
                render::DecodeJpeg(std::string(std::istreambuf_iterator<char>(file), {}));
            EXPECT_EQ(picture.width, 1280) << "the camera's picture";
            EXPECT_EQ(picture.height, 672);
        }
        // The case without an image leaves its screen open, so it is removed here before the next
        // one opens.
        Stack().ClearAll();
        Frames(4);
    }
}

// Another camera that also draws the card's layer (made first, so it leads the camera list)
// is not the one the card is taken with: the picture is the screen's own camera's.
TEST_F(ShareGeneralTest, TheCardIsTakenWithTheScreensOwnCamera) {
    // This object is created before the screen on purpose: a capture that took the first camera in
    // the list would pick this one.
    auto other = engine::GameObject::Create("OtherCamera");
    auto camera = other->AddComponent<engine::Camera>();
    camera->orthographic = true;
    camera->backgroundColor = {1, 0, 0, 1};
    auto screen = OpenScreen<Screen>(Screen::SceneId);
    ASSERT_TRUE(screen);
    ASSERT_TRUE(screen->GetCam());
    // No skills, so the share waits for nothing but the image and its delay.
    screen->SetTBase(General(31, 0));
    ::qx::testing::StepSeconds(0.7, scenetest::kFrame);
    auto shares = Shares();
    ASSERT_EQ(shares.size(), 1u);
    std::ifstream file(shares[0].Field("shareImagePath").value_or(""), std::ios::binary);
    const auto picture = render::DecodeJpeg(std::string(std::istreambuf_iterator<char>(file), {}));
    // Stops on a picture that could not be read before a pixel is taken from it.
    ASSERT_GT(picture.width, 0);
    const auto corner = picture.At(0, 0);
    // JPEG does not keep exact colours, so the test looks for a strong red with little green and
    // blue instead of comparing with 255, 0, 0.
    EXPECT_FALSE(corner.r > 200 && corner.g < 60 && corner.b < 60) << "the other camera's red";
    // The camera does not belong to the screen stack, so the test removes it itself, lest it draw
    // in later tests.
    engine::DestroyImmediate(engine::Ref<engine::Object>(other.Get()));
}

// With a pattern the general's id takes the place of {0}, so id 58 gives an address ending in /58,
// and the picture path is sent empty.
TEST_F(ShareGeneralTest, AnAddressPatternSharesTheAddressAndNoPicture) {
    UseAddress("https://example.org/card/{0}");
    auto screen = OpenScreen<Screen>(Screen::SceneId);
    ASSERT_TRUE(screen);
    screen->SetTBase(General(58, 0));
    ::qx::testing::StepSeconds(1.5, scenetest::kFrame);
    auto shares = Shares();
    ASSERT_EQ(shares.size(), 1u);
    EXPECT_EQ(shares[0].Field("shareUrl").value_or(""), "https://example.org/card/58");
    EXPECT_EQ(shares[0].Field("shareImagePath").value_or("?"), "");
    // A folder that was not created and a folder that is empty both count as no picture.
    EXPECT_FALSE(std::filesystem::exists(QXCapture::GetCaptureFolder()) &&
                 !std::filesystem::is_empty(QXCapture::GetCaptureFolder()))
        << "no picture file is written";
}

}  // namespace
}  // namespace qx::shell::channeltest
