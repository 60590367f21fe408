// The children list 60911 over the built content: cards by fight power, one after another, the
// card's goto into the heir screen, the re-sort after a power change, the attribute summary; and
// the manager's request at game entry.
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "features/heirs/children/ChildListView.h"
#include "features/heirs/children/ChildView.h"
#include "features/heirs/tests/HeirsFixture.h"
#include "protocol/QX8_FamilyResponse.h"
#include "ui/framework/tests/ContentTemplates.h"
#include "webdisplay/ViewModel.h"

namespace qx::features::heirs::test {
namespace {

using engine::Ref;
using Ext = QXRefDataExtension;

class ChildListTest : public HeirsFixture {
  protected:
    Ref<ChildListView> list;

    void OpenList() {
        list = Open<ChildListView>(ChildListView::SceneId);
        ASSERT_TRUE(list);
        Frames(30);  // every card's delay has run
    }
    // The children the slots show, in slot order (a slot whose card has not come yet: 0).
    std::vector<int32_t> Shown() {
        std::vector<int32_t> ids;
        for (const auto& slot : list->animationGlueItems) {
            if (!slot || !slot->gameObject().activeSelf()) continue;
            auto card = ChildListView::CardOf(slot);
            ids.push_back(card && card->Resp ? card->Resp->get_General_id() : 0);
        }
        return ids;
    }
    std::string PowerOf(int32_t id) {
        for (const auto& card : list->childCardItems)
            if (card->Resp && card->Resp->get_General_id() == id)
                return Text(*card->RefData(), ChildCardItem::kPower);
        return "?";
    }
};

// The fight power written under a heir's card lies clear of the card's star row. The card is the
// content's half-length card, its drawing stood in for.
TEST_F(ChildListTest, ThePowerUnderACardLiesClearOfItsStars) {
    auto card = nlohmann::json::parse(uitest::ContentTemplate(100030004));
    // The roster's card parts are another feature's: the recording card and bare widgets stand in.
    nlohmann::json none = nlohmann::json::array();
    std::function<void(nlohmann::json&, bool)> standIn = [&](nlohmann::json& node, bool root) {
        // A node that only groups others has no components to stand in for.
        auto& components = node.contains("components") ? node["components"] : none;
        for (auto it = components.begin(); it != components.end();) {
            const std::string type = (*it)["type"];
            if (type.rfind("QXGeneral", 0) != 0) {
                ++it;
            } else {
                // What names it still finds it.
                nlohmann::json bare = {{"type", root ? "RecordingChildCard" : "Widget"},
                                       {"fields", nlohmann::json::object()}};
                if (it->contains("id")) bare["id"] = (*it)["id"];
                *it = bare;
                ++it;
            }
        }
        if (node.contains("children"))
            for (auto& child : node["children"]) standIn(child, false);
    };
    standIn(card, true);
    loader->Add(100030004, card.dump());
    Store({{31, 400}});
    OpenList();
    ASSERT_EQ(list->childCardItems.size(), 1u);
    const int item = list->childCardItems[0]->gameObject().GetInstanceID();
    const auto shown = webdisplay::CaptureView();
    // The nodes under the card item, by name.
    std::vector<webdisplay::ViewRect> stars;
    std::optional<webdisplay::ViewRect> power, frame;
    int under = -1;
    for (const auto& n : shown.nodes) {
        if (under >= 0 && n.indent <= under) under = -1;
        if (n.id == item) {
            under = n.indent;
            frame = n.rect;
            continue;
        }
        if (under < 0 || !n.box) continue;
        if (n.name.rfind("Star", 0) == 0 && n.kind == "Sprite") stars.push_back(n.rect);
        if (n.name == "Power") power = n.rect;
    }
    ASSERT_TRUE(power && frame);
    ASSERT_FALSE(stars.empty());
    for (const auto& s : stars)
        EXPECT_TRUE(s.x1 <= power->x0 || power->x1 <= s.x0 || s.y1 <= power->y0 ||
                    power->y1 <= s.y0)
            << "the power overlaps a star";
}

TEST_F(ChildListTest, TheManagerAsksOnceForTheChildrenWithEmptyNameAndAbilities) {
    auto manager = QXServices::Instance().GetService<IChildrenManger>();
    ASSERT_TRUE(manager);
    manager->Start();
    const auto sent = feed::TakeRequests();
    ASSERT_EQ(sent.size(), 1u);
    auto r = std::dynamic_pointer_cast<msg::QX8_ChildrenRequest>(sent[0]->request);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->get_ReqType(), kEntry);
    EXPECT_EQ(r->get_ChildrenName().value_or("<none>"), "");
    ASSERT_TRUE(r->get_GeneralSkillList());
    EXPECT_TRUE(r->get_GeneralSkillList()->empty());
    manager->Destroy();
    EXPECT_TRUE(feed::TakeRequests().empty());
}

TEST_F(ChildListTest, CardsComeInPowerOrderOneAfterAnother) {
    Store({{31, 400}, {32, 900}, {33, 400}, {34, 700}});
    list = Open<ChildListView>(ChildListView::SceneId);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->animationGlueItems.size(), 4u);
    // The first card is there before the later ones.
    ::qx::testing::StepUntil([&] { return !list->childCardItems.empty(); }, 30, scenetest::kFrame);
    EXPECT_LT(list->childCardItems.size(), 4u);
    Frames(30);
    EXPECT_EQ(Shown(), (std::vector<int32_t>{32, 34, 31, 33}));
    EXPECT_EQ(PowerOf(34), "700");
    for (const auto& card : list->childCardItems) {
        auto portrait = Find<RecordingChildCard>(*card);
        ASSERT_TRUE(portrait);
        EXPECT_EQ(portrait->bound, card->Resp);
        EXPECT_TRUE(portrait->listening);
        EXPECT_EQ(card->gameObject().GetComponent<QXUIEventTrigger>()->Guid(),
                  card->Resp->get_General_id() + ChildCardItem::kGuideBase);
    }
}

