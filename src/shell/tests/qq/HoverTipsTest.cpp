// Award cells and their tips on a real panel of the game-hall screen: the tip of the cell's kind
// opens beside the cell on its side, shows the award's text, its item cell or its role model, and
// closes when the pointer leaves or presses.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "network/GameEventConst.h"
#include "network/GameEventManager.h"
#include "shell/qq/QQHallView.h"
#include "shell/tests/qq/QQFixture.h"

namespace qx::shell::qqtest {
namespace {

using qq::HoverDir;
using qq::HoverTipsWidget;
using qq::QQPlayerPrivilegesHall_6701402_Panel;
using qq::QQPlayerPrivilegesHall_6701403_Panel;
using qq::QQPlayerPrivilegesHallView;
using qq::QQPlayerPropItem;

// Both hall answers travel under this one message type; their RespType tells them apart, 0 for the
// tabs and 1 for the packages.
constexpr int16_t kHallResponse = 410;

class HoverTipsTest : public QQFixture {
  protected:
    // Both refs are empty until ShowAwards has run, and the helpers below use the panel without
    // checking it, so a test calls ShowAwards first.
    Ref<QQPlayerPrivilegesHallView> view;
    Ref<QQPlayerPrivilegesHall_6701402_Panel> panel;

    // The daily panel shown with one package of the given awards.
    void ShowAwards(std::vector<HoverResourcePtr> awards) {
        // The order matters: the screen must exist before answers are fed, and the tab answer
        // names the daily panel before the package answer fills it.
        view = OpenScreen<QQPlayerPrivilegesHallView>(QQPlayerPrivilegesHallView::SceneId);
        ASSERT_TRUE(view) << log->All();
        msg::QX8_QQHallResponse tabs;
        tabs.set_RespType(0);
        // Button 6701402 is the tab to show. The second tab, 6701403, gives the view another panel
        // that stays hidden.
        tabs.set_ButtonID(6701402);
        auto daily = std::make_shared<msg::QX8_QQHallbutton>();
        daily->set_ButtonID(6701402);
        auto level = std::make_shared<msg::QX8_QQHallbutton>();
        level->set_ButtonID(6701403);
        tabs.set_HallButtonList(
            std::make_shared<std::vector<std::shared_ptr<msg::QX8_QQHallbutton>>>(
                std::vector{daily, level}));
        Feed(kHallResponse, tabs);
        msg::QX8_QQHallResponse halls;
        halls.set_RespType(1);
        auto hall = std::make_shared<msg::QX8_QQHall>();
        hall->set_HallID(1);
        hall->set_HallState(1);
        // The awards are moved into the single package, so their order here is the index that
        // CellAt takes.
        hall->set_HoverList(std::make_shared<std::vector<HoverResourcePtr>>(std::move(awards)));
        halls.set_HallList(
            std::make_shared<std::vector<std::shared_ptr<msg::QX8_QQHall>>>(std::vector{hall}));
        Feed(kHallResponse, halls);
        // The list settles on the claimable package before anyone points at it.
        Frames(60);
        panel = view->panles.at(6701402).As<QQPlayerPrivilegesHall_6701402_Panel>();
        ASSERT_TRUE(panel);
        ASSERT_EQ(panel->_items.size(), 1u);
    }
    // Cell i of the only package, in the order the awards were given; at() throws when the index
    // is out of range.
    Ref<QQPlayerPropItem> CellAt(size_t i) { return panel->_items.at(0)->_items.at(i); }
    // A panel keeps its tips at 300 plus the kind: kind 2 is element 302.
    Ref<HoverTipsWidget> TipOf(int kind) {
        return panel->RefData()->GetEngineElement<HoverTipsWidget>(300 + kind);
    }
    // Lists the kinds whose tip is switched on, in ascending order, so one comparison with {2}
    // proves both that tip 2 is open and that 1 and 3 are closed.
    std::vector<int> ShownTips() {
        std::vector<int> out;
        for (int kind : {1, 2, 3})
            if (TipOf(kind)->gameObject().activeSelf()) out.push_back(kind);
        return out;
    }
    // The content has its own reference table, nested in the tip's. The same id means different
    // things in each: element 1 is the left frame in the tip's table, but the text label in the
    // content's.
    static IQXRefData& Content(HoverTipsWidget& tip) {
        return *tip.RefData()->GetEngineElement<IQXRefData>(HoverTipsWidget::kContent);
    }
};

TEST_F(HoverTipsTest, TheTipOpensAtItsCellOnTheCellsSide) {
    ShowAwards({Award(2, 5, "[ff0000]Sharp")});
    auto cell = CellAt(0);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->Dir, HoverDir::Right) << "the panel puts its tips right of the cells";
    EXPECT_TRUE(ShownTips().empty()) << "a host starts with its tips hidden";
    struct Case {
        HoverDir side;
        bool leftFrame;
        bool rightFrame;
        int anchor;
    };
    // Each row gives a side, the frames expected and the element that should hold the tip's
    // content. Right shows only the right frame and uses anchor 12; None shows neither frame, and
    // its 0 means that no anchor is checked.
    const std::vector<Case> cases = {{HoverDir::Right, false, true, 12},
                                     {HoverDir::Left, true, false, 11},
                                     {HoverDir::None, false, false, 0}};
    // Named once, outside the loop: each call to Name renames the object, and a name handed out
    // earlier would no longer find it.
    const std::string target = Name(cell->transform());
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.side));
        cell->Dir = c.side;
        Hover(target, true);
        ASSERT_EQ(ShownTips(), std::vector<int>{2});
        auto tip = TipOf(2);
        auto& t = *tip->RefData();
        EXPECT_EQ(Shown(t, 1), c.leftFrame);
        EXPECT_EQ(Shown(t, 2), c.rightFrame);
        if (c.anchor) {
            // Element 88 is moved under the anchor of the chosen side, so its parent shows which
            // side was applied.
            EXPECT_EQ(t.GetEngineElementTransform(88)->parent(),
                      t.GetEngineElementTransform(c.anchor).Get());
        }
        const auto at = tip->transform().position(), want = cell->transform().position();
        EXPECT_FLOAT_EQ(at.x, want.x);
        EXPECT_FLOAT_EQ(at.y, want.y);
        // The label's raw text holds one more opening bracket than the award: "[ff0000]Sharp" is
        // sent and "[[ff0000]Sharp" is stored, so the colour code is shown as characters and not
        // applied.
        EXPECT_EQ(Text(Content(*tip), 1), "[[ff0000]Sharp") << "the server's text shows as sent";
        Hover(target, false);
        EXPECT_TRUE(ShownTips().empty());
    }
}

