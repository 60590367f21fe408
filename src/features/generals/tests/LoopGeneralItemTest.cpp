// The row of another player's general cards: three cards placed a third of the panel apart, each
// with its copy of the fight-power label, ready once every load has settled; a row given fewer
// generals hides the rest.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "features/generals/cards/GeneralCardVariants.h"
#include "features/generals/tests/GeneralsFixture.h"
#include "features/generals/widgets/LoopGeneralItem.h"
#include "framework/MissingContent.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/QXRefDataExtension.h"
#include "widgets/Label.h"
#include "widgets/Panel.h"

namespace qx::features::generals::test {
namespace {

using Ext = QXRefDataExtension;

class LoopGeneralItemTest : public GeneralsFixture {
  protected:
    engine::Ref<engine::GameObject> root;
    void SetUp() override {
        GeneralsFixture::SetUp();
        root = engine::GameObject::Create("Root");
        root->AddComponent<widgets::Panel>()->clipSize = {600, 200};
    }
    void TearDown() override {
        LoopGeneralItem::GeneralType = 0;
        if (root) engine::Destroy(engine::Ref<engine::Object>(root));
        GeneralsFixture::TearDown();
    }
    // The owner's fight-power label: its own table with the text at element 1.
    engine::Ref<engine::GameObject> FightText() {
        auto go = engine::GameObject::Create("Fight");
        go->transform().SetParent(&root->transform(), false);
        auto table = go->AddComponent<QXRefData>();
        auto text = engine::GameObject::Create("Text");
        text->transform().SetParent(&go->transform(), false);
        table->SetValue(1, QXRefValue(text->AddComponent<widgets::Label>()));
        go->SetActive(false);
        return go;
    }
    engine::Ref<LoopGeneralItem> Row() {
        auto go = engine::GameObject::Create("Row");
        go->transform().SetParent(&root->transform(), false);
        go->AddComponent<QXRefData>();
        return go->AddComponent<LoopGeneralItem>();
    }
};

TEST_F(LoopGeneralItemTest, ThreeCardsPlacedApartThenFilledWithTheirFightPower) {
    Mirror({{1001, 0, 1, 0, 500}, {1002, 0, 1, 0, 700}});
    auto row = Row();
    int ready = 0;
    int32_t index = -1;
    row->SetRefData(
        FightText(),
        [&](engine::Ref<LoopGeneralItem>, int32_t i) {
            ++ready;
            index = i;
        },
        row, 4);
    Frames(6);
    EXPECT_EQ(ready, 1);
    EXPECT_EQ(index, 4);
    ASSERT_EQ(row->Placed(), 3);
    auto t = row->RefData();
    for (int32_t i = 1; i <= 3; ++i) {
        auto card = t->ProbeEngineElement<QXGeneralHalfImageItem>(i);
        ASSERT_TRUE(card) << i;
        EXPECT_FLOAT_EQ(card->transform().localPosition().x, 200.f * static_cast<float>(i - 1));
        EXPECT_FALSE(card->gameObject().activeSelf()) << "hidden until filled";
    }
    EXPECT_EQ(row->powers.size(), 3u);

    row->Init({GeneralMgr::Instance().GetGeneralResponse(1001),
               GeneralMgr::Instance().GetGeneralResponse(1002)});
    Frames(2);
    std::vector<bool> shown;
    for (int32_t i = 1; i <= 3; ++i)
        shown.push_back(
            t->ProbeEngineElement<QXGeneralHalfImageItem>(i)->gameObject().activeSelf());
    EXPECT_EQ(shown, (std::vector<bool>{true, true, false}));
    auto second = t->ProbeEngineElement<QXGeneralHalfImageItem>(2);
    EXPECT_EQ(second->GeneralId(), 1002);
    auto power = second->RefData()->ProbeEngineElement<QXRefData>(LoopGeneralItem::kCardPower);
    ASSERT_TRUE(power);
    auto label = power->gameObject().GetComponentInChildren<widgets::Label>(true);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), "700");
    // The card's own fight-power write leaves element 9 to the strip: it holds no label there.
    for (const auto& entry : MissingContent())
        EXPECT_EQ(entry.find("element #9 of"), std::string::npos) << entry;

    // A row going takes its labels with it and the heir switch back to generals.
    LoopGeneralItem::GeneralType = 1;
    engine::Destroy(engine::Ref<engine::Object>(&row->gameObject()));
    Frames(2);
    EXPECT_EQ(LoopGeneralItem::GeneralType, 0);
}

TEST_F(LoopGeneralItemTest, ARowWhoseCardsFailToLoadIsStillReady) {
    // Every heir card load fails; the row still reports ready, once.
    loader->failing.insert(LoopGeneralItem::kHeirCard);
    LoopGeneralItem::GeneralType = 1;
    auto row = Row();
    int ready = 0;
    row->CardLoad([&](engine::Ref<LoopGeneralItem>, int32_t) { ++ready; }, row, 0);
    Frames(8);
    EXPECT_EQ(ready, 1);
    EXPECT_EQ(row->Placed(), 0);
}

}  // namespace
}  // namespace qx::features::generals::test
