// The hexagram board from its content templates: locked and unlocked boards, the slots with their
// available marks, the slot pop-up's operations, the bag list's put-in and replace, and the
// totals' pictures from the server's text.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "features/generals/pages/GeneralHexagramPage.h"
#include "features/generals/tests/GeneralsFixture.h"
#include "network/GameEventConst.h"
#include "network/GameEventManager.h"
#include "protocol/QX8_GeneralHexagramRequest.h"
#include "protocol/QX8_WuQiDetailResponse.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/toolkit/ConsumableTemplateContrl.h"
#include "ui/toolkit/utils/Utils.h"

namespace qx::features::generals::test {
namespace {

using Ext = QXRefDataExtension;
using Page = GeneralResignationPanel;

// These helpers work on plain strings, so this test needs neither a page nor the fixture.
TEST(HexagramTexts, LinesDigitsAndPictures) {
    // A trailing line break yields one more, empty line: "a\nb\n" gives three entries, not two.
    // SpriteDigits notices such an entry, as the last check below shows.
    EXPECT_EQ(hexagram::SplitLines("a\nb\n"), (std::vector<std::string>{"a", "b", ""}));
    EXPECT_EQ(hexagram::SplitLines("one"), (std::vector<std::string>{"one"}));
    // The digit is read from the last character but one: "Set 3)" gives 3 and "7." gives 7. A line
    // of one character or none has no such position, and the x in "Set x)" is no digit, so these
    // give no value instead of 0.
    struct Case {
        const char* line;
        std::optional<int32_t> digit;
    } cases[] = {{"Set 3)", 3},
                 {"7.", 7},
                 {"x", std::nullopt},
                 {"", std::nullopt},
                 {"Set x)", std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(hexagram::DigitBeforeLast(c.line), c.digit) << c.line;
    // With seven lines the digits come from the third and the fifth: "Fire 4)" and "Water 6)" give
    // 4 and 6.
    const std::vector<std::string> seven = {"a", "b", "Fire 4)", "d", "Water 6)", "f", "g"};
    EXPECT_EQ(hexagram::SpriteDigits(seven), (std::vector<std::optional<int32_t>>{4, 6}));
    // With five lines only the third is read. The result is a list with one empty entry, not an
    // empty list, so a caller must check each entry before using it.
    const std::vector<std::string> five = {"a", "b", "c", "d", "e"};
    EXPECT_EQ(hexagram::SpriteDigits(five), (std::vector<std::optional<int32_t>>{std::nullopt}))
        << "a line too short for its digit names nothing";
    // Six lines, the last one empty, give no entries at all, although "c 1)" stands third and
    // holds a digit. The number of lines decides before their content is looked at.
    EXPECT_TRUE(hexagram::SpriteDigits({"a", "b", "c 1)", "d", "e", ""}).empty());
}

// Builds one slot of the server's answer. Instance 0 stands for an empty slot, which carries its
// index and nothing else; other instances get a hexagram named after them, so 44 becomes "Hex 44".
std::shared_ptr<msg::HexagramInfo> Slot(int8_t index, int32_t instance = 0, int32_t level = 1) {
    auto info = std::make_shared<msg::HexagramInfo>();
    info->set_Index(index);
    if (instance == 0) return info;
    auto d = std::make_shared<msg::QX8_WuQiDetailResponse>();
    d->set_Name("Hex " + std::to_string(instance));
    d->set_Level(level);
    d->set_Trait(2);
    d->set_IconID(5000 + instance);
    // Two lines, because the slot pop-up puts each line of the description in an element of its
    // own.
    d->set_Description("first\nsecond");
    auto attrs = std::make_shared<OrderedMap<int8_t, int32_t>>();
    // The attribute grows with the level: 20 at level 2, 30 at level 3.
    attrs->insert_or_assign(1, 10 * level);
    d->set_AttributeMap1(attrs);
    auto r = std::make_shared<msg::QX8_ResourceResponse>();
    r->set_WuqiDetail(d);
    info->set_HexagramResource(r);
    info->set_Instance_id(instance);
    return info;
}

// Builds one bag entry. The body part is the index of the slot the hexagram fits, and it is what
// both bag handlers below filter by.
std::shared_ptr<msg::QX8_WuQiBagResponse> BagHexagram(int32_t instance, int32_t part) {
    auto d = std::make_shared<msg::QX8_WuQiDetailResponse>();
    d->set_Name("Bag " + std::to_string(instance));
    d->set_Type(5);
    d->set_BodyPart(part);
    d->set_Level(2);
    auto e = std::make_shared<msg::QX8_WuQiBagResponse>();
    e->set_Instance_id(instance);
    e->set_Detail(d);
    return e;
}

// Loads the page under a bare root, stands in for the bag with two event handlers and for the
// server with Answer. A test calls Show first, then answers with a board, and after each operation
// checks the one request it sent.
class GeneralHexagramPageTest : public GeneralsFixture {
  protected:
    engine::Ref<engine::GameObject> root;
    engine::Ref<Page> page;
    // The handlers read this list at each event, so a test can change the bag between two steps
    // without telling the page.
    std::vector<std::shared_ptr<msg::QX8_WuQiBagResponse>> bag;
    // Answers with the bag's hexagrams of one part, which comes as parameter 1. The list travels
    // as a shared pointer inside std::any, so the receiver must cast to exactly this type.
    GameEventHandler partEar{[this](const InputPtr& in) -> OutPtr {
        const int32_t part = in->GetParam<int32_t>(1);
        auto out = std::make_shared<std::vector<std::shared_ptr<msg::QX8_WuQiBagResponse>>>();
        for (auto& e : bag)
            if (e->get_Detail()->get_BodyPart() == part) out->push_back(e);
        return std::make_shared<OutEventParam>(std::vector<std::any>{out});
    }};
    // Says whether the bag holds anything for a part. Here the part is parameter 0, unlike in the
    // handler above. An empty bag gives false.
    GameEventHandler haveEar{[this](const InputPtr& in) -> OutPtr {
        const int32_t part = in->GetParam<int32_t>(0);
        bool have = false;
        for (auto& e : bag) have = have || e->get_Detail()->get_BodyPart() == part;
        return std::make_shared<OutEventParam>(std::vector<std::any>{have});
    }};

    // The base set-up comes first because the loader is used right after it. Templates and
    // handlers must be in place before the page is loaded, since loading and filling it draw on
    // both.
    void SetUp() override {
        GeneralsFixture::SetUp();
        for (int32_t id :
             {Page::TemplateId, GeneralResignationItemPanel::TemplateId,
              GeneralResignationListPanel::TemplateId,
              GeneralResignationAllAttributePanel::TemplateId,
              ConsumableTemplateContrl::BarTemplate, ConsumableTemplateContrl::DefaultCellTemplate})
            loader->Add(id, uitest::ContentTemplate(id));
        GameEventManager::Instance().Register(GameEventConst::GET_EQUIP_ALL_TYPE_PART, partEar);
        GameEventManager::Instance().Register(GameEventConst::HAVE_PART_EQUIP, haveEar);
        root = engine::GameObject::Create("Root");
        // The page arrives through the callback, not as a return value. Show therefore asserts
        // that it is there before using it.
        Utils::LoadComponent<Page>(Page::TemplateId,
                                   engine::Ref<engine::Transform>(&root->transform()),
                                   [this](engine::Ref<Page> p) { page = p; });
        Frames(4);
    }
    // Undoes SetUp in reverse. The handlers capture this fixture, so they must be unregistered
    // before it goes, and the root is destroyed with two frames to spare before the base tears
    // down.
    void TearDown() override {
        GameEventManager::Instance().UnRegister(GameEventConst::GET_EQUIP_ALL_TYPE_PART, partEar);
        GameEventManager::Instance().UnRegister(GameEventConst::HAVE_PART_EQUIP, haveEar);
        if (root) engine::Destroy(engine::Ref<engine::Object>(root));
        Frames(2);
        GeneralsFixture::TearDown();
    }
    // Taking the requests also empties the record, so each call sees only what was sent since the
    // last one. Show uses this to drop earlier requests.
    static std::vector<std::shared_ptr<msg::QX8_GeneralHexagramRequest>> Sent() {
        return SentOf<msg::QX8_GeneralHexagramRequest>();
    }
    // Expects exactly one request since the last take, so a doubled request fails too. The general
    // is fixed to 1001, and tests that switch to another one check the request themselves. A
    // failed ASSERT leaves only this helper, not the calling test.
    static void ExpectSent(int8_t type, int8_t kind, int32_t instance) {
        auto sent = Sent();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0]->get_ReqType(), type);
        EXPECT_EQ(sent[0]->get_GeneralId(), 1001);
        EXPECT_EQ(sent[0]->get_Type(), kind);
        EXPECT_EQ(sent[0]->get_Instance_id(), instance);
    }
    // Sends the answer through feed::Frame and the response parser instead of handing it to the
    // page. Fewer frames let a test look at the page while an animation is still running.
    void Answer(const msg::QX8_GeneralHexagramResponse& answer, int frames = 4) {
        const auto decoded = feed::Frame({{375, &answer}});
        ASSERT_EQ(decoded.size(), 1u);
        dispatch::ResponseParser::Instance().parse(*decoded.front());
        Frames(frames);
    }
    // The type repeats the operation being answered, such as 0 for show, 1 for unlock, 5 for a
    // level-up and 6 for the totals. State 0 is a locked board and 1 an unlocked one. Without
    // slots the list is empty, not null.
    static msg::QX8_GeneralHexagramResponse Board(
        int8_t type, int8_t state, std::vector<std::shared_ptr<msg::HexagramInfo>> slots = {}) {
        msg::QX8_GeneralHexagramResponse a(type);
        a.set_State(state);
        a.set_HexagramInfoList(
            std::make_shared<std::vector<std::shared_ptr<msg::HexagramInfo>>>(std::move(slots)));
        return a;
    }
    // Setting the general must by itself send one show request. The board stays unfilled until the
    // test calls Answer.
    void Show() {
        ASSERT_TRUE(page);
        (void)Sent();
        page->SetGeneral(General({1001}));
        ExpectSent(Page::kOpShow, 0, 0);
    }
    // Goes by the whole hierarchy, so an element under a hidden parent counts as hidden. A missing
    // element also gives false.
    bool Shown(IQXRefData& table, int32_t id) {
        auto go = table.GetEngineElementSceneObject(id);
        return go && go->activeInHierarchy();
    }
    bool Shown(int32_t id) { return Shown(*page->RefData(), id); }
    // The slots' elements have consecutive ids, so slot 4 is kFirstSlot + 4.
    engine::Ref<GeneralResignationItem> SlotView(int32_t index) {
        return page->RefData()->ProbeEngineElement<GeneralResignationItem>(Page::kFirstSlot +
                                                                           index);
    }
    template <class T>
    engine::Ref<T> Under(int32_t mount) {
        // Gives an empty reference both when the mount is missing and when nothing of type T is
        // under it, so tests use it to check that a panel has opened.
        auto go = page->RefData()->GetEngineElementSceneObject(mount);
        return go ? go->GetComponentInChildren<T>(true) : engine::Ref<T>();
    }
};

TEST_F(GeneralHexagramPageTest, ALockedBoardShowsItsLocksAndCostAndTheUnlockOpensEightSlots) {
    Show();
    auto locked = Board(0, 0);
    auto cost = std::make_shared<msg::QX8_ResourceResponse>();
    cost->set_Resource_id(20001);
    locked.set_UnblockResource(cost);
    Answer(locked);
    EXPECT_TRUE(Shown(Page::kLocked));
    EXPECT_FALSE(Shown(Page::kUnlocked));
    for (int32_t id : {Page::kLockedExtra, 250, 251, 252}) EXPECT_TRUE(Shown(id)) << id;
    for (int32_t i = 0; i < Page::kSlots; ++i) EXPECT_TRUE(Shown(Page::kFirstLock + i));
    EXPECT_TRUE(Under<ConsumableTemplateContrl>(Page::kCost)) << "the unlock cost row";
    // The resource the locked answer named, 20001, is kept as the one to find.
    EXPECT_EQ(page->findSource->get_Resource_id(), 20001);
    EXPECT_TRUE(page->itemsDict.empty());

    page->OnFunction(Page::kUnlock);
    ExpectSent(Page::kOpUnlock, 0, 0);
    // The bag must be filled before the unlock answer, because the slots ask for their available
    // marks when they are shown.
    bag = {BagHexagram(90, 3)};
    // The answer lists no slots, yet eight appear further down: an unlocked board starts with all
    // its slots empty. Two frames are too few for the animation, the 40 after them are enough.
    Answer(Board(1, 1), 2);
    EXPECT_TRUE(page->itemsDict.empty()) << "not before the unlock animation has played";
    Frames(40);
    ASSERT_EQ(page->itemsDict.size(), 8u);
    EXPECT_FALSE(Shown(Page::kLocked));
    EXPECT_TRUE(Shown(Page::kUnlocked));
    for (int32_t i = 0; i < Page::kSlots; ++i) {
        EXPECT_FALSE(Shown(Page::kFirstLock + i));
        auto slot = SlotView(i);
        ASSERT_TRUE(slot);
        EXPECT_TRUE(Shown(Page::kFirstSlot + i));
        EXPECT_TRUE(Shown(*slot->RefData(), GeneralResignationItem::kEmpty));
        EXPECT_EQ(Shown(*slot->RefData(), GeneralResignationItem::kAvailable), i == 3)
            << "the bag holds a hexagram for slot 3 only";
    }
}

TEST_F(GeneralHexagramPageTest, TheSlotPopUpLevelsUpTakesOutAndReplacesThroughTheList) {
    Show();
    // Two hexagrams fit slot 4, one fits slot 1 and none fits slot 0. The lists opened below
    // therefore hold two entries and none.
    bag = {BagHexagram(91, 4), BagHexagram(92, 4), BagHexagram(93, 1)};
    Answer(Board(0, 1, {Slot(0), Slot(4, 44, 2)}));
    auto filled = SlotView(4);
    ASSERT_TRUE(filled);
    // This reference is read again after the level-up, so the later "Lv.3" also proves that the
    // slot's view was updated in place and not replaced.
    auto& table = *filled->RefData();
    EXPECT_EQ(Ext::GetText(table, GeneralResignationItem::kLevel), "Lv.2");
    EXPECT_NE(Ext::GetText(table, GeneralResignationItem::kName).find("Hex 44"), std::string::npos);
    EXPECT_FALSE(Shown(table, GeneralResignationItem::kEmpty));

    // Key 2 on a filled slot opens its pop-up.
    filled->OnFunction(2);
    Frames(4);
    auto popUp = page->generalResignationItemPanel;
    ASSERT_TRUE(popUp);
    EXPECT_EQ(Ext::GetText(*popUp->RefData(), GeneralResignationItemPanel::kFirstLine), "first");
    EXPECT_EQ(Ext::GetText(*popUp->RefData(), GeneralResignationItemPanel::kFirstLine + 1),
              "second");
    popUp->OnFunction(3);
    ExpectSent(Page::kOpLevelUp, 0, 44);
    // Only the changed slot comes back. Its view and the open pop-up both have to take the new
    // level from this one answer.
    Answer(Board(5, 1, {Slot(4, 44, 3)}));
    EXPECT_EQ(Ext::GetText(table, GeneralResignationItem::kLevel), "Lv.3");
    EXPECT_NE(Ext::GetText(*popUp->RefData(), GeneralResignationItemPanel::kLevel).find("3"),
              std::string::npos);
    EXPECT_EQ(page->generalResignationItemPanel, popUp) << "the pop-up stays";

    // Replace: the bag's hexagrams of slot 4, chosen with type 2.
    popUp->OnFunction(1);
    Frames(4);
    auto list = Under<GeneralResignationListPanel>(Page::kPopUp);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->items.size(), 2u);
    EXPECT_EQ(Ext::GetText(*list->items[0]->RefData(), GeneralResignationSelectItem::kButtonText),
              "Replace");
    // The second entry is instance 92, following the bag's order. The request names the hexagram
    // going in, not the 44 it replaces.
    list->items[1]->OnFunction(0);
    ExpectSent(Page::kOpPut, GeneralResignationListPanel::kReplaceType, 92);
    Frames(4);
    EXPECT_FALSE(list) << "the list closes";

