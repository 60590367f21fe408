// The item description panels: the owned count of each resource kind, the texts of the cell with
// the resource-description fallback, closing, and the strip of generals.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/ConstDict.h"
#include "engine/GameObject.h"
#include "engine/Loop.h"
#include "engine/Template.h"
#include "framework/QXServices.h"
#include "network/GameEventManager.h"
#include "network/tests/TableFiles.h"
#include "protocol/QX8_GeneralResponse.h"
#include "protocol/QX8_WuQiBagResponse.h"
#include "protocol/QX8_WuQiDetailResponse.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/RegisterUI.h"
#include "ui/framework/tests/SceneMgrTestSupport.h"
#include "ui/framework/tests/StateFakes.h"
#include "ui/framework/tests/TestGeneralCard.h"
#include "ui/toolkit/QXItemDesc.h"
#include "ui/toolkit/item/ItemCellSeams.h"
#include "ui/toolkit/item/ItemData6.h"
#include "ui/toolkit/tests/ConstTestSupport.h"
#include "ui/toolkit/tests/ItemCellTestSupport.h"
#include "ui/toolkit/tween/RegisterTweens.h"
#include "ui/toolkit/tween/nTweenGroup.h"
#include "updaterecords/ResourseDes.h"
#include "updaterecords/ResourseDesList.h"
#include "widgets/Label.h"
#include "widgets/WrapList.h"

namespace qx {
namespace {

namespace msg = com::tolvo::messages;
using engine::GameObject;
using engine::Ref;
using Texts = OrderedMap<int32_t, std::string>;
using Ints = OrderedMap<int32_t, int32_t>;

// The currency map leads from a resource type to a player attribute: 1 to 8, 2 to 9 and 7 to 77.
// Type 5 is left out on purpose, for the case of a currency the map lacks.
std::shared_ptr<msg::ConstStringDict> Constants() {
    auto dict = std::make_shared<msg::ConstStringDict>("1");
    auto texts = std::make_shared<Texts>();
    texts->insert_or_assign(ItemDescription::CountTextId, "own {0}");
    texts->insert_or_assign(ItemGeneralDescription::CountFormatId, "{0}/{1}");
    dict->set_StrDicts(texts);
    auto intMaps = std::make_shared<OrderedMap<int32_t, std::shared_ptr<Ints>>>();
    auto currencies = std::make_shared<Ints>();
    currencies->insert_or_assign(1, 8);
    currencies->insert_or_assign(2, 9);
    currencies->insert_or_assign(7, 77);
    intMaps->insert_or_assign(ItemDescription::CurrencyAttributeMap, currencies);
    dict->set_I32DDicts(intMaps);
    return dict;
}

// The mirror's attribute kinds: 77 names no attribute.
class AttributeTypes : public IItemCellPlayer {
  public:
    // Values pass through unchanged except 77 and 0, which become NoAttribute. Type 2 therefore
    // resolves to attribute 9, while type 7 maps to 77 and ends without an attribute.
    int32_t GetAttributeType(int32_t value) override {
        return value == 77 || value == 0 ? ItemDescription::NoAttribute : value;
    }
};

// Steps the loop at 30 frames per second, so Frames(5) is about 0.17 seconds and Frames(20) about
// 0.67.
void Frames(int n) {
    for (int i = 0; i < n; ++i) engine::Loop::Step(1.0f / 30);
}

// The panel starts with only a reference table and the count label. Tests add the further elements
// they need and then call View, which attaches the component under test to the same panel.
class ItemDescriptionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        widgets::RegisterComponents();
        RegisterTweens();
        toolkittest::UseConstants(Constants());
        QXServices::Instance().Regist<IItemCellPlayer>(std::make_shared<AttributeTypes>());
        panel_ = GameObject::Create("panel");
        table_ = panel_->AddComponent<QXRefData>();
        count_ = toolkittest::AddElement(*table_, *panel_, ItemDescription::kCount)
                     ->AddComponent<widgets::Label>();
    }
    // The services and constants are shared singletons that outlive a test, so they are reset here
    // to keep them from reaching the next one.
    void TearDown() override {
        QXServices::Instance().Regist<IItemCellPlayer>(nullptr);
        ConstDict::Instance().data = nullptr;
    }
    // The type parameter lets the strip tests attach ItemGeneralDescription to the same panel
    // setup.
    template <class T = ItemDescription>
    Ref<T> View() {
        auto view = panel_->AddComponent<T>();
        return view;
    }

