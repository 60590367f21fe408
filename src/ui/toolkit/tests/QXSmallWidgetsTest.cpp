// Small template components, built from templates the way screens carry them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/sdk/SDKInfo.h"
#include "data/ConstDict.h"
#include "engine/Fields.h"
#include "engine/GameObject.h"
#include "engine/Template.h"
#include "ui/framework/QXRefData.h"
#include "ui/toolkit/QXSmallWidgets.h"
#include "ui/toolkit/tests/ConstTestSupport.h"
#include "widgets/Label.h"
#include "widgets/Sprite.h"

namespace qx {
namespace {

using engine::FieldValue;
using engine::GameObject;
using engine::Ref;
namespace msg = com::tolvo::messages;
using Texts = OrderedMap<int32_t, std::string>;

class ConstStringGetterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The publisher belongs to a shared instance and the tests change it, so the old value is
        // put back in TearDown.
        savedPublisher_ = SDKInfo::Instance().Publisher();
        auto dict = std::make_shared<msg::ConstStringDict>("1");
        auto texts = std::make_shared<Texts>();
        texts->insert_or_assign(10, "plain");
        texts->insert_or_assign(30, "plain wins over the map");
        dict->set_StrDicts(texts);
        auto lists =
            std::make_shared<OrderedMap<int32_t, std::shared_ptr<std::vector<std::string>>>>();
        // The list under 20 has an empty text at index 2 and ends before index 3, giving two ways
        // to miss. The map under the same id has both keys to catch them.
        lists->insert_or_assign(20, std::make_shared<std::vector<std::string>>(
                                        std::vector<std::string>{"l0", "l1", ""}));
        dict->set_StrLDicts(lists);
        auto maps = std::make_shared<OrderedMap<int32_t, std::shared_ptr<Texts>>>();
        auto byKey = std::make_shared<Texts>();
        byKey->insert_or_assign(2, "m2");
        byKey->insert_or_assign(3, "m3");
        maps->insert_or_assign(20, byKey);
        auto byPublisher = std::make_shared<Texts>();
        // These keys are publisher numbers. A lookup tries the exact number, then its thousand,
        // then 0: 2017 hits directly, 2018 falls to 2000, and 3005 reaches 3000, whose empty text
        // counts as a miss, and ends at 0.
        byPublisher->insert_or_assign(2017, "exact");
        byPublisher->insert_or_assign(2000, "thousand");
        byPublisher->insert_or_assign(3000, "");
        byPublisher->insert_or_assign(0, "default");
        maps->insert_or_assign(40, byPublisher);
        // Id 30 is also a plain text, so this map is there to be passed over.
        maps->insert_or_assign(30, byPublisher);
        auto noDefault = std::make_shared<Texts>();
        // Has neither the publisher used by the tests nor a 0 entry, so a lookup under 50 with
        // second id 0 finds nothing.
        noDefault->insert_or_assign(5, "five");
        maps->insert_or_assign(50, noDefault);
        dict->set_StrDDicts(maps);
        toolkittest::UseConstants(dict);
    }
    void TearDown() override {
        ConstDict::Instance().data = nullptr;
        SDKInfo::Instance().SetPublisher(savedPublisher_);
    }
    // A labelled object whose getter wakes with the ids.
    Ref<widgets::Label> Make(int32_t mainId, int32_t secondId, bool withLabel = true) {
        // The ids are part of the template record, so they are already in place when the getter
        // wakes during Instantiate; setting them afterwards would be too late for the label. go_
        // holds the newest object, and each call replaces the one before.
        engine::TemplateBuilder b("row");
        if (withLabel) b.Component<widgets::Label>();
        b.Component<ConstStringGetter>(FieldValue::Record(
            {{"mainId", FieldValue::Int(mainId)}, {"secondId", FieldValue::Int(secondId)}}));
        go_ = b.Build()->Instantiate();
        return go_->GetComponent<widgets::Label>();
    }

    int32_t savedPublisher_ = 0;
    Ref<GameObject> go_;
};

TEST_F(ConstStringGetterTest, LabelTextComesFromTheDictionary) {
    struct Case {
        int32_t publisher, mainId, secondId;
        std::string text;
    };
    // A second id of 0 leads to the plain text or the publisher map, while any other is used first
    // as a list index and then as a map key. Id 20 with second id 1 gives "l1" from the list; with
    // 3 it runs past the end and gives "m3" from the map.
    const Case cases[] = {
        {0, 10, 0, "plain"},
        {0, 20, 1, "l1"},
        // An empty or missing list entry falls back to the map under the same ids.
        {0, 20, 2, "m2"},
        {0, 20, 3, "m3"},
        {2017, 40, 0, "exact"},
        {2018, 40, 0, "thousand"},
        // An empty answer for the thousand moves on to the default.
        {3005, 40, 0, "default"},
        {2017, 30, 0, "plain wins over the map"},
    };
    for (const Case& c : cases) {
        SDKInfo::Instance().SetPublisher(c.publisher);
        auto label = Make(c.mainId, c.secondId);
        ASSERT_TRUE(label);
        EXPECT_EQ(label->text(), c.text) << c.mainId << "/" << c.secondId << " @" << c.publisher;
    }
}

