/*
 * Keeps the roster's cards in two maps keyed by general id, one for recruited generals and one for
 * the rest. Records arrive in bulk through UpdateItemList or singly through
 * UpdateGeneralAttribute; makeCard reserves a map slot and the card fills it later, so a null
 * entry means a card still on its way. Filters switch cards on and off without destroying them and
 * rebuild cacheList, which a click hands to the detail screen. Deferred callbacks capture a Ref to
 * the view and test it, because the view may be gone by the time they run.
 */
#include "features/generals/list/GeneralListView.h"

#include <algorithm>

#include "engine/ComponentTypes.h"
#include "features/generals/prestige/PlayerPrestige.h"
#include "framework/QXLoader.h"
#include "framework/SceneExtensions.h"
#include "framework/XLogger.h"
#include "network/GameEventConst.h"
#include "requests/RequestFactory.h"
#include "ui/framework/GeneralStateService.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXRefLayout.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/SceneMgr.h"
#include "ui/toolkit/QXAttributeItems.h"
#include "widgets/Controls.h"
#include "widgets/Label.h"
#include "widgets/Layout.h"
#include "widgets/Panel.h"
#include "widgets/Widget.h"

namespace qx::features::generals {

namespace {
using Ext = QXRefDataExtension;
namespace msg = com::tolvo::messages;

// The pointer is borrowed from the card's own reference, so it is good only while the card keeps
// that record. Null covers both an object without a half-length card and a card without a record.
const msg::QX8_GeneralResponse* RecordOf(const engine::Transform& t) {
    auto card = t.gameObject().GetComponent<QXGeneralHalfImageItem>();
    return card && card->QXThriftData() ? card->QXThriftData().get() : nullptr;
}

// Recruited: the mirror's order (fight power, potential, quality, level, all descending).
bool OwnBefore(const engine::Transform& a, const engine::Transform& b) {
    const auto *ra = RecordOf(a), *rb = RecordOf(b);
    // An entry with a record goes before one without. When both lack one the answer is false in
    // either direction, which a sort comparator needs to treat them as equal.
    if (!ra || !rb) return ra != nullptr;
    return GeneralMgr::Sort(*ra, *rb) < 0;
}

// Not recruited: soul progress, potential, quality, all descending.
bool NotOwnBefore(const engine::Transform& a, const engine::Transform& b) {
    auto ca = a.gameObject().GetComponent<QXGeneralHalfImageItem>();
    auto cb = b.gameObject().GetComponent<QXGeneralHalfImageItem>();
    if (!ca || !cb) return static_cast<bool>(ca);
    // Each key counts only when the one before it ties: a progress of 1000 goes ahead of 900
    // whatever the potentials are, and trait is compared only when progress and potential are both
    // equal.
    if (ca->GeneralSoulProgress() != cb->GeneralSoulProgress())
        return ca->GeneralSoulProgress() > cb->GeneralSoulProgress();
    const auto *ra = RecordOf(a), *rb = RecordOf(b);
    if (!ra || !rb) return ra != nullptr;
    if (ra->get_Potential() != rb->get_Potential())
        return ra->get_Potential() > rb->get_Potential();
    return ra->get_Trait() > rb->get_Trait();
}
}  // namespace

void QXGeneralListView::_OnAwake() {
    QXSceneViewerNoneResponse::_OnAwake();
    if (auto table = RefData()) {
        // SortedCards uses the same two comparators. A change of order made in only one place
        // would make its result differ from what the grids show.
        for (auto [id, before] :
             {std::pair{kOwnGrid, &OwnBefore}, std::pair{kNotOwnGrid, &NotOwnBefore}})
            if (auto grid = table->ProbeEngineElement<widgets::Grid>(id)) {
                grid->sorting = widgets::LayoutSorting::Custom;
                grid->onCustomSort = before;
            }
    }
    GeneralMgr::Instance().Regist(this, true);
    registered_ = true;
    engine::Ref<QXGeneralListView> self(this);
    prestigeEar_.Set(
        GameEventConst::PLAYER_PRETIGE_UPDATE_INFO,
        GameEventHandler(Token(), [self](const InputPtr& in) -> OutPtr {
            if (!self || !in) return nullptr;
            PlayerPrestigeManager::Gains gains;
            try {
                gains = in->GetParam<PlayerPrestigeManager::Gains>(2);
            } catch (const std::exception&) {
                // If the third parameter cannot be read as gains, the event is dropped here and
                // the exception does not travel back to whoever raised it.
                return nullptr;
            }
            AttributeMap map;
            for (const auto& [id, value] : gains) map[id] = static_cast<int32_t>(value);
            self->ShowPrestigeGains(AttributeCtrl::AttributeDictToList(map, kFloatFormat));
            return nullptr;
        }));
}

void QXGeneralListView::_OnDestroy() {
    // Both subscriptions end before the base class tears down, so no update reaches a view that is
    // half destroyed. The flag skips the unregistering when _OnAwake never got that far.
    if (registered_) GeneralMgr::Instance().Unregist(this);
    registered_ = false;
    prestigeEar_.Reset();
    QXSceneViewerNoneResponse::_OnDestroy();
}

void QXGeneralListView::_OnCachePop() {
    QXSceneViewerNoneResponse::_OnCachePop();
    for (auto* list : {&ownGeneralList, &notOwnGeneralList})
        for (auto& [id, card] : *list)
            if (card) card->RefreshAttribute();
    // The all filter's own button, so it reads as chosen again; a layout without it filters here.
    auto table = RefData();
    if (auto all = table ? table->ProbeEngineElement<QXUIEventTrigger>(kAllButton) : nullptr)
        all->HandleTriggers(true, false);
    else
        OnFunction(kAllKey);
}

void QXGeneralListView::_OnCachePush() {
    // The kept tween groups sit on the very lines destroyed next, so they are dropped first;
    // floatLines would otherwise pick one up for reuse. The template in source stays, and the next
    // gains need no new load.
    animations.clear();
    for (auto& line : aCacheList)
        if (line) engine::DestroyImmediate(engine::Ref<engine::Object>(line));
    aCacheList.clear();
    halfTfs.clear();
    QXSceneViewerNoneResponse::_OnCachePush();
}

void QXGeneralListView::ShowPrestigeGains(const std::vector<std::string>& lines) {
    auto table = RefData();
    if (!table) return;
    if (!source) {
        // The first level-up only brings the template in.
        if (sourceLoading_) return;
        // Set before Load is called, so that a callback running inside the call can clear it and
        // the clearing is not overwritten. Calls made meanwhile return at the check above, and
        // their lines are not shown later.
        sourceLoading_ = true;
        engine::Ref<QXGeneralListView> self(this);
        try {
            QXLoader::Load<engine::GameObject>(
                kFloatTemplate, QXLResType::TemplateUIComponent,
                QXLoader::OnLoaded<engine::GameObject>(
                    [self](const engine::Ref<engine::GameObject>& go, bool error) {
                        if (!self) {
                            // With the view gone nobody owns the loaded object, so it is destroyed
                            // here.
                            if (go) engine::Destroy(engine::Ref<engine::Object>(go));
                            return;
                        }
                        self->sourceLoading_ = false;
                        if (error || !go) return;
                        TransformExtension::Default(
                            engine::Ref<engine::Transform>(&go->transform()),
                            engine::Ref<engine::Transform>(&self->transform()), true);
                        // The template stays inactive under the view; floatLines activates the
                        // copies it makes.
                        go->SetActive(false);
                        self->source = go;
                    }),
                {}, 50, false, false);
        } catch (const std::exception& e) {
            // Without this reset a load that throws would leave the flag set, and each later call
            // would return early without trying again.
            sourceLoading_ = false;
            XLogger::LogException(e);
        }
        return;
    }
    if (lines.empty()) return;
    auto panel = table->ProbeEngineElement<widgets::Panel>(kPanel);
    if (!panel) return;
    halfTfs.clear();
    for (auto& [id, card] : ownGeneralList) {
        // Cards hidden by a filter are still in the map, so the active check leaves them out. The
        // visibility test below then drops those scrolled out of the panel, using the card's
        // position in the panel's local space.
        if (!card || !card->gameObject().activeInHierarchy()) continue;
        const auto local = panel->transform().InverseTransformPoint(card->transform().position());
        if (!panel->IsVisible({local.x, local.y})) continue;
        halfTfs.emplace_back(&card->transform());
    }
    for (const auto& card : halfTfs) floatLines(card, lines);
}

void QXGeneralListView::floatLines(const engine::Ref<engine::Transform>& card,
                                   const std::vector<std::string>& lines) {
    // One counter for each card, shared by the callbacks of its lines. With two lines it starts at
    // 2: the first finish leaves 1 and the card stays in halfTfs, the second reaches 0 and removes
    // it.
    auto running = std::make_shared<int32_t>(static_cast<int32_t>(lines.size()));
    engine::Ref<QXGeneralListView> self(this);
    for (size_t i = 0; i < lines.size(); ++i) {
        // The delay staggers the lines so they do not overlap: three lines start at 0, 0.23 and
        // 0.46 seconds. The view, card and template are tested again inside, since any of them may
        // go away during the wait.
        StartRoutineWaitForSeconds(
            kLineDelay * static_cast<float>(i), Action([self, card, text = lines[i], running] {
                if (!self || !card || !self->source) return;
                engine::Ref<nTweenGroup> group;
                engine::Ref<engine::GameObject> line;
                // A finished line is reused before a new one is made, the longest kept first. It
                // leaves the list at once so that no other line can take it while it plays.
                if (!self->animations.empty()) {
                    group = self->animations.front();
                    self->animations.erase(self->animations.begin());
                    line = group ? engine::Ref<engine::GameObject>(&group->gameObject()) : nullptr;
                    if (line)
                        TransformExtension::Default(
                            engine::Ref<engine::Transform>(&line->transform()), card, true);
                }
                // Reached when no finished line was kept, or when the kept one no longer has an
                // object.
                if (!line) {
                    line = engine::Instantiate(self->source, card.Get(), false);
                    if (!line) return;
                    // Only new lines are recorded; a reused one is already in this list, and
                    // _OnCachePush destroys each entry.
                    self->aCacheList.push_back(line);
                    TransformExtension::Zero(engine::Ref<engine::Transform>(&line->transform()));
                    group = line->GetComponent<nTweenGroup>();
                }
                line->SetActive(true);
                if (auto label = line->GetComponentInChildren<widgets::Label>(true))
                    label->set_text(text);
                if (!group) return;
                // The callback is set before the tween starts, so that a finish is counted against
                // this card. It also puts the group back among the reusable ones.
                group->SetFinish([self, group, card, running] {
                    if (!self) return;
                    self->animations.push_back(group);
                    if (--*running <= 0) {
                        auto& tfs = self->halfTfs;
                        tfs.erase(std::remove(tfs.begin(), tfs.end(), card), tfs.end());
                    }
                });
                group->ResetToBegin();
                group->OnStart(true, 1);
            }));
    }
}

void QXGeneralListView::OnFocus(engine::Ref<engine::GameObject> target,
                                std::function<void()> onFinish, float) {
    MoveTo(target, true, std::move(onFinish), true, kFocusStrength);
}

void QXGeneralListView::MoveTo(const engine::Ref<engine::GameObject>& target, bool isSpring,
                               std::function<void()> onFinish, bool restrictWithinBounds,
                               float strength) {
    // Callbacks still waiting from earlier moves are chained, not replaced. If A is pending and a
    // move with B arrives, one finish runs A and then B.
    if (onFinish) {
        auto before = std::move(_moveFinish);
        _moveFinish = [before, onFinish] {
            if (before) before();
            onFinish();
        };
    }
    auto table = RefData();
    if (!table || !target) return;
    engine::Ref<QXGeneralListView> self(this);
    QXRefLayout::MovePanelTo(*table, kPanel, engine::Ref<engine::Transform>(&target->transform()),
                             isSpring, QXRefLayout::OnFinish([self] {
                                 if (!self || !self->_moveFinish) return;
                                 // Moved out and cleared before the call, because a finish may
                                 // itself call MoveTo. Clearing afterwards would wipe the callback
                                 // that such a move had just stored.
                                 auto finish = std::move(self->_moveFinish);
                                 self->_moveFinish = nullptr;
                                 finish();
                             }),
                             restrictWithinBounds, strength);
}

void QXGeneralListView::HandleGotoExtraEvent(int32_t extraId) {
    QXSceneViewerNoneResponse::HandleGotoExtraEvent(extraId);
    // Kept until a recruited card is clicked; OnClickGeneralItem passes on the value 2 and then
    // resets it.
    ExtraId = extraId;
}

void QXGeneralListView::UpdateItemList(OrderedMap<int32_t, GeneralItemPtr>& all) {
    std::vector<GeneralRecordPtr> generals;
    for (const auto& [id, item] : all)
        if (item && item->Data()) generals.push_back(item->Data());
    LoadGeneralList(generals);
}

void QXGeneralListView::LoadGeneralList(const std::vector<GeneralRecordPtr>& generals) {
    // Starts over with the recruited generals in the order given, as if no filter were set.
    // Sorting waits until a click opens the detail screen.
    cacheList.clear();
    std::vector<GeneralRecordPtr> own, notOwn;
    for (const auto& g : generals) {
        if (!g || g->get_GeneralType() == kHeirType) continue;
        // State 0 means recruited. A general in another state gets a card only if the manager
        // calls it visible, and heirs were already left out above.
        if (g->get_State() == 0) {
            own.push_back(g);
            cacheList.push_back(g);
        } else if (GeneralMgr::IsVisiable(*g)) {
            notOwn.push_back(g);
        }
    }
    showHeader(!notOwn.empty() || !notOwnGeneralList.empty());
    // Only cards made now count: a repeated load over existing cards still finishes.
    loadCount = 0;
    // Both counts are complete before the first makeCard, since a card delivered during that call
    // would otherwise bring the count to zero too early. With 30 recruited generals of which 28
    // have entries, this loop adds 2.
    for (const auto& g : own)
        if (!ownGeneralList.count(g->get_General_id())) ++loadCount;
    for (const auto& g : notOwn)
        if (!notOwnGeneralList.count(g->get_General_id())) ++loadCount;
    for (const auto& g : own)
        if (!ownGeneralList.count(g->get_General_id())) makeCard(g, true, true);
    for (const auto& g : notOwn)
        if (!notOwnGeneralList.count(g->get_General_id())) makeCard(g, false, true);
    // Says that the cards have been requested, not that they have arrived. OnFunction may
    // therefore meet null slots and has to skip them.
    _isLoadFinish = true;
}

void QXGeneralListView::makeCard(const GeneralRecordPtr& general, bool own, bool fromLoad) {
    auto table = RefData();
    if (!table) return;
    engine::Ref<QXGeneralListView> self(this);
    const int32_t id = general->get_General_id();
    // Reserved now, so a second load or push before the card arrives makes no second one.
    (own ? ownGeneralList : notOwnGeneralList)[id] = Card();
    Ext::InstantiatePoolUnit<QXGeneralHalfImageItem>(
        *table, own ? kOwnGrid : kNotOwnGrid, kCard, QXLResType::TemplateUIComponent,
        Callback<void(Card)>([self, general, own, fromLoad, id](Card card) {
            if (!self) return;
            auto& list = own ? self->ownGeneralList : self->notOwnGeneralList;
            // The slot is looked up again by id on arrival, because the map may have changed since
            // the request and the entry may have been erased.
            auto slot = list.find(id);
            if (!card || slot == list.end()) {
                // An empty reservation is removed when the card fails to load, so a later load can
                // ask for it again. The failure still counts as an arrival below; otherwise
                // loadCount would not reach zero and the closing lay-out would not run.
                if (slot != list.end() && !slot->second) list.erase(slot);
                if (fromLoad) self->cardLoaded();
                return;
            }
            card->SetMode(QXGeneralCard::GeneralListMode);
            card->SetGeneral(general, true);
            card->SetClickEvent([self](QXGeneralCard& c) {
                if (self) self->OnClickGeneralItem(c);
            });
            slot->second = card;
            // Named after its general, so the dump and a touch can tell the cards apart.
            if (auto table = card->RefData())
                if (auto area =
                        table->GetEngineElementSceneObject(QXGeneralAbstractItem::kClickArea))
                    if (auto widget = area->GetComponent<widgets::Widget>())
                        widget->set_elementId("general-" + std::to_string(id));
            self->relayout(own);
            if (!own) self->showHeader(true);
            // Cards of a bulk load share one table lay-out, run by cardLoaded after the last of
            // them. A card made for a single update was not counted in loadCount, so it asks for
            // its own.
            if (fromLoad)
                self->cardLoaded();
            else
                self->relayoutTableLater();
        }));
}

void QXGeneralListView::cardLoaded() {
    // For three requested cards the first two calls leave 2 and 1 and return, and the third lays
    // out both grids and then the table.
    if (--loadCount > 0) return;
    loadCount = 0;
    relayout(true);
    relayout(false);
    relayoutTableLater();
}

void QXGeneralListView::relayout(bool own) {
    if (auto table = RefData())
        QXRefLayout::RepositionAll(*table, own ? kOwnGrid : kNotOwnGrid, true, true);
}

void QXGeneralListView::relayoutTableLater() {
    engine::Ref<QXGeneralListView> self(this);
    // The table waits 0.15 seconds, after the grids have been told to lay out. Its reference table
    // is fetched when the wait is over, not before, as the view may be gone by then.
    StartRoutineWaitForSeconds(kTableDelay, Action([self] {
                                   if (auto table = self ? self->RefData() : nullptr)
                                       QXRefLayout::RepositionAll(*table, kTable, true, true);
                               }));
}

void QXGeneralListView::showHeader(bool shown) {
    // The existence check lets a layout without this element work unchanged.
    if (auto table = RefData(); table && table->Exist(kNotOwnHeader))
        Ext::SetVisiable(*table, kNotOwnHeader, shown);
}

void QXGeneralListView::showNoneNote(bool none) {
    if (auto table = RefData(); table && table->Exist(kNoneShown))
        Ext::SetVisiable(*table, kNoneShown, none);
}

bool QXGeneralListView::isHeir(const Card& card) const {
    // Also true for a card that has not arrived or has no record. Callers rely on this: after a
    // false result they dereference the record without another check.
    return !card || !card->QXThriftData() || card->QXThriftData()->get_GeneralType() == kHeirType;
}

std::vector<QXGeneralListView::Card> QXGeneralListView::SortedCards(bool own) const {
    std::vector<Card> out;
    for (const auto& [id, card] : own ? ownGeneralList : notOwnGeneralList)
        if (card) out.push_back(card);
    // The sort is stable and the map runs by id, so cards that compare equal come out in ascending
    // id order.
    std::stable_sort(out.begin(), out.end(), [own](const Card& a, const Card& b) {
        return own ? OwnBefore(a->transform(), b->transform())
                   : NotOwnBefore(a->transform(), b->transform());
    });
    return out;
}

void QXGeneralListView::markFilter(int32_t group, int32_t key) {
    // Inactive toggles are searched too, so a row that is hidden at the moment still gets its
    // mark. Toggles without a trigger have no key to compare and are passed over.
    for (auto& toggle : gameObject().GetComponentsInChildren<widgets::Toggle>(true)) {
        if (!toggle || toggle->group != group) continue;
        auto trigger = toggle->gameObject().GetComponent<QXUIEventTrigger>();
        if (!trigger) continue;
        for (const auto& t : trigger->triggers)
            if (t.arg == key) toggle->Set(true, false);
    }
}

void QXGeneralListView::OnFunction(int32_t key) {
    // The key's distance from 100 is the soldier type: 103 gives 3, and 100 gives 0, which
    // OnClickSelectClan and OnClickAllClans read as no type chosen.
    _currentSelectSoldiersType = key - kAllKey;
    // The chosen filter is the one marked, however it was chosen.
    if (key >= kAllKey && key <= kSoldierKeyLast) markFilter(kSoldierGroup, key);
    if (key == kAllKey) {
        // Every card shows, so no faction is filtered by; the faction row says so.
        _currentSelectClan = -1;
        markFilter(kClanGroup, kAllClansKey);
        // Before the first load only the marks and the stored choices change, as there are no
        // cards to show yet.
        if (!_isLoadFinish) return;
        cacheList.clear();
        XLogger::Log("打开英雄列表----------ownGeneralList:" +
                     std::to_string(ownGeneralList.size()));
        for (auto& [id, card] : ownGeneralList) {
            // Skips null slots as well as heirs, so the two calls below have a card and a record
            // to work on.
            if (isHeir(card)) continue;
            card->gameObject().SetActive(true);
            cacheList.push_back(card->QXThriftData());
        }
        XLogger::Log("打开英雄列表----------cacheList:" + std::to_string(cacheList.size()));
        bool anyNotOwn = false;
        // Cards not recruited need no heir check here, because neither LoadGeneralList nor
        // UpdateGeneralAttribute makes a card for one.
        for (auto& [id, card] : notOwnGeneralList)
            if (card) {
                card->gameObject().SetActive(true);
                anyNotOwn = true;
            }
        showHeader(anyNotOwn);
        showNoneNote(cacheList.empty() && !anyNotOwn);
        // Cards shown again settle over a few frames: lay out at once (no frame shows them piled)
        // and at the end of each of the next five.
        relayoutAll();
        engine::Ref<QXGeneralListView> self(this);
        for (int32_t frame = 1; frame <= kAllRelayFrames; ++frame)
            StartRoutineWaitEndOfFrame(Action([self] {
                                           if (self) self->relayoutAll();
                                       }),
                                       frame);
        return;
    }
    if (key <= kAllKey || key > kSoldierKeyLast) return;
    const int32_t type = _currentSelectSoldiersType;
    const int32_t clan = _currentSelectClan;
    // Both choices are copied into the test, and a negative faction lets every faction pass. Key
    // 103 with faction 2 chosen shows the generals of type 3 in faction 2; with -1 it shows type 3
    // of any faction.
    filter([type, clan](const msg::QX8_GeneralResponse& g) {
        return g.get_Soldiers_type() == type && (clan < 0 || g.get_Clan() == clan);
    });
}

void QXGeneralListView::OnClickSelectClan(int32_t key) {
    // Factions count from 0, so key 102 is faction 2. That is why no faction has to be -1, while
    // for soldier types 0 is free to mean none.
    _currentSelectClan = key - kClanKeyFirst;
    if (key < kClanKeyFirst || key > kClanKeyLast) return;
    markFilter(kClanGroup, key);
    const int32_t type = _currentSelectSoldiersType;
    const int32_t clan = _currentSelectClan;
    filter([type, clan](const msg::QX8_GeneralResponse& g) {
        // A type below 1 means no soldier type is chosen, and the faction alone decides.
        return g.get_Clan() == clan && (type < 1 || g.get_Soldiers_type() == type);
    });
}

void QXGeneralListView::OnClickAllClans(int32_t) {
    _currentSelectClan = -1;
    markFilter(kClanGroup, kAllClansKey);
    const int32_t type = _currentSelectSoldiersType;
    // Types 1 to 5 are real filters (105 - 100 = 5). Anything else leaves nothing to filter by, so
    // the full list is shown through OnFunction, which also marks the All button.
    if (type < 1 || type > kSoldierKeyLast - kAllKey) {
        OnFunction(kAllKey);
        return;
    }
    filter([type](const msg::QX8_GeneralResponse& g) { return g.get_Soldiers_type() == type; });
}

void QXGeneralListView::filter(const std::function<bool(const msg::QX8_GeneralResponse&)>& shows) {
    cacheList.clear();
    bool anyOwn = false, anyNotOwn = false;
    for (auto& [id, card] : ownGeneralList) {
        if (!card) continue;
        // The heir check must come first: it is what guarantees a record to dereference.
        const bool shown = !isHeir(card) && shows(*card->QXThriftData());
        card->gameObject().SetActive(shown);
        if (shown) {
            cacheList.push_back(card->QXThriftData());
            anyOwn = true;
        }
    }
    for (auto& [id, card] : notOwnGeneralList) {
        if (!card) continue;
        const bool shown = !isHeir(card) && shows(*card->QXThriftData());
        card->gameObject().SetActive(shown);
        anyNotOwn = anyNotOwn || shown;
    }
    // Under a filter the header shows only when both groups have cards. The All branch of
    // OnFunction differs: there any card not recruited is enough.
    showHeader(anyOwn && anyNotOwn);
    showNoneNote(!anyOwn && !anyNotOwn);
    // A grid left without a shown card has nothing to arrange, so only the others are laid out.
    // The table follows in either case, since a grid may just have become empty.
    if (anyOwn) relayout(true);
    if (anyNotOwn) relayout(false);
    relayoutTableLater();
    if (auto table = RefData(); table && table->Exist(kPanel))
        QXRefLayout::RepositionUIPanel(*table, kPanel, true);
}

void QXGeneralListView::relayoutAll() {
    relayout(true);
    relayout(false);
    relayoutTableLater();
    if (auto table = RefData(); table && table->Exist(kPanel))
        QXRefLayout::RepositionUIPanel(*table, kPanel, true);
}

void QXGeneralListView::OnClickGeneralItem(QXGeneralCard& clicked) {
    auto* card = dynamic_cast<QXGeneralAbstractItem*>(&clicked);
    if (!card || !card->QXThriftData()) return;
    auto record = card->QXThriftData();
    // Any state but 0 is a general not recruited. A soul progress of 1000 or more sends the
    // request, while 999 still opens the general's own view.
    if (card->State() != 0) {
        if (card->GeneralSoulProgress() >= kSoulFull)
            RequestFactory::SendNewGeneralRequest(1, 0, record->get_General_id(), std::nullopt, 0);
        else
            GeneralMgr::OpenGeneralView(record->get_General_id());
        return;
    }
    // The detail screen pages through this list, so an empty one is refilled with all recruited
    // generals except heirs.
    if (cacheList.empty())
        for (auto& [id, c] : ownGeneralList)
            if (!isHeir(c)) cacheList.push_back(c->QXThriftData());
    engine::Ref<QXGeneralListView> self(this);
    SceneMgr::Instance().LoadAsync(
        IGeneralInformationScreen::SceneId,
        [self, record, kept = cacheList](SceneMgr::Viewer viewer) mutable {
            auto* screen = dynamic_cast<IGeneralInformationScreen*>(viewer.Get());
            if (!screen) return;
            auto& list = self ? self->cacheList : kept;
            // Records are dereferenced unchecked, which holds because cacheList is filled only
            // with records already tested for null.
            std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
                return GeneralMgr::Sort(*a, *b) < 0;
            });
            // The goto's extra reaches the first detail screen only.
            const int32_t extra = self && self->ExtraId == 2 ? 2 : 0;
            if (extra == 2) self->ExtraId = 0;
            screen->Init(list, record, true, extra);
        },
        false, false);
}

