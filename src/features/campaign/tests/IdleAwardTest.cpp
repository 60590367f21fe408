/*
 * Checks how IdleAwardView answers the Idle_Init_DropAwardList event: which rows appear, where
 * their drop grids sit, what a tap queues and what stays registered after closing. The fixture
 * opens the view, Raise sends monsters with an offset, and Row finds the visible row by name.
 * Frames have to run between raising and reading, since rows and grids do not settle at once.
 */
#include <string>
#include <vector>

#include "features/campaign/challenges/IdleAward.h"
#include "features/campaign/tests/CampaignFixture.h"
#include "network/GameEventConst.h"
#include "protocol/QX8_ResourceResponse.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/toolkit/AwardGrid.h"
#include "ui/toolkit/item/ItemData6.h"

namespace qx::features::campaign::test {
namespace {

using engine::Ref;
using Ext = QXRefDataExtension;

// Drops are numbered from zero but their amounts from one, so two drops give "Drop 0" with 1 and
// "Drop 1" with 2. With drops at 0 the list stays unset instead of being set empty.
MonsterPtr Monster(const std::string& name, int32_t level, int drops) {
    auto m = std::make_shared<msg::HuntingMonster>();
    m->set_Name(name);
    m->set_Level(level);
    if (drops > 0) {
        using List = std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>;
        auto list = std::make_shared<List>();
        for (int i = 0; i < drops; ++i) {
            auto r = std::make_shared<msg::QX8_ResourceResponse>(static_cast<int8_t>(1));
            r->set_Resource("Drop " + std::to_string(i));
            r->set_Num(i + 1);
            list->push_back(r);
        }
        m->set_FightResourceList(list);
    }
    return m;
}

// The payload is positional: a shared pointer to the monster vector, then the float. std::any_cast
// matches the exact stored type, so a double or a bare vector would not do for a handler that
// expects these.
void Raise(std::vector<MonsterPtr> monsters, float offset) {
    auto input = std::make_shared<InputEventParam>(std::vector<std::any>{
        std::any(std::make_shared<std::vector<MonsterPtr>>(std::move(monsters))),
        std::any(offset)});
    GameEventManager::Instance().Dispatch(GameEventConst::Idle_Init_DropAwardList, input, nullptr,
                                          false);
}

class IdleAwardTest : public CampaignFixture {
  protected:
    void SetUp() override {
        CampaignFixture::SetUp();
        for (int32_t id : {IdleAwardView::SceneId, 9999998, 100010000})
            loader->Add(id, uitest::ContentTemplate(id));
        view_ = Open<IdleAwardView>(IdleAwardView::SceneId);
        ASSERT_TRUE(view_);
    }
    // Skips inactive rows, which may still carry the data of an earlier monster. An empty Ref
    // means that no visible row has the name.
    Ref<IdleAwardItem> Row(const std::string& name) {
        for (const auto& row : view_->Items())
            if (row && row->gameObject().activeSelf() && row->QXThriftData() &&
                row->QXThriftData()->get_Name() == name)
                return row;
        return {};
    }
    Ref<IdleAwardView> view_;
};

TEST_F(IdleAwardTest, RowsShowEachEnemysDropsAtTheOffsetAndARecycledRowDropsAnOldGrid) {
    Raise({Monster("Bandit", 12, 2), Monster("Wolf", 3, 0)}, -328.0f);
    Frames(10);
    auto bandit = Row("Bandit");
    ASSERT_TRUE(bandit);
    EXPECT_EQ(Ext::GetText(*bandit->RefData(), IdleAwardItem::kLevel), "Level 12");
    auto mount = bandit->RefData()->GetEngineElementTransform(IdleAwardItem::kAwards);
    EXPECT_EQ(mount->localPosition().x, -328.0f);
    ASSERT_TRUE(::qx::testing::StepUntil([&] { return static_cast<bool>(bandit->Grid()); }, 60,
                                         scenetest::kFrame));
    Frames(5);
    auto grid = bandit->Grid();
    EXPECT_TRUE(grid->gameObject().activeSelf());
    ASSERT_FALSE(grid->resourceTemplates.empty());

    // A tap on a cell queues the item dialog for its record.
    const size_t before = DialogMgr::Instance().Items().size();
    bandit->AwardClick(grid->resourceTemplates[0].Get());
    ASSERT_EQ(DialogMgr::Instance().Items().size(), before + 1);
    EXPECT_EQ(DialogMgr::Instance().Items().back()->componentId, IdleAwardItem::kItemDialog);

    // The same view now shows an enemy without drops: its grid goes.
    Raise({Monster("Wolf", 3, 0)}, 0.0f);
    Frames(5);
    ASSERT_TRUE(view_->Items()[0]->QXThriftData());
    EXPECT_EQ(view_->Items()[0]->QXThriftData()->get_Name(), "Wolf");
    // The first view showed the bandit.
    ASSERT_TRUE(view_->Items()[0] == bandit);
    // grid was taken while the row showed the bandit, so this reads that same object and not
    // whatever the row holds now.
    EXPECT_FALSE(grid->gameObject().activeSelf());
}

TEST_F(IdleAwardTest, ClosingRemovesOnlyItsOwnHandler) {
    int heard = 0;
    // The handler holds the token weakly, so the token must outlive the dispatch below.
    auto token = std::make_shared<int>(0);
    GameEventHandler other(std::weak_ptr<const void>(token), [&heard](const InputPtr&) {
        ++heard;
        return OutPtr();
    });
    GameEventManager::Instance().Register(GameEventConst::Idle_Init_DropAwardList, other);
    view_->OnClose();
    ASSERT_TRUE(::qx::testing::StepUntil([&] { return !view_; }, 60, scenetest::kFrame));
    Raise({Monster("Bandit", 12, 1)}, 0.0f);
    EXPECT_EQ(heard, 1);
    // The lambda captures the local heard by reference, so the handler has to leave the shared
    // manager before the test returns.
    GameEventManager::Instance().UnRegister(GameEventConst::Idle_Init_DropAwardList, other);
}

}  // namespace
}  // namespace qx::features::campaign::test
