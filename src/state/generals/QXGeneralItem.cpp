/*
 * Holds the live state of one general: its record, plus the soul progress, weapon slots and skill
 * review lines kept beside it. The first record is adopted as it is; later ones are compared with
 * it, and the differences go through GeneralMgr as attribute updates so that listeners hear of
 * them. While the general is not recruited, the item listens to the bag for its soul item and
 * moves the record's state between 1 and 2 as the count crosses the need. InitListener has to run
 * after a record is set, and Detach ends the bag registration before the item goes away.
 */
#include "state/generals/QXGeneralItem.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "framework/XLogger.h"
#include "network/GameEventManager.h"
#include "protocol/GeneralStarResponse.h"
#include "protocol/GrowthLineResponse.h"
#include "protocol/PlayerGeneralWeaponBagResponse.h"
#include "protocol/QX8_GeneralAdvanceInfoResponse.h"
#include "protocol/QX8_GeneralResponse.h"
#include "protocol/QX8_GeneralSkillResponse.h"
#include "protocol/QX8_GeneralSoulResponse.h"
#include "protocol/QX8_GeneralSoulSkillResponse.h"
#include "protocol/QX8_GrowthLineResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "protocol/UpdateGeneralAttributeResponse.h"
#include "protocol/WeaponBagResponse.h"
#include "protocol/WeaponDetailResponse.h"
#include "requests/BattleRequests.h"
#include "state/generals/GeneralMgr.h"
#include "state/player/PlayerData.h"