TEST_F(HoverTipsTest, EachKindFillsItsOwnTip) {
    // The cell index is not the kind: cell 0 has kind 2, cell 1 has kind 3 and cell 2 has kind 1.
    ShowAwards(
        {Award(2, 5, "Item tip"), Award(3, 5, "Text tip"), Award(1, 5, "Model tip", kRoleModel)});
    Hover(Name(CellAt(0)->transform()), true);
    auto node = Content(*TipOf(2)).GetEngineElementTransform(2);
    ASSERT_EQ(node->childCount(), 1) << "the item tip shows the award's item cell";
    auto shownCell = node->GetChild(0)->gameObject().GetComponent<ItemData6>();
    ASSERT_TRUE(shownCell);
    // The tip's item cell must hold the same resource record as the award, not merely one with
    // equal fields.
    EXPECT_EQ(shownCell->Response(), CellAt(0)->Resp->get_Resource());

    Hover(Name(CellAt(0)->transform()), false);
    // A text award opens no tip by itself (its owner hears it); a host fills the text tip so.
    TipOf(3)->FillData(CellAt(1)->Resp);
    EXPECT_EQ(Text(Content(*TipOf(3)), 1), "Text tip");

    Hover(Name(CellAt(2)->transform()), true);
    auto model = TipOf(1);
    EXPECT_EQ(ShownTips(), std::vector<int>{1});
    EXPECT_EQ(Text(Content(*model), 1), "Model tip");
    // The tip keeps its models in a map keyed by the award's image id, here 3101.
    ASSERT_EQ(model->planModelDcit.count(kRoleModel), 1u);
    auto role = model->planModelDcit.at(kRoleModel);
    ASSERT_TRUE(role);
    EXPECT_EQ(role->transform().parent(), model->RefData()->GetEngineElementTransform(5).Get());
    // The fixture's role model is built with a PlaneAni, so the component is there to be found and
    // must have been switched off.
    EXPECT_FALSE(role->GetComponent<PlaneAni>()->enabled()) << "the model stands still in the tip";
}

TEST_F(HoverTipsTest, ARoleModelLoadsOnceAndModelsTakeTurns) {
    ShowAwards({Award(1, 5, "One", kRoleModel), Award(1, 5, "Two", kOtherRoleModel)});
    const std::string first = Name(CellAt(0)->transform());
    const std::string second = Name(CellAt(1)->transform());
    // The third hover returns to the first model, so a load count of 1 for each shows that the
    // second visit took it from the map.
    for (const auto* target : {&first, &second, &first}) {
        Hover(*target, true);
        Hover(*target, false);
    }
    EXPECT_EQ(loader->Count(kRoleModel), 1);
    EXPECT_EQ(loader->Count(kOtherRoleModel), 1);
    auto& models = TipOf(1)->planModelDcit;
    ASSERT_TRUE(models.at(kRoleModel) && models.at(kOtherRoleModel));
    // The tip is closed by now, but activeSelf reads the model's own flag, not its parents'. The
    // model shown last therefore still reads as on, and the other as off.
    EXPECT_TRUE(models.at(kRoleModel)->activeSelf());
    EXPECT_FALSE(models.at(kOtherRoleModel)->activeSelf());
}

