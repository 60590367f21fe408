/*
 * Shows the three clans' candidates for king with their votes, or the united king in the middle
 * with the other two clans beside him. A full list, from an event or ForceOpen, goes through
 * InitKingList, which settles the mode and the totals before passing them to the candidate items.
 * A single changed record goes through updateKing, which adjusts the totals and buttons in place.
 * Votes are sent by the items themselves, while the screen keeps whether the player may still
 * vote.
 */
#include "features/clanwar/court/ClanFightKingsView.h"

#include <algorithm>
#include <string>

#include "base/Format.h"
#include "battle/engine/effect/QXFParticle.h"
#include "battle/engine/tables/QXFBufferMgr.h"
#include "battlerecords/QXFBufferParticle.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "framework/QXLoader.h"
#include "framework/SceneExtensions.h"
#include "network/GameEventConst.h"
#include "requests/CityRequests.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/toolkit/QXPlayerCard.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Markup.h"

namespace qx::features::clanwar {

namespace {
using engine::Ref;
using Ext = QXRefDataExtension;
using E = GameEventConst;

// A key without a text gives an empty string.
std::string MapText(int32_t map, int32_t key) {
    const std::string* text = ConstDict::Instance().GetStringDictValue(map, key);
    return text ? *text : std::string();
}

void SetShown(IQXRefData& t, int32_t id, bool on) {
    if (auto o = t.GetEngineElementSceneObject(id)) o->SetActive(on);
}

void SendVote(int32_t clanId) {
    RequestFactory::SendQX8_ClanFightRequest(ClanFightKingItemView::Vote, 0, 0, nullptr, nullptr, 0,
                                             clanId, 0, 0);
}
}  // namespace

// ---- a candidate

int32_t ClanFightKingItemView::Percent(int32_t votes, int32_t all) {
    if (all == 0) return 0;
    // Widened to 64 bits because votes * 100 passes the 32-bit limit from 21,474,837 votes on. The
    // result is cut, not rounded: 1 of 3 gives 33, so three equal shares add up to 99.
    return static_cast<int32_t>(static_cast<int64_t>(votes) * 100 / all);
}

void ClanFightKingItemView::SetClanId(int32_t value) {
    // Kept even without a ref table, since the vote button sends this id.
    mClanId = value;
    if (auto table = RefData())
        Ext::SetSpriteName(*table, kEmblem,
                           ConstDict::Instance().GetI32DictValue(kEmblems, value, 0));
}

void ClanFightKingItemView::SetVoteAllNum(int32_t value) {
    mVoteAllNum = value;
    // Without a record there is no count to show yet; _OnInit draws it when there is one.
    if (QXThriftData()) showVotes();
}

void ClanFightKingItemView::showVotes() {
    auto table = RefData();
    const auto& r = QXThriftData();
    if (!table || !r) return;
    // The layout decides the form: an item with a percent element shows the share, otherwise one
    // with a count element shows the bare number. With neither, nothing is written.
    if (table->ProbeEngineElement<engine::GameObject>(kPercent)) {
        Ext::SetText(*table, kPercent,
                     Format(ConstDict::Instance().Get(kPercentText),
                            Percent(r->get_Vote_num(), mVoteAllNum)));
    } else if (table->ProbeEngineElement<engine::GameObject>(kCount)) {
        Ext::SetText(*table, kCount, "（" + std::to_string(r->get_Vote_num()) + "）");
    }
}

void ClanFightKingItemView::SetVoteEnable(bool value) {
    mIsEnableVote = value;
    auto table = RefData();
    if (!table) return;
    // In the united state only the king can be voted for, so the other items lose their button.
    // Where it is shown but voting is over, it stays visible and disabled.
    const bool shown = !IsUnited || IsUnitedKing;
    SetShown(*table, kVote, shown);
    if (shown)
        Ext::SetButtonState(*table, kVote,
                            value ? QXUITriggerState::Normal : QXUITriggerState::ShowButDisable);
}

void ClanFightKingItemView::_OnInit() {
    auto table = RefData();
    if (!table) return;
    const auto& r = QXThriftData();
    // A clan without a candidate shows the empty state. The card is hidden, not destroyed, so it
    // can serve a later record.
    if (!r) {
        SetShown(*table, kEmpty, true);
        SetShown(*table, kFilled, false);
        if (card) card->Hide();
        return;
    }
    SetShown(*table, kEmpty, false);
    SetShown(*table, kFilled, true);
    Ext::SetText(*table, kTitle, MapText(kTitles, IsUnitedKing ? 2 : 1));
    Ext::SetText(*table, kName, widgets::EscapeMarkup(r->get_User_name().value_or("")));
    // His own profile is not opened from here: no button that would do nothing.
    SetShown(*table, kProfile, !Utils::IsMine(r->get_User_id()));
    showVotes();
    // Made once and filled again for later records. The template depends on IsUnitedKing, so that
    // flag must be set before the first record is drawn.
    if (!card) {
        auto parent = table->GetEngineElementSceneObject(kCardParent);
        auto templ = table->GetEngineElementSceneObject(IsUnitedKing ? kKingCard : kCard);
        if (parent && templ)
            if (auto made = SceneObjectExtension::InstantiateChild(parent, templ))
                card = made->GetComponent<PlayerCharaterCard>();
    }
    if (card) {
        if (r->get_ClanOfficeInfo()) card->Init(*r->get_ClanOfficeInfo(), false);
        card->Show();
    }
}

void ClanFightKingItemView::_OnFunction(int key) {
    QXRefThriftBehaviour::_OnFunction(key);
    const auto& r = QXThriftData();
    // Key 1 opens the candidate's profile, key 2 casts a vote for the item's clan.
    if (key == 1) {
        if (r) Utils::OpenPlayerInfoView(r->get_User_id(), true);
    } else if (key == 2) {
        // The united king's own count moves at once; the next list redraws it.
        if (IsUnited && r) r->set_Vote_num(r->get_Vote_num() + 1);
        SendVote(mClanId);
    }
}

// ---- the screen

std::vector<std::pair<int32_t, GameEventHandler>> ClanFightKingsView::Handlers() {
    // Both registering and unregistering go through this list, so an event added here is covered
    // by both.
    const auto token = Token();
    return {
        {E::ClanFight_Init_KingList,
         GameEventHandler::Bind<&ClanFightKingsView::OnInitKingList>(this, token)},
        {E::ClanFight_Update_King,
         GameEventHandler::Bind<&ClanFightKingsView::OnUpdateKing>(this, token)},
    };
}

void ClanFightKingsView::_OnStart() {
    QXSceneViewerNoneResponse::_OnStart();
    // Registered before the request goes out, so its answer finds the handlers in place. A screen
    // opened by ForceOpen already has its list and asks for nothing.
    for (auto& [id, handler] : Handlers()) GameEventManager::Instance().Register(id, handler);
    if (!isForceOpen)
        RequestFactory::SendQX8_ClanFightRequest(AskKings, 0, 0, nullptr, nullptr, 0, 0, 0, 0);
}

void ClanFightKingsView::_OnDestroy() {
    if (GameEventManager::HasInstance())
        for (auto& [id, handler] : Handlers()) GameEventManager::Instance().UnRegister(id, handler);
    // Pooled effects go back to their pool rather than down with the screen.
    auto table = RefData();
    auto mount = table && table->Exist(kWeaponMount)
                     ? table->GetEngineElementTransform(kWeaponMount)
                     : engine::Ref<engine::Transform>();
    // Only effects still hanging under this screen's mount are returned; one with another parent
    // is no longer this screen's to give back.
    for (auto& effect : weaponParticles_)
        if (effect && mount && effect->transform().parent() == mount)
            if (auto particle = effect->GetComponent<battle::QXFParticle>()) particle->PoolPush();
    weaponParticles_.clear();
    QXSceneViewerNoneResponse::_OnDestroy();
}

void ClanFightKingsView::HandleUnitWeaponBuffer() {
    if (weaponLoaded_) return;
    // Set before the checks below, so there is one attempt per screen even if the mount or the
    // buffer is missing.
    weaponLoaded_ = true;
    auto table = RefData();
    auto mount =
        table ? table->GetEngineElementTransform(kWeaponMount) : engine::Ref<engine::Transform>();
    if (!mount) return;
    const int32_t id = ConstDict::Instance().GetI32(kWeaponBuffer, 0);
    auto buffer = battle::QXFBufferMgr::Instance().GetItem(id);
    if (!buffer || !buffer->get_Templates()) return;
    engine::Ref<ClanFightKingsView> self(this);
    for (const auto& p : *buffer->get_Templates()) {
        if (!p) continue;
        const bool isWorld = p->get_IsWorld();
        // Kept apart from the value so that a template without a duration leaves the effect's own
        // lifetime alone. Durations are in milliseconds: 1500 becomes 1.5 seconds.
        const bool hasDuration = p->__isset.duration;
        const float duration = static_cast<float>(p->get_Duration()) / 1000.0f;
        QXLoader::Load<engine::GameObject>(
            p->get_ParticleTemplateId(), QXLResType::TemplateParticle, engine::Vector3::zero(),
            engine::Quaternion::identity(), mount.Get(),
            QXLoader::OnLoaded<engine::GameObject>(
                [self, mount, isWorld, hasDuration, duration](engine::Ref<engine::GameObject> go,
                                                              bool error) {
                    if (error || !go) return;
                    auto particle = go->GetComponent<battle::QXFParticle>();
                    // Loading may finish after the screen has gone. The effect then goes straight
                    // back to its pool, as _OnDestroy can no longer collect it.
                    if (!self || !mount) {
                        if (particle) particle->PoolPush();
                        return;
                    }
                    if (isWorld) {
                        go->transform().set_position(mount->position());
                        go->transform().set_rotation(mount->rotation());
                    }
                    if (particle && hasDuration) particle->SetLifeTime(duration);
                    self->weaponParticles_.push_back(go);
                }),
            {}, QXLoader::DefaultPrority, true, false);
    }
}

void ClanFightKingsView::ForceOpen(const std::shared_ptr<KingMap>& kings) {
    // Must happen before _OnStart to keep the screen from asking the server for the list.
    isForceOpen = true;
    InitKingList(kings);
}

OutPtr ClanFightKingsView::OnInitKingList(const InputPtr& input) {
    // An event without input is treated like an empty list.
    InitKingList(input ? input->GetParam<std::shared_ptr<KingMap>>(0) : nullptr);
    return nullptr;
}

Ref<ClanFightKingItemView> ClanFightKingsView::itemAt(int32_t element) const {
    auto table = const_cast<ClanFightKingsView*>(this)->RefData();
    return table ? table->GetEngineElement<ClanFightKingItemView>(element)
                 : Ref<ClanFightKingItemView>();
}

// Maps a clan to its item in the current layout, so isUnit and unitedClan_ must be settled first.
// Ids outside 1 to 3 give an empty reference.
Ref<ClanFightKingItemView> ClanFightKingsView::Item(int32_t clanId) const {
    if (clanId < 1 || clanId > 3) return {};
    if (!isUnit) return itemAt(kItems + clanId - 1);
    if (clanId == unitedClan_) return itemAt(kUnitedItems + 1);
    // The other two clans take the outer places in clan order.
    const int32_t before = clanId < unitedClan_ ? 0 : 1;
    // With clan 2 united, clan 1 gets rank 0 and the first place, and clan 3 gets 3 - 1 - 1 = 1
    // and the last. With clan 1 united, clan 2 has rank 0 and clan 3 rank 1.
    const int32_t rank = clanId - 1 - before;
    return itemAt(rank == 0 ? kUnitedItems : kUnitedItems + 2);
}

void ClanFightKingsView::InitKingList(const std::shared_ptr<KingMap>& kings) {
    auto table = RefData();
    if (!table) return;
    // Returns before the reset below, so the mode and totals of the previous list remain.
    if (!kings || kings->empty()) {
        SetShown(*table, kNormal, false);
        SetShown(*table, kUnited, false);
        SetShown(*table, kEmptyState, true);
        return;
    }
    // The same screen can receive several lists, so nothing from the last one may leak into the
    // new sums.
    isUnit = isVote = false;
    voteAllNum = voteKingNum = 0;
    unitedClan_ = 0;
    // A clan missing from the list keeps a null slot, which its item draws as empty.
    std::array<KingPtr, 3> slots{};
    std::string kingName;
    for (const auto& [clan, record] : *kings) {
        if (clan < 1 || clan > 3 || !record) continue;
        slots[static_cast<size_t>(clan - 1)] = record;
        if (record->get_ReqType() == UnitedKing) {
            isUnit = true;
            unitedClan_ = clan;
            kingName = record->get_User_name().value_or("");
            voteKingNum = record->get_Vote_num();
        }
        // One record with this mark is enough to close voting on all items.
        if (record->get_IsOriginator() == 1) isVote = true;
        if (record->get_Vote_num() > 0) voteAllNum += record->get_Vote_num();
    }
    // With no votes at all the total becomes 1, and each share is 0 * 100 / 1 = 0.
    if (!isUnit) voteAllNum = std::max(voteAllNum, 1);
    SetShown(*table, kEmptyState, false);
    SetShown(*table, kUnited, isUnit);
    SetShown(*table, kNormal, !isUnit);
    for (int32_t clan = 1; clan <= 3; ++clan) {
        auto item = Item(clan);
        if (!item) continue;
        // The order matters: SetVoteEnable reads both flags, and _OnInit reads the king flag and
        // the total, so the record is handed over last.
        item->IsUnited = isUnit;
        item->IsUnitedKing = isUnit && clan == unitedClan_;
        item->SetClanId(clan);
        // In the united state the king's own votes are the total; otherwise it is the sum over the
        // clans.
        item->SetVoteAllNum(isUnit ? voteKingNum : voteAllNum);
        item->SetVoteEnable(!isVote);
        item->SetQXThriftData(slots[static_cast<size_t>(clan - 1)]);
    }
    if (isUnit) {
        Ext::SetSpriteName(*table, kUnitedEmblem,
                           ConstDict::Instance().GetI32DictValue(kEmblems, unitedClan_, 0));
        Ext::SetText(*table, kUnitedTitle,
                     Format(ConstDict::Instance().Get(kUnitedText),
                            MapText(kClanNames, unitedClan_), widgets::EscapeMarkup(kingName)));
    } else {
        Ext::SetText(*table, kNormalTitle, ConstDict::Instance().Get(kVoteTitle));
    }
}

OutPtr ClanFightKingsView::OnUpdateKing(const InputPtr& input) {
    updateKing(input ? input->GetParam<KingPtr>(0) : nullptr);
    return nullptr;
}

void ClanFightKingsView::updateKing(const KingPtr& p) {
    if (!p) return;
    // Only ever turned on here; a new full list is what clears it.
    if (!isVote && p->get_IsOriginator() == 1) isVote = true;
    // In the united state only the middle item is touched, and the three-clan sum plays no part.
    if (isUnit) {
        if (auto item = itemAt(kUnitedItems + 1)) {
            item->SetVoteEnable(!isVote);
            item->SetVoteAllNum(p->get_Vote_num());
        }
        return;
    }
    for (int32_t clan = 1; clan <= 3; ++clan) {
        auto item = Item(clan);
        if (!item || !item->QXThriftData()) continue;
        if (item->QXThriftData()->get_User_id() != p->get_User_id()) continue;
        // Swaps the old count for the new one: a total of 10 with 4 replaced by 5 becomes 11. This
        // must come before the record is replaced, or the old count is lost.
        voteAllNum = voteAllNum - item->QXThriftData()->get_Vote_num() + p->get_Vote_num();
        item->SetQXThriftData(p);
    }
    // A second pass over all three items, because a changed total shifts everyone's share, not
    // just that of the candidate who got the vote.
    for (int32_t clan = 1; clan <= 3; ++clan)
        if (auto item = Item(clan)) {
            item->SetVoteAllNum(voteAllNum);
            item->SetVoteEnable(!isVote);
        }
}

// Ties the names to the types and methods. The strings are the keys they are found under, so
// renaming a method in the code does not change its key.
void RegisterKings() {
    engine::ComponentTypes::RegisterOnce<ClanFightKingsView>("ClanFightKingsView");
    engine::ComponentTypes::RegisterOnce<ClanFightKingItemView>("ClanFightKingItemView");
    QXTriggerDelegate::Register<ClanFightKingItemView>("OnFunction",
                                                       &ClanFightKingItemView::OnFunction);
    QXTriggerDelegate::Register<ClanFightKingsView>("OnBack", &ClanFightKingsView::OnBack);
    widgets::EventDelegate::Register<ClanFightKingsView>(
        "HandleUnitWeaponBuffer", &ClanFightKingsView::HandleUnitWeaponBuffer);
}

}  // namespace qx::features::clanwar