    testing::StateFakes state_;
    Ref<GameObject> panel_;
    Ref<QXRefData> table_;
    Ref<widgets::Label> count_;
};

// A zero id is left unset, so the currency cases carry a type and no resource id.
ItemDescription::ResourcePtr Resource(int8_t type, int32_t resourceId = 0) {
    auto r = std::make_shared<msg::QX8_ResourceResponse>();
    r->set_Type(type);
    if (resourceId) r->set_Resource_id(resourceId);
    return r;
}

TEST_F(ItemDescriptionTest, TheOwnedCountComesFromTheStoreOfTheResourcesKind) {
    // The equipment below uses the same resource id, 501. If it were counted through the item bag
    // it would read "own 7" and not "own 3".
    state_.bag->Set(501, 7);
    state_.player->Set(9, int64_t{250});
    state_.player->Set(8, int64_t{0});
    // An amount is stored under 77 even though that value names no attribute. A lookup that
    // ignored NoAttribute would show "own 40" where an empty text is expected.
    state_.player->Set(77, int64_t{40});
    auto equipment = Resource(0, 501);
    auto detail = std::make_shared<msg::QX8_WuQiDetailResponse>();
    detail->set_Type(3);
    detail->set_Id(9001);
    equipment->set_WuqiDetail(detail);
    std::vector<std::pair<int8_t, int32_t>> asked;
    // Stands in for the equipment bag: it records the type and id it is asked for and answers with
    // a count of 3. The parameters are read as int8_t and int32_t, in that order, so the sender
    // must pack them with those types.
    auto handler = GameEventHandler([&asked](const InputPtr& in) -> OutPtr {
        asked.emplace_back(in->GetParam<int8_t>(0), in->GetParam<int32_t>(1));
        auto bag = std::make_shared<msg::QX8_WuQiBagResponse>();
        bag->set_Num(3);
        return std::make_shared<OutEventParam>(std::vector<std::any>{bag});
    });
    GameEventManager::Instance().Register(GameEventConst::GET_EQUIP_ITEM_NUMBER, handler);

    struct Case {
        const char* name;
        ItemDescription::ResourcePtr resource;
        std::string text;
    };
    // The text depends on the kind and the amount. Type 2 goes through attribute 9 to 250 and
    // gives "own 250"; type 1 goes through attribute 8 to 0 and gives an empty text, not "own 0".
    const std::vector<Case> cases = {
        {"equipment through its bag, not the item bag", equipment, "own 3"},
        {"an item in the bag", Resource(0, 501), "own 7"},
        {"an item the bag lacks", Resource(0, 502), ""},
        {"a currency", Resource(2), "own 250"},
        {"a currency owned 0", Resource(1), ""},
        {"a currency of no attribute", Resource(7), ""},
        {"a currency the map lacks", Resource(5), ""},
    };
    auto view = View();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An old text is put in before each case, so an expected empty label proves that
        // ShowCountTip cleared it.
        count_->set_text("stale");
        view->ShowCountTip(c.resource);
        EXPECT_EQ(count_->text(), c.text);
    }
    // One request in total: only the equipment case raises the event, with its detail's type and
    // id and not the resource id 501.
    EXPECT_EQ(asked, (std::vector<std::pair<int8_t, int32_t>>{{3, 9001}}));
    view->ShowCountTip(nullptr);
    EXPECT_EQ(count_->text(), "");
}