    // Taking out is the put operation with another type. No answer came to the replace request, so
    // the slot still holds 44 and that is the instance sent.
    popUp->OnFunction(2);
    ExpectSent(Page::kOpPut, Page::kTakeOutType, 44);
    Frames(4);
    EXPECT_FALSE(page->generalResignationItemPanel) << "forgotten once closed";

    // An empty slot's key 1 lists its hexagrams to put in (type 1).
    SlotView(0)->OnFunction(1);
    Frames(4);
    list = Under<GeneralResignationListPanel>(Page::kPopUp);
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->items.empty()) << "nothing in the bag for slot 0";
    // Closed, with two frames to go, so that the next search under the mount finds the new list
    // and not this one.
    list->OnClose();
    Frames(2);
    // The list asks the bag anew at each opening, so 94 shows up without a new board from the
    // server.
    bag.push_back(BagHexagram(94, 0));
    SlotView(0)->OnFunction(1);
    Frames(4);
    list = Under<GeneralResignationListPanel>(Page::kPopUp);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->items.size(), 1u);
    EXPECT_EQ(Ext::GetText(*list->items[0]->RefData(), GeneralResignationSelectItem::kButtonText),
              "Put in");
    list->items[0]->OnFunction(0);
    ExpectSent(Page::kOpPut, GeneralResignationListPanel::kPutType, 94);
}

