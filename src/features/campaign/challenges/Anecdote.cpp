/*
 * Runs the chapter lists, stage screens and fight entry of two parallel modes, told apart by the
 * request codes kAnecdoteCode and kMedalCode. Clicking a chapter loads its stage screen and only
 * then asks for the stages. The answer comes to the list view, whose _OnInit switches on RespType
 * and passes the stages on to the open stage screen. From there a fight goes through the formation
 * panel, which sends the request when the player confirms. Later answers update chapters and
 * stages in place, and a stage screen looks at the new states when it is shown again.
 */
#include "features/campaign/challenges/Anecdote.h"

#include <algorithm>

#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "framework/QXLoader.h"
#include "framework/QXRefDataBaseExtension.h"
#include "framework/QXServices.h"
#include "framework/QXTickHelper.h"
#include "framework/SceneExtensions.h"
#include "requests/RequestFactory.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/FormationSeams.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXRefLayout.h"
#include "ui/framework/QXRefList.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/QXTriggerSeams.h"
#include "ui/framework/SceneMgr.h"
#include "ui/toolkit/QXPlayerCard.h"
#include "ui/toolkit/QXUIBackground.h"
#include "widgets/Sprite.h"

namespace qx::features::campaign {

namespace {
using engine::Ref;
using Ext = QXRefDataExtension;
using Base = QXRefDataBaseExtension;
namespace msg = com::tolvo::messages;

// What a request asks for, sent as the argument after the request code. The RespType values in the
// switches below are a separate numbering that starts at 0.
constexpr int8_t kAskStages = 1, kAskChapter = 2, kAskSweep = 3, kAskFight = 4;

// The label comes from the dictionary and the count follows after two spaces, so 3 gives "label:
// 3".
std::string SweepText(int32_t num) {
    return TryFormat("{0}:  {1}", ConstDict::Instance().Get(AnecdoteView::kSweepText), num);
}

// The result is null when the viewer is of another class or there is none, so callers test it
// before passing data on.
template <class View>
Ref<View> OpenScreen(int32_t id) {
    auto viewer = SceneMgr::Instance().Get(id);
    return Ref<View>(dynamic_cast<View*>(viewer.Get()));
}

// A stage's mark, when the template has one for it.
void Mark(IQXRefData& table, int32_t id, bool on) {
    if (table.Exist(id)) Base::SetVisiable(table, id, on);
}

void GreyAll(IQXRefData& table, int32_t id, bool grey) {
    Ext::SetSpriteGray(table, id, grey, true);
}
}  // namespace

// Levels 2 to 9 have screens of their own, ten ids apart: level 2 gives 6811111 and level 9 gives
// 6811181. Level 1 and anything out of range use the default screen.
int32_t AnecdoteStageScreen(int32_t levelId) {
    return levelId >= 2 && levelId <= 9 ? 6811101 + 10 * (levelId - 1)
                                        : AnecdoteView::kDefaultStageScreen;
}

// An unknown request code gives 0 instead of adding an entry, since find is used and not the index
// operator.
int32_t AnecdoteFormation(int16_t reqCode) {
    static const std::map<int16_t, int32_t> etDict{{kAnecdoteCode, 9}, {kMedalCode, 44}};
    const auto it = etDict.find(reqCode);
    return it == etDict.end() ? 0 : it->second;
}

// Opens the formation panel for a stage; the fight request itself is sent from the panel's onSend.
// Without the opener service or a stage nothing happens.
void OpenAnecdoteFight(int16_t reqCode, const CheckpointPtr& stage) {
    auto opener = QXServices::Instance().GetService<IFormationPanelOpener>();
    if (!opener || !stage) return;
    FormationPanelSetup setup;
    setup.embattleType = AnecdoteFormation(reqCode);
    setup.conditionText = stage->get_ConditionStr().value_or(std::string());
    // The ids are copied out now so that the callback keeps two plain numbers and is not affected
    // if the stage record changes while the panel is open.
    const int32_t chapter = stage->get_ChimenId(), id = stage->get_Id();
    setup.onSend = [reqCode, chapter, id] {
        RequestFactory::SendQX8_ChimenRequest(reqCode, kAskFight, chapter, id);
    };
    opener->Open(std::move(setup));
}

// ---- a chapter

void AnecdoteItem::Init(const ChapterPtr& info, int32_t type) {
    // Stored before the checks because clicks and the views' search by chapter id read it, even
    // when nothing could be drawn.
    Response = info;
    auto table = RefData();
    if (!table || !info) return;
    // Only fields marked present are drawn, so a partial record from an update leaves the earlier
    // name, pictures and description standing. Type 0 is the anecdote's list and type 1 the
    // medal's, which puts a prefix before the description.
    const auto& set = info->__isset;
    if (set.name) Ext::SetText(*table, kName, info->get_Name().value_or(std::string()));
    if (set.image)
        Ext::SetTexture(*table, kImage, info->get_Image(), QXLResType::TextureUIImage, nullptr, 50);
    if (set.bgImage)
        Ext::SetTexture(*table, kBg, info->get_BgImage(), QXLResType::TextureUIImage, nullptr, 50);
    if (set.desc) {
        const std::string desc = info->get_Desc().value_or(std::string());
        Ext::SetText(*table, kDesc,
                     type == 1 ? ConstDict::Instance().Get(kMedalPrefix) + "  " + desc : desc);
    }
    // Unlike the fields above, this is written each time: a record without an unlock text clears
    // and hides the line.
    const std::string unlock = info->get_UnlockDesc().value_or(std::string());
    Ext::SetText(*table, kUnlock, unlock);
    Base::SetVisiable(*table, kUnlock, !unlock.empty());
    // Without a state the button and the elite part keep their last look.
    if (!set.state) return;
    const int8_t state = info->get_State();
    // State 0 shows the closed mark and a disabled enter button, state 1 an enabled button, and
    // state 2 replaces the button with the elite part.
    Base::SetVisiable(*table, kNotOpen, state == 0);
    Base::SetVisiable(*table, kEnter, state == 0 || state == 1);
    if (state == 0 || state == 1)
        Ext::SetButtonState(
            *table, kEnter,
            state == 0 ? QXUITriggerState::ShowButDisable : QXUITriggerState::Normal);
    const bool cleared = state == 2;
    // Applies to cleared chapters only. Progress 2 of 5 is waiting and shows "2/5"; 5 of 5 is done
    // and hides the count. A maximum of 0 counts as done at once.
    const bool waiting = cleared && info->get_Elite_progress() < info->get_Elite_max_progress();
    const bool done = cleared && info->get_Elite_progress() >= info->get_Elite_max_progress();
    Base::SetVisiable(*table, kElite, cleared);
    Base::SetVisiable(*table, kEliteWaiting, waiting);
    Base::SetVisiable(*table, kEliteProgress, waiting);
    Base::SetVisiable(*table, kEliteDone, done);
    const std::string progress = std::to_string(info->get_Elite_progress()) + "/" +
                                 std::to_string(info->get_Elite_max_progress());
    Ext::SetText(
        *table, kEliteProgress,
        type == 0 ? TryFormat(ConstDict::Instance().Get(kEliteFormat), progress) : progress);
    // The template stores the elite part's resting place as two floats. When done, x becomes 0 and
    // only y is kept.
    const float y = table->GetElement<float>(kEliteY);
    const float x = done ? 0.f : table->GetElement<float>(kEliteX);
    Base::SetPosition(*table, kElite, {x, y, 0});
}

// Code 1 opens the chapter's stages, code 3 those of its elite chapter, and code 2 sends a request
// for the chapter without opening a screen. Other codes are ignored.
void AnecdoteItem::OnFunction(int32_t code) {
    if (!Response) return;
    const std::string name = Response->get_Name().value_or(std::string());
    if (code == 2) {
        RequestFactory::SendQX8_ChimenRequest(ReqCode, kAskChapter, Response->get_ChimenId(), 0);
        return;
    }
    if (code != 1 && code != 3) return;
    // The elite id travels in the same request field as a chapter id, so both kinds share the path
    // below.
    const int32_t id = code == 1 ? Response->get_ChimenId() : Response->get_Elite_id();
    // Copied, like the name and parent, because the load callback runs later and must not depend
    // on this item still existing.
    const int16_t reqCode = ReqCode;
    if (reqCode == kAnecdoteCode) {
        const int32_t screen = AnecdoteStageScreen(LevelId);
        auto parent = Parent;
        // The request for the stages is sent inside the callback, once the screen is there. Sent
        // earlier, its answer could arrive before there was a screen to fill.
        SceneMgr::Instance().LoadAsync(
            screen,
            [reqCode, name, parent, screen, id](const SceneMgr::Viewer& viewer) {
                if (auto v = Ref<AnecdotecustomsPassView>(
                        dynamic_cast<AnecdotecustomsPassView*>(viewer.Get()))) {
                    // Code and title have to be set before the stages arrive: the screen's Init
                    // draws the title, and its fights use the code.
                    v->ReqCode = reqCode;
                    v->Title = name;
                }
                // Tells the list view which of the level screens is open, since the stages' answer
                // comes to the list view and is passed on by this id.
                if (parent) parent->Type = screen;
                RequestFactory::SendQX8_ChimenRequest(reqCode, kAskStages, id, 0);
            },
            false, false);
    } else if (reqCode == kMedalCode) {
        // The medal has one stage screen for all its chapters, so there is no screen id to leave
        // with the parent.
        SceneMgr::Instance().LoadAsync(
            kMedalStageScreen,
            [reqCode, name, id](const SceneMgr::Viewer& viewer) {
                if (auto v = Ref<AnecdotecustomsPassView1>(
                        dynamic_cast<AnecdotecustomsPassView1*>(viewer.Get()))) {
                    v->ReqCode = reqCode;
                    v->SetTitle(name);
                }
                RequestFactory::SendQX8_ChimenRequest(reqCode, kAskStages, id, 0);
            },
            false, false);
    }
}

// ---- the chapter lists

void AnecdoteView::_OnInit() {
    QXSceneViewer::_OnInit();
    const auto& r = QXThriftData();
    auto table = RefData();
    if (!r || !table) return;
    // The record's type decides how much is redrawn: 0 fills the whole page, 1 passes stages on, 2
    // and 3 change only the sweep count, and 4 refreshes single chapters and stages.
    switch (r->get_RespType()) {
        case 0: {
            // The map is split into two parallel lists because the list helper hands the callback
            // only the sprite. The counter finds the matching kind, which relies on cells being
            // bound in list order and before the helper returns, as both are captured by
            // reference.
            if (const auto& drops = r->get_DropResourceMap()) {
                std::vector<int32_t> sprites;
                std::vector<int8_t> kinds;
                for (const auto& [kind, sprite] : *drops) {
                    kinds.push_back(kind);
                    sprites.push_back(sprite);
                }
                size_t next = 0;
                QXRefList::UpdateListRef<AnecdoteCell, int32_t>(
                    *table, kDrops, kDropTemplate, dropItems, sprites,
                    [&kinds, &next](const Ref<AnecdoteCell>& cell, const int32_t& sprite) {
                        auto t = cell ? cell->RefData() : nullptr;
                        if (!t) return;
                        Ext::SetSpriteName(*t, 1, sprite);
                        if (next < kinds.size()) {
                            // A kind without a text in the dictionary gives an empty label, which
                            // also clears whatever a reused cell showed before.
                            const auto* text =
                                ConstDict::Instance().GetStringDictValue(kDropTexts, kinds[next++]);
                            Ext::SetText(*t, 2, text ? *text : std::string());
                        }
                    });
                QXRefLayout::RepositionAll(*table, kDrops, true, false);
            }
            Ext::SetText(*table, kSweep, SweepText(r->get_SweepNum()));
            if (const auto& chapters = r->get_ChimenInfoList()) {
                Ref<AnecdoteView> self(this);
                // Counts chapters from 1. The number is kept as the item's LevelId and later picks
                // the stage screen, so the order of the chapters in the answer matters: the second
                // chapter opens screen 6811111.
                int32_t level = 0;
                QXRefList::UpdateListRef<AnecdoteItem, ChapterPtr>(
                    *table, kChapters, kChapterTemplate, items, *chapters,
                    [self, &level](const Ref<AnecdoteItem>& item, const ChapterPtr& info) {
                        if (!item) return;
                        item->ReqCode = kAnecdoteCode;
                        item->Parent = self;
                        item->LevelId = ++level;
                        item->Init(info, 0);
                    });
                QXRefLayout::RepositionAll(*table, kChapters, true, false);
            }
            return;
        }
        case 1:
            // Type was set by the chapter item when it opened the screen; if none was recorded,
            // the default screen is looked up. If that screen is not open, the stages are dropped.
            if (auto stages =
                    OpenScreen<AnecdotecustomsPassView>(Type.value_or(kDefaultStageScreen))) {
                stages->SetTip(r->get_ChimenCheckpointDesc().value_or(std::string()));
                stages->Init(r->get_ChimenCheckpointInfoList().get());
            }
            return;
        case 2:
        case 3:
            Ext::SetText(*table, kSweep, SweepText(r->get_SweepNum()));
            return;
        case 4:
            // Chapters are matched by id, so the answer may hold just the changed ones, in any
            // order. Items without a match stay as they are.
            if (const auto& chapters = r->get_ChimenInfoList())
                for (const auto& info : *chapters)
                    for (const auto& item : items)
                        if (info && item && item->Response &&
                            item->Response->get_ChimenId() == info->get_ChimenId())
                            item->Init(info, 0);
            // Independent of the chapters above: one answer may carry either list or both.
            if (r->get_ChimenCheckpointInfoList())
                if (auto stages =
                        OpenScreen<AnecdotecustomsPassView>(Type.value_or(kDefaultStageScreen)))
                    stages->UpdateData(r->get_ChimenCheckpointInfoList().get());
            return;
        default:
            return;
    }
}

// A sweep covers no particular chapter, so both ids are 0. Nothing is sent until a first record
// has arrived.
void AnecdoteView::OnFunction() {
    if (QXThriftData()) RequestFactory::SendQX8_ChimenRequest(kAnecdoteCode, kAskSweep, 0, 0);
}

void AnecdoteView1::_OnInit() {
    QXSceneViewer::_OnInit();
    const auto& r = QXThriftData();
    auto table = RefData();
    if (!r || !table) return;
    // Follows the same record types as AnecdoteView, but with the medal's request code, item type
    // 1 and one fixed stage screen.
    switch (r->get_RespType()) {
        case 0:
            Ext::SetText(*table, kSweep, SweepText(r->get_SweepNum()));
            if (const auto& chapters = r->get_ChimenInfoList()) {
                // Only the references are dropped. The items are part of the template and are
                // found again below, so nothing is destroyed or created here.
                items.clear();
                for (size_t i = 0; i < chapters->size(); ++i) {
                    // The third chapter sits in element kFirstItem + 2. A chapter for which the
                    // template has no element is skipped, so the template bounds how many are
                    // shown.
                    auto item = table->ProbeEngineElement<AnecdoteItem>(kFirstItem +
                                                                        static_cast<int32_t>(i));
                    if (!item) continue;
                    item->ReqCode = kMedalCode;
                    item->Init((*chapters)[i], 1);
                    items.push_back(item);
                }
            }
            return;
        case 1:
            if (auto stages =
                    OpenScreen<AnecdotecustomsPassView1>(AnecdotecustomsPassView1::SceneId))
                stages->Init(r->get_ChimenCheckpointInfoList().get());
            return;
        case 2:
        case 3:
            Ext::SetText(*table, kSweep, SweepText(r->get_SweepNum()));
            return;
        case 4:
            // Chapters are matched by id against the items found by the full load; before one has
            // come, items is empty and this does nothing.
            if (const auto& chapters = r->get_ChimenInfoList())
                for (const auto& info : *chapters)
                    for (const auto& item : items)
                        if (info && item && item->Response &&
                            item->Response->get_ChimenId() == info->get_ChimenId())
                            item->Init(info, 1);
            if (r->get_ChimenCheckpointInfoList())
                if (auto stages =
                        OpenScreen<AnecdotecustomsPassView1>(AnecdotecustomsPassView1::SceneId))
                    stages->UpdateData(r->get_ChimenCheckpointInfoList().get());
            return;
        default:
            return;
    }
}

void AnecdoteView1::OnFunction() {
    if (QXThriftData()) RequestFactory::SendQX8_ChimenRequest(kMedalCode, kAskSweep, 0, 0);
}

// ---- the anecdote's stages

void AnecdotecustomsPassItem::Init(const CheckpointPtr& stage, int32_t levelId) {
    Response = stage;
    auto table = RefData();
    if (!table || !stage) return;
    // State 0 shows elements 1, 2 and 5; state 1 shows the same and 3; state 2 shows 4 and 6. Any
    // other state hides all six.
    const int8_t s = stage->get_State();
    Base::SetVisiable(*table, 1, s == 0 || s == 1);
    Base::SetVisiable(*table, 2, s == 0 || s == 1);
    Base::SetVisiable(*table, 3, s == 1);
    Base::SetVisiable(*table, 4, s == 2);
    Base::SetVisiable(*table, 5, s == 0 || s == 1);
    Base::SetVisiable(*table, 6, s == 2);
    // An update passes 0, which keeps the number drawn when the stage was first placed.
    if (levelId >= 1)
        Ext::SetText(*table, kNumber, TryFormat(ConstDict::Instance().Get(kNumberFormat), levelId));
}

// Only a stage in state 1 answers a click; locked and passed ones stay silent.
void AnecdotecustomsPassItem::OnFunction() {
    if (Response && Response->get_State() == 1 && OnClickThis)
        InvokeGuarded(OnClickThis, Ref<AnecdotecustomsPassItem>(this));
}

void AnecdotecustomsPassConditionPanel::_OnEable() {
    QXRefBehaviour::_OnEable();
    if (auto table = RefData()) Ext::StartAnimation(*table, kOpenAnim, true, true, nullptr, 1);
}

void AnecdotecustomsPassConditionPanel::Init(const CheckpointPtr& stage) {
    auto table = RefData();
    if (!table || !stage) return;
    Ext::SetText(*table, kEvent, stage->get_EventDesc().value_or(std::string()));
    Ext::SetText(*table, kCondition, stage->get_ConditionDesc().value_or(std::string()));
    // Without a map the portraits are left untouched.
    if (const auto& map = stage->get_GeneralMap()) {
        // The pairs are bound as they are: a name may hold any character.
        std::vector<std::pair<int32_t, std::string>> pairs(map->begin(), map->end());
        QXRefList::UpdateListRef<PlayerPotoItem, std::pair<int32_t, std::string>>(
            *table, kPortraits, kPortraitTemplate, portraits, pairs,
            [](const Ref<PlayerPotoItem>& poto, const std::pair<int32_t, std::string>& g) {
                if (poto) poto->Init(g.first, g.second, true, 0, std::string(), nullptr, 2);
            });
        QXRefLayout::RepositionAll(*table, kPortraits, true, false);
    }
}

// The action is copied so that it stays valid while it runs, even if the call changes or clears
// the member. The panel closes after the action; with no action set it stays open.
void AnecdotecustomsPassConditionPanel::OnFunction() {
    if (!OnClickItem) return;
    auto action = OnClickItem;
    action();
    OnClose();
}

// The panel is destroyed by the closing animation's callback, so it stays visible while it closes.
// Without a table there is no animation to wait for and it is destroyed at once.
void AnecdotecustomsPassConditionPanel::OnClose() {
    auto table = RefData();
    Ref<AnecdotecustomsPassConditionPanel> self(this);
    auto destroy = [self] {
        // The whole game object goes, not just this component. The reference is tested because the
        // object may already have been destroyed by the time the animation ends.
        if (self) engine::DestroyImmediate(Ref<engine::Object>(&self->gameObject()));
    };
    if (!table) {
        destroy();
        return;
    }
    Ext::StartAnimation(*table, kCloseAnim, true, true, destroy, 1);
}

// Draws the path leading to a stage. Stage 1 has none; stage 2 uses element 11 and stage 3 element
// 12. The path is grey while the stage it leads to is in state 0.
void AnecdotecustomsPassView::PathGrey(int32_t position, const CheckpointPtr& stage) {
    auto table = RefData();
    if (!table || position < 2 || !stage) return;
    GreyAll(*table, 9 + position, stage->get_State() == 0);
    Base::SetVisiable(*table, 9 + position, true);
}

void AnecdotecustomsPassView::Init(const std::vector<CheckpointPtr>* list) {
    auto table = RefData();
    if (!table || !list) return;
    // A second list replaces the entries of the first instead of piling new ones on them.
    Clear();
    Ext::SetText(*table, kTitle, Title);
    Ref<AnecdotecustomsPassView> self(this);
    for (size_t i = 0; i < list->size() && i < static_cast<size_t>(kMaxStages); ++i) {
        const int32_t p = static_cast<int32_t>(i) + 1;
        // The position serves three times: as the element the stage is placed under, as the number
        // shown on it, and as the index of its path. Stages beyond kMaxStages are not shown.
        auto item = Base::Instantiate<AnecdotecustomsPassItem>(*table, p, kStageTemplate);
        if (!item) continue;
        item->gameObject().SetActive(true);
        // The stage is read from the item at the moment of the click, so the panel opens with the
        // record a later update may have put there.
        item->OnClickThis = qx::Callback<void(Ref<AnecdotecustomsPassItem>)>(
            [self](const Ref<AnecdotecustomsPassItem>& it) {
                if (self && it) self->OpenPanel(it->Response);
            });
        item->Init((*list)[i], p);
        PathGrey(p, (*list)[i]);
        items.push_back(item);
    }
}

void AnecdotecustomsPassView::UpdateData(const std::vector<CheckpointPtr>* list) {
    if (!list) return;
    for (size_t i = 0; i < list->size(); ++i) {
        const auto& stage = (*list)[i];
        if (!stage) continue;
        // Matched by stage id. Init replaces the item's record as well as its look, which is what
        // _OnCachePop and the click handler read afterwards.
        for (const auto& item : items)
            if (item && item->Response && item->Response->get_Id() == stage->get_Id())
                item->Init(stage, 0);
        if (i >= 1) PathGrey(static_cast<int32_t>(i) + 1, stage);
    }
}

void AnecdotecustomsPassView::SetTip(const std::string& text) {
    if (auto table = RefData()) Ext::SetText(*table, kTip, text);
}

// Loads the condition panel for a clicked stage. The loading_ flag is raised before the load
// starts and lowered in its callback, so quick repeated clicks do not stack several panels.
void AnecdotecustomsPassView::OpenPanel(const CheckpointPtr& stage) {
    auto table = RefData();
    auto mount = table ? table->GetEngineElementTransform(kPanelMount) : Ref<engine::Transform>();
    if (!mount || !stage || loading_) return;
    loading_ = true;
    Ref<AnecdotecustomsPassView> self(this);
    QXLoader::Load<engine::GameObject>(
        AnecdotecustomsPassConditionPanel::TemplateId, QXLResType::TemplateUIComponent,
        QXLoader::OnLoaded<engine::GameObject>(
            [self, mount, stage](const Ref<engine::GameObject>& obj, bool error) {
                // The screen was closed during the load. The new object has no owner yet, so it is
                // destroyed here or it would be left behind.
                if (!self) {
                    if (obj) engine::Destroy(Ref<engine::Object>(obj));
                    return;
                }
                // Lowered before the result is checked, so that after a failed load the next click
                // can try again.
                self->loading_ = false;
                // The mount was valid when the load began but may have been destroyed since.
                if (error || !obj || !mount) return;
                TransformExtension::Default(Ref<engine::Transform>(&obj->transform()), mount, true);
                obj->SetActive(true);
                auto panel = obj->GetComponent<AnecdotecustomsPassConditionPanel>();
                if (!panel) return;
                self->panel = panel;
                const int16_t code = self->ReqCode;
                // Holds the code and the stage themselves rather than the view, so the action does
                // not need the view to be alive when it is pressed.
                panel->OnClickItem = [code, stage] { OpenAnecdoteFight(code, stage); };
                panel->Init(stage);
            }),
        {}, 50, true, false);
}

// Runs when the screen comes back into view, for instance after a fight. If no stage is left in
// state 0 or 1, the player is told that all are done. An empty list says nothing, since no stages
// have been shown yet.
void AnecdotecustomsPassView::_OnCachePop() {
    QXSceneViewerNoneResponse::_OnCachePop();
    if (items.empty()) return;
    for (const auto& item : items)
        if (item && item->Response &&
            (item->Response->get_State() == 0 || item->Response->get_State() == 1))
            return;
    DialogMgr::Instance().OpenAnimationTip(ConstDict::Instance().Get(kAllDone));
}

// Destroyed at once rather than at the end of the frame, so Init can place new items under the
// same elements straight away without the old ones beside them.
void AnecdotecustomsPassView::Clear() {
    for (auto& item : items)
        if (item) engine::DestroyImmediate(Ref<engine::Object>(&item->gameObject()));
    items.clear();
}

// Puts the chapter's name on the frame when the background arrives. An empty title leaves the
// frame's own text.
void AnecdotecustomsPassView::OnLoadedBackgroundComp(Ref<IQXUIBackground> background) {
    QXSceneViewerNoneResponse::OnLoadedBackgroundComp(background);
    if (auto* frame = dynamic_cast<QXUIBackground*>(background.Get()); frame && !Title.empty())
        frame->SetTitle(Title);
}

// The stages are removed first, so they are already gone while the closing animation plays.
void AnecdotecustomsPassView::PlayAnimOff(std::function<void()> callback) {
    Clear();
    QXSceneViewerNoneResponse::PlayAnimOff(std::move(callback));
}

// ---- the medal's stage

std::string AnecdotecustomsPassView1::Title() const {
    // RefData is not const, hence the cast. The title has no field of its own: it is read back
    // from the text element that SetTitle wrote, and is empty without a table.
    auto table = const_cast<AnecdotecustomsPassView1*>(this)->RefData();
    return table ? Ext::GetText(*table, kTitle) : std::string();
}

void AnecdotecustomsPassView1::SetTitle(const std::string& title) {
    if (auto table = RefData()) Ext::SetText(*table, kTitle, title);
}

// Shows the first stage in state 1. If the list has none, the method returns before changing
// anything, so the earlier stage and marks remain.
void AnecdotecustomsPassView1::Init(const std::vector<CheckpointPtr>* list) {
    auto table = RefData();
    if (!table || !list) return;
    CheckpointPtr open;
    int32_t at = -1;
    for (size_t i = 0; i < list->size(); ++i)
        if ((*list)[i] && (*list)[i]->get_State() == 1) {
            open = (*list)[i];
            at = static_cast<int32_t>(i);
            break;
        }
    if (!open) return;
    // All three are set before the animation starts because ShowCurrent, its callback, reads them.
    // The list is copied but shares its stage records, so current and the matching entry are the
    // same object.
    current = open;
    currentIndex = at;
    checkpointInfos = *list;
    // Clears the marks of an earlier showing; ShowCurrent turns on the ones that apply.
    for (int32_t i = 0; i < static_cast<int32_t>(list->size()) && i < kMarkedStages; ++i) {
        Mark(*table, kCurrentMark + i, false);
        Mark(*table, kPassedMark + i, false);
    }
    Ref<AnecdotecustomsPassView1> self(this);
    Ext::StartAnimation(
        *table, kShowAnim, true, true,
        [self] {
            if (self) self->ShowCurrent();
        },
        1);
}

// Fills the screen for the current stage. With index 2 it lights the current mark of the third
// stage and the passed marks of the first two.
void AnecdotecustomsPassView1::ShowCurrent() {
    auto table = RefData();
    if (!table || !current) return;
    const int32_t c = currentIndex;
    // Stages past the marks' range would reach the next range's elements.
    if (c < kMarkedStages) Mark(*table, kCurrentMark + c, true);
    for (int32_t j = 0; j < c && j < kMarkedStages; ++j) {
        Mark(*table, kCurrentMark + j, false);
        Mark(*table, kPassedMark + j, true);
    }
    // The generals are copied into a list of the view's own, because FillNodes reads it over
    // several frames. A stage without a map leaves the list empty.
    generals.clear();
    for (const auto& stage : checkpointInfos)
        if (stage && stage->get_State() == 1 && stage->get_GeneralMap())
            generals.assign(stage->get_GeneralMap()->begin(), stage->get_GeneralMap()->end());
    // The new number ends any filling still under way from an earlier stage, which would otherwise
    // go on with the replaced list.
    ++fillRun_;
    FillNodes(0, fillRun_);
    Ext::SetText(*table, kEvent, current->get_EventDesc().value_or(std::string()));
    Ext::SetText(*table, kCondition, current->get_ConditionDesc().value_or(std::string()));
    const auto anchor = Base::GetPosition(*table, kAnchor + c);
    // Under the current stage, but never with the outer generals off the stage's edge.
    const float limit = kStageHalfWidth - kGroupReach;
    // The group sits 70 below the stage's anchor. If the limit came to 300, an anchor at x 450
    // would be pulled back to 300 and one at -450 to -300. The limit must not be negative, as
    // std::clamp needs its lower bound to be no greater than its upper one.
    Base::SetPosition(*table, kGroup, {std::clamp(anchor.x, -limit, limit), anchor.y - 70, 0});
    Ext::SetAlpha(*table, kFade509, 0);
}

// Places general k under node k + 1 and then schedules itself for the next. The run number is
// passed along by value, so a pending call can tell that it has been overtaken.
void AnecdotecustomsPassView1::FillNodes(size_t k, uint32_t run) {
    auto table = RefData();
    // A newer stage shown restarted the filling: this one stops.
    if (!table || run != fillRun_) return;
    const int32_t node = static_cast<int32_t>(k) + 1;
    // The index is tested before the node is looked up, so the end of the list and the end of the
    // template's nodes both give a null parent and finish the run.
    auto parent =
        k < generals.size() ? table->GetEngineElementTransform(node) : Ref<engine::Transform>();
    // The template's nodes bound the generals shown.
    if (!parent) {
        generals.clear();
        return;
    }
    {
        Ref<IQXRefData> portrait;
        // A portrait made in an earlier run is used again; without this test each new stage would
        // add another one on top.
        if (parent->childCount() == 0) {
            if (auto made = Base::Instantiate<AnecdoteCell>(*table, node, kNodeTemplate)) {
                made->gameObject().SetActive(true);
                portrait = made->RefData();
            }
        } else {
            portrait = parent->GetChild(0)->gameObject().GetComponent<QXRefData>();
        }
        if (portrait) {
            Ext::SetTexture(*portrait, 1, generals[k].first, QXLResType::TextureRoleHalfImage,
                            nullptr, 50);
            // Names are shown under nodes 1 to 5 and hidden from node 6 on, though the text is
            // still set.
            Base::SetVisiable(*portrait, 2, node < 6);
            Ext::SetText(*portrait, 2, generals[k].second);
        }
    }
    // One node a frame.
    Ref<AnecdotecustomsPassView1> self(this);
    // The view may be gone by the next frame, so the callback tests its reference before going on.
    QXTickHelper::Waitfor(QXTickHelper::Action(Token(),
                                               [self, k, run] {
                                                   if (self) self->FillNodes(k + 1, run);
                                               }),
                          1, FramePoint::EndOfFrame, this);
}

// Changes the states inside the kept records and redraws nothing. The screen catches up in
// _OnCachePop, which looks for the open stage again.
void AnecdotecustomsPassView1::UpdateData(const std::vector<CheckpointPtr>* list) {
    if (!list) return;
    for (const auto& stage : *list)
        for (auto& kept : checkpointInfos)
            if (stage && kept && kept->get_Id() == stage->get_Id())
                kept->set_State(stage->get_State());
}

void AnecdotecustomsPassView1::_OnCachePop() {
    QXSceneViewerNoneResponse::_OnCachePop();
    auto table = RefData();
    if (!table || checkpointInfos.empty()) return;
    CheckpointPtr open;
    int32_t at = -1;
    for (size_t i = 0; i < checkpointInfos.size(); ++i)
        if (checkpointInfos[i] && checkpointInfos[i]->get_State() == 1) {
            open = checkpointInfos[i];
            at = static_cast<int32_t>(i);
            break;
        }
    // Compares the records themselves. The same open stage means nothing has moved on. It also
    // holds when both are null, so the message that all is done appears once and not on every
    // return.
    if (open == current) return;
    Base::SetVisiable(*table, kShowAnim, false);
    Base::SetVisiable(*table, kMark503, false);
    // The parts of the old stage are made invisible before the animation that brings in the next
    // one.
    for (int32_t id : {kGroup, kFade507, kFade508}) Ext::SetAlpha(*table, id, 0);
    if (open) {
        // Set before the animation for the same reason as in Init: ShowCurrent reads them when it
        // is called back.
        current = open;
        currentIndex = at;
        Ref<AnecdotecustomsPassView1> self(this);
        Ext::StartAnimation(
            *table, kShowAnim, true, true,
            [self] {
                if (self) self->ShowCurrent();
            },
            1);
        return;
    }
    // No stage is open any more. Dropping the current one also turns off the fight button, which
    // needs it.
    current.reset();
    Base::SetVisiable(*table, 37, false);
    Base::SetVisiable(*table, 47, true);
    Ext::SetAlpha(*table, kFade507, 1);
    DialogMgr::Instance().OpenAnimationTip(ConstDict::Instance().Get(kAllDone));
}

// Does nothing between Clear or the last stage's end and the next Init, as there is no current
// stage then.
void AnecdotecustomsPassView1::OnFunction(int32_t code) {
    if (code == 100 && current) OpenAnecdoteFight(ReqCode, current);
}

// Lets go of the portraits' textures but leaves the portrait objects under their nodes, where
// FillNodes finds and reuses them.
void AnecdotecustomsPassView1::Clear() {
    auto table = RefData();
    if (table)
        for (int32_t node = 1; node <= 4; ++node)
            if (auto parent = table->GetEngineElementTransform(node);
                parent && parent->childCount() > 0)
                if (auto portrait = parent->GetChild(0)->gameObject().GetComponent<QXRefData>()) {
                    Ext::SetTexture(*portrait, 1, Ref<engine::Texture2D>());
                    Ext::SetTexture(*portrait, 3, Ref<engine::Texture2D>());
                    Base::SetVisiable(*portrait, 2, false);
                }
    // With the list empty _OnCachePop returns early, so a cleared screen neither animates nor
    // reports that all is done.
    current.reset();
    checkpointInfos.clear();
}

void AnecdotecustomsPassView1::PlayAnimOff(std::function<void()> callback) {
    Clear();
    QXSceneViewerNoneResponse::PlayAnimOff(std::move(callback));
}

// Binds class names and trigger names to the code. The strings are lookup keys, so renaming a
// class or method here must not change them unless whatever looks them up changes too.
// RegisterOnce lets the components be registered again without harm.
void RegisterAnecdote() {
    using engine::ComponentTypes;
    ComponentTypes::RegisterOnce<AnecdoteView>("AnecdoteView");
    ComponentTypes::RegisterOnce<AnecdoteView1>("AnecdoteView1");
    ComponentTypes::RegisterOnce<AnecdoteItem>("AnecdoteItem");
    ComponentTypes::RegisterOnce<AnecdoteCell>("AnecdoteCell");
    ComponentTypes::RegisterOnce<AnecdotecustomsPassView>("AnecdotecustomsPassView");
    ComponentTypes::RegisterOnce<AnecdotecustomsPassView1>("AnecdotecustomsPassView1");
    ComponentTypes::RegisterOnce<AnecdotecustomsPassItem>("AnecdotecustomsPassItem");
    ComponentTypes::RegisterOnce<AnecdotecustomsPassConditionPanel>(
        "AnecdotecustomsPassConditionPanel");
    QXTriggerDelegate::Register<AnecdoteView>("OnFunction", &AnecdoteView::OnFunction);
    QXTriggerDelegate::Register<AnecdoteView1>("OnFunction", &AnecdoteView1::OnFunction);
    // The handler takes a code, unlike those of the two list views, because one item has several
    // buttons that share this trigger name.
    QXTriggerDelegate::Register<AnecdoteItem>("OnFunction", &AnecdoteItem::OnFunction);
    QXTriggerDelegate::Register<AnecdotecustomsPassItem>("OnFunction",
                                                         &AnecdotecustomsPassItem::OnFunction);
    QXTriggerDelegate::Register<AnecdotecustomsPassConditionPanel>(
        "OnFunction", &AnecdotecustomsPassConditionPanel::OnFunction);
    // The panel has two triggers: OnFunction runs the action and closes, while OnClose closes
    // without it.
    QXTriggerDelegate::Register<AnecdotecustomsPassConditionPanel>(
        "OnClose", &AnecdotecustomsPassConditionPanel::OnClose);
    QXTriggerDelegate::Register<AnecdotecustomsPassView1>("OnFunction",
                                                          &AnecdotecustomsPassView1::OnFunction);
}

}  // namespace qx::features::campaign
