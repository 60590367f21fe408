// The team centre and the team zoom during the first fight, with the content's constants: the
// centre stands amid the living generals, the zoom is the record's zoom scaled by the team's
// extent, truncated and held within the content's bounds, and the record keeps its own zoom.
#include <cmath>

#include "battle/presentation/field/QXFCameraAnimationController.h"
#include "battle/presentation/tests/field/FieldFixture.h"
#include "engine/Camera.h"

namespace qx::battle::presentation::fieldtest {
namespace {

using engine::Vector3;

// The content's constant dictionary with one camera preset: record 3, zooming from `zoomValue`.
std::shared_ptr<msg::ConstStringDict> ContentConstants(int32_t zoomValue) {
    const auto path =
        std::filesystem::path(QX_CONTENT_DIR) / "Configure" / "thrift" / "ConstStringDict.bytes";
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    auto dict = std::make_shared<msg::ConstStringDict>();
    thrift::Deserialize(*dict, bytes.data(), bytes.size());
    if (!dict->get_I32LDicts())
        dict->set_I32LDicts(
            std::make_shared<OrderedMap<int32_t, std::shared_ptr<std::vector<int32_t>>>>());
    (*dict->get_I32LDicts())[QXFightLoader::kCameraPresetTexts] =
        std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{990003});
    (*dict->get_StrDicts())[990003] = R"({"targetType": 1, "enableZoom": true, "zoomValue": )" +
                                      std::to_string(zoomValue) + R"(, "zoomDuration": 500})";
    return dict;
}

struct Sample {
    Vector3 center;    // where the team centre marker stands
    Vector3 expected;  // amid the living, non-reinforcement generals
    Vector3 extent;    // of those generals
    float fov = 0;     // the camera's aim after the update
    size_t generals = 0;
};

class TeamCenterTest : public FieldTest {
  protected:
    Ref<field::QXFCameraAnimationController> camera;
    std::vector<Sample> samples;

    void Play(int32_t zoomValue) {
        loader.ClearAll(false);
        toolkittest::UseConstants(ContentConstants(zoomValue));
        auto fight = battletest::BuiltFirstFight();
        ASSERT_TRUE(fight);
        Start(fight);
        auto cam = GameObject::Create("BattleCamera");
        cam->AddComponent<engine::Camera>();
        camera = cam->AddComponent<field::QXFCameraAnimationController>();
        ASSERT_EQ(field::QXFCameraAnimationController::Instance(), camera.Get());
        for (int i = 0; i < 2000 && results.empty(); ++i) {
            const float before = ctrl->updateFrameTime;
            Frames(1, 0.05f);
            // A team-centre update ran in this frame while actions play.
            if (ctrl->updateFrameTime < before && ctrl->followCamTeamId == 0)
                samples.push_back(Now());
        }
        ASSERT_EQ(results, std::vector<std::string>{"result"});
    }
    Sample Now() {
        Sample s;
        s.center = ctrl->teamCenter->position();
        s.fov = camera->targetFov;
        Vector3 lo(1e9f, 1e9f, 1e9f), hi(-1e9f, -1e9f, -1e9f);
        for (const auto& r : roles.Roles()) {
            auto d = r->Data();
            if (!d->IsGeneral || d->IsDead() || d->IsReinforce) continue;
            ++s.generals;
            const Vector3 p = r->transform().position();
            lo = Vector3(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
            hi = Vector3(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
        }
        auto& c = ConstDict::Instance();
        s.expected =
            Vector3((lo.x + hi.x) / 2 + c.GetI32(QXFightLoader::kTeamCenterXOffset, 0) / 1e3f,
                    (lo.y + hi.y) / 2,
                    (lo.z + hi.z) / 2 + c.GetI32(QXFightLoader::kTeamCenterZOffset, 0) / 1e3f);
        s.extent = hi - lo;
        return s;
    }
};

TEST_F(TeamCenterTest, TheZoomScalesTheRecordsZoomByTheTeamWithinTheContentsBounds) {
    auto& consts = ConstDict::Instance();
    toolkittest::UseConstants(ContentConstants(1));
    const int32_t low = consts.GetI32(field::QXFBattleFieldController::kZoomMin, 0);
    const int32_t high = consts.GetI32(field::QXFBattleFieldController::kZoomMax, 0);
    const int32_t byX = consts.GetI32(field::QXFBattleFieldController::kZoomWidth, 0);
    const int32_t byZ = consts.GetI32(field::QXFBattleFieldController::kZoomDepth, 0);
    // The content's bounds and divisors are there and make sense.
    ASSERT_GT(low, 0);
    ASSERT_GT(high, low);
    ASSERT_GT(byX, 0);
    ASSERT_GT(byZ, 0);

    struct Case {
        const char* what;
        int32_t zoomValue;
    } cases[] = {{"within the bounds, truncated", 40003}, {"above", 1000000}, {"below", 1000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        samples.clear();
        results.clear();
        Play(c.zoomValue);
        ASSERT_FALSE(samples.empty());
        for (const auto& s : samples) {
            ASSERT_GE(s.generals, 2u);
            const double percent = std::max(double(s.extent.x) / byX, double(s.extent.z) / byZ);
            const double scaled = std::trunc(percent * c.zoomValue);
            const double zoom = std::clamp(scaled, double(low), double(high));
            // The camera aims at zoom / 1000 degrees: the whole thousandths, cut, not rounded.
            EXPECT_EQ(std::lround(double(s.fov) * 1000), std::lround(zoom));
            if (c.zoomValue == 1000000) {
                EXPECT_FLOAT_EQ(s.fov, high / 1000.0f);
            }
            if (c.zoomValue == 1000) {
                EXPECT_FLOAT_EQ(s.fov, low / 1000.0f);
            }
        }
        // The record keeps its own zoom.
        auto preset = loader.GetCameraData(3);
        ASSERT_TRUE(preset);
        EXPECT_EQ(preset->get_ZoomValue(), c.zoomValue);
    }
}

TEST_F(TeamCenterTest, TheCentreFollowsTheLivingGenerals) {
    Play(40000);
    ASSERT_GE(samples.size(), 2u);
    size_t fewer = 0;
    for (const auto& s : samples) {
        EXPECT_NEAR(s.center.x, s.expected.x, 1e-4f);
        EXPECT_NEAR(s.center.y, s.expected.y, 1e-4f);
        EXPECT_NEAR(s.center.z, s.expected.z, 1e-4f);
        if (s.generals < samples.front().generals) ++fewer;
    }
    // Some were seen falling, and the centre went on without them.
    EXPECT_GT(fewer, 0u);
}

}  // namespace
}  // namespace qx::battle::presentation::fieldtest