TEST_F(ItemDescriptionTest, CloseDestroysThePanelAfterItsAnimationThenCallsBack) {
    for (bool animated : {true, false}) {
        SCOPED_TRACE(animated);
        // The first pass destroys the panel, so the second needs a new panel, table and count
        // label. A Ref to a destroyed object tests as false.
        if (!panel_) SetUp();
        Ref<nTweenGroup> anim;
        // The closing animation is a plain delay of 0.5 seconds. After 5 frames, about 0.17
        // seconds, the panel must still exist; after 25 frames, about 0.83 seconds, it must be
        // gone.
        if (animated) {
            auto holder = toolkittest::AddElement(*table_, *panel_, ItemDescription::kCloseAnim);
            anim = holder->AddComponent<nTweenGroup>();
            nTweener step;
            step.groupId = 1;
            step.nStyle = nTweenStyle::Delay;
            step.target = holder;
            step.tweener.duration = 0.5f;
            anim->tweens.push_back(step);
        }
        auto view = View();
        int closed = 0;
        view->OnClose = Callback<void()>([&closed] { ++closed; });
        view->Close();
        if (animated) {
            EXPECT_TRUE(panel_);
            Frames(5);
            EXPECT_TRUE(panel_) << "still closing";
            Frames(20);
        }
        // Without an animation no frame has been stepped by this point, so Close itself must have
        // destroyed the panel. In both passes the callback runs exactly once.
        EXPECT_FALSE(panel_);
        EXPECT_EQ(closed, 1);
        panel_ = {};
    }
}

TEST_F(ItemDescriptionTest, EnablingThePanelPlaysItsOpeningAnimation) {
    auto holder = toolkittest::AddElement(*table_, *panel_, ItemDescription::kOpenAnim);
    auto anim = holder->AddComponent<nTweenGroup>();
    nTweener step;
    step.groupId = 1;
    step.nStyle = nTweenStyle::Delay;
    step.target = holder;
    step.tweener.duration = 0.5f;
    anim->tweens.push_back(step);
    // The panel is switched off before the component is added, so the first enabling happens at
    // the SetActive(true) below and the checks on either side can tell the two states apart.
    panel_->SetActive(false);
    View();
    EXPECT_FALSE(anim->IsPlaying());
    panel_->SetActive(true);
    EXPECT_TRUE(anim->IsPlaying());
    EXPECT_TRUE(anim->_IgnoreTimeScale);
}

