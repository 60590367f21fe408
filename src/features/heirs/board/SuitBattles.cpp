/*
 * Draws the suit maps, opens a battle panel over the tapped one and sends the battle requests. An
 * answer of kind kSuitList rebuilds the map list; other answers are merged into the map items by
 * id, after which an active panel redraws. A tap runs TypeItemClick, two waits, openPanel, the
 * panel's Init and then Select. Map items and battle items point to the same shared battle
 * records, so the panel sees a merge without copying, provided the merge comes before the redraw.
 */
#include "features/heirs/board/SuitBattles.h"

#include <string>

#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "framework/QXServices.h"
#include "framework/QXTickHelper.h"
#include "framework/XLogger.h"
#include "requests/BattleRequests.h"
#include "ui/framework/FormationSeams.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/toolkit/AwardGrid.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Controls.h"
#include "widgets/Scroll.h"
#include "widgets/TweenKinds.h"

namespace qx::features::heirs {

namespace {
using engine::Ref;
using Ext = QXRefDataExtension;

// Collects pointers, not copies: writing through an entry changes the battle inside the map's own
// record, which ChildEquipsDropTypeItem::UpdateData depends on. A null map or a missing list gives
// an empty result, and null entries are dropped, so callers need no null checks.
SuitBattles BattlesOf(const SuitMapRecord& map) {
    SuitBattles out;
    if (map && map->get_ChildrenSuitBattle())
        for (const auto& b : *map->get_ChildrenSuitBattle())
            if (b) out.push_back(b);
    return out;
}

// Slides `go` in world space to `to` in `seconds`, then runs `done`.
void Slide(engine::GameObject& go, engine::Vector3 to, float seconds,
           const std::function<void()>& done) {
    // An object that already has the tween keeps it, so the fields are set afresh and the tween is
    // rewound before it plays. The slide starts wherever the object stands now, so a caller that
    // wants another start must place it first.
    auto move = go.GetOrAddComponent<widgets::TweenPosition>();
    move->worldSpace = true;
    move->from = go.transform().position();
    move->to = to;
    move->duration = seconds;
    move->style = widgets::TweenStyle::Once;
    move->ResetToBeginning();
    move->PlayForward();
    move->SetOnFinished(widgets::EventDelegate(
        [done] {
            if (done) done();
        },
        true));
}
}  // namespace

// ---- a map

void ChildEquipsDropTypeItem::Init(const SuitMapRecord& map) {
    Resp = map;
    FillData();
}

// Redraws from the record alone, so it can run again after a merge. The star line is the count
// from StarredBattles with the constant text joined on directly.
void ChildEquipsDropTypeItem::FillData() {
    auto t = RefData();
    if (!t || !Resp) return;
    Ext::SetText(*t, kName, Resp->get_Map_name().value_or(""));
    Ext::SetText(
        *t, kStars,
        std::to_string(StarredBattles(BattlesOf(Resp))) + ConstDict::Instance().Get(kStarsText));
    Ext::SetSpriteName(*t, kIcon, Resp->get_Map_icon());
}

// Merges an answer into the known battles by battle id. Battles the map doesn't know are ignored,
// not added.
void ChildEquipsDropTypeItem::UpdateData(const bmsg::ChildrenSuitMap& fresh) {
    if (!Resp) return;
    if (const auto& battles = fresh.get_ChildrenSuitBattle())
        for (const auto& b : *battles) {
            if (!b) continue;
            // These entries are the record's own battles, so the setters below also change what
            // the battle items of an open panel hold.
            for (const auto& known : BattlesOf(Resp))
                if (known->get_Battle_id() == b->get_Battle_id()) {
                    // Only fields the answer really carries are taken. With a known battle at
                    // state 1 and 1 star, an answer that sets just 3 stars leaves state 1 and
                    // gives 3 stars; without the flags the state would be overwritten by a
                    // default.
                    if (b->__isset.state) known->set_State(b->get_State());
                    if (b->__isset.star_nun) known->set_Star_nun(b->get_Star_nun());
                }
        }
    FillData();
}

void ChildEquipsDropTypeItem::SetGuildId(int32_t id) {
    if (auto t = RefData()) Ext::SetFunctionId(*t, kButton, id);
}

// The code is ignored, so the id set by SetGuildId has no influence on what a tap does.
void ChildEquipsDropTypeItem::OnFunction(int32_t) {
    if (OnClickItem) OnClickItem(Ref<ChildEquipsDropTypeItem>(this));
}

// ---- a battle

void ChildEquipsDropItem::Init(const SuitBattleRecord& battle) {
    Resp = battle;
    // The star count at this moment is the baseline that Draw(true) compares with, so stars won
    // before the item was filled start no animation. A queued animation is dropped as well, since
    // it belonged to the battle shown before.
    _initStarNum = battle ? battle->get_Star_nun() : 0;
    _animNode.reset();
    Draw(false);
}

void ChildEquipsDropItem::Draw(bool isUpdate) {
    auto t = RefData();
    if (!t || !Resp) return;
    // State 1 shows the open look, state 0 the locked look with a grey frame. With another state
    // neither look is shown.
    const bool open = Resp->get_State() == 1;
    const std::string name = Resp->get_Battle_name().value_or("");
    Ext::SetVisiable(*t, kOpenLook, open);
    Ext::SetVisiable(*t, kLockedLook, Resp->get_State() == 0);
    Ext::SetText(*t, kOpenLook, name);
    Ext::SetText(*t, kLockedLook, name);
    Ext::SetSpriteGray(*t, kFrame, Resp->get_State() == 0);
    // Star elements are numbered upwards from kStar1: with 2 stars, 51 and 52 are shown and 53 is
    // hidden.
    for (int32_t s = 0; s < 3; ++s) Ext::SetVisiable(*t, kStar1 + s, Resp->get_Star_nun() >= s + 1);
    // Only an update can queue an animation, and the baseline stays as it is until playPending
    // runs. An item filled with 1 star and updated to 3 queues 100 + 3 = 103; a second update with
    // 3 stars queues 103 again, not a further one.
    if (isUpdate && Resp->get_Star_nun() != _initStarNum)
        _animNode = kStarAnimBase + Resp->get_Star_nun();
    // The selected frame's grey depends on the battle's state, so the selection look is applied
    // again after each draw.
    SetSelected(selected_);
    // A star gained while shown plays when the item is enabled again (back from the fight).
}

void ChildEquipsDropItem::SetSelected(bool selected) {
    // Stored before the table is checked, so a choice made without a table is still applied by the
    // next Draw.
    selected_ = selected;
    auto t = RefData();
    if (!t) return;
    Ext::SetVisiable(*t, kFrame, !selected);
    Ext::SetVisiable(*t, kSelectedFrame, selected);
    if (selected && Resp) Ext::SetSpriteGray(*t, kSelectedFrame, Resp->get_State() == 0);
}

void ChildEquipsDropItem::_OnEable() { playPending(); }

// Plays the queued star animation once. If the table or record is missing it returns with the
// queue untouched, so a later enable can still play it.
void ChildEquipsDropItem::playPending() {
    auto t = RefData();
    if (!t || !_animNode || !Resp) return;
    Ext::StartAnimation(*t, *_animNode, true, true);
    // The baseline moves up to the stars just celebrated; otherwise the next update with the same
    // count would queue the animation again.
    _initStarNum = Resp->get_Star_nun();
    _animNode.reset();
}

void ChildEquipsDropItem::OnFunction(int32_t) {
    if (OnSelectItem) OnSelectItem(Ref<ChildEquipsDropItem>(this));
}

// ---- the battle panel

int32_t ChildEquipsDropPanel::fullStars() {
    // The star count that counts as full is read from the panel's own element table when an int32
    // is stored there, with 3 as the fallback.
    auto t = RefData();
    return t && t->IsThat<int32_t>(kFullStars) ? t->GetElement<int32_t>(kFullStars) : 3;
}

// Copies what the map item's widgets show, not its record, so the item's FillData must have run
// first.
void ChildEquipsDropPanel::copyMap() {
    auto t = RefData();
    auto mt = _currentLevel ? _currentLevel->RefData() : Ref<IQXRefData>{};
    if (!t || !mt) return;
    Ext::SetText(*t, kMapName, Ext::GetText(*mt, ChildEquipsDropTypeItem::kName));
    Ext::SetText(*t, kMapStars, Ext::GetText(*mt, ChildEquipsDropTypeItem::kStars));
    Ext::SetSpriteName(*t, kMapIcon, Ext::GetSpriteName(*mt, ChildEquipsDropTypeItem::kIcon));
}

void ChildEquipsDropPanel::Init(const Ref<ChildEquipsDropTypeItem>& mapItem) {
    _currentLevel = mapItem;
    // Cleared before the list is refilled: the old item may now show a battle of another map, and
    // Select would otherwise treat it as the previous choice.
    _currentSelect = nullptr;
    copyMap();
    Ref<ChildEquipsDropPanel> self(this);
    Ext::UpdateListRef<ChildEquipsDropItem, SuitBattleRecord>(
        *this, kList, kTemplate, childEquipsDropItems, BattlesOf(mapItem ? mapItem->Resp : nullptr),
        [self](const Ref<ChildEquipsDropItem>& item, const SuitBattleRecord& b) {
            item->OnSelectItem = [self](const Ref<ChildEquipsDropItem>& it) {
                if (self) self->Select(it);
            };
            // Comes before Init because Init draws with the stored selection flag, and a reused
            // item may still carry the flag from its last use.
            item->SetSelected(false);
            item->Init(b);
        },
        [self] {
            // The default choice is made from the list's callback, not straight after the call,
            // because it looks at the filled items.
            if (self) self->SelectDefault();
        },
        nullptr, true);
}

void ChildEquipsDropPanel::SelectDefault() {
    std::vector<Ref<ChildEquipsDropItem>> shown;
    SuitBattles battles;
    // Both vectors grow together, so an index into battles is also an index into shown. With items
    // A hidden, B and C shown, index 1 means C in both, though C is third in the full list. Hidden
    // items are left out because they may be spares with an old record.
    for (const auto& item : childEquipsDropItems)
        if (item && item->gameObject().activeSelf() && item->Resp) {
            shown.push_back(item);
            battles.push_back(item->Resp);
        }
    // When no default is found the current selection stays.
    if (auto i = DefaultBattle(battles)) Select(shown[*i]);
}

void ChildEquipsDropPanel::Select(const Ref<ChildEquipsDropItem>& item) {
    auto t = RefData();
    if (!t || !item || !item->Resp) return;
    // The old item is deselected only when it is a different one; selecting the same item again
    // still refreshes the texts, buttons and awards below.
    if (_currentSelect && _currentSelect != item) _currentSelect->SetSelected(false);
    // Must be set before setActions and buildAwards, which take the battle from here and not from
    // a parameter.
    _currentSelect = item;
    item->SetSelected(true);
    Ref<ChildEquipsDropPanel> self(this);
    // Bound to the panel: a screen closed meanwhile scrolls nothing.
    QXTickHelper::Waitfor(
        [self, item] {
            // Checked again because the wait lies between the selection and this call, and the
            // panel or the item may be gone by then.
            if (!self || !item) return;
            if (auto tt = self->RefData())
                Ext::MovePanelTo(*tt, kClip, Ref<engine::Transform>(&item->transform()), true,
                                 nullptr, true, 6.f);
        },
        3, FramePoint::EndOfFrame, this);
    Ext::SetText(*t, kDesc, item->Resp->get_Desc().value_or(""));
    setActions();
    buildAwards();
}

// Shows exactly one of two button groups. With fullStars at 3, a battle with 2 stars shows kAction
// and one with 3 stars shows kFullAction.
void ChildEquipsDropPanel::setActions() {
    auto t = RefData();
    if (!t || !_currentSelect || !_currentSelect->Resp) return;
    const bool full = _currentSelect->Resp->get_Star_nun() >= fullStars();
    Ext::SetVisiable(*t, kAction, !full);
    Ext::SetVisiable(*t, kFullAction, full);
}

// Shows the selected battle's awards in one grid that is loaded on first need and then rebuilt for
// each selection.
void ChildEquipsDropPanel::buildAwards() {
    auto t = RefData();
    if (!t || !_currentSelect || !_currentSelect->Resp) return;
    if (_resourceTemplateContrl) {
        _resourceTemplateContrl->Build(_currentSelect->Resp->get_DropResource());
        return;
    }
    // A load is already on its way and its callback reads the selection when it arrives, so
    // starting a second one is needless.
    if (_loading) return;
    auto mount = t->GetEngineElementTransform(kAwards);
    if (!mount) return;
    Ref<ChildEquipsDropPanel> self(this);
    Utils::LoadAwards(mount, _loading, [self](const Ref<ResourceTemplateContrl>& grid) {
        if (!self || !grid) return;
        self->_resourceTemplateContrl = grid;
        // Read now and not captured at the start: if battle A began the load and B was selected
        // meanwhile, the grid is built for B.
        const auto& sel = self->_currentSelect;
        grid->Build(sel && sel->Resp ? sel->Resp->get_DropResource() : nullptr);
    });
}

void ChildEquipsDropPanel::UpdateData() {
    // Drawing with true lets gained stars queue their animation. Hidden items are skipped.
    for (const auto& item : childEquipsDropItems)
        if (item && item->gameObject().activeSelf()) item->Draw(true);
    // Runs on its own although Select calls it too, because SelectDefault may find nothing to
    // select and the current battle's stars may have changed.
    setActions();
    copyMap();
    SelectDefault();
}

void ChildEquipsDropPanel::OnBack() {
    if (OnBackAction) OnBackAction();
}

void ChildEquipsDropPanel::OnFunction(int32_t code) {
    if (!_currentLevel || !_currentLevel->Resp || !_currentSelect || !_currentSelect->Resp) return;
    // The ids are copied out here because onSend runs later; it then sends the battle that was
    // selected at the tap, even if the selection has moved since.
    const int32_t map = _currentLevel->Resp->get_Map_id();
    const int32_t battle = _currentSelect->Resp->get_Battle_id();
    // This code sends its request at once, with no formation step.
    if (code == kSweepCode) {
        RequestFactory::SendQX8_ChildrenSuitBattleRequest(kSuitSweep, map, battle);
        return;
    }
    if (code != kFightCode) return;
    auto opener = QXServices::Instance().GetService<IFormationPanelOpener>();
    if (!opener) {
        // The static flag limits the warning to one for the whole run, however often the button is
        // tapped.
        static bool logged = false;
        if (!logged) XLogger::LogWarning("ChildEquipsDropPanel: no formation panel to fight with");
        logged = true;
        return;
    }
    FormationPanelSetup setup;
    setup.screenId = FormationPanelSetup::GeneralsScreenId;
    setup.embattleType = kSuitFightType;
    setup.conditionText = _currentSelect->Resp->get_Prohibit_json().value_or("");
    // The request waits for the formation panel to call this; opening the panel alone sends
    // nothing.
    setup.onSend = [map, battle] {
        RequestFactory::SendQX8_ChildrenSuitBattleRequest(kSuitFight, map, battle);
    };
    opener->Open(std::move(setup));
}

// ---- the screen

void ChildEquipsDropView::_OnAwake() {
    QXSceneViewer::_OnAwake();
    if (auto t = RefData()) panel = t->GetEngineElement<ChildEquipsDropPanel>(kPanel, true);
    Ref<ChildEquipsDropView> self(this);
    if (panel)
        panel->OnBackAction = [self] {
            if (self) self->ClosePanel();
        };
}

void ChildEquipsDropView::_OnInit() {
    QXSceneViewer::_OnInit();
    const auto& r = QXThriftData();
    auto t = RefData();
    if (!r || !t) return;
    const auto& maps = r->get_ChildrenSuitMapList();
    // A full list replaces the map items. Other kinds go to the merge branch below, which keeps
    // the items and their callbacks.
    if (maps && r->get_ReqType() == kSuitList) {
        std::vector<SuitMapRecord> list;
        for (const auto& m : *maps)
            if (m) list.push_back(m);
        Ref<ChildEquipsDropView> self(this);
        // A shared counter, so copies of the callback go on counting together. The first map gets
        // id 6091601, the second 6091602.
        auto index = std::make_shared<int32_t>(0);
        Ext::UpdateListRef<ChildEquipsDropTypeItem, SuitMapRecord>(
            *this, kMaps, kMapTemplate, childEquipsDropTypeItems, list,
            [self, index](const Ref<ChildEquipsDropTypeItem>& item, const SuitMapRecord& m) {
                item->OnClickItem = [self](const Ref<ChildEquipsDropTypeItem>& it) {
                    if (self) self->TypeItemClick(it);
                };
                item->Init(m);
                item->SetGuildId(kGuideBase + (*index)++);
            },
            nullptr, nullptr, true);
    } else if (maps) {
        for (const auto& m : *maps) {
            if (!m) continue;
            for (const auto& item : childEquipsDropTypeItems)
                if (item && item->Resp && item->Resp->get_Map_id() == m->get_Map_id())
                    item->UpdateData(*m);
        }
        // Runs after the merge because the panel copies its header from the map item. A hidden
        // panel needs no update: openPanel fills it from the merged records, and stars gained
        // meanwhile become the baseline without an animation.
        if (panel && panel->gameObject().activeInHierarchy()) panel->UpdateData();
    }
    // Handled apart from the maps, since an answer may carry the count without any.
    if (r->__isset.times) Ext::SetText(*t, kTimes, std::to_string(r->get_Times()));
}

// Opens a map in two steps: the list is centred on the item after kCentreDelay, and the panel
// opens kOpenDelay later, 0.1 + 0.2 = 0.3 in all.
void ChildEquipsDropView::TypeItemClick(const Ref<ChildEquipsDropTypeItem>& item) {
    if (!item) return;
    // openPanel reads this member and not the captured item, so it opens the map tapped last.
    _current = item;
    Ref<ChildEquipsDropView> self(this);
    // Bound to the screen: a screen closed meanwhile opens nothing.
    opening_ = QXTickHelper::Waitfor(
        [self, item] {
            if (!self) return;
            if (auto t = self->RefData()) {
                Ext::RepositionUIScrollView(*t, kScroll);
                Ext::MovePanelTo(*t, kScroll, Ref<engine::Transform>(&item->transform()), true,
                                 nullptr, true, 6.f);
            }
            self->opening_ = QXTickHelper::Waitfor(
                [self] {
                    if (self) self->openPanel();
                },
                kOpenDelay, self.Get());
        },
        kCentreDelay, this);
}

void ChildEquipsDropView::openPanel() {
    auto t = RefData();
    if (!t || !_current || !panel) return;
    // The panel is switched on before it is filled, and the map item is hidden because the panel's
    // slider takes its place on screen.
    panel->gameObject().SetActive(true);
    _current->gameObject().SetActive(false);
    Ext::StartAnimation(*t, kPanelOpens);
    panel->Init(_current);
    auto pt = panel->RefData();
    auto slider = pt ? pt->GetEngineElementSceneObject(ChildEquipsDropPanel::kSlider)
                     : Ref<engine::GameObject>{};
    auto rest =
        pt ? pt->GetEngineElementTransform(ChildEquipsDropPanel::kRest) : Ref<engine::Transform>{};
    // Without a slider or a rest point the panel is already open and filled; just the slide and
    // the opened group that follows it are left out.
    if (!slider || !rest) return;
    // The slider starts exactly where the hidden map item stood, so the item seems to move into
    // the panel.
    slider->transform().set_position(_current->transform().position());
    Ref<ChildEquipsDropPanel> p = panel;
    Slide(*slider, rest->position(), kSlide, [p] {
        if (!p) return;
        if (auto tt = p->RefData()) Ext::StartAnimation(*tt, ChildEquipsDropPanel::kOpenedGroup);
    });
}

// Plays the opening backwards: the closing group first, then the slide back to the map's place,
// and at the end the swap of panel and map item.
void ChildEquipsDropView::ClosePanel() {
    auto pt = panel ? panel->RefData() : Ref<IQXRefData>{};
    if (!pt) return;
    Ref<ChildEquipsDropView> self(this);
    Ext::StartAnimation(*pt, ChildEquipsDropPanel::kClosingGroup, false, true, [self] {
        if (!self || !self->panel) return;
        auto pt = self->panel->RefData();
        auto slider = pt ? pt->GetEngineElementSceneObject(ChildEquipsDropPanel::kSlider)
                         : Ref<engine::GameObject>{};
        // Shared by both ways out, so the map item comes back even when there is nothing to slide.
        auto finish = [self] {
            if (!self) return;
            if (self->panel) self->panel->gameObject().SetActive(false);
            if (self->_current) self->_current->gameObject().SetActive(true);
        };
        if (auto t = self->RefData()) Ext::StartAnimation(*t, kPanelCloses);
        if (!slider || !self->_current) {
            finish();
            return;
        }
        Slide(*slider, self->_current->transform().position(), kSlide, finish);
    });
}

void ChildEquipsDropView::OnFunction(int32_t code) {
    // This request concerns no single battle, so map and battle are sent as 0.
    if (code == kTimesCode) RequestFactory::SendQX8_ChildrenSuitBattleRequest(kSuitTimes, 0, 0);
}

// Ties the class names and handler names to the code by string. OnFunction appears once per class
// because each class has its own codes.
void RegisterSuitBattles() {
    engine::ComponentTypes::RegisterOnce<ChildEquipsDropView>("ChildEquipsDropView");
    engine::ComponentTypes::RegisterOnce<ChildEquipsDropPanel>("ChildEquipsDropPanel");
    engine::ComponentTypes::RegisterOnce<ChildEquipsDropTypeItem>("ChildEquipsDropTypeItem");
    engine::ComponentTypes::RegisterOnce<ChildEquipsDropItem>("ChildEquipsDropItem");
    QXTriggerDelegate::Register<ChildEquipsDropView>("OnFunction",
                                                     &ChildEquipsDropView::OnFunction);
    QXTriggerDelegate::Register<ChildEquipsDropView>("OnClose", &ChildEquipsDropView::OnClose);
    QXTriggerDelegate::Register<ChildEquipsDropPanel>("OnFunction",
                                                      &ChildEquipsDropPanel::OnFunction);
    QXTriggerDelegate::Register<ChildEquipsDropPanel>("OnBack", &ChildEquipsDropPanel::OnBack);
    QXTriggerDelegate::Register<ChildEquipsDropTypeItem>("OnFunction",
                                                         &ChildEquipsDropTypeItem::OnFunction);
    QXTriggerDelegate::Register<ChildEquipsDropItem>("OnFunction",
                                                     &ChildEquipsDropItem::OnFunction);
}

}  // namespace qx::features::heirs
