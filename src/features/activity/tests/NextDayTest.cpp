/*
 * Checks the view that announces the second day's sign-in awards and counts down to them. Record
 * builds a response, Route delivers it in serialized form under number 440, and the tests then
 * read the view's entries, texts and scheduled tick. One test puts a recording loader in front of
 * the real one to see which images the view requests.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "features/activity/hub/NextDayRewardView.h"
#include "features/activity/tests/ActivityFixture.h"
#include "framework/QXLoader.h"
#include "protocol/ActivityQuestResponse.h"
#include "protocol/QianDaoAwardResponse.h"
#include "protocol/QianDaoResponse.h"
#include "protocol/ResourceListResponse.h"
#include "ui/framework/QXRefDataExtension.h"

namespace qx::features::activity::test {
namespace {

namespace msg = com::tolvo::messages;
using engine::Ref;
using Ext = QXRefDataExtension;
using View = NextDayRewardView;
using Resources = std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>;

class NextDayTest : public ActivityFixture {
  protected:
    std::vector<int32_t> Templates() const override { return {View::SceneId}; }
    Ref<View> view;
    // Record empties and refills this same list on each call, so it holds the awards of the latest
    // record only.
    std::shared_ptr<Resources> dayTwo = std::make_shared<Resources>();

    // Builds n awards with icons counting up from 7000, so n = 3 gives 7000, 7001 and 7002. A cd
    // of -1 stands for no countdown. Without day two the award map is present but empty.
    msg::ActivityQuestResponse Record(int n, int32_t cd, bool withDayTwo = true) {
        dayTwo->clear();
        for (int i = 0; i < n; ++i) {
            auto r = std::make_shared<msg::QX8_ResourceResponse>(static_cast<int8_t>(1));
            r->set_Icon(7000 + i);
            dayTwo->push_back(r);
        }
        auto awards =
            std::make_shared<OrderedMap<int8_t, std::shared_ptr<msg::QianDaoAwardResponse>>>();
        if (withDayTwo) {
            auto a = std::make_shared<msg::QianDaoAwardResponse>();
            a->set_AwardList(std::make_shared<msg::ResourceListResponse>(dayTwo));
            (*awards)[2] = a;
        }
        auto clock = std::make_shared<msg::QianDaoResponse>(0, 1, 1);
        clock->set_QianDaoAwardMap(awards);
        msg::ActivityQuestResponse r;
        r.set_RespType(0);
        r.set_QianDao(clock);
        r.set_Cd_time(cd);
        return r;
    }
    std::string Countdown() { return Ext::GetText(*view->RefData(), View::kCountdown); }
};

TEST_F(NextDayTest, TheSecondDaysAwardsShowWithoutTouchingTheRecordAndTheCountdownRunsOut) {
    view = Open<View>(View::SceneId);
    ASSERT_TRUE(view);
    // The record passes through bytes, so the view holds its own decoded copy. That is why the
    // list is read from view->response below; dayTwo could not show a change made by the view.
    Route(440, thrift::Serialize(Record(5, 3)));
    ASSERT_TRUE(view->response);
    const auto& list = *view->response->get_QianDao()
                            ->get_QianDaoAwardMap()
                            ->at(2)
                            ->get_AwardList()
                            ->get_ListResponse();
    EXPECT_EQ(list.size(), 5u) << "the record's own list keeps its first award";
    std::vector<int32_t> stars;
    // Entries may be null or switched off, and those do not count as shown.
    for (auto& e : view->nextDayRewardItem)
        if (e && e->gameObject().activeSelf()) stars.push_back(e->starSpriteId);
    // Five awards give four entries, because the first award has its own group. The last entry
    // carries 10 and the others 8.
    EXPECT_EQ(stars, (std::vector<int32_t>{8, 8, 8, 10}));
    EXPECT_TRUE(Shown(*view->RefData(), View::kFirstGroup));
    // Three seconds: 3, 2, then empty (Route's frames take part of the first second).
    const std::string first = Countdown();
    EXPECT_NE(first, "");
    // At 30 frames a second this is more than six seconds, well past the three of the record.
    Frames(200);
    EXPECT_EQ(Countdown(), "");
}

// Hands every load on and notes the images asked for with their kind and priority.
class NotingLoader : public IQXL {
  public:
    explicit NotingLoader(std::shared_ptr<IQXL> inner) : inner_(std::move(inner)) {}
    struct Asked {
        int32_t id;
        QXLResType type;
        int32_t prority;
    };
    std::vector<Asked> asked;
    // The request is noted before it is handed on, so a load that fails is recorded as well.
    // Without an inner loader the result is empty and onLoaded is dropped uncalled.
    engine::Ref<engine::Object> Load(const std::type_info& type, int32_t id, QXLResType resType,
                                     engine::Vector3 position, engine::Quaternion rotation,
                                     engine::Transform* parent, engine::Ref<engine::Object> user,
                                     OnLoaded onLoaded, int32_t prority, bool firstPool,
                                     bool isWorldSpace) override {
        asked.push_back({id, resType, prority});
        return inner_ ? inner_->Load(type, id, resType, position, rotation, parent, user,
                                     std::move(onLoaded), prority, firstPool, isWorldSpace)
                      : engine::Ref<engine::Object>();
    }

  private:
    std::shared_ptr<IQXL> inner_;
};

TEST_F(NextDayTest, TheFurtherAwardsAskForHalfLengthRoleImages) {
    view = Open<View>(View::SceneId);
    ASSERT_TRUE(view);
    auto inner = QXLoader::Loader();
    auto noting = std::make_shared<NotingLoader>(inner);
    // Swapped in after the view has opened, so only the loads caused by the record are noted. The
    // previous loader is put back right after Route, before any check can end the test early and
    // leave this one in place for others.
    QXLoader::Loader() = noting;
    Route(440, thrift::Serialize(Record(3, -1)));
    QXLoader::Loader() = inner;
    // Textures 1 and 2 take awards 2 and 3; each entry's image is its icon + 100000.
    for (int32_t id : {7001, 7002, 107001, 107002}) {
        auto at = std::find_if(noting->asked.begin(), noting->asked.end(),
                               [&](const NotingLoader::Asked& a) { return a.id == id; });
        // Stops here when the id was never requested, since the checks below dereference the
        // iterator.
        ASSERT_NE(at, noting->asked.end()) << id;
        EXPECT_EQ(at->type, QXLResType::TextureRoleHalfImage) << id;
        EXPECT_EQ(at->prority, 50) << id;
    }
}

TEST_F(NextDayTest, NoDayTwoOrNoCountdownShowNothingOfThem) {
    view = Open<View>(View::SceneId);
    ASSERT_TRUE(view);
    Route(440, thrift::Serialize(Record(0, -1, false)));
    EXPECT_FALSE(Shown(*view->RefData(), View::kFirstGroup));
    EXPECT_EQ(Countdown(), "");
    // An empty text could also mean a countdown that has run out; this shows that no tick is
    // scheduled at all.
    EXPECT_FALSE(view->IsInvoking(View::kTick));
}

}  // namespace
}  // namespace qx::features::activity::test