TEST_F(ConstStringGetterTest, NothingFoundKeepsTheTemplateText) {
    struct Case {
        int32_t mainId, secondId;
    };
    // For publisher 7 the thousand is 0, which is also the default key, and map 50 lacks it. Id 99
    // exists nowhere, and 9 is neither an index nor a key under 20. In each case the label must
    // keep its own text and not be blanked.
    SDKInfo::Instance().SetPublisher(7);
    for (const Case& c : {Case{99, 0}, Case{99, 4}, Case{50, 0}, Case{20, 9}}) {
        engine::TemplateBuilder b("row");
        b.Component<widgets::Label>(FieldValue::Record({{"text", FieldValue::String("kept")}}));
        b.Component<ConstStringGetter>(FieldValue::Record(
            {{"mainId", FieldValue::Int(c.mainId)}, {"secondId", FieldValue::Int(c.secondId)}}));
        go_ = b.Build()->Instantiate();
        EXPECT_EQ(go_->GetComponent<widgets::Label>()->text(), "kept") << c.mainId;
    }
}

TEST_F(ConstStringGetterTest, WithoutALabelItOnlyWakes) {
    Make(10, 0, false);
    EXPECT_FALSE(go_->GetComponent<widgets::Label>());
    // The lookup does not depend on the label: it still gives the text when there is nothing to
    // write it to.
    EXPECT_EQ(go_->GetComponent<ConstStringGetter>()->Lookup(), "plain");
}

}  // namespace
}  // namespace qx

namespace qx {
namespace {

// A cell object with its element table: labels at 8 and 9, a sprite at 1, a plain part at 2.
class CellTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = GameObject::Create("cell");
        table_ = root_->AddComponent<QXRefData>();
        sprite_ = Child(1)->AddComponent<widgets::Sprite>();
        part_ = Child(2);
        label8_ = Child(8)->AddComponent<widgets::Label>();
        label9_ = Child(9)->AddComponent<widgets::Label>();
    }
    // Adds an element under the root and enters it in the table with this id, which is how the
    // components under test find their parts.
    Ref<GameObject> Child(int id) { return toolkittest::AddElement(*table_, *root_, id); }

    Ref<GameObject> root_;
    Ref<QXRefData> table_;
    Ref<widgets::Sprite> sprite_;
    Ref<GameObject> part_;
    Ref<widgets::Label> label8_, label9_;
};

TEST_F(CellTest, AttributeRowsWriteTheirOwnLabel) {
    root_->AddComponent<TacticPartAttributeItem>()->InitPart("Flank");
    EXPECT_EQ(label9_->text(), "Flank");
    EXPECT_EQ(label8_->text(), "");
    // Both components share one table, and each writes a single label: the first uses 9, the
    // second 8. Checking the other label after each call shows that they do not overwrite one
    // another.
    root_->AddComponent<TacticsChildAttributeItem>()->InitChild("Speed +3");
    EXPECT_EQ(label8_->text(), "Speed +3");
    EXPECT_EQ(label9_->text(), "Flank");
}

TEST_F(CellTest, SpriteItemNamesElementOne) {
    auto item = root_->AddComponent<SpriteItem>();
    item->Init(std::string("icon_gold"));
    EXPECT_EQ(sprite_->spriteName(), "icon_gold");
    // A number is turned into its decimal text and used as the sprite name.
    item->Init(40017);
    EXPECT_EQ(sprite_->spriteName(), "40017");
}

TEST_F(CellTest, SlotStateShowsItsParts) {
    auto slot = root_->AddComponent<SlotUIItem>();
    struct Case {
        SolotUIItemState state;
        bool add, item;
    };
    // The order matters. The last row follows Add, so the unknown value 7 must leave the add mark
    // on and the item part off, though CurrentState reports 7.
    const Case cases[] = {
        {SolotUIItemState::Add, true, false},
        {SolotUIItemState::Change, false, true},
        {SolotUIItemState::None, false, false},
        {SolotUIItemState::Add, true, false},
        // Stored, parts untouched.
        {static_cast<SolotUIItemState>(7), true, false},
    };
    for (const Case& c : cases) {
        slot->SetState(c.state);
        EXPECT_EQ(slot->CurrentState(), c.state);
        EXPECT_EQ(sprite_->gameObject().activeSelf(), c.add) << int(c.state);
        EXPECT_EQ(part_->activeSelf(), c.item) << int(c.state);
    }
}

TEST_F(CellTest, SlotClickReportsTheSlot) {
    auto slot = root_->AddComponent<SlotUIItem>();
    slot->OnFunction();  // no handler yet
    std::vector<SlotUIItem*> clicked;
    slot->SetIndex(3);
    // The handler is given the slot itself, so one handler can serve several slots and tell them
    // apart by Index.
    slot->OnClickItem = [&](Ref<SlotUIItem> s) { clicked.push_back(s.Get()); };
    slot->OnFunction();
    ASSERT_EQ(clicked.size(), 1u);
    EXPECT_EQ(clicked[0], slot.Get());
    EXPECT_EQ(clicked[0]->Index(), 3);
}

struct CountingViewer : ComponentViewer {
    std::vector<int32_t> inits;
    // Reads the id back from inside the hook, so the test also shows that the new id is stored
    // before the hook runs.
    void _OnInit() override { inits.push_back(SceneId()); }
};

TEST(ComponentViewer, SettingTheSceneIdInitialises) {
    auto go = GameObject::Create("part");
    auto viewer = go->AddComponent<CountingViewer>();
    viewer->SetSceneId(12);
    // The same id again is not skipped: each SetSceneId call initialises once more, giving 12, 12,
    // 30.
    viewer->SetSceneId(12);
    viewer->SetSceneId(30);
    EXPECT_EQ(viewer->inits, (std::vector<int32_t>{12, 12, 30}));
    EXPECT_FALSE(viewer->ParentViewer());
}

}  // namespace
}  // namespace qx