// The strip builds six cards from one template and shows as many as there are generals. The cards
// and their first label state exist right after ShowGenerals, while the counts and generals are
// checked after some frames.
TEST_F(ItemDescriptionTest, TheStripShowsOneCardPerGeneralWithOwnedAndNeeded) {
    auto wrapObject = toolkittest::AddElement(*table_, *panel_, ItemGeneralDescription::kWrap);
    auto wrap = wrapObject->AddComponent<widgets::WrapList>();
    wrap->itemSize = 100;
    auto card = toolkittest::AddElement(*table_, *panel_, ItemGeneralDescription::kCardTemplate);
    // Authored elements, which copies of the card carry over.
    auto cardTable = card->AddComponent<QXRefData>();
    // Creates a child of the template card and enters it in the card's own table. Each copy must
    // then resolve the same id to its own child, which the loops below rely on.
    auto authored = [&](int id, const std::string& name) {
        auto go = GameObject::Create(name);
        go->transform().SetParent(&card->transform(), false);
        cardTable->AddItem<GameObject>(id, Ref<engine::Transform>(&go->transform()));
        return go;
    };
    // Red here and white in the check on view->labels, so a colour carried over unchanged from the
    // template would be noticed.
    authored(ItemGeneralDescription::kCardLabel, "label")
        ->AddComponent<widgets::Label>()
        ->set_color(engine::Color(1, 0, 0, 1));
    authored(ItemGeneralDescription::kCardCountHolder, "count");
    // Inactive in the template but expected active in all six copies, including the hidden ones,
    // so the view has to switch it on.
    authored(ItemGeneralDescription::kCardPart, "part")->SetActive(false);
    card->AddComponent<uitest::TestGeneralCard>();
    // The template is inactive, so the two visible cards must have been activated by the view.
    card->SetActive(false);

    auto view = View<ItemGeneralDescription>();
    auto generals = std::make_shared<std::vector<WeaponCostItem>>();
    auto first = std::make_shared<msg::QX8_GeneralResponse>();
    first->set_General_id(1001);
    auto second = std::make_shared<msg::QX8_GeneralResponse>();
    second->set_General_id(1002);
    // Each entry holds the general, the owned amount and the needed amount. The second owns more
    // than it needs and must read "6/5", without a cap at 5.
    generals->push_back({first, 2, 5});
    generals->push_back({second, 6, 5});
    view->ShowGenerals(generals);

    std::vector<bool> shown;
    for (int i = 0; i < 6; ++i) {
        // Cards are registered in the panel's table under consecutive ids from kFirstCard, in the
        // same order as their sibling positions.
        auto c = table_->GetEngineElementSceneObject(ItemGeneralDescription::kFirstCard + i);
        ASSERT_TRUE(c);
        EXPECT_EQ(c->transform().GetSiblingIndex(), i);
        EXPECT_TRUE(c->GetComponent<QXRefData>()
                        ->GetEngineElementSceneObject(ItemGeneralDescription::kCardPart)
                        ->activeSelf());
        shown.push_back(c->activeSelf());
    }
    EXPECT_EQ(shown, (std::vector<bool>{true, true, false, false, false, false}));
    EXPECT_EQ(wrap->minIndex, 0);
    // The index range is inclusive: two generals give 0 to 1.
    EXPECT_EQ(wrap->maxIndex, 1);
    ASSERT_EQ(view->labels.size(), 6u);
    EXPECT_EQ(view->labels[0]->color(), engine::Color::white());
    // Before any frame the format "{0}/{1}" is filled with empty values, which leaves only the
    // slash.
    EXPECT_EQ(view->labels[0]->text(), "/");

    // The wrap list needs the loop to run before the cards get their contents; the same label goes
    // from "/" to "2/5" across these frames.
    Frames(4);
    // Reads the label below the count holder of card i, found through that card's own table. It is
    // also used on card 2, which is inactive.
    auto text = [&](int i) {
        auto c = table_->GetEngineElementSceneObject(ItemGeneralDescription::kFirstCard + i);
        return c->GetComponent<QXRefData>()
            ->GetEngineElementTransform(ItemGeneralDescription::kCardCountHolder)
            ->gameObject()
            .GetComponentInChildren<widgets::Label>(true)
            ->text();
    };
    auto generalOf = [&](int i) {
        return table_->GetEngineElementSceneObject(ItemGeneralDescription::kFirstCard + i)
            ->GetComponent<uitest::TestGeneralCard>()
            ->QXThriftData();
    };
    EXPECT_EQ(text(0), "2/5");
    EXPECT_EQ(text(1), "6/5");
    // The card is expected to hold the very record from the list, not an equal one.
    EXPECT_EQ(generalOf(0), first);
    EXPECT_EQ(generalOf(1), second);
    EXPECT_EQ(text(2), "/") << "beyond the list a card is left alone";

    // The list is copied first because the view is destroyed together with its panel. The copied
    // references must then test as false, which shows that no label outlives the panel.
    auto made = view->labels;
    engine::DestroyImmediate(Ref<engine::Object>(panel_));
    for (auto& l : made) EXPECT_FALSE(l);
}