TEST_F(ChildListTest, APowerChangeRewritesTheCardAtOnceAndReordersOnTheNextReturn) {
    Store({{41, 300}, {42, 200}});
    OpenList();
    ASSERT_EQ(Shown(), (std::vector<int32_t>{41, 42}));
    const size_t cards = list->childCardItems.size();
    // Coming back to the top without a change rebuilds nothing.
    list->_OnForceground(true);
    Frames(10);
    EXPECT_EQ(list->childCardItems.size(), cards);
    EXPECT_FALSE(list->IsNeedSort());

    Ref<ChildCardItem> second;
    for (const auto& c : list->childCardItems)
        if (c->Resp->get_General_id() == 42) second = c;
    ASSERT_TRUE(second);
    second->Resp->set_General_fighting_capacity_long(999);
    auto portrait = Find<RecordingChildCard>(*second);
    ASSERT_TRUE(portrait && portrait->onChange);
    portrait->onChange(ChildLeftPanel::kPowerAttribute, AttributeValueType::I64,
                       AttributeValue(int64_t{999}));
    EXPECT_EQ(PowerOf(42), "999");
    EXPECT_EQ(Shown(), (std::vector<int32_t>{41, 42})) << "no re-sort while on top";
    EXPECT_TRUE(list->IsNeedSort());
    list->_OnForceground(true);
    Frames(10);
    EXPECT_EQ(Shown(), (std::vector<int32_t>{42, 41}));
    EXPECT_EQ(list->childCardItems.size(), cards);
}

TEST_F(ChildListTest, ACardOpensTheHeirScreenOnItsChild) {
    Store({{51, 100}, {52, 50}});
    OpenList();
    Ref<ChildCardItem> card;
    for (const auto& c : list->childCardItems)
        if (c->Resp->get_General_id() == 52) card = c;
    ASSERT_TRUE(card);
    card->OnFunction(1);
    auto heir = Opened<ChildView>(ChildView::SceneId, 10);
    ASSERT_TRUE(heir);
    ASSERT_TRUE(heir->Current());
    EXPECT_EQ(heir->Current()->get_General_id(), 52);
}

TEST_F(ChildListTest, TheSummaryAsksWhenOpenAndShowsOnlyItsKind) {
    Store({{61, 100}});
    OpenList();
    feed::DropRequests();
    list->OnFunction(ChildListView::kSummaryCode);
    auto summary = Opened<ChildrenAttributeView>(ChildrenAttributeView::SceneId);
    ASSERT_TRUE(summary);
    const auto sent = feed::TakeRequests();
    ASSERT_EQ(sent.size(), 1u);
    auto asked = std::dynamic_pointer_cast<msg::QX8_FamilyRequest>(sent[0]->request);
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->get_ReqType(), ChildrenAttributeView::kSummaryKind);

    msg::QX8_FamilyResponse other(12);
    other.set_AttrUpdateList(
        std::make_shared<std::vector<std::string>>(std::vector<std::string>{"not mine"}));
    Answer(kFamilyResponse, other);
    EXPECT_TRUE(summary->labels.empty());

    msg::QX8_FamilyResponse mine(ChildrenAttributeView::kSummaryKind);
    mine.set_AttrUpdateList(std::make_shared<std::vector<std::string>>(
        std::vector<std::string>{"Attack +120", "[00ff00]Defence +40[-]"}));
    Answer(kFamilyResponse, mine);
    ASSERT_EQ(summary->labels.size(), 2u);
    EXPECT_EQ(summary->labels[1]->text(), "[00ff00]Defence +40[-]");
    // The lines stand in the middle of the pop-up, not half a line past its right edge.
    Frames(3);
    for (const auto& label : summary->labels)
        EXPECT_NEAR(summary->transform().InverseTransformPoint(label->transform().position()).x,
                    0.f, 1.f)
            << label->text();
}

}  // namespace
}  // namespace qx::features::heirs::test
