// The award popup over its content templates, with pooled item cells served by a test loader and
// time driven by engine frames.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/QXUserInfo.h"
#include "data/ConstDict.h"
#include "engine/GameObject.h"
#include "engine/Loop.h"
#include "engine/Template.h"
#include "engine/Time.h"
#include "framework/PoolMgr.h"
#include "framework/QXLoader.h"
#include "network/GameEventManager.h"
#include "protocol/QX8_AwardResponse.h"
#include "protocol/QX8_WorldDungeonPVPAwardResponse.h"
#include "ui/framework/RegisterUI.h"
#include "ui/framework/RewardViewer.h"
#include "ui/framework/tests/SceneMgrTestSupport.h"
#include "ui/framework/tests/StateFakes.h"
#include "ui/toolkit/tests/ConstTestSupport.h"
#include "ui/toolkit/tests/ItemCellTestSupport.h"
#include "widgets/Label.h"

namespace qx {
namespace {

using engine::GameObject;
using engine::Ref;
namespace msg = com::tolvo::messages;
using Resources = std::vector<ItemData6::ResourcePtr>;

// The engine time of one test frame. The viewer's waits become whole frames: 0.3 s is six of them
// and 0.15 s is three.
constexpr float kStep = 0.05f;

// Builds n awards with icons 101 to 100 + n and texts "award 1" onwards. The souls list holds
// positions counted from 1, so Awards(8, {3, 6}) marks the awards with icons 103 and 106.
Resources Awards(int n, std::vector<int> souls = {}) {
    Resources list;
    for (int i = 1; i <= n; ++i) {
        auto r = std::make_shared<msg::QX8_ResourceResponse>(1);
        r->set_Icon(100 + i);
        r->set_Resource("award " + std::to_string(i));
        if (std::find(souls.begin(), souls.end(), i) != souls.end()) {
            // Only the listed awards get an item detail. Its icon repeats the award's own number,
            // so a reordered list can be read by icon whichever kind an entry is.
            r->set_ItemDetail(std::make_shared<msg::QX8_ItemDetailResponse>(1, 100 + i, "soul", 2,
                                                                            1, 100 + i, 0, 1, "d"));
            r->get_ItemDetail()->set_SingleGoodsType(8);
        }
        list.push_back(r);
    }
    return list;
}

// Prefers the icon of the detail when there is one and falls back to the award's own icon.
int32_t IconOf(const ItemData6::ResourcePtr& r) {
    return r->get_ItemDetail() ? r->get_ItemDetail()->get_IconID() : r->get_Icon();
}

class RewardViewerTest : public ::testing::Test {
  protected:
    testing::StateFakes state;
    // The loader is shared with the global loader slot, while the test keeps this pointer to hold
    // back or release requests.
    std::shared_ptr<scenetest::TemplateLoader> loader =
        std::make_shared<scenetest::TemplateLoader>();
    Ref<GameObject> root;
    // Gets one "closed" for each close event of the viewer, so a test can check both that it came
    // and how often.
    std::vector<std::string> events;

    void SetUp() override {
        RegisterUIComponents();
        auto dict = itemtest::Constants();
        // The first text takes a rank and a name, the second a rank alone. Both must be in the
        // dictionary before it is installed below; the ranking tip test expects "rank 3 of Ann"
        // and "rank 3".
        dict->get_StrDicts()->insert_or_assign(7042, "rank {0} of {1}");
        dict->get_StrDicts()->insert_or_assign(7043, "rank {0}");
        toolkittest::UseConstants(dict);
        QXServices::Instance().Regist<IConstData>(ConstDict::InstancePtr());
        QXLoader::Loader() = loader;
        // The cell template has to be known to the loader before the pool for it is created,
        // because a pool may load a cell ahead of use.
        loader->Add(ItemData6::TemplateId, itemtest::ContentTemplate(ItemData6::TemplateId));
        PoolMgr::CreatePool(ItemData6::TemplateId, QXLResType::TemplateUIComponent, 30);
        root = GameObject::Create("Root");
        GameEventManager::Instance().Register(GameEventConst::CLOSE_REWARD_ANI_VIEWER,
                                              GameEventHandler([this](const InputPtr&) {
                                                  events.push_back("closed");
                                                  return OutPtr{};
                                              }));
    }
    void TearDown() override {
        // The loader slot and the service registry outlive the fixture, so both are cleared for
        // whatever test runs next.
        QXLoader::Loader() = nullptr;
        QXServices::Instance().Regist<IConstData>(nullptr);
    }