// A null list is accepted and builds nothing, so no element is registered under the first card id.
// The panel has no card template either.
TEST_F(ItemDescriptionTest, NoListShowsNoCards) {
    toolkittest::AddElement(*table_, *panel_, ItemGeneralDescription::kWrap)
        ->AddComponent<widgets::WrapList>();
    auto view = View<ItemGeneralDescription>();
    view->ShowGenerals(nullptr);
    EXPECT_FALSE(table_->GetEngineElementSceneObject(ItemGeneralDescription::kFirstCard));
}

// The panel over the content's item cell, served by the recording loader.
class ItemDescriptionCellTest : public ::testing::Test {
  protected:
    // Prepares all that a cell needs before the view is attached: the constants, a description
    // table with a single row for 3002, and the cell template that the loader hands out under
    // ItemData6::TemplateId. The tests use 3002 as an icon number, since the fallback looks up the
    // description by icon.
    void SetUp() override {
        RegisterUIComponents();
        auto dict = itemtest::Constants();
        dict->get_StrDicts()->insert_or_assign(ItemDescription::CountTextId, "own {0}");
        toolkittest::UseConstants(dict);
        tables_ = nettest::InstallTableFiles();
        auto rows = std::make_shared<std::vector<std::shared_ptr<msg::ResourseDes>>>();
        auto row = std::make_shared<msg::ResourseDes>(3002);
        row->set_IdName("Gold coins");
        row->set_Description("Spent in the market");
        rows->push_back(row);
        tables_->Write("ResourseDesList", msg::ResourseDesList(rows));
        loader_->Add(ItemData6::TemplateId, itemtest::ContentTemplate(ItemData6::TemplateId));
        QXLoader::Loader() = loader_;

        panel_ = GameObject::Create("panel");
        table_ = panel_->AddComponent<QXRefData>();
        for (int id : {ItemDescription::kName, ItemDescription::kCount, ItemDescription::kDesc})
            labels_[id] =
                toolkittest::AddElement(*table_, *panel_, id)->AddComponent<widgets::Label>();
        mount_ = toolkittest::AddElement(*table_, *panel_, ItemDescription::kCellParent);
        view_ = panel_->AddComponent<ItemDescription>();
    }
    // The loader, the table service and the constants are shared beyond this fixture, so each is
    // cleared to keep it out of later tests.
    void TearDown() override {
        QXLoader::Loader() = nullptr;
        QXServices::Instance().Regist<IThriftDataLoad>(nullptr);
        ConstDict::Instance().data = nullptr;
    }
    std::string Text(int id) { return labels_[id]->text(); }
    // Gives an empty reference while no cell with that index is placed, so tests assert on the
    // result before using it.
    Ref<ItemData6> Cell(int index = 0) {
        if (mount_->transform().childCount() <= index) return {};
        return mount_->transform().GetChild(index)->gameObject().GetComponent<ItemData6>();
    }

    testing::StateFakes state_;
    std::shared_ptr<nettest::TableFiles> tables_;
    std::shared_ptr<scenetest::TemplateLoader> loader_ =
        std::make_shared<scenetest::TemplateLoader>();
    Ref<GameObject> panel_, mount_;
    Ref<QXRefData> table_;
    std::map<int, Ref<widgets::Label>> labels_;
    Ref<ItemDescription> view_;
};

// The icon is 4000 plus the id, for example 4601 for item 601. The description table has no row
// for it, so the texts can only come from the record's own detail.
ItemDescription::ResourcePtr ItemResource(int32_t id, const std::string& desc) {
    auto r = std::make_shared<msg::QX8_ResourceResponse>();
    r->set_Type(0);
    r->set_Resource_id(id);
    r->set_Num(1);
    r->set_Icon(4000 + id);
    auto d = std::make_shared<msg::QX8_ItemDetailResponse>(1, id, "Item " + std::to_string(id), 3,
                                                           1, 4000 + id, 10, 12, desc);
    r->set_ItemDetail(d);
    return r;
}

