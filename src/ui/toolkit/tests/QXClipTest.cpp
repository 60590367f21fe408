/*
 * Checks how clipping panels end up as shader properties on materials. SkeletonUIDrawCall gathers
 * the clipping panels above it and, when rendered, writes a range and an argument vector per
 * nesting level to its renderer's own material. CustomUIClipper works on the renderers below its
 * object: it swaps their shader and writes the panel's rectangle as _Area once the screen size
 * changes. The tests build the scene in code, run a frame or call the render hook directly, and
 * read the properties back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Assets.h"
#include "engine/Camera.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Loop.h"
#include "ui/toolkit/QXClip.h"
#include "widgets/Panel.h"
#include "widgets/SkeletonFigure.h"

namespace qx {
namespace {

using engine::GameObject;
using engine::Material;
using engine::Ref;

void ExpectVector(const Material& m, const std::string& name, ShaderVector want) {
    // This assertion leaves the helper alone, not the test that called it; it keeps Get from
    // reading a property that is not there.
    ASSERT_TRUE(m.HasProperty(name)) << name;
    const auto v = ShaderVector::Get(m, name);
    EXPECT_NEAR(v.x, want.x, 1e-5f) << name;
    EXPECT_NEAR(v.y, want.y, 1e-5f) << name;
    EXPECT_NEAR(v.z, want.z, 1e-5f) << name;
    EXPECT_NEAR(v.w, want.w, 1e-5f) << name;
}

struct SkeletonFixture : ::testing::Test {
    Ref<engine::Shader> shader = engine::Shader::Register("Glint/Skeleton UI Clip");
    // Built from the shader member above, so the two must keep this order of declaration.
    Ref<Material> shared = Material::Create(shader);

    // An empty parent makes a top-level panel. With clip false the clipping mode is left at its
    // default, which does not clip.
    Ref<widgets::Panel> AddPanel(const std::string& name, const Ref<GameObject>& parent, bool clip,
                                 engine::Vector3 local = {}) {
        auto go = GameObject::Create(name);
        if (parent) go->transform().SetParent(&parent->transform(), false);
        go->transform().set_localPosition(local);
        auto p = go->AddComponent<widgets::Panel>();
        if (clip) p->clipping = widgets::Clipping::SoftClip;
        return p;
    }
    Ref<SkeletonUIDrawCall> AddSkeleton(const Ref<widgets::Panel>& under) {
        auto go = GameObject::Create("Hero");
        go->transform().SetParent(&under->transform(), false);
        // The renderer, its material and the parent come before the draw call component, since the
        // tests read panel, mClipCount and mMaterial straight after this method, before a frame
        // has run.
        go->AddComponent<engine::Renderer>()->set_sharedMaterials({shared});
        return go->AddComponent<SkeletonUIDrawCall>();
    }
    static Ref<GameObject> Obj(const Ref<widgets::Panel>& p) {
        return Ref<GameObject>(&p->gameObject());
    }
};

TEST_F(SkeletonFixture, OnePanelWritesIndexZeroOnItsOwnMaterial) {
    auto panel = AddPanel("Scroll", {}, true);
    panel->clipCenter = {10, 20};
    panel->clipSize = {200, 100};
    panel->clipSoftness = {4, 0};
    auto skeleton = AddSkeleton(panel);
    EXPECT_EQ(skeleton->panel, panel);
    EXPECT_EQ(skeleton->mClipCount, 1);
    ASSERT_TRUE(skeleton->mMaterial);
    EXPECT_NE(skeleton->mMaterial, shared);  // the renderer's own copy

    engine::Loop::Step(0.02f);
    const auto& m = *skeleton->mMaterial;
    // Half the clip size is (100, 50). The range holds the negated centre over that half, -10/100
    // and -20/50, followed by the inverse halves 1/100 and 1/50.
    ExpectVector(m, "_ClipRange0", {-0.1f, -0.4f, 0.01f, 0.02f});
    // The x argument is half size over softness, 100 / 4 = 25. With a softness of 0 there is no
    // division and the value is 1000. The last two are sine and cosine of a zero rotation.
    ExpectVector(m, "_ClipArgs0", {25, 1000, 0, 1});  // no softness on y
    EXPECT_FALSE(m.HasProperty("_ClipRange1"));
    // The material shared with other renderers must stay untouched, or they would be clipped by
    // this panel too.
    EXPECT_FALSE(shared->HasProperty("_ClipRange0"));
}

TEST_F(SkeletonFixture, FiveNestedPanelsWriteFourLevels) {
    auto p4 = AddPanel("P4", {}, true);
    auto p3 = AddPanel("P3", Obj(p4), true);
    // The search goes on past a panel that does not clip, so P3 and P4 still count.
    auto plain = AddPanel("Plain", Obj(p3), false);  // does not clip: no index
    auto p2 = AddPanel("P2", Obj(plain), true);
    auto p1 = AddPanel("P1", Obj(p2), true, {30, -20, 0});
    auto p0 = AddPanel("P0", Obj(p1), true);
    // The list holds copies of the handles, but these point to the same panels. Half the size is
    // (50, 25) on all levels.
    for (auto& p : {p0, p1, p2, p3, p4}) p->clipSize = {100, 50};
    auto skeleton = AddSkeleton(p0);
    EXPECT_EQ(skeleton->mClipCount, 5);
    skeleton->OnWillRenderObject();
    const auto& m = *skeleton->mMaterial;
    // The range names skip 3: the level with index 3 writes _ClipRange4 beside _ClipArgs3. The
    // fifth panel counts in mClipCount but writes nothing, as index 4 is ignored.
    for (const char* name : {"_ClipRange0", "_ClipRange1", "_ClipRange2", "_ClipRange4",
                             "_ClipArgs0", "_ClipArgs1", "_ClipArgs2", "_ClipArgs3"})
        EXPECT_TRUE(m.HasProperty(name)) << name;
    EXPECT_FALSE(m.HasProperty("_ClipRange3"));
    // P0 sits at P1's origin, and at (30, -20) in P2's space: P2's range moves by that much.
    ExpectVector(m, "_ClipRange1", {0, 0, 1.0f / 50, 1.0f / 25});
    // The offset is divided by the half size as well: 30/50 = 0.6 and -20/25 = -0.8.
    ExpectVector(m, "_ClipRange2", {30.0f / 50, -20.0f / 25, 1.0f / 50, 1.0f / 25});
}

TEST_F(SkeletonFixture, RotatedOuterPanel) {
    auto outer = AddPanel("Outer", {}, true);
    auto inner = AddPanel("Inner", Obj(outer), true);
    outer->transform().set_localEulerAngles({0, 0, 30});
    outer->clipSize = inner->clipSize = {100, 100};
    auto skeleton = AddSkeleton(inner);
    // Starts with an empty log, so the warning checks below see what this test causes.
    engine::Debug::ClearEntries();
    skeleton->OnWillRenderObject();
    // Inner follows outer's rotation: no difference between them.
    ExpectVector(*skeleton->mMaterial, "_ClipArgs1", {1000, 1000, 0, 1});
    EXPECT_TRUE(engine::Debug::Messages(engine::LogType::Warning).empty());

    inner->transform().set_localEulerAngles({0, 0, -90});
    skeleton->OnWillRenderObject();
    const auto args = ShaderVector::Get(*skeleton->mMaterial, "_ClipArgs1");
    EXPECT_NEAR(args.z, -1, 1e-4f);  // sin(-90): outer is 90 degrees ahead of inner
    EXPECT_NEAR(args.w, 0, 1e-4f);
    EXPECT_TRUE(engine::Debug::Messages(engine::LogType::Warning).empty());

    // Resets the turn about z and tilts inner about x. The comparison is with a whole list, so one
    // render call must give exactly one warning.
    inner->transform().set_localEulerAngles({20, 0, 0});
    skeleton->OnWillRenderObject();
    EXPECT_EQ(engine::Debug::Messages(engine::LogType::Warning),
              std::vector<std::string>{
                  "Panel can only be clipped properly if X and Y rotation is left at 0"});
}

// The component looks for a figure on its own object as it wakes, but keeps one that is already
// set.
TEST_F(SkeletonFixture, TheDrawCallTakesTheFigureOnItsObjectUnlessGivenOne) {
    auto panel = AddPanel("P", {}, true);
    auto go = GameObject::Create("Hero");
    go->transform().SetParent(&panel->transform(), false);
    auto figure = go->AddComponent<widgets::SkeletonFigure>();
    auto taken = go->AddComponent<SkeletonUIDrawCall>();
    EXPECT_EQ(taken->skeleton, figure);

    auto other = GameObject::Create("Other");
    auto given = other->AddComponent<widgets::SkeletonFigure>();
    // The object sleeps so that the field can be set before the component wakes; on an active
    // object it would already have taken the figure beside it.
    other->SetActive(false);
    auto kept = other->AddComponent<SkeletonUIDrawCall>();
    kept->skeleton = figure;
    other->SetActive(true);
    EXPECT_EQ(kept->skeleton, figure) << "a figure set before waking stays";
    EXPECT_NE(kept->skeleton, given);
    EXPECT_FALSE(AddSkeleton(panel)->skeleton) << "no figure on the object: none";
}

TEST_F(SkeletonFixture, NothingWithoutPanelOrMaterial) {
    auto go = GameObject::Create("Loose");
    auto skeleton = go->AddComponent<SkeletonUIDrawCall>();
    skeleton->OnWillRenderObject();
    // Without a renderer there is no material, and both calls must return without touching it.
    skeleton->SetClipping(0, {1, 1, 1, 1}, {}, 0);
    EXPECT_FALSE(skeleton->mMaterial);
    auto panel = AddPanel("P", {}, true);
    auto withPanel = AddSkeleton(panel);
    // Here a material exists, so it is the index that stops the write: 0 to 3 are the levels that
    // are stored.
    withPanel->SetClipping(4, {1, 1, 1, 1}, {}, 0);
    EXPECT_FALSE(withPanel->mMaterial->HasProperty("_ClipRange4"));
}

// The renderer sits on a child while panel and clipper go on the effect object itself, so the
// clipper has to reach down the tree. The starting shader differs from the clip shader, which
// shows whether a swap took place.
struct ClipperFixture : ::testing::Test {
    Ref<engine::Shader> areaClip = engine::Shader::Register(CustomUIClipper::ShaderName);
    Ref<engine::Shader> additive = engine::Shader::Register("Particles/Additive");
    Ref<GameObject> effect = GameObject::Create("Effect");
    Ref<engine::Renderer> renderer;
    void SetUp() override {
        auto child = GameObject::Create("Spark");
        child->transform().SetParent(&effect->transform());
        renderer = child->AddComponent<engine::Renderer>();
        renderer->set_sharedMaterials({Material::Create(additive)});
    }
    // Errors thrown while a component starts do not leave Loop::Step but land in the debug log;
    // this collects their messages in the order they were logged.
    std::vector<std::string> Exceptions() {
        std::vector<std::string> out;
        for (const auto& e : engine::Debug::Entries())
            if (e.type == engine::LogType::Exception) out.push_back(e.message);
        return out;
    }
};

TEST_F(ClipperFixture, SoftPanelGetsTheAreaWhenTheScreenChanges) {
    auto panel = effect->AddComponent<widgets::Panel>();
    panel->clipping = widgets::Clipping::SoftClip;
    panel->clipSize = {200, 100};
    effect->transform().set_position({1, 1, 0});
    auto clipper = effect->AddComponent<CustomUIClipper>();
    engine::Loop::Step(0.02f);
    EXPECT_EQ(clipper->m_shader, areaClip);
    // The first frame finds the shader and leaves the material alone; a change of screen size is
    // what triggers the write.
    EXPECT_FALSE(renderer->materials()[0]->HasProperty("_Area"));  // the screen has not changed

    engine::Screen::SetResolution(1000, 720);
    engine::Loop::Step(0.02f);
    const auto& m = *renderer->materials()[0];
    EXPECT_EQ(m.shader(), areaClip);
    const float s = 1000.0f / 720 * 2 / 1280;  // the narrower screen sets the scale
    // The order is left, bottom, right, top. The panel sits at (1, 1) and half its size is (100,
    // 50); with s about 0.00217 the edges are near 0.783, 0.891, 1.217 and 1.109.
    ExpectVector(m, "_Area", {1 - 100 * s, 1 - 50 * s, 1 + 100 * s, 1 + 50 * s});
    EXPECT_EQ(clipper->currentScreenWidth, 1000);
}

TEST_F(ClipperFixture, ZeroCoordinateChangesNothing) {
    auto panel = effect->AddComponent<widgets::Panel>();
    panel->clipping = widgets::Clipping::SoftClip;
    panel->clipCenter = {100, 0};
    panel->clipSize = {200, 100};  // left edge exactly at the panel's position, x = 0
    auto clipper = effect->AddComponent<CustomUIClipper>();
    engine::Loop::Step(0.02f);
    // Called directly, after a frame that let the clipper start, so no screen change is needed.
    // The unchanged shader thus comes from the edge at 100 - 100 = 0.
    clipper->Clip();
    EXPECT_EQ(renderer->materials()[0]->shader(), additive);
}

TEST_F(ClipperFixture, PanelsThatDoNotSoftClip) {
    engine::Debug::ClearEntries();
    // Made before the other clipper, so its error is the first of the two below.
    auto none = GameObject::Create("NoPanel")->AddComponent<CustomUIClipper>();
    auto panel = effect->AddComponent<widgets::Panel>();
    auto clipper = effect->AddComponent<CustomUIClipper>();
    engine::Loop::Step(0.02f);
    const auto errors = Exceptions();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("ArgumentNullException"), std::string::npos) << errors[0];
    // The search matches this exact quotation mark; a plain apostrophe in the message would not be
    // found.
    EXPECT_NE(errors[1].find("Don\u2018t need to clip"), std::string::npos) << errors[1];
    // After the failed start, neither a new screen size nor a direct call may change the material.
    engine::Screen::SetResolution(800, 600);
    engine::Loop::Step(0.02f);
    clipper->Clip();
    EXPECT_EQ(renderer->materials()[0]->shader(), additive);
    EXPECT_FALSE(renderer->materials()[0]->HasProperty("_Area"));
    EXPECT_FALSE(none->m_shader);
}

}  // namespace
}  // namespace qx