namespace qx {

namespace msg = com::tolvo::messages;

namespace {
constexpr int32_t kGeneralDialog = 80000;
constexpr int32_t kHeir = 1;
// Generals of a higher potential are recruited by the player from their dialog.
constexpr int32_t kAutoRecruitPotential = 11;

// Builds an update in the same form as a pushed one, so a difference found by merge can take the
// same path through GeneralMgr::UpdateAttribute.
GeneralUpdatePtr Update32(int32_t general, GeneralAttribute id, int32_t value) {
    auto u =
        std::make_shared<msg::UpdateGeneralAttributeResponse>(general, static_cast<int16_t>(id));
    u->set_Attribute_value(value);
    return u;
}
GeneralUpdatePtr Update64(int32_t general, GeneralAttribute id, int64_t value) {
    auto u =
        std::make_shared<msg::UpdateGeneralAttributeResponse>(general, static_cast<int16_t>(id));
    u->set_Attribute_value_long(value);
    return u;
}
// An unset value is allowed and stands for a text that the newer record no longer has.
GeneralUpdatePtr UpdateText(int32_t general, GeneralAttribute id,
                            const std::optional<std::string>& value) {
    auto u =
        std::make_shared<msg::UpdateGeneralAttributeResponse>(general, static_cast<int16_t>(id));
    u->set_Attribute_str(value);
    return u;
}

// Only tells the listeners and stores nothing. Callers write the new value first, so a listener
// that reads the general back finds it.
void Notify(int32_t general, GeneralAttribute id, int32_t value, int32_t old) {
    GeneralMgr::Instance().CallUpdateAttribute(AttributeValue{value}, AttributeValue{old}, general,
                                               static_cast<int32_t>(id), AttributeValueType::I32);
}
}  // namespace

// The slots exist before any record does, so the methods below use them without a null check. Each
// is handed this item's address, which ties the slots to this one object.
QXGeneralItem::QXGeneralItem() {
    for (int32_t i = 0; i < WeaponCount; ++i)
        weapons_[i] = std::make_unique<QXGeneralWeaponItem>(this, i);
}

// The bag was given a plain pointer to this item, so the registration must end before the memory
// does.
QXGeneralItem::~QXGeneralItem() { Detach(); }

int32_t QXGeneralItem::GeneralId() const { return mData_ ? mData_->get_General_id() : 0; }

// Gives 0 without a record or an item resource, as soulNeed does; the users of both must cope with
// 0.
int32_t QXGeneralItem::soulItemId() const {
    const auto& r = mData_ ? mData_->get_ItemResource() : nullptr;
    return r ? r->get_Resource_id() : 0;
}

int32_t QXGeneralItem::soulNeed() const {
    const auto& r = mData_ ? mData_->get_ItemResource() : nullptr;
    return r ? r->get_Num() : 0;
}

// The first record is kept by pointer, not copied, and produces no attribute updates because there
// is nothing to compare it with. Later records only feed merge, so the held record object stays
// the same for whoever shares it. A null record is ignored.
void QXGeneralItem::SetData(const GeneralRecordPtr& record) {
    if (!record) return;
    if (!mData_) {
        mData_ = record;
        Upgrade(mData_->get_Level());
        fillWeapons();
        return;
    }
    merge(*record);
}

// Collects the differences first and applies them afterwards, so each comparison sees the held
// record as it was before any update. The plain fields are not written here; they are left to
// GeneralMgr::UpdateAttribute.
void QXGeneralItem::merge(const msg::QX8_GeneralResponse& n) {
    auto& s = *mData_;
    const int32_t id = s.get_General_id();
    std::vector<GeneralUpdatePtr> updates;
    using A = GeneralAttribute;
    // The weapon slots get the new level at once, before the queued update reaches any listener.
    if (n.get_Level() != s.get_Level()) {
        updates.push_back(Update32(id, A::level, n.get_Level()));
        Upgrade(n.get_Level());
    }
    if (n.get_Exp() != s.get_Exp()) updates.push_back(Update64(id, A::exp, n.get_Exp()));
    if (n.get_UpgradeNeedExp() != s.get_UpgradeNeedExp())
        updates.push_back(Update64(id, A::upgradeNeedExp, n.get_UpgradeNeedExp()));
    if (n.get_Star_lvl() != s.get_Star_lvl())
        updates.push_back(Update32(id, A::star_lvl, n.get_Star_lvl()));
    if (n.get_Awaken_lvl() != s.get_Awaken_lvl())
        updates.push_back(Update32(id, A::awaken_lvl, n.get_Awaken_lvl()));
    if (n.get_Trait() != s.get_Trait()) updates.push_back(Update32(id, A::trait, n.get_Trait()));
    if (n.get_General_intro() != s.get_General_intro())
        updates.push_back(UpdateText(id, A::general_intro, n.get_General_intro()));
    if (n.get_Category_intro() != s.get_Category_intro())
        updates.push_back(UpdateText(id, A::category_intro, n.get_Category_intro()));
    if (n.get_Category_id() != s.get_Category_id())
        updates.push_back(Update32(id, A::category_id, n.get_Category_id()));
    if (n.get_General_fighting_capacity_long() != s.get_General_fighting_capacity_long())
        updates.push_back(
            Update64(id, A::general_fighting_capacity, n.get_General_fighting_capacity_long()));
    if (n.get_State() != s.get_State()) updates.push_back(Update32(id, A::state, n.get_State()));
    if (n.get_Potential() != s.get_Potential())
        updates.push_back(Update32(id, A::potential, n.get_Potential()));
    if (n.get_Category_level() != s.get_Category_level())
        updates.push_back(Update32(id, A::category_lv, n.get_Category_level()));
    // Extra entries are forwarded without comparison, so one whose value has not changed is passed
    // on too.
    if (const auto& extra = n.get_AttributeList())
        for (const auto& e : *extra)
            if (e) updates.push_back(e);

    const auto& mine = s.get_ListResponse();
    const auto& theirs = n.get_ListResponse();
    // Skills are matched by position over the length both lists share. With held ids 11, 12, 13
    // and incoming 11, 15, 13, changed is {1}: the event names positions, not skill ids. Every
    // shared position takes the new object, so other changes to a skill arrive even when its id,
    // and so the event, does not change.
    if (mine && theirs) {
        std::vector<int32_t> changed;
        const size_t common = std::min(mine->size(), theirs->size());
        for (size_t i = 0; i < common; ++i) {
            const auto& a = (*mine)[i];
            const auto& b = (*theirs)[i];
            // A null entry counts as id 0, so a skill appearing in or leaving a position is a
            // change.
            if ((a ? a->get_Skill_id() : 0) != (b ? b->get_Skill_id() : 0))
                changed.push_back(static_cast<int32_t>(i));
            (*mine)[i] = b;
        }
        // Sent before the collected updates are applied, so the skills are already new at this
        // point while the plain attributes are still old.
        if (!changed.empty())
            GameEventManager::Instance().Dispatch(
                GameEventConst::GENERAL_SKILL_CHANGE,
                std::make_shared<InputEventParam>(std::vector<std::any>{id, changed}));
    }
    // A part missing from the new record means no news, not removal; the held one stays.
    if (n.get_GeneralAdvanceInfoResponse())
        s.set_GeneralAdvanceInfoResponse(n.get_GeneralAdvanceInfoResponse());
    if (n.get_GeneralSoulResponse()) s.set_GeneralSoulResponse(n.get_GeneralSoulResponse());

    auto& mgr = GeneralMgr::Instance();
    // Each update goes through the manager on its own, so listeners are told attribute by
    // attribute.
    for (const auto& u : PlayerData::GeneralI32ToI64(updates)) mgr.UpdateAttribute(u);

    if (n.get_GeneralStarWeapon()) {
        // Must be stored before the refill, because fillWeapons reads the requirements from the
        // held record and not from the incoming one.
        s.set_GeneralStarWeapon(n.get_GeneralStarWeapon());
        fillWeapons();
    }
}

// Puts the required weapons into the slots by position and marks those the general already wears.
// Without requirements the slots keep what they have, and a list shorter than the slots leaves the
// remaining ones untouched.
void QXGeneralItem::fillWeapons() {
    const auto& star = mData_ ? mData_->get_GeneralStarWeapon() : nullptr;
    const auto& required = star ? star->get_RequiredWeapon() : nullptr;
    if (!required || required->empty()) return;
    const auto& onBody = mData_->get_WeaponOnBody();
    const size_t n = std::min<size_t>(required->size(), WeaponCount);
    for (size_t i = 0; i < n; ++i) {
        const auto& weapon = (*required)[i];
        const int32_t weaponId = weapon ? weapon->get_WeaponId() : 0;
        bool worn = false;
        // A required weapon counts as worn when any bag entry on the body has a detail with the
        // same weapon id; without an on-body list none does.
        if (onBody)
            worn = std::any_of(onBody->begin(), onBody->end(), [&](const auto& w) {
                return w && w->get_Detail() && w->get_Detail()->get_WeaponId() == weaponId;
            });
        weapons_[i]->SetData(weapon);
        weapons_[i]->SetState(worn ? GeneralWeaponItemState::Wear : GeneralWeaponItemState::Unknow);
    }
    // The exception object only carries the text to the log and is not thrown. With five required
    // weapons the first four are filled and one entry is logged.
    if (required->size() > WeaponCount)
        XLogger::LogException(std::length_error("general " + std::to_string(GeneralId()) +
                                                " requires " + std::to_string(required->size()) +
                                                " weapons; only four slots are filled"));
}

// Matches the bag registration to the general's state and may be called again after that state
// changes. Heirs and generals without a soul item never register.
void QXGeneralItem::InitListener() {
    if (!mData_ || mData_->get_GeneralType() == kHeir) return;
    const bool hasSoul = mData_->get_ItemResource() != nullptr;
    if (mData_->get_State() != 0) {
        if (!hasSoul) return;
        auto& bag = PlayerBagMgr::Instance();
        const int32_t item = soulItemId();
        // The starting count is taken before registering, so souls already held do not look like
        // newly gained ones in UpdatePackageNum and queue no dialog.
        soulNum_ = bag.GetItemNumByK2(item);
        // Any earlier registration has to go before registeredSoul_ is overwritten, since the old
        // item id is needed to remove it.
        leaveSoul();
        registered_ = true;
        registeredSoul_ = item;
        bag.Regist(this, item, true);
        return;
    }
    // Recruited: the souls no longer count. The recruited generals' registrations for the items
    // of constant map 22010 are left out: their notices have no effect.
    if (hasSoul) leaveSoul();
}

void QXGeneralItem::leaveSoul() {
    if (!registered_) return;
    // Clearing the flag first makes repeated calls harmless, such as Detach followed by the
    // destructor. The id saved at registration is used because the record's soul item may differ
    // by now.
    registered_ = false;
    // A bag already reset dropped its registrations with it.
    if (PlayerBagMgr::HasInstance()) PlayerBagMgr::Instance().Unregist(this, registeredSoul_);
}

// Turns a new bag count into progress and, where the need is crossed, into a state change. Notices
// are ignored for recruited generals and for other items.
void QXGeneralItem::UpdatePackageNum(int32_t itemNum, int32_t itemId, const BagRecord&) {
    const int64_t count = itemNum;
    if (!mData_ || mData_->get_State() == 0 || !mData_->get_ItemResource() ||
        itemId != soulItemId())
        return;
    auto& record = *mData_;
    const int32_t id = record.get_General_id();
    const int64_t need = soulNeed();
    // Progress is in thousandths of the need: 30 souls of 80 give 375, and 120 of 80 give 1500, as
    // it is not capped at 1000. The 64-bit product keeps large counts from overflowing, and a need
    // of 0 gives 0 instead of a division by zero.
    const int64_t progress64 = need == 0 ? 0 : count * 1000 / need;
    const auto progress = static_cast<int32_t>(std::clamp<int64_t>(
        progress64, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    const int32_t oldProgress = generalSoulProgress_;
    generalSoulProgress_ = progress;
    if (progress != oldProgress)
        Notify(id, GeneralAttribute::generalSoulProgress, progress, oldProgress);

    // The state on entry is kept because the branches may change the record, while the last step
    // must still test the old value.
    const int32_t state = record.get_State();
    // Souls can also be spent: with a need of 80, a count of 79 takes the general back from state
    // 2 to 1.
    if (state == 2 && count < need) {
        record.set_State(1);
        Notify(id, GeneralAttribute::state, 1, 2);
    } else if (state == 1 && count >= need) {
        if (record.get_Potential() <= kAutoRecruitPotential) {
            // The state changes before the request is sent, so further notices with enough souls
            // find state 2 and send no second request.
            record.set_State(2);
            Notify(id, GeneralAttribute::state, 2, 1);
            // Reached only for a potential of 11 or less; higher ones stay in state 1 and get a
            // dialog instead.
            RequestFactory::SendNewGeneralRequest(1, 0, id, std::nullopt, 0);
        } else if (soulNum_ < need) {
            if (auto screens = QXServices::Instance().GetService<IGeneralScreens>())
                screens->QueueGeneralDialog(mData_, kGeneralDialog, "Show", 0);
        }
    }
    // Must come after the crossing test, which needs the previous count.
    if (state == 1) soulNum_ = itemNum;
}

// Replaces the first skill with the same id, in place. An unknown id is ignored and not appended,
// so the list keeps its length and order.
void QXGeneralItem::UpdateSkill(const std::shared_ptr<msg::QX8_GeneralSkillResponse>& skill) {
    const auto& list = mData_ ? mData_->get_ListResponse() : nullptr;
    if (!skill || !list) return;
    auto it = std::find_if(list->begin(), list->end(), [&](const auto& s) {
        return s && s->get_Skill_id() == skill->get_Skill_id();
    });
    if (it != list->end()) *it = skill;
}

void QXGeneralItem::UpdateSoulSkillResponse(
    const std::shared_ptr<msg::QX8_GeneralSoulSkillResponse>& skill) {
    const auto& soul = mData_ ? mData_->get_GeneralSoulResponse() : nullptr;
    const auto& list = soul ? soul->get_SkillList() : nullptr;
    if (!skill || !list) return;
    auto it = std::find_if(list->begin(), list->end(), [&](const auto& s) {
        return s && s->get_Skill_id() == skill->get_Skill_id();
    });
    if (it != list->end()) *it = skill;
}

// Request type 1 replaces the whole list; any other type merges lines into it. Merging needs a
// list to start from, so lines that arrive before the first full answer are dropped and no event
// is sent.
void QXGeneralItem::UpdateSkillReview(const msg::QX8_GrowthLineResponse& review) {
    if (!mData_) return;
    if (review.get_ReqType() == 1) {
        const auto& lines = review.get_GrowthLineList();
        // A missing list becomes an empty one, which still counts as loaded and lets later lines
        // in. The vector is a copy, so sorting and adding do not disturb the response.
        mSkillReviewData_ = std::make_shared<ReviewList>(lines ? *lines : ReviewList{});
    } else {
        if (!mSkillReviewData_) return;
        // A known id is replaced where it stands, which keeps the order; a new one is appended and
        // sorted in. Held ids 3 and 7 with a new 5 become 3, 5, 7.
        auto place = [this](const std::shared_ptr<msg::GrowthLineResponse>& line) {
            if (!line) return;
            auto& held = *mSkillReviewData_;
            auto it = std::find_if(held.begin(), held.end(), [&](const auto& h) {
                return h && h->get_GrowthLineId() == line->get_GrowthLineId();
            });
            if (it != held.end()) {
                *it = line;
                return;
            }
            held.push_back(line);
            std::stable_sort(held.begin(), held.end(), [](const auto& a, const auto& b) {
                return (a ? a->get_GrowthLineId() : 0) < (b ? b->get_GrowthLineId() : 0);
            });
        };
        if (review.__isset.growthLineList && review.get_GrowthLineList())
            for (const auto& line : *review.get_GrowthLineList()) place(line);
        // One response may carry both a list and a single line. The single line is placed last, so
        // it wins when the list holds the same id.
        if (review.__isset.growthLineResponse) place(review.get_GrowthLineResponse());
    }
    // The event shares the held list instead of a snapshot, so a handler that keeps it sees later
    // merges, until a full answer puts a new list in its place.
    GameEventManager::Instance().Dispatch(
        GameEventConst::UPDATE_GENERAL_UPDATE_SKILL_REVIEW,
        std::make_shared<InputEventParam>(std::vector<std::any>{GeneralId(), mSkillReviewData_}));
}

void QXGeneralItem::UpdateStar(
    const std::shared_ptr<msg::QX8_GeneralAdvanceInfoResponse>& advance) {
    // Null is passed on as well, whereas merge keeps the held value when none comes.
    if (mData_) mData_->set_GeneralAdvanceInfoResponse(advance);
}

void QXGeneralItem::UpdateSoulResponse(const std::shared_ptr<msg::QX8_GeneralSoulResponse>& soul) {
    if (mData_) mData_->set_GeneralSoulResponse(soul);
}

void QXGeneralItem::Upgrade(int32_t level) {
    for (auto& slot : weapons_) slot->SetGeneralLevel(level);
}

// Marks the first slot that requires this weapon id as worn and stops there. A weapon that no slot
// requires changes nothing.
void QXGeneralItem::UpdateWeapon(const msg::WeaponBagResponse& weapon) {
    const auto& detail = weapon.get_Detail();
    if (!detail) return;
    for (auto& slot : weapons_) {
        if (slot->Data() && slot->Data()->get_WeaponId() == detail->get_WeaponId()) {
            slot->Data()->set_State(2);
            slot->SetState(GeneralWeaponItemState::Wear);
            return;
        }
    }
}

void QXGeneralItem::UpdateWeapon(const msg::PlayerGeneralWeaponBagResponse& weapons) {
    if (const auto& bag = weapons.get_PlayerBag())
        for (const auto& w : *bag)
            if (w) UpdateWeapon(*w);
}

// Takes new requirements from a star response. Unlike fillWeapons it does not look at the worn
// weapons, so each slot it fills starts as Unknow.
void QXGeneralItem::UpdateWeapon(const msg::GeneralStarResponse& star) {
    const auto& required = star.get_RequiredWeapon();
    if (!required) return;
    const size_t n = std::min<size_t>(required->size(), WeaponCount);
    for (size_t i = 0; i < n; ++i) {
        weapons_[i]->SetData((*required)[i]);
        weapons_[i]->SetState(GeneralWeaponItemState::Unknow);
    }
    const auto& stored = mData_ ? mData_->get_GeneralStarWeapon() : nullptr;
    const auto& storedList = stored ? stored->get_RequiredWeapon() : nullptr;
    // std::copy overwrites existing elements and does not grow the target, so the lengths must
    // agree before the held list is updated in place.
    if (storedList && storedList->size() == required->size())
        std::copy(required->begin(), required->end(), storedList->begin());
}

void QXGeneralItem::Detach() {
    leaveSoul();
    for (auto& slot : weapons_)
        if (slot) slot->Detach();
}

}  // namespace qx