void QXGeneralListView::UpdateGeneralAttribute(const AttributeValue& val,
                                               const AttributeValue& oldVal, int32_t generalId,
                                               int32_t attributeType, AttributeValueType) {
    using A = ::qx::GeneralAttribute;
    const int64_t now = AttributeNumber(val), before = AttributeNumber(oldVal);
    if (attributeType == static_cast<int32_t>(A::visiable)) {
        // Only a change to a positive value matters; a general that turns invisible keeps its
        // card.
        if (now <= 0 || now == before) return;
        // A reserved slot counts as present, so an update arriving while the card loads does not
        // request another.
        if (ownGeneralList.count(generalId) || notOwnGeneralList.count(generalId)) return;
        auto record = GeneralMgr::Instance().GetGeneralResponse(generalId);
        if (!record || record->get_GeneralType() == kHeirType) return;
        const bool own =
            GeneralMgr::Instance().GetAttributeI32(generalId, static_cast<int32_t>(A::state)) == 0;
        // Passing false for fromLoad keeps this card out of loadCount, which may be counting a
        // bulk load at the same time.
        makeCard(record, own, false);
        return;
    }
    if (attributeType != static_cast<int32_t>(A::state) || now == before) return;
    if (now == 2) {
        // The soul is complete: the card sorts up on the grid's next lay-out.
        if (auto table = RefData()) QXRefLayout::RepositionAll(*table, kNotOwnGrid, false);
        return;
    }
    // From here on the general has just been recruited, and its existing card moves to the other
    // grid instead of being made again.
    if (now != 0) return;
    auto it = notOwnGeneralList.find(generalId);
    if (it == notOwnGeneralList.end() || !it->second) return;
    // Copied before the erase, which invalidates the iterator and drops the map's own reference to
    // the card.
    Card card = it->second;
    notOwnGeneralList.erase(it);
    ownGeneralList[generalId] = card;
    if (auto table = RefData())
        if (auto grid = table->GetEngineElementTransform(kOwnGrid))
            card->transform().SetParent(grid.Get(), false);
    // One grid gained a card and the other lost one, so both need a new arrangement.
    relayout(true);
    relayout(false);
    bool anyNotOwn = false;
    for (auto& [id, c] : notOwnGeneralList) anyNotOwn = anyNotOwn || static_cast<bool>(c);
    // This path only hides the header, once the last card below it has moved up. Showing it is
    // left to the loads and the filters.
    if (!anyNotOwn) showHeader(false);
    relayoutTableLater();
}

void RegisterGeneralList() {
    engine::ComponentTypes::RegisterOnce<QXGeneralListView>("QXGeneralListView");
    // The strings are keys of their own, so renaming a method does not rename its key. The
    // handlers taking a key depend on the number each button sends.
    QXTriggerDelegate::Register<QXGeneralListView>("OnFunction", &QXGeneralListView::OnFunction);
    QXTriggerDelegate::Register<QXGeneralListView>("OnClose", &QXGeneralListView::OnClose);
    QXTriggerDelegate::Register<QXGeneralListView>("OnClickSelectClan",
                                                   &QXGeneralListView::OnClickSelectClan);
    QXTriggerDelegate::Register<QXGeneralListView>("OnClickAllClans",
                                                   &QXGeneralListView::OnClickAllClans);
}

}  // namespace qx::features::generals
