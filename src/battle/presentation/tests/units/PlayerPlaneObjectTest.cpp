#include <gtest/gtest.h>

#include "../effects/EffectFixture.h"
#include "battle/presentation/effects/QXFEffectTemplates.h"
#include "battle/presentation/units/PlayerPlaneObject.h"
#include "engine/Random.h"

namespace qx::battle::effecttest {
namespace {

using presentation::effects::QXFEffectTemplates;
using presentation::units::BlancoBoom;
using presentation::units::PlaneAni;
using presentation::units::PlayerPlaneObject;
using T = QXLResType;

class PlayerPlaneObjectTest : public EffectFixture {
  protected:
    std::vector<std::shared_ptr<RecordingLoader::Request>> Bombs() const {
        return loader->Of(T::TemplateParticle, QXFEffectTemplates::kHitEffect);
    }
};

// The strike plane of the content flies its course, bombs the defenders once past the middle
// (three defenders, five bombs: the last two around the fall-back point) and leaves the field.
TEST_F(PlayerPlaneObjectTest, APlaneFliesItsCourseBombsTheDefendersAndLeaves) {
    engine::Random::InitState(7);
    std::vector<Ref<QXFAIRole>> defenders;
    for (int i = 0; i < 3; ++i)
        defenders.push_back(
            MakeRole("d" + std::to_string(i), 20 + i, {40000.0f + 8 * i, 0, 40040}, "Defender"));
    auto t = QXFEffectTemplates::Find(T::TemplateRole, QXFEffectTemplates::kStrikePlane);
    ASSERT_TRUE(t);
    auto go = t->Instantiate(QXFWorldRoot::Root().Get());
    auto plane = go->GetComponent<PlaneAni>();
    plane->SetIsAttack(true);
    plane->SetStartPosition({40000, 0, 39960});
    plane->SetEndPosition({40000, 0, 40040});
    Frames(1);
    EXPECT_EQ(plane->targetTag, "Defender");
    EXPECT_GE(plane->startPosition.y, 70);
    EXPECT_EQ(plane->startPosition.z, 39960 - 50);
    EXPECT_GE(plane->endPosition.z - 40040, -19.0f);
    EXPECT_LE(plane->endPosition.z - 40040, -10.0f);
    for (int i = 0; i < 400 && go && plane->Bombs() < PlaneAni::kBombs; ++i) Frames(1);
    auto bombs = Bombs();
    ASSERT_EQ(bombs.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        const Vector3 centre = i < 3 ? defenders[i]->transform().position()
                                     : PlayerPlaneObject::FallbackBoomPosition(true);
        EXPECT_LE(Flat(bombs[i]->position, centre), i < 3 ? 30.0f : 50.0f) << i;
        EXPECT_TRUE(bombs[i]->isWorld);
    }
    for (int i = 0; i < 600 && go; ++i) Frames(1);
    EXPECT_FALSE(go) << "the plane leaves the field at the end of its course";
    EXPECT_EQ(Bombs().size(), 5u) << "one bombing run per launch";
}

// A launch draws the climb, then the aim's height, then its shift, so a seeded replay flies the
// same course on every build.
TEST_F(PlayerPlaneObjectTest, ALaunchDrawsItsCourseInOrder) {
    auto t = QXFEffectTemplates::Find(T::TemplateRole, QXFEffectTemplates::kStrikePlane);
    ASSERT_TRUE(t);
    auto go = t->Instantiate(QXFWorldRoot::Root().Get());
    auto plane = go->GetComponent<PlaneAni>();
    plane->SetIsAttack(false);
    plane->SetStartPosition({40000, 0, 40040});
    plane->SetEndPosition({40000, 0, 39960});
    Frames(1);
    engine::Random::InitState(23);
    const int climb = engine::Random::Range(70, 100);
    const int height = engine::Random::Range(100, 120);
    const int shift = engine::Random::Range(0, 10);
    engine::Random::InitState(23);
    plane->ReadyGo();
    EXPECT_EQ(plane->startPosition, Vector3(40000, static_cast<float>(climb), 40040));
    EXPECT_EQ(plane->endPosition,
              Vector3(40000, static_cast<float>(height), static_cast<float>(39960 - 10 - shift)));
}

// Past the middle of a long course the plane keeps flying for seconds after its run has ended:
// it still bombs once per launch, and a new launch gives it one more run.
TEST_F(PlayerPlaneObjectTest, ALongCourseStillBombsOncePerLaunch) {
    engine::Random::InitState(11);
    MakeRole("d", 20, {40000, 0, 40500}, "Defender");
    auto t = QXFEffectTemplates::Find(T::TemplateRole, QXFEffectTemplates::kStrikePlane);
    ASSERT_TRUE(t);
    auto go = t->Instantiate(QXFWorldRoot::Root().Get());
    auto plane = go->GetComponent<PlaneAni>();
    plane->SetIsAttack(true);
    plane->SetStartPosition({40000, 0, 38800});
    plane->SetEndPosition({40000, 0, 41200});
    Frames(1);
    const float course = (plane->endPosition - plane->startPosition).magnitude();
    ASSERT_GT(course / plane->moveSpeed, 15.0f) << "the second half outlasts a run several times";
    // Halfway along, then long enough for several runs while the plane flies on.
    for (int i = 0; i < 400 && go && plane->Bombs() == 0; ++i) Frames(1);
    ASSERT_GT(plane->Bombs(), 0);
    Frames(60);
    ASSERT_TRUE(go) << "still on its course";
    EXPECT_EQ(plane->Bombs(), PlaneAni::kBombs);
    EXPECT_EQ(Bombs().size(), static_cast<size_t>(PlaneAni::kBombs));
    plane->ReadyGo();
    for (int i = 0; i < 400 && go && plane->Bombs() == 0; ++i) Frames(1);
    Frames(60);
    EXPECT_EQ(plane->Bombs(), PlaneAni::kBombs) << "the count starts again with the launch";
    EXPECT_EQ(Bombs().size(), static_cast<size_t>(2 * PlaneAni::kBombs));
}

// The strike lasts num x interval + delay; a second tap while it runs starts nothing.
TEST_F(PlayerPlaneObjectTest, AStrikeDropsItsBombsAtItsIntervalsOnceAtATime) {
    MakeRole("d", 20, {40000, 0, 40040}, "Defender");
    auto go = GameObject::Create("Blanco");
    auto boom = go->AddComponent<BlancoBoom>();
    Frames(1);
    EXPECT_FLOAT_EQ(boom->BlancoTap(QXFEffectTemplates::kHitEffect, 1, 4, 0.5f), 3);
    EXPECT_FLOAT_EQ(boom->BlancoTap(QXFEffectTemplates::kHitEffect, 1, 4, 0.5f), 3);
    const std::vector<std::pair<int, size_t>> steps{{9, 0}, {2, 1}, {5, 2},
                                                    {5, 3}, {5, 4}, {10, 4}};
    for (auto [frames, bombs] : steps) {
        Frames(frames, 0.1f);
        EXPECT_EQ(Bombs().size(), bombs);
    }
    EXPECT_LE(Flat(Bombs()[0]->position, {40000, 0, 40040}), 20.0f);
    EXPECT_LE(Flat(Bombs()[1]->position, PlayerPlaneObject::FallbackBoomPosition(false)), 40.0f);
    EXPECT_FALSE(boom->action) << "idle again";
}

}  // namespace
}  // namespace qx::battle::effecttest