TEST_F(HoverTipsTest, CellsWithoutTipsStaySilentAndAPressClosesTheOpenTip) {
    ShowAwards({Award(0), Award(3), Award(2)});
    std::vector<int> heard;
    // The handlers hold this owner only weakly, so it has to stay alive until the last event has
    // been checked.
    auto owner = std::make_shared<int>(0);
    for (int id : {GameEventConst::ITEM_HOVER_OVER_EVENT, GameEventConst::ITEM_HOVER_OUT_EVENT})
        GameEventManager::Instance().Register(
            id, GameEventHandler(std::weak_ptr<const void>(owner),
                                 [&heard, id](const InputPtr&) -> OutPtr {
                                     heard.push_back(id);
                                     return nullptr;
                                 }));
    // A text cell on a panel has no owner callback: it does nothing on hover.
    for (size_t i : {0u, 1u}) {
        Hover(Name(CellAt(i)->transform()), true);
        Hover(Name(CellAt(i)->transform()), false);
    }
    EXPECT_TRUE(heard.empty());
    EXPECT_TRUE(ShownTips().empty());

    Hover(Name(CellAt(2)->transform()), true);
    ASSERT_EQ(ShownTips(), std::vector<int>{2});
    // Opening the tip may have added events; clearing them leaves only what the press causes.
    heard.clear();
    // The pressed cell is the one of kind 0, which has no tip, while the open tip belongs to cell
    // 2.
    widgets::SimulatedInput::Press(Name(CellAt(0)->transform()));
    Frames(2);
    EXPECT_EQ(heard, std::vector<int>{GameEventConst::ITEM_HOVER_OUT_EVENT})
        << "a press of any cell closes the tip";
    EXPECT_TRUE(ShownTips().empty());
}

TEST_F(HoverTipsTest, TheCountOfAnEmptyAwardIsBlank) {
    ShowAwards({Award(2, 0), Award(2, 7)});
    // Reads the count from the item cell's own table. The award with 0 must give an existing but
    // empty label, since a missing one would read "<no label>".
    auto count = [&](size_t i) { return Text(*CellAt(i)->_item6->RefData(), 6); };
    EXPECT_EQ(count(0), "");
    EXPECT_NE(count(1), "");
}

TEST_F(HoverTipsTest, TwoAwardsBeforeTheItemCellArrivesMakeOneCellAndTheTipShowsTheLatest) {
    ShowAwards({Award(2, 5, "Shown")});
    // Element 8 is the panel's cell template. A fresh copy is needed because the cells made by
    // ShowAwards already have their item cell.
    auto fresh = engine::Instantiate(panel->RefData()->GetEngineElementSceneObject(8));
    fresh->transform().SetParent(&panel->_items[0]->transform(), false);
    auto cell = fresh->GetComponent<QQPlayerPropItem>();
    ASSERT_TRUE(cell);
    cell->Dir = HoverDir::Right;
    // Holding the loader before the first Init keeps the item cell's load pending, so both awards
    // are in before it arrives. Release then lets it through.
    loader->hold = true;
    auto first = Award(2, 5, "First");
    auto second = Award(2, 5, "Second");
    cell->Init(first);
    cell->Init(second);
    loader->Release();
    Frames(3);
    auto mount = cell->RefData()->GetEngineElementTransform(1);
    ASSERT_EQ(mount->childCount(), 1);
    ASSERT_TRUE(cell->_item6);
    // The item cell keeps the award that started the load, while the tip reads the cell's current
    // award. That is why this line expects the first and the hover below the second.
    EXPECT_EQ(cell->_item6->Response(), first->get_Resource());
    Hover(Name(cell->transform()), true);
    EXPECT_EQ(Text(Content(*TipOf(2)), 1), "Second");
    cell->Init(Award(2, 5, "Third"));
    EXPECT_EQ(mount->childCount(), 1) << "later awards reuse the cell";
}

TEST_F(HoverTipsTest, OnlyTheShownPanelAnswersAndUnknownKindsOpenNothing) {
    ShowAwards({Award(2)});
    auto other = view->panles.at(6701403).As<QQPlayerPrivilegesHall_6701403_Panel>();
    ASSERT_TRUE(other);
    // The second panel has tips under the same ids, so this hidden state is what should keep it
    // from answering the hover.
    ASSERT_FALSE(other->gameObject().activeSelf());
    Hover(Name(CellAt(0)->transform()), true);
    for (int kind : {1, 2, 3})
        EXPECT_FALSE(other->RefData()
                         ->GetEngineElement<HoverTipsWidget>(300 + kind)
                         ->gameObject()
                         .activeSelf());
    Hover(Name(CellAt(0)->transform()), false);

    // The award is swapped and the handler called directly, without going through simulated input.
    // Kind 4 would need element 304.
    CellAt(0)->Resp = Award(4);
    CellAt(0)->OnMouseHoverOver();
    EXPECT_TRUE(ShownTips().empty()) << "the host has no tip 304";
}

}  // namespace
}  // namespace qx::shell::qqtest
