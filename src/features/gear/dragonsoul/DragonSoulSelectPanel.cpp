/*
 * Drives the feeding of general souls from the bag into the dragon soul and plays the result back.
 * Bag notices rebuild itemList, Bind turns it into cells and PitchList hides what the filter
 * excludes, while ItemClick keeps selectIDs, the pick marks and the previewed experience in step.
 * CommitRequset sends the picks, and the later removal of a stack from the bag, not the reply
 * itself, starts the play-back. That play-back walks soulLevel, soulLv and expValue from the
 * values set by Init up to those in resp, so resp has to be updated before it runs.
 */
#include "features/gear/dragonsoul/DragonSoulSelectPanel.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "engine/ParticleSystem.h"
#include "engine/Time.h"
#include "features/gear/dragonsoul/DragonSoulView.h"
#include "features/gear/dragonsoul/SelectFilterView.h"
#include "framework/QXLoader.h"
#include "framework/SceneExtensions.h"
#include "framework/XLogger.h"
#include "protocol/ConfirmmationResponse.h"
#include "protocol/QX8_ItemDetailResponse.h"
#include "protocol/QX8_LoongSoulResponse.h"
#include "protocol/QX8_LoongSoulTraitResponse.h"
#include "requests/ItemRequests.h"
#include "state/generals/GeneralAttribute.h"
#include "state/generals/GeneralMgr.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXRefLayout.h"
#include "ui/framework/QXRefList.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/toolkit/utils/PageDialog.h"
#include "widgets/Scroll.h"
#include "widgets/TweenKinds.h"
#include "widgets/Widget.h"