TEST_F(GeneralHexagramPageTest, AnotherGeneralHidesTheSlotsAndTheBoardKeysSendTheirRequests) {
    Show();
    Answer(Board(0, 1, {Slot(0), Slot(1)}));
    ASSERT_EQ(page->itemsDict.size(), 2u);
    page->OnFunction(Page::kBoardOp4);
    ExpectSent(Page::kOpBoard3, 0, 0);
    page->OnFunction(Page::kBoardOp5);
    ExpectSent(Page::kOpBoard4, 0, 0);
    // The old board must vanish at once, before the answer for 1002 arrives, or its slots would
    // pass for the new general's.
    page->SetGeneral(General({1002}));
    EXPECT_FALSE(Shown(Page::kFirstSlot));
    EXPECT_FLOAT_EQ(Ext::GetAlpha(*page->RefData(), Page::kBoard), 0.f);
    // Checked by hand because ExpectSent accepts only general 1001.
    auto sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->get_GeneralId(), 1002);
    Answer(Board(0, 1, {Slot(0)}));
    EXPECT_TRUE(Shown(Page::kFirstSlot));
    // The view of slot 1 was made for general 1001. It must stay hidden, since the new answer
    // lists slot 0 alone.
    EXPECT_FALSE(Shown(Page::kFirstSlot + 1)) << "not in this general's answer";
    Frames(20);
    EXPECT_FLOAT_EQ(Ext::GetAlpha(*page->RefData(), Page::kBoard), 1.f) << "faded in";
}

