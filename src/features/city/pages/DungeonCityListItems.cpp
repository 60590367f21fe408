/*
 * Writes server records into the numbered elements of a reference table and turns button codes
 * back into actions on the stored record. The items that show a record store it first in Init and
 * fill nothing if the table or the record is missing; a later press reads that stored record in
 * OnFunction. The level-up bar works as a chain instead: the finish callback of one slider run
 * starts the next. Callbacks are copied to a local before the call, so the code they run may
 * replace the member without destroying the function being executed.
 */
#include "features/city/pages/DungeonCityListItems.h"

#include <string>

#include "app/QXUserInfo.h"
#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "framework/QXLoader.h"
#include "framework/SceneExtensions.h"
#include "protocol/QX8_ResourceResponse.h"
#include "requests/RequestFactory.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/QXGeneralIcon.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXRefList.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/toolkit/AwardGrid.h"
#include "ui/toolkit/item/ItemData6.h"
#include "ui/toolkit/tween/nTweenGroup.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Label.h"
#include "widgets/Markup.h"
#include "widgets/Sprite.h"
#include "widgets/SpriteAnimation.h"

namespace qx::features::city {

namespace {
using Ext = QXRefDataExtension;
namespace msg = com::tolvo::messages;

// A missing record or name gives an empty string. The name is escaped because players choose it
// and the label would otherwise read brackets in it as markup.
std::string Name(const RankingPtr& r) {
    return widgets::EscapeMarkup(r ? r->get_User_name().value_or("") : std::string());
}

void Icon(IQXRefData& table, int32_t id, int32_t icon, int32_t type) {
    if (auto sprite = table.GetEngineElement<widgets::Sprite>(id, true))
        QXGeneralIconLoader::Load(sprite, icon, type);
}
}  // namespace

void ShowTitles(IQXRefData& table, int32_t t1, int32_t t2, int32_t t3) {
    Ext::SetSpriteName(table, 400, t1);
    Ext::SetSpriteName(table, 401, t2);
    Ext::SetSpriteName(table, 402, t3);
    // The animation picks its frames by name prefix, so it has to follow the sprite set above;
    // otherwise it would go on playing the frames of the title shown before.
    if (auto go = table.GetEngineElementSceneObject(402))
        if (auto anim = go->GetComponent<widgets::SpriteAnimation>())
            anim->set_namePrefix(std::to_string(t3));
}

// ---- the level-up bar

void DungeonCityBuildUpgradItem::Init(
    int32_t iconId, const std::shared_ptr<msg::QX8_DungeonBuildResponse>& oldResp,
    const std::shared_ptr<msg::QX8_BuildFunctionResponse>& newResp, std::function<void()> callBack,
    std::function<void(int32_t)> upgradCallback) {
    if (auto table = RefData()) {
        Ext::SetSpriteName(*table, kIcon, iconId);
        // The bar starts empty here; Additional, called again later, goes on from wherever the bar
        // stands.
        Ext::SetSliderValue(*table, kBar, 0.f);
    }
    // Both callbacks must be in place before Additional, which starts the animation that calls
    // them.
    onCallBack = std::move(callBack);
    onUpgradCallback = std::move(upgradCallback);
    Additional(oldResp, newResp);
}

// Queues the new level pictures and starts the bar for the levels gained. With an old level of 3
// and a new one of 5, the bar runs full twice and then moves to the new fraction. Without an old
// record no level counts as gained and the bar goes straight to the fraction. A null new record
// changes nothing and starts no animation, so onCallBack isn't called for it either.
void DungeonCityBuildUpgradItem::Additional(
    const std::shared_ptr<msg::QX8_DungeonBuildResponse>& oldResp,
    const std::shared_ptr<msg::QX8_BuildFunctionResponse>& newResp) {
    if (!newResp) return;
    // Pictures are added behind those still waiting from an earlier call, and SliderAnimation
    // takes them from the front, so they come out in the order of the levels.
    if (const auto& images = newResp->get_Images())
        imgs.insert(imgs.end(), images->begin(), images->end());
    AddExp(newResp->get_Not_peach_exp());
    // The count stays hidden during the full runs, as its numbers belong to the last level;
    // SliderAnimation shows it again at the final stage.
    if (auto table = RefData()) Ext::SetVisiable(*table, kText, false);
    const int32_t from = oldResp ? oldResp->get_Level() : newResp->get_Level();
    SliderAnimation(newResp->get_Level() - from, newResp->get_Peach_exp(),
                    newResp->get_Max_peach_exp());
}

// Shows the gained amount as a passing effect: the template is loaded under this item, its first
// child's label gets the number, and the object is destroyed when its tween group ends. The amount
// is captured by value because the load may finish after this method has returned.
void DungeonCityBuildUpgradItem::AddExp(int32_t v) {
    engine::Ref<engine::Transform> mount(&transform());
    Utils::LoadComponent<engine::GameObject>(
        kGainTemplate, mount, [v](const engine::Ref<engine::GameObject>& go) {
            auto group = go ? go->GetComponent<nTweenGroup>() : engine::Ref<nTweenGroup>();
            if (!group) return;
            if (go->transform().childCount() > 0)
                if (auto label =
                        go->transform().GetChild(0)->gameObject().GetComponent<widgets::Label>())
                    label->set_text(Format(ConstDict::Instance().Get(kGainText), v));
            // The finish callback holds its own reference and tests it, since the object may have
            // been destroyed together with its parent before the tween ends.
            engine::Ref<engine::GameObject> self = go;
            nTweenGroup::StartAnimation(group, false, true, [self] {
                if (self) engine::Destroy(engine::Ref<engine::Object>(self.Get()));
            });
        });
}

// Plays one stage and lets its finish callback start the next with one level less. For lerpLv 2,
// cv 30 and mv 120 the bar fills, fills again, and then moves to 0.25. Zero or a negative lerpLv
// goes directly to that last stage, which alone calls onCallBack.
void DungeonCityBuildUpgradItem::SliderAnimation(int32_t lerpLv, int32_t cv, int32_t mv) {
    auto table = RefData();
    if (!table) return;
    engine::Ref<DungeonCityBuildUpgradItem> self(this);
    if (lerpLv > 0) {
        Ext::SetSliderValue(*table, kBar, 1.f, true, kStep,
                            QXRefList::OnFinish([self, lerpLv, cv, mv] {
                                // The item may be gone when the slider ends; the chain then stops
                                // here.
                                if (!self) return;
                                // Set without animation, so that the next run begins at the left
                                // end again.
                                if (auto t = self->RefData()) Ext::SetSliderValue(*t, kBar, 0.f);
                                // With more levels than pictures the remaining runs pass without a
                                // call. The picture leaves the queue before the callback runs, so
                                // a callback that adds pictures finds the queue in order.
                                if (self->onUpgradCallback && !self->imgs.empty()) {
                                    const int32_t img = self->imgs.front();
                                    self->imgs.erase(self->imgs.begin());
                                    auto f = self->onUpgradCallback;
                                    f(img);
                                }
                                self->SliderAnimation(lerpLv - 1, cv, mv);
                            }));
        return;
    }
    // No maximum leaves the bar empty instead of dividing by zero.
    Ext::SetSliderValue(*table, kBar, Ext::Ratio(cv, mv), true, kStep, QXRefList::OnFinish([self] {
        if (self && self->onCallBack) {
            auto f = self->onCallBack;
            f();
        }
    }));
    // Text and slider start together: the final numbers can be read while the bar is still moving.
    Ext::SetVisiable(*table, kText, true);
    Ext::SetText(*table, kText, Format(ConstDict::Instance().Get(kCountFormat), cv, mv));
}

// ---- supremacy

void DungeonCityMineSupremacyItem::OnFunction(int32_t code) {
    if (code == kFindCode && FindAllyCallBack) {
        auto f = FindAllyCallBack;
        f();
    }
}

// A null record still replaces Response, so a press on the card then opens nobody's profile, while
// the elements keep what they showed.
void DungeonCityPlayerSupremacyItem::Init(const RankingPtr& d) {
    Response = d;
    auto table = RefData();
    if (!table || !d) return;
    auto& t = *table;
    auto& dict = ConstDict::Instance();
    const bool own = d->get_User_id() == QXUserInfo::GameUserId();
    Ext::SetSpriteName(t, kBack, own ? kOwnBack : kOtherBack);
    Icon(t, kIcon, d->get_Icon(), 0);
    Ext::SetText(t, kLevel, std::to_string(d->get_Level()));
    // Zero stands for a player without a place and gets a text of its own instead of the number.
    Ext::SetText(t, kRanking,
                 d->get_Ranking() != 0
                     ? Format(dict.Get(kRankingText), std::to_string(d->get_Ranking()))
                     : dict.Get(kNoRanking));
    Ext::SetText(t, kName, Name(d));
    Ext::SetVisiable(t, kLeader, d->get_Leader());
    Ext::SetText(t, kPower, Utils::GetValString(d->get_Fighting_long(), 99999));
    Ext::SetVisiable(t, kOwn, own);
    ShowTitles(t, d->get_Title_icon1(), d->get_Title_icon2(), d->get_Title_icon3());
}

void DungeonCityPlayerSupremacyItem::OnFunction(int32_t code) {
    if (code == kProfileCode && Response) Utils::OpenPlayerInfoView(Response->get_User_id(), true);
}

void DungeonCitySupremacyRankingItem::Init(const RankingPtr& d) {
    Response = d;
    auto table = RefData();
    if (!table || !d) return;
    auto& t = *table;
    Ext::SetText(t, kRanking, std::to_string(d->get_Ranking()));
    Ext::SetText(t, kName, Name(d));
    Ext::SetTexture(t, kPortrait, d->get_Icon(), QXLResType::TextureRoleHalfImage, nullptr, 50);
    Ext::SetText(t, kPower, Utils::GetValString(d->get_Fighting_long(), 99999));
    Ext::SetText(t, kLevel, std::to_string(d->get_Level()));
    Ext::SetText(t, kClan, widgets::EscapeMarkup(d->get_Clan_name().value_or("")));
    ShowTitles(t, d->get_Title_icon1(), d->get_Title_icon2(), d->get_Title_icon3());
}

void DungeonCitySupremacyRankingItem::OnFunction(int32_t code) {
    if (code == kProfileCode && Response) {
        Utils::OpenPlayerInfoView(Response->get_User_id(), true);
    } else if (code == kChallengeCode && ChallengeCallBack) {
        // The row hands over itself, so the receiver can read the challenged player from its
        // Response.
        auto f = ChallengeCallBack;
        f(*this);
    }
}

void DungeonCitySupremacyLogItem::Init(
    const std::shared_ptr<msg::QX8_WorldDungeonPVPLogResponse>& d) {
    Response = d;
    auto table = RefData();
    if (!table || !d) return;
    Ext::SetText(*table, kText, d->get_Content().value_or(""));
    // A fight id of zero means there is nothing to replay, so the button is hidden.
    Ext::SetVisiable(*table, kReplay, d->get_Fight_id() != 0);
}

void DungeonCitySupremacyLogItem::OnFunction(int32_t code) {
    (void)code;
    if (Response) RequestFactory::SendFightReplayRequest(Response->get_Fight_id(), 0);
}

void DungeonCitySupremacyAllRankingItem::Init(
    const RankingPtr& rData, bool isAlone,
    const std::function<bool(const RankingPtr&)>& checkAlly) {
    Response = rData;
    auto table = RefData();
    if (!table || !rData) return;
    auto& t = *table;
    const auto& r = *rData;
    const bool own = r.get_User_id() == QXUserInfo::GameUserId();
    // Tells a number that wasn't sent from a zero that was: the first shows the dictionary's text,
    // the second "0/3".
    const bool present = r.__isset.ally_num;
    Ext::SetVisiable(t, kAloneMark, !isAlone);
    // Another leader whose alliance has room can be asked to take the player in.
    Ext::SetVisiable(t, kJoin, !own && r.get_Leader() && r.get_Ally_num() < 3);

    // Null entries are dropped first, so no cell is laid out for an award that isn't there.
    std::vector<std::shared_ptr<msg::QX8_ResourceResponse>> awards;
    if (const auto& list = r.get_AwardResource())
        for (const auto& a : *list)
            if (a) awards.push_back(a);
    Ext::UpdateListPoolUnitRef<ItemData6, std::shared_ptr<msg::QX8_ResourceResponse>>(
        *this, kAwards, kAwardCell, QXLResType::TemplateUIComponent, items, awards,
        Ext::SetMethod<ItemData6, std::shared_ptr<msg::QX8_ResourceResponse>>(
            [](engine::Ref<ItemData6> cell, const std::shared_ptr<msg::QX8_ResourceResponse>& a) {
                if (!cell) return;
                cell->SetMode(ItemData6::Mode::Normal);
                cell->SetScale(0.7f);
                cell->SetResponse(a);
            }));

    auto& dict = ConstDict::Instance();
    // Places up to 3 look for a medal in the dictionary. Lower places, and those the dictionary
    // doesn't know, get 0, which clears a medal left by the row's former record.
    Ext::SetSpriteName(
        t, kMedal, r.get_Ranking() <= 3 ? dict.GetI32DictValue(kMedals, r.get_Ranking(), 0) : 0);
    Ext::SetText(t, kRanking, std::to_string(r.get_Ranking()));
    Ext::SetVisiable(t, kFirst, r.get_Ranking() == 1);
    Ext::SetVisiable(t, kOwn, own);
    Ext::SetText(t, kName, Name(rData));
    Ext::SetVisiable(t, kLeader, r.get_Leader());
    Icon(t, kIcon, r.get_Icon(), 0);
    Ext::SetText(t, kAllyMark, checkAlly && checkAlly(rData) ? dict.Get(kAllyText) : std::string());
    Ext::SetText(t, kClan, widgets::EscapeMarkup(r.get_Clan_name().value_or("")));
    std::string allies = present ? std::to_string(r.get_Ally_num()) + "/3" : dict.Get(kNoAllies);
    // The same condition as for the join button, so the count gives way to it. Another leader with
    // 2 allies shows the button and no text; with 3 allies the text is "3/3" and there is no
    // button. Keep the two conditions in step.
    if (!own && r.get_Leader() && r.get_Ally_num() <= 2) allies.clear();
    Ext::SetText(t, kAllies, allies);
}

// Loads the award grid under the awards element and keeps it in rCtrl. The load may end after the
// row is gone, hence the test of self; the item's token goes with the click handler for the same
// reason.
void DungeonCitySupremacyAllRankingItem::LoadResourceTemplateContrl() {
    auto table = RefData();
    auto mount =
        table ? table->GetEngineElementTransform(kAwards) : engine::Ref<engine::Transform>{};
    if (!mount) return;
    engine::Ref<DungeonCitySupremacyAllRankingItem> self(this);
    Utils::LoadAwards(mount, loadingGrid_, [self](const engine::Ref<ResourceTemplateContrl>& grid) {
        if (!self || !grid) return;
        self->loadingGrid_ = false;
        self->rCtrl = grid;
        grid->StyleItemScale(kAwardScale);
        grid->StylePivot(static_cast<int>(widgets::Pivot::Center));
        grid->ClickCallBack(ResourceTemplateContrl::OnItemClick(self->Token(), [](ItemData6* cell) {
            if (cell && cell->Response())
                DialogMgr::Instance().SetItemData(cell->Response(), kItemTip, std::any{});
        }));
    });
}

void DungeonCitySupremacyAllRankingItem::OnFunction(int32_t code) {
    if (code == kJoinCode && OnClickItem) {
        auto f = OnClickItem;
        f(*this);
    } else if (code == kProfileCode && Response) {
        Utils::OpenPlayerInfoView(Response->get_User_id(), true);
    }
}

void RegisterListItems() {
    using engine::ComponentTypes;
    ComponentTypes::RegisterOnce<DungeonCityBuildUpgradItem>("DungeonCityBuildUpgradItem");
    ComponentTypes::RegisterOnce<DungeonCityMineSupremacyItem>("DungeonCityMineSupremacyItem");
    ComponentTypes::RegisterOnce<DungeonCityPlayerSupremacyItem>("DungeonCityPlayerSupremacyItem");
    ComponentTypes::RegisterOnce<DungeonCitySupremacyRankingItem>(
        "DungeonCitySupremacyRankingItem");
    ComponentTypes::RegisterOnce<DungeonCitySupremacyLogItem>("DungeonCitySupremacyLogItem");
    ComponentTypes::RegisterOnce<DungeonCitySupremacyAllRankingItem>(
        "DungeonCitySupremacyAllRankingItem");
    // The trigger name is the same for these classes, and the template argument tells them apart.
    // The level-up bar has no entry here because it takes no button codes.
    QXTriggerDelegate::Register<DungeonCityMineSupremacyItem>(
        "OnFunction", &DungeonCityMineSupremacyItem::OnFunction);
    QXTriggerDelegate::Register<DungeonCityPlayerSupremacyItem>(
        "OnFunction", &DungeonCityPlayerSupremacyItem::OnFunction);
    QXTriggerDelegate::Register<DungeonCitySupremacyRankingItem>(
        "OnFunction", &DungeonCitySupremacyRankingItem::OnFunction);
    QXTriggerDelegate::Register<DungeonCitySupremacyLogItem>(
        "OnFunction", &DungeonCitySupremacyLogItem::OnFunction);
    QXTriggerDelegate::Register<DungeonCitySupremacyAllRankingItem>(
        "OnFunction", &DungeonCitySupremacyAllRankingItem::OnFunction);
}

}  // namespace qx::features::city