namespace qx::features::gear {

namespace {
namespace msg = com::tolvo::messages;
using Ext = QXRefDataExtension;
using engine::GameObject;
using engine::Ref;
using SoulItem = DragonSoulSelectPanel::SoulItem;
// Keys shared by RegisterInvokable, Invoke and CancelInvoke; a delayed call is found by its
// string, so both sides use these constants.
constexpr char kDelayAnimation[] = "DealyAnimation", kDelayInvoke[] = "DelayInvoke";
constexpr char kLabelAnimation[] = "LabelAnimation", kLabelAnimation1[] = "LabelAnimation1";
constexpr char kClearGain[] = "ClearGain", kGainArrived[] = "GainArrived";
constexpr char kPopBack2[] = "PopBack2", kPopBack4[] = "PopBack4";

// The counters step at most once a frame.
constexpr float kCountRate = 0.01f;
}  // namespace

void DragonSoulSelectPanel::_OnAwake() {
    QXRefBehaviour::_OnAwake();
    RegisterInvokable(kDelayAnimation, [this] { DealyAnimation(); });
    RegisterInvokable(kDelayInvoke, [this] {
        if (auto table = RefData()) {
            QXRefLayout::Reposition(*table, kGrid, false);
            if (auto scroll = table->ProbeEngineElement<widgets::ScrollView>(kScroll))
                scroll->ResetPosition();
        }
    });
    RegisterInvokable(kLabelAnimation, [this] { LabelAnimation(); });
    RegisterInvokable(kLabelAnimation1, [this] { LabelAnimation1(); });
    // A gain label from an upgrade runs on two timers set by EndPlayBack: kGainArrived at 0.5 s
    // starts the fade and the level count, kClearGain at 1 s empties the label and puts it back.
    RegisterInvokable(kClearGain, [this] { ResetGain(); });
    // The gain label has arrived: the level counts up while the label fades.
    RegisterInvokable(kGainArrived, [this] {
        InvokeRepeating(kLabelAnimation1, 0.f, kCountRate);
        auto table = RefData();
        if (auto label = table ? table->GetEngineElementSceneObject(kGain) : nullptr)
            widgets::PlayTweenFromTo<widgets::TweenAlpha>(*label, 1.f, 0.f,
                                                          kGainSeconds - kGainMove);
    });
    // Second half of Pop: each name shrinks its own element from 1.5 back to normal size. The
    // element is copied into the capture because the loop variable is gone when the call fires.
    for (const auto& [name, element] : {std::pair{kPopBack2, kLevel}, std::pair{kPopBack4, kExp}})
        RegisterInvokable(name, [this, element = element] {
            auto table = RefData();
            if (auto o = table ? table->GetEngineElementSceneObject(element) : nullptr)
                widgets::PlayTweenFromTo<widgets::TweenScale>(
                    *o, engine::Vector3{kPopScale, kPopScale, 1}, engine::Vector3::one(),
                    kPopSeconds);
        });
    if (auto table = RefData()) {
        Ext::SetVisiable(*table, kCell, false);
        if (auto bar = table->GetEngineElementSceneObject(kBar))
            ntg = bar->GetComponentInChildren<nTweenGroup>(true);
        // The resting place is read once, before any tween has moved the label; ResetGain and the
        // slide in EndPlayBack both start from it.
        if (auto gain = table->GetEngineElementTransform(kGain))
            upLvLablePos = gain->localPosition();
    }
    // The bursts wait hidden under their mount; each play is a copy of one.
    Ref<DragonSoulSelectPanel> self(this);
    for (const auto& burst :
         {std::pair{kRemovalBurst, &effect1}, std::pair{kFeedBurst, &effect2}}) {
        // Named copies: a lambda may not capture a structured binding on every compiler.
        const auto id = burst.first;
        // Points straight at the effect1 or effect2 member, so the load callback may write through
        // it only after self has proved the panel still exists.
        auto* const slot = burst.second;
        try {
            QXLoader::Load<GameObject>(
                id, QXLResType::TemplateUIParticle,
                QXLoader::OnLoaded<GameObject>([self, slot](const Ref<GameObject>& go, bool error) {
                    if (error || !go) return;
                    auto table = self ? self->RefData() : Ref<QXRefData>{};
                    auto mount = table ? table->GetEngineElementTransform(kBurstMount)
                                       : Ref<engine::Transform>{};
                    // The panel or its mount is gone by the time the load ends: nothing would own
                    // the loaded object, so it is destroyed here and the slot stays empty.
                    if (!mount) {
                        engine::Destroy(Ref<engine::Object>(go));
                        return;
                    }
                    TransformExtension::Default(Ref<engine::Transform>(&go->transform()), mount,
                                                true);
                    go->SetActive(false);
                    *slot = go;
                }),
                {}, 50, true, false);
        } catch (const std::exception& e) {
            // A burst that fails to load is only logged, so that the bag registration below still
            // happens. The panel works without bursts, as PlayBurst then returns no duration.
            XLogger::LogException(e);
        }
    }
    // The store is handed a plain pointer to this panel, which is why _OnDestroy has to unregister
    // it; registered_ makes sure that only a completed registration is undone.
    PlayerBagMgr::Instance().Regist(this, true);
    registered_ = true;
}

std::optional<float> DragonSoulSelectPanel::PlayBurst(const Ref<GameObject>& burst,
                                                      const engine::Vector3& where) {
    if (!burst) return std::nullopt;
    // The loaded object stays hidden as a template and a sibling copy is played, so several bursts
    // can overlap, for example when two stacks leave together.
    auto copy = engine::Instantiate(burst, burst->transform().parent().Get(), false);
    if (!copy) return std::nullopt;
    copy->transform().set_position(where);
    copy->SetActive(true);
    float duration = kRemovalSeconds;
    if (auto particles = copy->GetComponentInChildren<engine::ParticleSystem>(true)) {
        particles->Play(true);
        // Playback speed shortens the life of the copy: 1 s of particles at speed 2 lasts 0.5 s.
        // The lower bound of 0.01 prevents a division by zero for a paused system.
        duration = particles->duration / std::max(particles->simulationSpeed, 0.01f);
    }
    engine::Destroy(Ref<engine::Object>(copy), duration);
    return duration;
}

void DragonSoulSelectPanel::_OnEable() {
    QXRefBehaviour::_OnEable();
    auto table = RefData();
    if (table && table->ProbeEngineElement<nTweenGroup>(kOpening))
        Ext::StartAnimation(*table, kOpening, true, true);
}

// Brings the gain label back to its idle state: empty, opaque and in its resting place. Both
// tweens are switched off before alpha and position are written, since a tween still running would
// overwrite those values on its next step.
void DragonSoulSelectPanel::ResetGain() {
    auto table = RefData();
    auto label = table ? table->GetEngineElementSceneObject(kGain) : nullptr;
    if (!label) return;
    Ext::SetText(*table, kGain, "");
    for (auto* t :
         {static_cast<widgets::Tweener*>(label->GetComponent<widgets::TweenAlpha>().Get()),
          static_cast<widgets::Tweener*>(label->GetComponent<widgets::TweenPosition>().Get())})
        if (t) t->set_enabled(false);
    Ext::SetAlpha(*table, kGain, 1.f);
    label->transform().set_localPosition(upLvLablePos);
}

void DragonSoulSelectPanel::Pop(int32_t element) {
    auto table = RefData();
    auto o = table ? table->GetEngineElementSceneObject(element) : nullptr;
    if (!o) return;
    widgets::PlayTweenFromTo<widgets::TweenScale>(
        *o, engine::Vector3::one(), engine::Vector3{kPopScale, kPopScale, 1}, kPopSeconds);
    const char* back = element == kLevel ? kPopBack2 : kPopBack4;
    // A second pop within 0.1 s drops the pending shrink of the first, so the element is not
    // pulled back while it is growing again.
    CancelInvoke(back);
    Invoke(back, kPopSeconds);
}

void DragonSoulSelectPanel::_OnDisable() {
    if (auto table = RefData()) {
        Ext::SetVisiable(*table, kCleared, false);
        Ext::SetVisiable(*table, kPlaying, false);
    }
    // Cells are unpicked through ItemClick while they still exist, which also takes their
    // experience out of calculateExp. The filter is emptied afterwards, so the next Bind fills it
    // with the default again.
    CancelSelect();
    filterPitchList.clear();
    CancelInvoke(kLabelAnimation);
    CancelInvoke(kLabelAnimation1);
    CancelInvoke(kDelayAnimation);
    QXRefBehaviour::_OnDisable();
}

void DragonSoulSelectPanel::_OnDestroy() {
    if (registered_) PlayerBagMgr::Instance().Unregist(this);
    registered_ = false;
    QXRefBehaviour::_OnDestroy();
}

// A soul item has goods type 8 and its id plus 90000 appears in constant list 100017; an item with
// id 1001 would need the entry 91001. Records without detail, or a missing list, give false.
bool DragonSoulSelectPanel::IsSoul(const BagRecord& item) {
    if (!item || !item->get_ItemDetail()) return false;
    const auto& detail = *item->get_ItemDetail();
    if (detail.get_SingleGoodsType() != kSoulGoods) return false;
    const auto list = ConstDict::Instance().GetI32List(kSoulList);
    return list && std::find(list->begin(), list->end(), detail.get_ItemId() + kGeneralOffset) !=
                       list->end();
}

int32_t DragonSoulSelectPanel::Potential(int32_t generalId) {
    auto& generals = GeneralMgr::Instance();
    // The value -1 for ids that are not generals sorts such items behind real potentials and keeps
    // them below the threshold that asks for confirmation.
    if (!generals.IsGeneral(generalId)) return -1;
    return generals.GetAttributeI32(generalId, static_cast<int32_t>(GeneralAttribute::potential));
}

// The returned pointer leads into itemList and dangles once Collect replaces that vector, so read
// what you need from it before collecting.
const SoulItem* DragonSoulSelectPanel::Find(int32_t itemId) const {
    for (const auto& s : itemList)
        if (s.ItemId == itemId) return &s;
    return nullptr;
}

// Rebuilds itemList from scratch, adding up stacks of the same item: records of 3 and 4 become one
// entry of 7. The old list stays in place until the final move, because Find still looks up the
// shown records in it.
void DragonSoulSelectPanel::Collect(const std::vector<BagRecord>& bag) {
    std::vector<SoulItem> fresh;
    for (const auto& item : bag) {
        if (!IsSoul(item)) continue;
        auto it = std::find_if(fresh.begin(), fresh.end(),
                               [&](const SoulItem& s) { return s.ItemId == item->get_ItemId(); });
        if (it != fresh.end()) {
            it->Number += item->get_Nums();
            continue;
        }
        SoulItem s{item->get_ItemId(), item->get_Nums(), item->get_ItemDetail()};
        // A stack already shown keeps its record, so its cell stays the same.
        if (const auto* shown = Find(s.ItemId)) s.DetailResponse = shown->DetailResponse;
        fresh.push_back(std::move(s));
    }
    itemList = std::move(fresh);
}

// Only the data is refreshed here; the cells follow at the next Bind, which Init runs.
void DragonSoulSelectPanel::UpdateK1ItemList(OrderedMap<int32_t, BagRecord>& items) {
    std::vector<BagRecord> bag;
    for (const auto& [key, item] : items) bag.push_back(item);
    Collect(bag);
}

void DragonSoulSelectPanel::UpdateItem(const BagRecord& item, const int32_t&, const int32_t&,
                                       EUpdateType type) {
    if (!item || !item->get_ItemDetail() ||
        item->get_ItemDetail()->get_SingleGoodsType() != kSoulGoods)
        return;
    const int32_t itemId = item->get_ItemId();
    const SoulItem* before = Find(itemId);
    // The record is copied out before Collect invalidates the pointer. Below, before is only
    // tested for null and no longer dereferenced.
    auto record = before ? before->DetailResponse : nullptr;
    Collect(PlayerBagMgr::Instance().Values());
    const bool gone = before && !Find(itemId);
    if (type == EUpdateType::Remove && gone) {
        // The stack was fed: its cell goes, and the play-back follows.
        auto it = std::find_if(itemData6s.begin(), itemData6s.end(), [&](const Ref<ItemData6>& c) {
            return c && c->Response() == record;
        });
        std::optional<float> burst;
        if (it != itemData6s.end()) {
            burst = PlayBurst(effect1, (*it)->transform().position());
            engine::Destroy(Ref<engine::Object>(&(*it)->gameObject()));
            itemData6s.erase(it);
        }
        std::erase(selectIDs, itemId);
        // The play-back follows the burst; without one, after as long.
        CancelInvoke(kDelayAnimation);
        // Every removal restarts the wait, so when several fed stacks leave in quick succession
        // the play-back runs once, after the last of them.
        Invoke(kDelayAnimation, burst.value_or(kRemovalSeconds));
        CancelInvoke(kDelayInvoke);
        // The grid is laid out again only after 0.6 s, which leaves time for the cell's
        // destruction and the usual 0.5 s burst.
        Invoke(kDelayInvoke, kSettleSeconds);
        return;
    }
    // A new soul item, a changed count or one stack of several gone: the cells follow the bag.
    if (gameObject().activeInHierarchy()) Bind();
}

// Shows a response at once, without play-back, and makes it the starting point for the next one:
// soulLevel, soulLv and expValue are set to its values. UpdatePanel by contrast replaces resp
// alone, and the difference this leaves is what the play-back animates.
void DragonSoulSelectPanel::Init(const SoulPtr& preResp) {
    resp = preResp;
    auto table = RefData();
    if (!resp || !table) return;
    soulLevel = resp->get_Level();
    soulLv = static_cast<float>(soulLevel);
    expValue = static_cast<float>(resp->get_Exp());
    // Timers of an earlier gain could still fire and count or clear over the fresh texts, so they
    // are cancelled before the label is reset.
    CancelInvoke(kClearGain);
    CancelInvoke(kGainArrived);
    ResetGain();
    isInvokeing = false;
    auto& dict = ConstDict::Instance();
    Ext::SetText(*table, kLevel, TryFormat(dict.Get(DragonSoulView1::kLevelText), soulLevel));
    Ext::SetSliderValue(*table, kBar, Ext::Ratio(resp->get_Exp(), resp->get_Upgrade(), 1.f));
    Ext::SetText(
        *table, kExp,
        TryFormat(dict.Get(DragonSoulView1::kCountText), resp->get_Exp(), resp->get_Upgrade()));
    FillSoulAttributes(*table, *resp);
    Bind();
    MutexButton(true);
    Ext::SetButtonState(*table, kFeed, QXUITriggerState::ShowButDisable);
}

void DragonSoulSelectPanel::Bind() {
    auto table = RefData();
    if (!table) return;
    // Highest potential first. The sort is stable, so souls of equal potential keep their order in
    // the bag and do not swap places between two refreshes.
    std::stable_sort(itemList.begin(), itemList.end(), [](const SoulItem& a, const SoulItem& b) {
        const int32_t pa = a.DetailResponse ? Potential(a.DetailResponse->get_IconID()) : -1;
        const int32_t pb = b.DetailResponse ? Potential(b.DetailResponse->get_IconID()) : -1;
        return pa > pb;
    });
    std::vector<std::shared_ptr<SoulItem>> list;
    // The cells receive their own copies, so replacing itemList later cannot pull an entry away
    // from under them.
    for (const auto& s : itemList) list.push_back(std::make_shared<SoulItem>(s));
    Ref<DragonSoulSelectPanel> self(this);
    QXRefList::UpdateListRef<ItemData6, std::shared_ptr<SoulItem>>(
        *table, kGrid, kCell, itemData6s, list,
        QXRefList::SetMethod<ItemData6, std::shared_ptr<SoulItem>>(
            [self](const Ref<ItemData6>& cell, const std::shared_ptr<SoulItem>& soul) {
                if (!cell || !soul) return;
                // The mark is derived from selectIDs each time, because a refresh may give an
                // existing cell a different soul than it showed before.
                const bool picked =
                    self && std::find(self->selectIDs.begin(), self->selectIDs.end(),
                                      soul->ItemId) != self->selectIDs.end();
                cell->SetMode(ItemData6::Mode::Normal);
                cell->SetResponse(soul->DetailResponse);
                cell->SetItemNum(soul->Number);
                // The item cell's root carries no widget to name: the cell is found by its path
                // (".../Cells/soul-<item id>/Click").
                cell->gameObject().set_name("soul-" + std::to_string(soul->ItemId));
                if (auto own = cell->RefData()) Ext::SetVisiable(*own, kPicked, picked);
                cell->SetClickEvent(ItemData6::OnClick([self](ItemData6* c) {
                    if (self && c) self->ItemClick(*c);
                }));
            }),
        nullptr, nullptr, true);
    // Without a filter, the potentials up to 9 from the trait list are chosen: traits 8, 9 and 10
    // leave 8 and 9 ticked, so souls of potential 10 start hidden. A filter already set survives a
    // refresh.
    if (filterPitchList.empty() && resp && resp->get_TraitList())
        for (const auto& t : *resp->get_TraitList())
            if (t && t->get_Trait() <= kDefaultTop) filterPitchList.push_back(t->get_Trait());
    PitchList();
}

// Applies filterPitchList to the existing cells without rebuilding them. An empty filter shows no
// cell at all, rather than every cell.
void DragonSoulSelectPanel::PitchList() {
    auto table = RefData();
    if (!table) return;
    size_t shown = 0;
    for (auto& cell : itemData6s) {
        if (!cell) continue;
        auto detail = cell->GetResponse<msg::QX8_ItemDetailResponse>();
        if (filterPitchList.empty() || !detail) {
            cell->gameObject().SetActive(false);
            continue;
        }
        const int32_t p = Potential(detail->get_IconID());
        const bool show =
            std::find(filterPitchList.begin(), filterPitchList.end(), p) != filterPitchList.end();
        auto own = cell->RefData();
        // A picked cell that the filter is about to hide is unpicked first, so that its stack is
        // not fed unseen.
        if (!show && own && Ext::GetVisiable(*own, kPicked)) ItemClick(*cell);
        cell->gameObject().SetActive(show);
        if (show) ++shown;
    }
    // Cancel replaces select-all once every shown cell is picked: 5 shown and 3 picked keep
    // select-all, 5 and 5 switch to cancel. With nothing picked the buttons stay as they are.
    if (!selectIDs.empty()) MutexButton(shown != selectIDs.size());
    QXRefLayout::Reposition(*table, kGrid, false);
    if (auto scroll = table->ProbeEngineElement<widgets::ScrollView>(kScroll))
        scroll->ResetPosition();
}

void DragonSoulSelectPanel::MutexButton(bool showAllSelect) {
    auto table = RefData();
    if (!table) return;
    Ext::SetVisiable(*table, kSelectAll, showAllSelect);
    Ext::SetVisiable(*table, kCancel, !showAllSelect);
}

void DragonSoulSelectPanel::SetFeedButton() {
    if (auto table = RefData())
        Ext::SetButtonState(
            *table, kFeed,
            selectIDs.empty() ? QXUITriggerState::ShowButDisable : QXUITriggerState::Normal);
}

// Toggles one cell, for taps as well as for select-all, cancel and filtering. The visible mark is
// the state being flipped, so callers wanting a definite result must check first whether the cell
// is already picked.
void DragonSoulSelectPanel::ItemClick(ItemData6& cell) {
    auto own = cell.RefData();
    auto detail = cell.GetResponse<msg::QX8_ItemDetailResponse>();
    if (!own || !detail) return;
    const bool picked = !Ext::GetVisiable(*own, kPicked);
    Ext::SetVisiable(*own, kPicked, picked);
    const int32_t id = detail->get_ItemId();
    if (!picked) {
        std::erase(selectIDs, id);
        CalculateExp(id, false);
        if (selectIDs.empty()) MutexButton(true);
    } else {
        if (isShowTip)
            DialogMgr::Instance().AddHint(
                ConstDict::Instance().Get(kPickedHint) + detail->get_GoodsName().value_or(""), 0, 0,
                true, 2);
        selectIDs.push_back(id);
        CalculateExp(id, true);
    }
    SetFeedButton();
}

void DragonSoulSelectPanel::CalculateExp(int32_t itemId, bool isAdd) {
    const auto* soul = Find(itemId);
    if (!soul || !soul->DetailResponse) return;
    // Whole stacks are counted, and the widening to 64 bits comes before the multiplication so
    // that a large stack cannot overflow. A stack of 4 souls worth 500 each adds 2000 when picked
    // and takes 2000 away when unpicked.
    const int64_t gain = static_cast<int64_t>(soul->DetailResponse->get_Exp()) * soul->Number;
    calculateExp += isAdd ? gain : -gain;
    auto table = RefData();
    if (!table || !resp) return;
    // The preview covers current plus picked experience: 2000 picked on top of 300 with 5000
    // needed asks for 2300 of 5000. Once nothing is picked it drops to zero instead of resting at
    // the current 300.
    const float preview = calculateExp >= 1
                              ? Ext::Ratio(calculateExp + resp->get_Exp(), resp->get_Upgrade(), 1.f)
                              : 0.f;
    Ext::SetSliderValue(*table, kPreview, preview, true, kPreviewSeconds);
}

void DragonSoulSelectPanel::CancelSelect() {
    // The loop runs over the cells because ItemClick erases from selectIDs, which would break an
    // iteration over that list.
    for (auto& cell : itemData6s) {
        if (!cell) continue;
        auto detail = cell->GetResponse<msg::QX8_ItemDetailResponse>();
        if (detail &&
            std::find(selectIDs.begin(), selectIDs.end(), detail->get_ItemId()) != selectIDs.end())
            ItemClick(*cell);
    }
    MutexButton(true);
}

void DragonSoulSelectPanel::CommitRequset() {
    // The request gets its own copy of the ids, so clearing the selection right after does not
    // empty it. The cells stay until the bag reports the stacks as removed.
    RequestFactory::Send_QX8_LoongSoulRequest(kFeedRequest,
                                              std::make_shared<std::vector<int32_t>>(selectIDs));
    selectIDs.clear();
    if (auto table = RefData()) {
        Ext::SetSliderValue(*table, kPreview, 0.f);
        Ext::SetButtonState(*table, kFeed, QXUITriggerState::ShowButDisable);
    }
}

void DragonSoulSelectPanel::OnFunction(int32_t key) {
    switch (key) {
        case 100: {
            if (selectIDs.empty()) return;
            // One soul whose general has a potential above 10 is enough to ask: 10 is sent
            // directly, 11 opens the dialog. The offset of 90000 turns the item id into the
            // general's id.
            const bool ask = std::any_of(selectIDs.begin(), selectIDs.end(), [](int32_t id) {
                return Potential(id + kGeneralOffset) > kAskAbove;
            });
            if (!ask) {
                CommitRequset();
                return;
            }
            auto question = std::make_shared<msg::ConfirmmationResponse>();
            question->set_Content(ConstDict::Instance().Get(kAskText));
            question->set_Ischecked(false);
            Ref<DragonSoulSelectPanel> self(this);
            DialogMgr::Instance().OpenConfirmmationDialog(question, [self](bool ok) {
                // The ids are read when the player confirms, not when the dialog opens; self
                // guards against the panel having been destroyed in the meantime.
                if (ok && self) self->CommitRequset();
            });
            return;
        }
        case 101: {
            // Silences the hint that ItemClick shows for each pick, which would otherwise appear
            // once per cell.
            isShowTip = false;
            for (auto& cell : itemData6s) {
                // Cells hidden by the filter are left out, and cells already picked are skipped
                // below because another click would unpick them.
                if (!cell || !cell->gameObject().activeSelf()) continue;
                auto detail = cell->GetResponse<msg::QX8_ItemDetailResponse>();
                if (detail && std::find(selectIDs.begin(), selectIDs.end(), detail->get_ItemId()) ==
                                  selectIDs.end())
                    ItemClick(*cell);
            }
            MutexButton(false);
            isShowTip = true;
            return;
        }
        case 102:
            OpenFilter();
            return;
        case 103:
            CancelSelect();
            return;
        default:
            return;
    }
}

void DragonSoulSelectPanel::OpenFilter() {
    // This lambda uses the raw panel pointer, so the load callback calls it only after checking
    // self.
    auto traits = [this] {
        std::vector<TraitPtr> list;
        if (resp && resp->get_TraitList()) list = *resp->get_TraitList();
        return list;
    };
    if (filterView) {
        filterView->gameObject().SetActive(true);
        if (resp && resp->get_TraitList()) filterView->Init(traits(), filterPitchList);
        return;
    }
    Ref<DragonSoulSelectPanel> self(this);
    LoadPageDialog<SelectFilterView>(
        *this, kFilterMount, SelectFilterView::Template, filterLoading_,
        [self, traits](Ref<SelectFilterView> loaded) {
            if (!self) return;
            self->filterView = loaded;
            auto& view = self->filterView;
            if (!view) return;
            if (self->resp && self->resp->get_TraitList())
                view->Init(traits(), self->filterPitchList);
            // Changes go straight into filterPitchList, each trait held at most once, but the grid
            // is filtered again only when the dialog closes.
            view->OperationAction = [self](int32_t operation, int32_t trait) {
                if (!self) return;
                auto& list = self->filterPitchList;
                const bool held = std::find(list.begin(), list.end(), trait) != list.end();
                if (operation == SelectFilterView::kAdd && !held) list.push_back(trait);
                if (operation == SelectFilterView::kRemove) std::erase(list, trait);
            };
            view->OnClose = [self] {
                if (self) self->PitchList();
            };
        });
}

void DragonSoulSelectPanel::DealyAnimation() {
    // A play-back already running is not started twice; the flag is released by EndPlayBack or
    // Init.
    if (!resp || isInvokeing) return;
    isInvokeing = true;
    Ref<DragonSoulSelectPanel> self(this);
    UpgradeAnimation([self](bool isUpgrade) {
        if (self) self->EndPlayBack(isUpgrade);
    });
}

// Fills the bar once per gained level by calling itself from the end of each fill. From level 3 to
// 5 it fills, empties, fills again and then reports true; without a gained level it reports false
// at once and leaves the bar alone.
void DragonSoulSelectPanel::UpgradeAnimation(const std::function<void(bool)>& onFinish) {
    auto table = RefData();
    if (!table || !resp || soulLevel >= resp->get_Level()) {
        if (onFinish) onFinish(false);
        return;
    }
    Ref<DragonSoulSelectPanel> self(this);
    Ext::SetSliderValue(*table, kBar, 1.f, true, kFillSeconds,
                        Ext::OnFinish(Token(), [self, onFinish] {
                            if (!self || !self->resp) return;
                            ++self->soulLevel;
                            if (self->soulLevel != self->resp->get_Level()) {
                                if (auto t = self->RefData()) Ext::SetSliderValue(*t, kBar, 0.f);
                                self->UpgradeAnimation(onFinish);
                            } else {
                                if (self->ntg)
                                    nTweenGroup::StartAnimation(self->ntg, true, true, nullptr);
                                if (onFinish) onFinish(true);
                            }
                        }));
}

void DragonSoulSelectPanel::EndPlayBack(bool isUpgrade) {
    auto table = RefData();
    if (!table || !resp) return;
    if (isUpgrade) {
        Ext::SetSliderValue(*table, kBar, 0.f);
        Ext::SetText(*table, kGain,
                     "+" + std::to_string(resp->get_Level() - static_cast<int32_t>(soulLv)));
        // The label moves left, then counts the level up while it fades, then starts over.
        if (auto label = table->GetEngineElementSceneObject(kGain))
            widgets::PlayTweenFromTo<widgets::TweenPosition>(
                *label, upLvLablePos,
                engine::Vector3{upLvLablePos.x - kGainShift, upLvLablePos.y, 0}, kGainMove);
        CancelInvoke(kGainArrived);
        Invoke(kGainArrived, kGainMove);
        CancelInvoke(kClearGain);
        Invoke(kClearGain, kGainSeconds);
        // The old experience was used up by the level gain, so the counter climbs from zero.
        // Without a gain it continues from the number shown.
        expValue = 0;
    }
    Ext::SetSliderValue(*table, kBar, Ext::Ratio(resp->get_Exp(), resp->get_Upgrade(), 1.f), true,
                        kBarSeconds);
    InvokeRepeating(kLabelAnimation, 0.f, kCountRate);
    FillSoulAttributes(*table, *resp);
    if (!isUpgrade)
        if (auto exp = table->GetEngineElementTransform(kExp)) PlayBurst(effect2, exp->position());
    // The picks behind this sum have been fed, so the next preview starts from zero.
    calculateExp = 0;
    Ext::SetVisiable(*table, kPlaying, false);
    isInvokeing = false;
}

void DragonSoulSelectPanel::LabelAnimation() {
    auto table = RefData();
    if (!table || !resp) {
        CancelInvoke(kLabelAnimation);
        return;
    }
    const float target = static_cast<float>(resp->get_Exp());
    // Each step covers a share of the remaining gap, so the count slows towards the end: at 0.02 s
    // per frame the share is 0.08, taking 0 to 80 and then to 153.6 on the way to 1000. The clamp
    // stops a long frame from overshooting.
    expValue += (target - expValue) * std::clamp(engine::Time::deltaTime() * 4.f, 0.f, 1.f);
    // A shrinking step would never quite arrive, so a gap below 1 snaps to the target and ends the
    // repetition. A target below the current value also lands here at once.
    if (target - expValue < 1.f) {
        expValue = target;
        CancelInvoke(kLabelAnimation);
        Pop(kExp);
    }
    Ext::SetText(*table, kExp,
                 TryFormat(ConstDict::Instance().Get(DragonSoulView1::kCountText),
                           static_cast<int64_t>(expValue), resp->get_Upgrade()));
}

void DragonSoulSelectPanel::LabelAnimation1() {
    auto table = RefData();
    if (!table || !resp) {
        CancelInvoke(kLabelAnimation1);
        return;
    }
    const float target = static_cast<float>(resp->get_Level());
    soulLv += (target - soulLv) * std::clamp(engine::Time::deltaTime() * 2.f, 0.f, 1.f);
    // The text cuts off decimals, so 3 to 5 reads 3, then 4, and jumps to 5 as soon as the value
    // passes 4.5.
    if (target - soulLv < 0.5f) {
        soulLv = target;
        CancelInvoke(kLabelAnimation1);
        Pop(kLevel);
    }
    Ext::SetText(*table, kLevel,
                 TryFormat(ConstDict::Instance().Get(DragonSoulView1::kLevelText),
                           static_cast<int32_t>(soulLv)));
}

void DragonSoulSelectPanel::Hide() {
    auto table = RefData();
    // Without its closing animation it goes at once.
    if (!table || !table->ProbeEngineElement<nTweenGroup>(kClosing)) {
        gameObject().SetActive(false);
        return;
    }
    Ref<DragonSoulSelectPanel> self(this);
    // The object is switched off only when the animation ends, because deactivating it earlier
    // would cut the animation short; _OnDisable then drops the selection.
    Ext::StartAnimation(*table, kClosing, true, true, Ext::OnFinish([self] {
        if (self) self->gameObject().SetActive(false);
    }));
}

void RegisterDragonSoulSelectPanel() {
    engine::ComponentTypes::RegisterOnce<DragonSoulSelectPanel>("DragonSoulSelectPanel");
    // The strings are the names the triggers are registered under, so they must stay the same even
    // if the methods are renamed.
    QXTriggerDelegate::Register<DragonSoulSelectPanel>("OnFunction",
                                                       &DragonSoulSelectPanel::OnFunction);
    QXTriggerDelegate::Register<DragonSoulSelectPanel>("Hide", &DragonSoulSelectPanel::Hide);
}

}  // namespace qx::features::gear