TEST_F(GeneralHexagramPageTest, TheTotalsShowTheirLinesAndThePicturesOfTheirDigits) {
    Show();
    page->OnFunction(Page::kTotals);
    ExpectSent(Page::kOpTotals, 0, 0);
    auto totals = std::make_shared<msg::HexagramAttributesAll>();
    auto attrs = std::make_shared<OrderedMap<int8_t, int32_t>>();
    attrs->insert_or_assign(1, 30);
    // Two attributes, one of them negative, must give two rows: a loss is listed like a gain.
    attrs->insert_or_assign(4, -500);
    totals->set_AttributeMap1(attrs);
    // Seven lines, so the third and fifth name the pictures. Their digits 4 and 6 become the
    // sprites "1004" and "1006", the digit added to 1000.
    totals->set_Desc("Head\nSets\nFire 4)\nx\nWater 6)\ny\nlast");
    auto answer = Board(6, 1);
    answer.set_AttributesAll(totals);
    Answer(answer);
    auto panel = Under<GeneralResignationAllAttributePanel>(Page::kPopUp);
    ASSERT_TRUE(panel);
    auto& t = *panel->RefData();
    EXPECT_EQ(panel->items.size(), 2u);
    EXPECT_FALSE(Shown(t, GeneralResignationAllAttributePanel::kNoLines));
    EXPECT_EQ(Ext::GetText(t, GeneralResignationAllAttributePanel::kFirstLine), "Head");
    EXPECT_TRUE(Shown(t, GeneralResignationAllAttributePanel::kFirstLine + 5));
    EXPECT_TRUE(Shown(t, GeneralResignationAllAttributePanel::kFirstPicture));
    EXPECT_EQ(Ext::GetSpriteName(t, GeneralResignationAllAttributePanel::kFirstPicture), "1004");
    EXPECT_EQ(Ext::GetSpriteName(t, GeneralResignationAllAttributePanel::kSecondPicture), "1006");
    // The first panel is closed before the second answer, which then opens a new one without
    // another request.
    panel->OnClose();
    Frames(2);
    EXPECT_FALSE(panel);

    // Five lines whose digit position holds none: the lines, no picture, no crash.
    totals->set_Desc("a\nb\nc\nd\ne");
    // An empty attribute map brings up the element for no lines, which stayed hidden while there
    // were two attributes.
    totals->set_AttributeMap1(std::make_shared<OrderedMap<int8_t, int32_t>>());
    answer.set_AttributesAll(totals);
    Answer(answer);
    panel = Under<GeneralResignationAllAttributePanel>(Page::kPopUp);
    ASSERT_TRUE(panel);
    EXPECT_TRUE(Shown(*panel->RefData(), GeneralResignationAllAttributePanel::kNoLines));
    // The pictures' holder is shown because five lines have one digit position, but "c" is too
    // short to hold a digit, so the picture itself stays hidden.
    EXPECT_TRUE(Shown(*panel->RefData(), GeneralResignationAllAttributePanel::kPictures));
    EXPECT_FALSE(Shown(*panel->RefData(), GeneralResignationAllAttributePanel::kFirstPicture));
}

TEST_F(GeneralHexagramPageTest, TheDetailScreensTab17LoadsTheBoardOfTheShownGeneral) {
    // The screen is opened on the second general, so a page that simply took the first one would
    // send 1001 and fail.
    Mirror({{1001}, {1002}});
    auto screen = OpenDetailOn(1002);
    ASSERT_TRUE(screen);
    (void)Sent();
    // Pressing the tab is all it takes: the page loads, receives the screen's general and sends
    // its show request.
    auto shown = PressTab<Page>(*screen, 17);
    ASSERT_TRUE(shown);
    auto sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->get_ReqType(), Page::kOpShow);
    EXPECT_EQ(sent[0]->get_GeneralId(), 1002);
}

}  // namespace
}  // namespace qx::features::generals::test
