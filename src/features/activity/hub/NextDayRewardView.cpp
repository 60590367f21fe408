/*
 * Shows the awards of the second sign-in day and counts down the time given with them. The first
 * award gets a display of its own and the others go both to fixed pictures and to a grid of rows.
 * The countdown is a named repeating call, registered in _OnAwake, started by SetCountDownTime and
 * ended by TickTime itself.
 */
#include "features/activity/hub/NextDayRewardView.h"

#include <string>

#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "protocol/QX8_ItemDetailResponse.h"
#include "protocol/QianDaoAwardResponse.h"
#include "protocol/QianDaoResponse.h"
#include "protocol/ResourceListResponse.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/toolkit/QXRefDataExtendExtension.h"
#include "ui/toolkit/utils/Utils.h"

namespace qx::features::activity {

namespace {
namespace msg = com::tolvo::messages;
using engine::Ref;
using Ext = QXRefDataExtension;
using Resource = std::shared_ptr<msg::QX8_ResourceResponse>;
}  // namespace

void NextDayRewardItem::Init(const Resource& resource, int32_t index) {
    Resp = resource;
    auto t = RefData();
    // Resp is already replaced at this point, but without a resource the row keeps its previous
    // pictures and texts.
    if (!t || !resource) return;
    QXRefDataExtendExtension::SetGeneralSpriteIcon(*t, kIcon, resource->get_Icon());
    Ext::SetTexture(*t, kImage, resource->get_Icon() + 100000, QXLResType::TextureRoleHalfImage,
                    nullptr, 50);
    // The label is picked by the row's index, and an index without a text leaves the label empty.
    const auto* text = ConstDict::Instance().GetStringDictValue(kLabels, index);
    Ext::SetText(*t, kLabel, text ? *text : std::string());
    // Row 4 uses sprite 5150010 (5150000 + 10), the other rows 5150008.
    starSpriteId = index == 4 ? 10 : 8;
    Ext::SetSpriteName(*t, kStar, POTENTIALINDEX + starSpriteId);
}

void NextDayRewardView::_OnAwake() {
    QXSceneViewer::_OnAwake();
    Ref<NextDayRewardView> self(this);
    // Registered before _OnInit can start the countdown, as InvokeRepeating refers to the call
    // only by this name.
    RegisterInvokable(kTick, [self] {
        if (self) self->TickTime();
    });
}

void NextDayRewardView::_OnInit() {
    QXSceneViewer::_OnInit();
    const auto& r = QXThriftData();
    auto t = RefData();
    if (!r || !t) return;
    response = r;
    const auto& clock = r->get_QianDao();
    // Without a calendar and award map, or with another response type, the method ends here, so
    // the countdown isn't touched either.
    if (!clock || !clock->get_QianDaoAwardMap() || r->get_RespType() != 0) return;
    const auto& awards = *clock->get_QianDaoAwardMap();
    auto day = awards.find(kSecondDay);
    // A day 2 missing, or without awards, shows nothing of it.
    if (day != awards.end() && day->second && day->second->get_AwardList() &&
        day->second->get_AwardList()->get_ListResponse() &&
        !day->second->get_AwardList()->get_ListResponse()->empty()) {
        // A copy: the hub's calendar shows the same record's list.
        std::vector<Resource> list = *day->second->get_AwardList()->get_ListResponse();
        // A reference into the list, valid only until the front is erased below; it must be used
        // up before that.
        const auto& first = list.front();
        Ext::SetVisiable(*t, kFirstGroup, true);
        if (first) {
            Ext::SetSpriteName(*t, kFirstSprite, first->get_Icon());
            Ext::SetSpriteName(*t, kFirstSprite2, first->get_Icon());
            Ext::SetText(*t, kFirstName,
                         first->get_ItemDetail()
                             ? first->get_ItemDetail()->get_GoodsName().value_or("")
                             : std::string());
        }
        // The position in the list doubles as the element id: with four awards, those at 1, 2 and
        // 3 go to elements 1, 2 and 3.
        for (size_t i = 1; i < list.size(); ++i)
            if (list[i])
                Ext::SetTexture(*t, static_cast<int>(i), list[i]->get_Icon(),
                                QXLResType::TextureRoleHalfImage, nullptr, 50);
        // The first award already has its own display, so the grid gets only the rest.
        list.erase(list.begin());
        // Starts at 1, so a row's index equals the award's place in the full list. The binder
        // captures it by reference and therefore has to run within this call.
        int32_t index = 1;
        Ext::UpdateListRef<NextDayRewardItem, Resource>(
            *this, kGrid, kEntry, nextDayRewardItem, list,
            Ext::SetMethod<NextDayRewardItem, Resource>(
                [&index](const Ref<NextDayRewardItem>& item, const Resource& res) {
                    if (item) item->Init(res, index++);
                }));
        Ext::RepositionAll(*t, kGrid, true, false);
    }
    SetCountDownTime(r->get_Cd_time());
}

void NextDayRewardView::SetCountDownTime(int32_t time) {
    // Cancelled first, so that a second call doesn't leave two repeats counting the same value
    // down.
    CancelInvoke(kTick);
    auto t = RefData();
    if (time == -1) {
        if (t) Ext::SetText(*t, kCountdown, std::string());
        return;
    }
    countDownTime = time;
    TickTime();
    // TickTime has already shown the time and taken one off. If that brought it below 1, the
    // countdown is over and a repeat started now would revive it.
    if (countDownTime >= 1) InvokeRepeating(kTick, 1.f, 1.f);
}

void NextDayRewardView::TickTime() {
    auto t = RefData();
    if (!t) return;
    Ext::SetText(*t, kCountdown, Utils::GetTimeHHMMSS(countDownTime, true, 1, false));
    // The call that brings the value below 1 also empties the text. From 3, the calls show 3, then
    // 2, and the third leaves 0 and clears the line.
    if (--countDownTime < 1) {
        CancelInvoke(kTick);
        Ext::SetText(*t, kCountdown, std::string());
    }
}

void RegisterNextDayRewardView() {
    engine::ComponentTypes::RegisterOnce<NextDayRewardView>("NextDayRewardView");
    engine::ComponentTypes::RegisterOnce<NextDayRewardItem>("NextDayRewardItem");
    // OnClose isn't declared by this class; it is inherited through the scene viewer.
    QXTriggerDelegate::Register<NextDayRewardView>("OnClose", &NextDayRewardView::OnClose);
}

}  // namespace qx::features::activity