// Carries no item detail and so no description of its own, which leaves the icon's row in the
// table as the source.
ItemDescription::ResourcePtr GoldResource(int32_t icon) {
    auto r = std::make_shared<msg::QX8_ResourceResponse>();
    r->set_Type(2);
    r->set_Resource("Gold");
    r->set_Num(100);
    r->set_Icon(icon);
    return r;
}

TEST_F(ItemDescriptionCellTest, ARecordIsDescribedByTheCellItFillsWithTheOwnedCount) {
    state_.bag->Set(601, 4);
    // The cell is made from a loaded template, so a few frames pass before it is looked up. The
    // labels must then agree with the cell, and the count comes from the bag: 4 of item 601 give
    // "own 4".
    view_->Init(std::shared_ptr<thrift::Record>(ItemResource(601, "A plain sword")));
    Frames(3);
    auto cell = Cell();
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->Scale(), 1.0f);
    EXPECT_EQ(Text(ItemDescription::kName), cell->ItemName());
    EXPECT_EQ(Text(ItemDescription::kName), "Item 601");
    EXPECT_EQ(Text(ItemDescription::kDesc), "A plain sword");
    EXPECT_EQ(Text(ItemDescription::kCount), "own 4");
}

TEST_F(ItemDescriptionCellTest, WithoutADescriptionTheTableOfTheIconSpeaks) {
    struct Case {
        int32_t icon;
        std::string name, desc;
    };
    // Icon 3002 has a row and takes both texts from it. Icon 3009 has none; its empty expectations
    // mean that the labels must show the cell's own name and description.
    for (const Case& c : {Case{3002, "Gold coins", "Spent in the market"}, Case{3009, "", ""}}) {
        SCOPED_TRACE(c.icon);
        // Blanked in each round so that the second case cannot pass on texts left by the first.
        for (auto& [id, label] : labels_) label->set_text("");
        view_->Init(std::shared_ptr<thrift::Record>(GoldResource(c.icon)));
        Frames(3);
        // The newest cell is the last child: index 0 after the first Init and index 1 after the
        // second, because earlier cells stay in place.
        auto cell = Cell(mount_->transform().childCount() - 1);
        ASSERT_TRUE(cell);
        EXPECT_EQ(Text(ItemDescription::kName), c.name.empty() ? cell->ItemName() : c.name);
        EXPECT_EQ(Text(ItemDescription::kDesc), c.desc.empty() ? cell->ItemDesc() : c.desc);
    }
    EXPECT_EQ(mount_->transform().childCount(), 2) << "every Init places one more cell";
}

TEST_F(ItemDescriptionCellTest, AnExistingCellIsDescribedAtOnceAndCopiedIntoTheNewOne) {
    auto tpl = engine::Template::Parse(itemtest::ContentTemplate(ItemData6::TemplateId), "cell");
    auto source = tpl->Instantiate()->GetComponent<ItemData6>();
    source->SetResponse(ItemResource(602, "A shield"));
    view_->Init(*source);
    // Checked before any frame is stepped: the source cell already has its data, so the labels
    // need not wait for the new cell to be built.
    EXPECT_EQ(Text(ItemDescription::kName), "Item 602");
    EXPECT_EQ(Text(ItemDescription::kDesc), "A shield");
    Frames(3);
    ASSERT_TRUE(Cell());
    EXPECT_EQ(Cell()->Response(), source->Response());

    // This cell has an icon but no response. The name must come from the table's row for 3002, and
    // the icon itself must be carried into the second cell.
    auto bare = tpl->Instantiate()->GetComponent<ItemData6>();
    bare->SetItemIcon(3002);
    for (auto& [id, label] : labels_) label->set_text("");
    view_->Init(*bare);
    EXPECT_EQ(Text(ItemDescription::kName), "Gold coins") << "the table's entry for the icon";
    Frames(3);
    ASSERT_TRUE(Cell(1));
    EXPECT_EQ(Cell(1)->ItemIcon(), 3002);
}

}  // namespace
}  // namespace qx