    // Does by hand what opening a dialog needs: parse the content template, place it under the
    // root, find the component and pass it a dialog item. SetData starts the viewer, so time
    // counts from this call.
    template <class T>
    Ref<T> Open(int32_t templateId, std::shared_ptr<thrift::Record> data,
                Callback<void(bool)> answer = nullptr) {
        auto tpl = engine::Template::Parse(itemtest::ContentTemplate(templateId),
                                           std::to_string(templateId));
        auto obj = tpl->Instantiate(&root->transform());
        auto view = obj->GetComponent<T>();
        // The item must be complete before SetData, which is the one call that hands the component
        // its id, data and answer callback.
        auto item = std::make_shared<QXDialogItem>();
        item->componentId = templateId;
        item->data = std::move(data);
        item->callback = std::move(answer);
        view->SetData(item);
        return view;
    }
    static std::shared_ptr<msg::QX8_AwardResponse> Message(Resources list) {
        auto award = std::make_shared<msg::QX8_AwardResponse>(1);
        award->set_Award_msg("well done");
        award->set_ListResponse(std::make_shared<Resources>(std::move(list)));
        return award;
    }
    // Steps frames until the viewer has taken n awards from its list; the time of each.
    static std::vector<float> RevealTimes(RewardAniViewer& v, size_t total, float limit = 10) {
        std::vector<float> times;
        // The viewer removes an award from its list when its turn comes, so a shrinking list is
        // the sign of a reveal, even if the cell itself has not arrived.
        size_t left = v.listResponse.size();
        const float start = engine::Time::time();
        // The limit is in engine time and ends the loop when the viewer stalls. The result is then
        // shorter than asked, which is why callers that use the times assert the size first.
        while (times.size() < total && engine::Time::time() - start < limit) {
            engine::Loop::Step(kStep);
            // A frame that takes several awards yields one entry for each, all with the same time:
            // a drop from 5 to 3 adds two equal times.
            while (v.listResponse.size() < left && times.size() < total) {
                --left;
                times.push_back(engine::Time::time());
            }
        }
        return times;
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) engine::Loop::Step(kStep);
    }
    // Looks at the element's own active flag, not at whether its parents are active.
    static bool Shown(RewardAniViewer& v, int id) {
        return v.RefData()->GetEngineElementSceneObject(id)->activeSelf();
    }
    // The height of Back tells whether the overflow group has played: it stays 0 without it and
    // stands at 10 afterwards.
    static float BackY(RewardAniViewer& v) { return v.transform().Find("Back")->localPosition().y; }
};

TEST_F(RewardViewerTest, AFewAwardsFillOneRowThenTheCloseControlShows) {
    const float opened = engine::Time::time();
    auto view = Open<RewardAniViewer>(RewardAniViewer::ComponentId, Message(Awards(5)));
    EXPECT_FALSE(Shown(*view, 3));
    // The list arrives when the opening group (0.3 s) ends.
    Frames(2);
    EXPECT_TRUE(view->listResponse.empty());
    // Eight frames in all make 0.4 s: the opening is over, but the first award is not due before
    // about 0.55 s, so all five are still listed.
    Frames(6);
    EXPECT_EQ(view->RefData()->GetEngineElement<widgets::Label>(12)->text(), "well done");
    ASSERT_EQ(view->listResponse.size(), 5u);
    auto times = RevealTimes(*view, 5);
    ASSERT_EQ(times.size(), 5u);
    // 0.3 s opening, 0.1 s, then one award every 0.15 s; frames are 0.05 s.
    EXPECT_NEAR(times[0] - opened, 0.55f, 0.11f);
    // A reveal can be seen only at a frame boundary, so the interval may be off by one frame of
    // 0.05 s; the tolerance is just above that.
    for (size_t i = 1; i < times.size(); ++i) EXPECT_NEAR(times[i] - times[i - 1], 0.15f, 0.051f);
    // The close control comes after the last award, so the test leaves another 0.4 s for the last
    // cell and the control to appear.
    Frames(8);
    EXPECT_TRUE(Shown(*view, 3));
    ASSERT_EQ(view->items.size(), 5u);
    EXPECT_FLOAT_EQ(view->items[0]->Scale(), 1.2f);
    EXPECT_EQ(view->items[0]->RefData()->GetEngineElement<widgets::Label>(1)->text(), "award 1");
    // The overflow group never ran.
    EXPECT_FLOAT_EQ(BackY(*view), 0);
}

TEST_F(RewardViewerTest, MoreThanARowPausesForTheRowGroupAndScrollsOnNewRows) {
    auto view = Open<RewardAniViewer>(RewardAniViewer::ComponentId, Message(Awards(14)));
    Frames(8);
    auto scroll = view->transform().Find("Scroll");
    // Taken before the first reveal, as the reference for every scroll check below.
    const float startY = scroll->localPosition().y;
    // The first seven come without a pause and leave seven of the fourteen in the list, with the
    // scroll still in place.
    auto first = RevealTimes(*view, 7);
    ASSERT_EQ(first.size(), 7u);
    EXPECT_EQ(view->listResponse.size(), 7u);
    EXPECT_FLOAT_EQ(scroll->localPosition().y, startY);
    // These are awards 8 to 12, which fill the second row of six.
    auto rest = RevealTimes(*view, 5);
    ASSERT_EQ(rest.size(), 5u);
    // The row group (0.2 s) played between the seventh and the eighth.
    EXPECT_FLOAT_EQ(BackY(*view), 10);
    // The normal 0.15 s plus the 0.2 s row group gives about 0.35 s, clearly more than the usual
    // gap between two awards.
    EXPECT_GT(rest[0] - first.back(), 0.3f);
    EXPECT_FLOAT_EQ(scroll->localPosition().y, startY);  // 12 added, no new row yet
    auto last = RevealTimes(*view, 2);
    ASSERT_EQ(last.size(), 2u);
    // The scroll needs ten frames after the 13th award; twelve leave a margin, and the position
    // must then stay at 120 above the start.
    Frames(12);
    // The 13th starts a row: 10 frames of 12 up.
    EXPECT_FLOAT_EQ(scroll->localPosition().y, startY + 120);
    EXPECT_TRUE(Shown(*view, 3));
    EXPECT_EQ(view->items.size(), 14u);
}

TEST_F(RewardViewerTest, SoulsLeadInReverseOrderWhenTheListOverflows) {
    // Opening with a record that is no award message leaves the viewer's list empty, so the test
    // can fill it by hand and call shuffle directly.
    auto view = Open<RewardAniViewer>(RewardAniViewer::ComponentId,
                                      std::make_shared<msg::ConstStringDict>("x"));
    view->listResponse = Awards(8, {3, 6});
    // Eight entries exceed the limit of 6, so the souls move to the front. The later one ends up
    // first, 106 before 103, and the other awards keep their order.
    view->shuffle(6);
    std::vector<int32_t> icons;
    for (auto& r : view->listResponse) icons.push_back(IconOf(r));
    EXPECT_EQ(icons, (std::vector<int32_t>{106, 103, 101, 102, 104, 105, 107, 108}));
    // Six entries do not exceed a limit of 6, so the soul at position 3 stays there and 101 still
    // leads.
    view->listResponse = Awards(6, {3});
    view->shuffle(6);
    EXPECT_EQ(IconOf(view->listResponse[0]), 101);
    // Not an award message: nothing is revealed.
    Frames(20);
    EXPECT_TRUE(view->items.empty());
}

TEST_F(RewardViewerTest, ClosingGivesEveryCellBackAndRevealsNoMore) {
    auto view = Open<RewardAniViewer>(RewardAniViewer::ComponentId, Message(Awards(4)));
    Frames(8);
    RevealTimes(*view, 2);
    // The loader needs a little time to serve the cells of the two awards just taken; without
    // these frames the item count below could fall short.
    Frames(2);
    auto pool = PoolMgr::GetPool(ItemData6::TemplateId, QXLResType::TemplateUIComponent);
    ASSERT_TRUE(pool);
    ASSERT_EQ(view->items.size(), 2u);
    // The pool may already hold a cell loaded ahead, so the checks compare against this count and
    // not against a fixed number.
    const int cachedBefore = pool->Cached();
    view->OnBack();
    EXPECT_EQ(events, std::vector<std::string>{"closed"});
    EXPECT_TRUE(view->items.empty());
    EXPECT_EQ(pool->Cached(), cachedBefore + 2);
    // Thirty frames are 1.5 s, long enough for the two remaining awards if the reveal were still
    // running.
    Frames(30);
    EXPECT_EQ(view->listResponse.size(), 2u);
    EXPECT_TRUE(view->items.empty());
    // The same count as right after closing shows that no cell is handed back twice.
    EXPECT_EQ(pool->Cached(), cachedBefore + 2);
}

TEST_F(RewardViewerTest, CellsArrivingAfterTheDialogIsGoneGoBackToThePool) {
    // From here on the loader keeps the cell requests open until Release, which puts their arrival
    // after the end of the dialog.
    loader->hold = true;
    auto view = Open<RewardAniViewer>(RewardAniViewer::ComponentId, Message(Awards(3)));
    Frames(8);
    // The awards leave the list on schedule although their cells are held back, so two loads are
    // now under way with no item to show.
    RevealTimes(*view, 2);
    EXPECT_TRUE(view->items.empty());
    view->OnBack();
    // Closing alone leaves the object alive. It is destroyed as well, and one frame passes so that
    // the late cells meet a viewer that no longer exists.
    engine::Destroy(Ref<engine::Object>(&view->gameObject()));
    Frames(1);
    loader->Release();
    Frames(6);
    auto pool = PoolMgr::GetPool(ItemData6::TemplateId, QXLResType::TemplateUIComponent);
    ASSERT_TRUE(pool);
    // Both late cells are parked (the pool may hold a preloaded one besides).
    EXPECT_GE(pool->Cached(), 2);
    // A late cell must not end up under the test's root, where the dialog used to hang.
    for (auto& cell : engine::FindObjectsOfType<ItemData6>(true))
        EXPECT_NE(cell->transform().root(), &root->transform());
}

TEST_F(RewardViewerTest, TheRankingTipShowsWhoseAwardItIsAndAnswers) {
    // The tip compares the award's user id with this one: 42 is the player's own award, 7 somebody
    // else's.
    QXUserInfo::GameUserId() = 42;
    struct Case {
        int32_t userId;
        bool otherShown;
        int32_t code;
        std::vector<std::string> answers;
    } cases[] = {{42, false, 101, {"yes"}}, {7, true, 100, {"no"}}, {42, false, 5, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.userId);
        auto award = std::make_shared<msg::QX8_WorldDungeonPVPAwardResponse>();
        award->set_Ranking(3);
        award->set_User_id(c.userId);
        award->set_User_name("Ann");
        award->set_AwardResource(std::make_shared<Resources>(Awards(2)));
        // Fresh for each row and captured by reference, so it has to outlive the tip, which is
        // destroyed at the end of the row.
        std::vector<std::string> answers;
        auto tip = Open<RewardAniTip>(RewardAniTip::ComponentId, award,
                                      Callback<void(bool)>(root.Token(), [&answers](bool yes) {
                                          answers.push_back(yes ? "yes" : "no");
                                      }));
        auto table = tip->RefData();
        EXPECT_EQ(table->GetEngineElement<widgets::Label>(100)->text(), "rank 3 of Ann");
        EXPECT_EQ(table->GetEngineElement<widgets::Label>(101)->text(), "rank 3");
        EXPECT_EQ(Shown(*tip, 200), c.otherShown);
        // The close control waits for both awards, as in the plain viewer; the frames that follow
        // cover opening, reveal and the time after it.
        EXPECT_FALSE(Shown(*tip, 3));
        Frames(8);
        RevealTimes(*tip, 2);
        Frames(6);
        EXPECT_TRUE(Shown(*tip, 3));
        tip->OnFunction(c.code);
        EXPECT_EQ(answers, c.answers);
        // Each row opens its own tip under the same root, so the old one is removed and a frame
        // passed before the next.
        engine::Destroy(Ref<engine::Object>(&tip->gameObject()));
        Frames(1);
    }
}

TEST_F(RewardViewerTest, TheRankingTipShowsOneResourceInOneCounterBarUnderItsMount) {
    // The bar and its cell are loaded separately, so both templates must be in place before the
    // first call that asks for a bar.
    loader->Add(ConsumableTemplateContrl::BarTemplate,
                itemtest::ContentTemplate(ConsumableTemplateContrl::BarTemplate));
    loader->Add(ConsumableTemplateContrl::DefaultCellTemplate,
                itemtest::ContentTemplate(ItemData6::TemplateId));
    auto tip = Open<RewardAniTip>(RewardAniTip::ComponentId,
                                  std::make_shared<msg::QX8_WorldDungeonPVPAwardResponse>());
    const auto first = Awards(1)[0];
    // Each Awards call builds new objects. The checks below compare pointers, so they prove which
    // resource is shown and not merely that the contents match.
    const auto second = Awards(2)[1];
    // Two calls before the bar has come: one bar, showing the latest resource.
    tip->ResoucesItem(first);
    tip->ResoucesItem(second);
    // The bar is still loading. The second call must not start another one but replace the
    // resource the first is going to show.
    EXPECT_FALSE(tip->contrl);
    Frames(4);
    ASSERT_TRUE(tip->contrl);
    auto mount = tip->RefData()->GetEngineElementTransform(RewardAniTip::BarElement);
    EXPECT_EQ(tip->contrl->transform().parent().Get(), mount.Get());
    // A second bar under the mount would show up here even if contrl pointed at the right one.
    EXPECT_EQ(mount->childCount(), 1);
    EXPECT_FLOAT_EQ(tip->contrl->itemScale, RewardAniTip::BarItemScale);
    ASSERT_EQ(tip->contrl->consumableTemplates.size(), 1u);
    EXPECT_EQ(tip->contrl->consumableTemplates[0]->Response(), second);
    // Kept for comparison, since a rebuilt bar could show the right resource and still be a
    // different object.
    auto bar = tip->contrl;
    tip->ResoucesItem(first);
    Frames(4);
    EXPECT_EQ(tip->contrl, bar) << "later resources rebuild the same bar";
    EXPECT_EQ(mount->childCount(), 1);
    ASSERT_EQ(bar->consumableTemplates.size(), 1u);
    EXPECT_EQ(bar->consumableTemplates[0]->Response(), first);
}

}  // namespace
}  // namespace qx
