// The special-attribute line (its tier sprite, grey until the level reaches it) and the breach
// pop-up shell (its button reports only with an owner's action, then closes).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/ConstDict.h"
#include "features/generals/pages/GeneralAwakenItems.h"
#include "features/generals/tests/GeneralsFixture.h"
#include "network/GameCache.h"
#include "network/GameEventManager.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Label.h"
#include "widgets/Sprite.h"

namespace qx::features::generals::test {
namespace {

using Ext = QXRefDataExtension;
constexpr int32_t kHolyTemplate = 1600020601;

// Builds the attribute line by hand and loads the pop-up from its template, both under one root.
class GeneralAwakenItemsTest : public GeneralsFixture {
  protected:
    engine::Ref<engine::GameObject> root;
    void SetUp() override {
        GeneralsFixture::SetUp();
        loader->Add(kHolyTemplate, uitest::ContentTemplate(kHolyTemplate));
        root = engine::GameObject::Create("Root");
    }
    void TearDown() override {
        if (root) engine::Destroy(engine::Ref<engine::Object>(root));
        // This flag is static and the breach button raises it, so it is lowered here; left up, it
        // would change how later tests treat attribute hints.
        GameCache::IsOnclickImproveOrAwark = false;
        GeneralsFixture::TearDown();
    }
    // A line as the awakening page's row template has it: 1 the sprite, 2 the text.
    engine::Ref<SpecialAttributeItem> Line() {
        // The table goes on before the line component and is filled first, so the line finds its
        // sprite and label through it from the start.
        auto table = root->AddComponent<QXRefData>();
        auto sprite = engine::GameObject::Create("Sprite");
        sprite->transform().SetParent(&root->transform(), false);
        auto label = engine::GameObject::Create("Text");
        label->transform().SetParent(&root->transform(), false);
        table->SetValue(1, QXRefValue(sprite->AddComponent<widgets::Sprite>()));
        table->SetValue(2, QXRefValue(label->AddComponent<widgets::Label>()));
        return root->AddComponent<SpecialAttributeItem>();
    }
};

// Level 12 lies in the third group of five, 11 to 15, hence the entry for stage 3. The brackets in
// the text check that it is escaped for the label.
TEST_F(GeneralAwakenItemsTest, ALineTakesItsTierAndLightsAtItsLevel) {
    auto line = Line();
    auto d = std::make_shared<SpecialRecord>();
    d->set_NeedLvl(12);
    d->set_Desc("Crit +<5>");
    line->Init(d);
    const int32_t tier =
        ConstDict::Instance().GetI32DictValue(SpecialAttributeItem::kStageSprites, 3, 0);
    auto t = line->RefData();
    EXPECT_EQ(line->imgId, tier);
    EXPECT_EQ(Ext::GetSpriteName(*t, SpecialAttributeItem::kSprite), std::to_string(tier));
    EXPECT_EQ(Ext::GetText(*t, SpecialAttributeItem::kDesc), widgets::EscapeMarkup("Crit +<5>"));
    const engine::Color grey(0.5f, 0.5f, 0.5f, 1.f);
    // One below the needed level and then exactly on it: 11 stays grey, 12 lights, so the bound is
    // inclusive.
    line->SetState(11);
    EXPECT_FALSE(line->IsActive);
    EXPECT_EQ(Ext::GetColor(*t, SpecialAttributeItem::kDesc), grey);
    line->SetState(12);
    EXPECT_TRUE(line->IsActive);
    // The lit picture is found by adding a fixed offset to the tier's id, so the content has to
    // keep the two sets that far apart.
    EXPECT_EQ(Ext::GetSpriteName(*t, SpecialAttributeItem::kSprite),
              std::to_string(tier + SpecialAttributeItem::kLitOffset));
    EXPECT_NE(Ext::GetColor(*t, SpecialAttributeItem::kDesc), grey);
}

TEST_F(GeneralAwakenItemsTest, TheBreachButtonReportsOnlyWithAnActionAndThenCloses) {
    engine::Ref<GeneralHolyPanel> holy;
    Utils::LoadComponent<GeneralHolyPanel>(kHolyTemplate,
                                           engine::Ref<engine::Transform>(&root->transform()),
                                           [&holy](engine::Ref<GeneralHolyPanel> h) { holy = h; });
    Frames(4);
    ASSERT_TRUE(holy);
    // Init hands its table back through this reference, which is empty before the call.
    engine::Ref<QXRefData> table;
    holy->Init(table);
    ASSERT_TRUE(table);
    EXPECT_TRUE(table->Exist(50));
    int delayed = 0;
    // The handler keeps a weak pointer to this token, so the token has to stay in scope as long as
    // the handler is to be called.
    auto token = std::make_shared<int>(0);
    GameEventHandler ear(std::weak_ptr<const void>(token), [&delayed](const InputPtr&) -> OutPtr {
        ++delayed;
        return nullptr;
    });
    GameEventManager::Instance().Register(GameEventConst::ATTRIBUTE_DELAY_EVENT, ear, false);

    // Without an action the press has no effect at all: no event, no flag, no closing.
    holy->OnFunction(0);
    Frames(2);
    ASSERT_TRUE(holy) << "no action: the pop-up stays";
    EXPECT_EQ(delayed, 0);
    EXPECT_FALSE(GameCache::IsOnclickImproveOrAwark);

    int pressed = 0;
    // With an action set, one press calls it once, raises the flag, sends the delay event and
    // closes the pop-up. The frames afterwards let the object go, which empties `holy`.
    holy->OnClickButton = [&pressed] { ++pressed; };
    holy->OnFunction(0);
    Frames(4);
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(delayed, 1);
    EXPECT_TRUE(GameCache::IsOnclickImproveOrAwark);
    EXPECT_FALSE(holy) << "closed after the action";
    // The handler writes to a local counter, so it has to leave the global manager before the test
    // returns.
    GameEventManager::Instance().UnRegister(GameEventConst::ATTRIBUTE_DELAY_EVENT, ear);
}

}  // namespace
}  // namespace qx::features::generals::test
