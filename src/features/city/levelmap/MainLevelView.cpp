/*
 * Draws a region's levels as points on sideways pages and plays the server's updates on them.
 * FullMap copies the answer's records into nodes and mapLevelItems, and two page objects are
 * rebound to those records as the pager moves. Pages, points and screen share the same record
 * objects, so an edit made by a point is seen by a later lookup or bind. ApplyUpdate turns taps
 * off and sorts the changes, ProcessPoint plays the clears, and the first clear to finish runs
 * AttackDestroy, which applies the new targets, turns taps on and plays the attachment.
 */
#include "features/city/levelmap/MainLevelView.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "app/AppSeams.h"
#include "base/Format.h"
#include "base/JsonInteger.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "framework/QXLoader.h"
#include "framework/QXServices.h"
#include "framework/QXTickHelper.h"
#include "framework/SceneExtensions.h"
#include "framework/XLogger.h"
#include "network/GameCache.h"
#include "network/GameEventManager.h"
#include "protocol/QX8_GeneralVisitResponse.h"
#include "requests/RequestFactory.h"
#include "shell/functions/FunctionManager.h"
#include "shell/functions/NewTagMgr.h"
#include "shell/mainui/MainUIChat.h"
#include "state/generals/GeneralMgr.h"
#include "state/player/PlayerMgr.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/FormationSeams.h"
#include "ui/framework/GeneralTipSeams.h"
#include "ui/framework/GotoRunner.h"
#include "ui/framework/QXDialogItem.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/SceneMgr.h"
#include "ui/toolkit/tween/nTweenGroup.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Markup.h"
#include "widgets/Panel.h"
#include "widgets/Scroll.h"
#include "widgets/Sprite.h"
#include "widgets/TweenKinds.h"
#include "widgets/Widget.h"
#include "widgets/WrapList.h"

namespace qx::features::city {

namespace {
using Ext = QXRefDataExtension;
using engine::Ref;
using engine::Vector3;
namespace msg = com::tolvo::messages;
constexpr int32_t kPveEmbattle = 1;
// The reference points into the record or at the static empty string. A caller that goes on to
// change the command must copy it first, as DisableTap does.
const std::string& CommandOf(const msg::QX9_MapLevelItem& r) {
    static const std::string none;
    return r.get_GotoCmd() ? *r.get_GotoCmd() : none;
}
// The fields set in `from` onto `to`.
void CopySetFields(msg::QX9_MapLevelItem& to, const msg::QX9_MapLevelItem& from) {
    // A field that was not sent keeps its present value, while one sent as 0 or empty overwrites
    // it. The id and the visit response are not copied, so an update cannot turn a record into
    // another level.
    const auto& set = from.__isset;
    if (set.cardInfo) to.set_CardInfo(from.get_CardInfo());
    if (set.gotoCmd) to.set_GotoCmd(from.get_GotoCmd());
    if (set.guidId) to.set_GuidId(from.get_GuidId());
    if (set.levelName) to.set_LevelName(from.get_LevelName());
    if (set.needPlayerLv) to.set_NeedPlayerLv(from.get_NeedPlayerLv());
    if (set.templateID) to.set_TemplateID(from.get_TemplateID());
    if (set.someimg) to.set_Someimg(from.get_Someimg());
    if (set.x) to.set_X(from.get_X());
    if (set.y) to.set_Y(from.get_Y());
}
void DestroyObject(const Ref<engine::GameObject>& o) {
    if (o) engine::Destroy(Ref<engine::Object>(o.Get()));
}
// A one-shot tweener of T on `go`, its finish replaced.
template <class T, class V>
Ref<T> Tween(engine::GameObject& go, V from, V to, float duration, float delay,
             std::function<void()> onFinish) {
    // A component already on the object is reused, so a second flight of the same object starts
    // from the settings of the last one; that is why each setting is written again here.
    auto tw = go.GetOrAddComponent<T>();
    tw->from = from;
    tw->to = to;
    tw->duration = duration;
    tw->delay = delay;
    tw->style = widgets::TweenStyle::Once;
    tw->method = widgets::TweenMethod::EaseInOut;
    tw->PlayForward();
    tw->ResetToBeginning();
    // With no callback the old handlers must still go, or a reused tweener would fire the finish
    // of its former run.
    if (onFinish)
        tw->SetOnFinished(widgets::EventDelegate(std::move(onFinish)));
    else
        tw->RemoveAllOnFinished();
    return tw;
}
}  // namespace

// ---- a level point

int32_t LevelPointItem::Id() const {
    // The id is 0 without a record, so GetCurrentPoint also tests that a record is there before it
    // compares ids.
    const auto& r = QXThriftData();
    return r ? r->get_Id() : 0;
}

void LevelPointItem::Bind(const std::shared_ptr<Item>& record) {
    // A point that played a clear for another level shows again.
    if (auto w = gameObject().GetComponent<widgets::Widget>()) w->set_alpha(1);
    if (tapDisabled_) {
        // The old record gets its command back; the new one is put aside in its place.
        if (auto old = QXThriftData(); old && !cacheGoto.empty() && old != record)
            old->set_GotoCmd(cacheGoto);
        cacheGoto.clear();
        tapDisabled_ = false;
        // DisableTap works on the record the point holds, so the new one must be set before the
        // call.
        SetQXThriftData(record);
        DisableTap(true);
        return;
    }
    SetQXThriftData(record);
}

// Redraws the point from its record; UpdateData calls it again after each change. It does not
// touch the flag, which ShowFlag handles.
void LevelPointItem::_OnInit() {
    const auto& r = QXThriftData();
    auto table = RefData();
    if (!r || !table) return;
    // The button is what a press finds.
    if (auto button = table->GetEngineElementTransform(kButton))
        if (auto w = button->gameObject().GetComponent<widgets::Widget>())
            w->set_elementId("level-" + std::to_string(r->get_Id()));
    // The name is escaped so that markup characters in it are shown as text.
    const std::string name = r->get_LevelName().value_or(std::string());
    Ext::SetVisiable(*table, kName, !name.empty());
    Ext::SetText(*table, kName, widgets::EscapeMarkup(name));
    LoadTemplate();
    // A record that lacks either coordinate leaves the point where it stands.
    if (r->__isset.x && r->__isset.y)
        transform().set_localPosition(Vector3(r->get_X(), r->get_Y(), 0));
    if (r->__isset.guidId) Ext::SetButtonFunction(*table, kButton, r->get_GuidId());
    if (r->__isset.someimg && r->get_Someimg() != 0) {
        Ext::SetTexture(*table, kImage, r->get_Someimg(), QXLResType::TextureUIImage, nullptr, 50);
        Ext::SetAlpha(*table, kImage, 1);
    } else {
        Ext::SetAlpha(*table, kImage, 0);
    }
    // LoadTemplate has just set currentTemplate from the record, so it must run first. An update
    // that sends template 0 hides the point this way, which is how a cleared level disappears.
    gameObject().SetActive(currentTemplate > 0);
    Ext::SetAlpha(*table, kButton, 1);
}

// Keeps one loaded object per template id and switches between them, so going back to an earlier
// template needs no second load.
void LevelPointItem::LoadTemplate() {
    const auto& r = QXThriftData();
    if (!r) return;
    if (currentTemplate > 0)
        if (auto it = goDict.find(currentTemplate); it != goDict.end() && it->second)
            it->second->SetActive(false);
    currentTemplate = r->get_TemplateID();
    if (currentTemplate <= 0) return;
    if (auto it = goDict.find(currentTemplate); it != goDict.end() && it->second) {
        // The kept object was filled from the record as it was then, so its card is filled again
        // before it is shown.
        FillCardData(it->second);
        it->second->SetActive(true);
        return;
    }
    const int32_t id = currentTemplate;
    // A load of this template is already under way. With templates 5, 7, 5 in quick succession the
    // third call stops here, and when 5 arrives it equals currentTemplate and is shown.
    if (loading_.count(id)) return;
    loading_.insert(id);
    Ref<LevelPointItem> self(this);
    QXLoader::Load<engine::GameObject>(
        id, QXLResType::TemplateTiledMap, Vector3::zero(), engine::Quaternion::identity(),
        &transform(),
        QXLoader::OnLoaded<engine::GameObject>(
            Token(),
            [self, id](Ref<engine::GameObject> o, bool error) {
                // The point may be gone by the time the load ends; nobody else would own the
                // object then, so it is destroyed.
                if (!self) {
                    DestroyObject(o);
                    return;
                }
                // Erased before the error test, so that a failed template can be requested again
                // by a later call.
                self->loading_.erase(id);
                if (error || !o) {
                    DestroyObject(o);
                    return;
                }
                TransformExtension::Default(Ref<engine::Transform>(&o->transform()),
                                            Ref<engine::Transform>(&self->transform()), true);
                self->goDict[id] = o;
                self->FillCardData(o);
                // A template that is no longer the point's stays kept, hidden.
                o->SetActive(self->currentTemplate == id);
            }),
        {}, QXLoader::DefaultPrority);
}

// Does nothing for a record without card info or a template without a card, so callers need not
// test for either.
void LevelPointItem::FillCardData(const Ref<engine::GameObject>& object) {
    const auto& r = QXThriftData();
    if (!r || !object || !r->get_CardInfo()) return;
    auto card = object->GetComponentInChildren<QXGeneralCard>(true);
    if (!card) return;
    // The general is read from the card at the click, not captured now, so a card refilled for
    // another general opens the right one.
    card->SetClickEvent([](QXGeneralCard& c) { GeneralMgr::OpenGeneralView(c.GeneralId()); });
    card->SetGeneral(r->get_CardInfo(), false);
}

// An element already in the point's table wins, and a missing object is ignored, so repeated calls
// for a reused point change nothing.
void LevelPointItem::SetChildTemplate(const Ref<engine::GameObject>& object, int32_t id) {
    auto table = RefData();
    if (table && object && !table->Exist(id)) table->SetElement(id, object);
}

// Edits the shared record in place, so the screen's lists see the change too, then redraws.
void LevelPointItem::UpdateData(const Item& record) {
    auto own = QXThriftData();
    if (!own) return;
    // While taps are off the new command waits with the kept one's place, or EnableTap would put
    // the old one back over it.
    if (record.__isset.gotoCmd && tapDisabled_) {
        // The copy has its command flag cleared so that CopySetFields leaves the emptied command
        // alone. With "A" kept and "B" arriving, cacheGoto becomes "B", the record's command stays
        // empty, and EnableTap later writes "B".
        Item rest = record;
        rest.__isset.gotoCmd = false;
        cacheGoto = CommandOf(record);
        CopySetFields(*own, rest);
    } else {
        CopySetFields(*own, record);
    }
    _OnInit();
}

void LevelPointItem::StartAnimation(const std::shared_ptr<Item>& record,
                                    std::function<void(Vector3)> onFinish,
                                    std::function<void(LevelPointItem&)> onDrop) {
    // Runs before the record changes, because FlyCard needs the visit data and position of the
    // level as it was before the clear.
    if (onDrop) onDrop(*this);
    Ref<LevelPointItem> self(this);
    // The update is applied before the callback, and the position is read at the end of the
    // animation, so AttackDestroy gets the place where the point then stands.
    auto finish = [self, record, onFinish] {
        if (!self) return;
        if (record) self->UpdateData(*record);
        if (onFinish) onFinish(self->transform().position());
    };
    auto table = RefData();
    // Ids under kBossBelow are bosses and skip the clear animation. For them finish runs inside
    // this call, so the caller must expect its callback before StartAnimation returns.
    const bool boss = record && record->get_Id() < kBossBelow;
    // Without its group the clear ends at once, or the map would wait for it forever.
    if (boss || !table || !table->ProbeEngineElement<nTweenGroup>(kClearGroup)) {
        finish();
        return;
    }
    Ext::StartAnimation(*table, kClearGroup, false, true, Ext::OnFinish(std::move(finish)));
}

bool LevelPointItem::FlagShown() const { return curFlag && curFlag->activeSelf(); }

// Creates the flag the first time it is needed and afterwards only switches it. A point that was
// never flagged gets no flag object when asked to hide it.
void LevelPointItem::ShowFlag(bool on) {
    auto table = RefData();
    if (!table) return;
    const bool boss = Id() < kBossBelow;
    // A point rebound from a boss level to another (or back) makes the other kind of flag.
    if (curFlag && curFlagBoss_ != boss) {
        DestroyObject(curFlag);
        curFlag = {};
    }
    if (curFlag) {
        curFlag->SetActive(on);
    } else if (on) {
        // Remembered so that a later call can tell whether the existing flag still suits the level
        // now bound.
        curFlagBoss_ = boss;
        // The template is probed because it may not have been lent to this point; without it or
        // the parent the point is still enlarged, just without a flag.
        auto templ =
            table->ProbeEngineElement<engine::GameObject>(boss ? kBossFlagTemplate : kFlagTemplate);
        auto parent = table->GetEngineElementTransform(boss ? kBossFlag : kFlag);
        if (templ && parent) {
            curFlag = TransformExtension::InstantiateChild(parent, templ);
            if (curFlag) curFlag->SetActive(true);
        }
    }
    // The scale is set from the state, not multiplied, so flagging a point twice leaves it at 1.3.
    const float s = on ? 1.3f : 1.0f;
    transform().set_localScale(Vector3(s, s, s));
    if (on) CheckPlayerLv();
    Ext::SetAlpha(*table, kButton, on ? 1.f : 0.f);
}

void LevelPointItem::CheckPlayerLv() {
    auto table = RefData();
    const auto& r = QXThriftData();
    if (!table || !r) return;
    // The comparison is strict: with a needed level of 30, a player at 29 gets the line with 30 in
    // it, and a player at 30 does not turn it on.
    if (PlayerMgr::Instance().GetAttributeI32(kPlayerLevel) < r->get_NeedPlayerLv()) {
        Ext::SetVisiable(*table, kRequirement, true);
        Ext::SetText(*table, kRequirement,
                     Format(ConstDict::Instance().Get(kLevelText), r->get_NeedPlayerLv()));
    }
}

// Turns taps off by emptying the record's command, since OnFunction returns on an empty one.
void LevelPointItem::DisableTap(bool cache) {
    auto r = QXThriftData();
    if (!r) return;
    const std::string cmd = CommandOf(*r);
    // A second call finds the command already empty and leaves cacheGoto alone. Without the empty
    // test, disabling twice would overwrite the kept command with nothing.
    if (cache && !cmd.empty()) cacheGoto = cmd;
    r->set_GotoCmd(std::string());
    tapDisabled_ = true;
}

// Puts the kept command back into the record. With nothing kept the record is left untouched, so
// calling it on a point whose taps are on does no harm.
void LevelPointItem::EnableTap() {
    auto r = QXThriftData();
    tapDisabled_ = false;
    if (!r || cacheGoto.empty()) return;
    r->set_GotoCmd(cacheGoto);
    cacheGoto.clear();
}

void LevelPointItem::OnFunction() {
    const auto& r = QXThriftData();
    if (!r) return;
    const std::string cmd = CommandOf(*r);
    if (cmd.empty()) return;
    // Copied to locals because the formation panel sends later, when this point may already be
    // bound to another level.
    const int32_t dungeon = DungeonID, map = MapID, id = r->get_Id();
    // The two exact commands are tested before the sweep flag, so an award or fight level keeps
    // its own request on a sweep map; any other non-empty command there sends a sweep.
    if (cmd == kAward) {
        RequestFactory::Send_QX8_DungeonRequest(MainLevelView::kAward, dungeon, map, id, 0, 0, 0, 0,
                                                0);
    } else if (cmd == kFight) {
        auto opener = QXServices::Instance().GetService<IFormationPanelOpener>();
        if (!opener) return;
        FormationPanelSetup setup;
        setup.embattleType = kPveEmbattle;
        // Opening the panel sends nothing; the fight request goes out when the panel calls this.
        setup.onSend = [dungeon, map, id] {
            RequestFactory::Send_QX8_DungeonRequest(MainLevelView::kFight, dungeon, map, id, 0, 0,
                                                    0, 0, 0);
        };
        opener->Open(std::move(setup));
    } else if (IsSweep) {
        RequestFactory::Send_QX8_DungeonRequest(MainLevelView::kSweep, dungeon, map, id, 0, 0, 0, 0,
                                                0);
    } else {
        // The level records are the server's.
        GotoRunner::Goto(cmd, GotoSource::Server, nullptr);
    }
}

// ---- a page

void MainLevelItem::Init(const Page& node) {
    // Rebinds the page to another node and reuses its point objects. An empty node is valid: it
    // binds no record and puts the existing points away.
    Node = node;
    auto table = RefData();
    if (!table) return;
    if (const auto& bg = node.first) {
        Ext::SetTexture(*table, kBackground, bg->get_ImgID(), QXLResType::TextureUIImage, nullptr,
                        50);
        Ext::SetTexture(*table, kLine, bg->get_LineID(), QXLResType::TextureUIImage, nullptr, 50);
    }
    const int32_t map = node.first ? node.first->get_BgIndex() : 0;
    auto templ = table->GetEngineElementSceneObject(kPointTemplate);
    // Counts the points in use. With five points and three records, points 0 to 2 are rebound, 3
    // and 4 are hidden and bound_ becomes 3. Null records take no point.
    size_t n = 0;
    if (node.second && templ) {
        for (const auto& item : *node.second) {
            if (!item) continue;
            if (n == levelPointItems.size()) {
                auto obj = TransformExtension::InstantiateChild(
                    Ref<engine::Transform>(&transform()), templ);
                auto point = obj ? obj->GetComponent<LevelPointItem>() : Ref<LevelPointItem>{};
                // A template without the point component would fail for the next record as well,
                // so the loop ends instead of trying again.
                if (!point) {
                    DestroyObject(obj);
                    break;
                }
                levelPointItems.push_back(point);
            }
            auto& point = levelPointItems[n++];
            point->gameObject().SetActive(true);
            point->DungeonID = DungeonID;
            point->MapID = map;
            // Lends the flag templates from the page's table to the point's, where ShowFlag looks
            // for them.
            LevelPointItemTemplate(*point);
            point->IsSweep = IsSweep;
            point->Bind(item);
        }
    }
    for (size_t i = n; i < levelPointItems.size(); ++i) {
        auto& point = levelPointItems[i];
        if (!point) continue;
        // A point put away gives its record its command back.
        if (point->TapDisabled()) point->EnableTap();
        point->gameObject().SetActive(false);
    }
    // The lookups stop at this count. Points put away still hold their last record and would
    // otherwise be found for a level that is no longer on the page.
    bound_ = n;
}

Ref<LevelPointItem> MainLevelItem::GetCurrentPoint(int32_t id) const {
    for (size_t i = 0; i < bound_ && i < levelPointItems.size(); ++i) {
        const auto& p = levelPointItems[i];
        if (p && p->QXThriftData() && p->Id() == id) return p;
    }
    return {};
}

// Compares by record object, not by id, so a copy with the same id does not match.
Ref<LevelPointItem> MainLevelItem::GetCurrentPoint(const ItemPtr& record) const {
    for (size_t i = 0; i < bound_ && i < levelPointItems.size(); ++i) {
        const auto& p = levelPointItems[i];
        if (p && record && p->QXThriftData() == record) return p;
    }
    return {};
}

// Sets the flag of each bound point both ways, so an empty list clears the whole page.
void MainLevelItem::IsAttackTarget(const std::vector<ItemPtr>& list) {
    for (size_t i = 0; i < bound_ && i < levelPointItems.size(); ++i) {
        auto& p = levelPointItems[i];
        if (!p) continue;
        const int32_t id = p->Id();
        p->ShowFlag(std::any_of(list.begin(), list.end(),
                                [id](const ItemPtr& r) { return r && r->get_Id() == id; }));
    }
}

void MainLevelItem::SetChildTemplate(const Ref<engine::GameObject>& object, int32_t id) {
    auto table = RefData();
    if (table && object && !table->Exist(id)) table->SetElement(id, object);
}

void MainLevelItem::LevelPointItemTemplate(LevelPointItem& point) {
    auto table = RefData();
    if (!table) return;
    // A template the page lacks comes back empty, and SetChildTemplate ignores it.
    for (int32_t id : {LevelPointItem::kFlagTemplate, LevelPointItem::kBossFlagTemplate})
        point.SetChildTemplate(table->ProbeEngineElement<engine::GameObject>(id), id);
}

void MainLevelItem::DisableTap(bool cache) {
    for (size_t i = 0; i < bound_ && i < levelPointItems.size(); ++i)
        if (auto& p = levelPointItems[i]) p->DisableTap(cache);
}

void MainLevelItem::EnableTap() {
    for (size_t i = 0; i < bound_ && i < levelPointItems.size(); ++i)
        if (auto& p = levelPointItems[i]) p->EnableTap();
}

// ---- the screen

void MainLevelView::Init(int32_t mapId, const std::string& levelName) {
    // Only asks for the map here; the answer comes in as the screen's data and is drawn by
    // _OnInit.
    shell::functions::NewTagMgr::Instance().SetDungeonId(mapId);
    dungeonId = mapId;
    RequestFactory::Send_QX8_DungeonRequest(kLoadMap, mapId, 0, 0, 0, 0, 0, 0, 0);
    if (auto table = RefData()) Ext::SetText(*table, kName, levelName);
    LendChatParent();
}

void MainLevelView::OnFunction(int32_t code) {
    if (code != kGotoKey) return;
    // This command comes from the configuration texts, so it runs with the Config source, unlike a
    // level's own command, which runs as Server.
    const std::string& cmd = ConstDict::Instance().Get(kGotoText);
    if (!cmd.empty()) GotoRunner::Goto(cmd, GotoSource::Config, nullptr);
}

void MainLevelView::LendChatParent() {
    // Each loan is ended by TakeBackChatParent when the screen goes into the cache or is
    // destroyed, and renewed when it comes back.
    if (auto table = RefData()) chatLoan_.Lend(*table, kChatParent);
}

void MainLevelView::TakeBackChatParent() { chatLoan_.TakeBack(); }

void MainLevelView::AwakeBeforeSet() {
    QXSceneViewer::AwakeBeforeSet();
    auto camera = _UICamera();
    if (!camera) return;
    // The camera stays off for LOCK_UICAMERA_TIME after the screen wakes. The delayed action tests
    // it again because it may have been destroyed by then.
    camera->set_enabled(false);
    QXTickHelper::Waitfor(QXTickHelper::Action(Token(),
                                               [camera] {
                                                   if (camera) camera->set_enabled(true);
                                               }),
                          GameCache::LOCK_UICAMERA_TIME, this);
}

void MainLevelView::PlayAnimOff(std::function<void()> callback) {
    (void)callback;
    Ref<MainLevelView> self(this);
    // OnUnload runs at the end of the closing animation, in place of the caller's callback.
    QXSceneViewer::PlayAnimOff([self] {
        if (!self) return;
        auto row = self->Configure;
        // CacheInMemory is 0 only while OnUnload runs and then gets its old value back, so the
        // configuration row ends as it was found. The row is held in a local because self is not
        // used after the unload.
        const int8_t keep = row ? row->get_CacheInMemory() : 0;
        if (row) row->set_CacheInMemory(0);
        self->OnUnload();
        if (row) row->set_CacheInMemory(keep);
    });
}

void MainLevelView::HandleGotoExtraEvent(int32_t extraId) {
    QXSceneViewer::HandleGotoExtraEvent(extraId);
    int32_t id = extraId;
    // An extra id of 0 stands for the player's current single dungeon: with 12 as the current one,
    // the screen opens region 12. Negative ids are dropped below without a log line.
    if (extraId == 0) {
        id = PlayerMgr::Instance().GetCurrentSingleDungeonId();
        if (id < 1) {
            XLogger::Log("Find Single DungeonId Error");
            return;
        }
    }
    if (id < 1) return;
    // A region without a name still opens, with an empty title.
    const auto* name = ConstDict::Instance().GetStringDictValue(kRegionNames, id);
    Init(id, name ? *name : std::string());
}

// Searches only the pages being shown, so a level the pager has not reached gives an empty result;
// callers then fall back to Record.
Ref<LevelPointItem> MainLevelView::Point(int32_t id) const {
    for (const auto& page : mainLevels)
        if (page && page->gameObject().activeSelf())
            if (auto p = page->GetCurrentPoint(id)) return p;
    return {};
}

std::vector<Ref<LevelPointItem>> MainLevelView::Points() const {
    std::vector<Ref<LevelPointItem>> out;
    for (const auto& page : mainLevels) {
        if (!page || !page->gameObject().activeSelf()) continue;
        for (size_t i = 0; i < page->Bound() && i < page->levelPointItems.size(); ++i)
            if (page->levelPointItems[i]) out.push_back(page->levelPointItems[i]);
    }
    return out;
}

std::vector<int32_t> MainLevelView::Flagged() const {
    std::vector<int32_t> out;
    // The point's own state is tested too, because the flag of a hidden point still counts as
    // active by itself.
    for (const auto& p : Points())
        if (p->gameObject().activeSelf() && p->FlagShown()) out.push_back(p->Id());
    return out;
}

// Searches all pages, shown or not, and returns the shared record itself, so a change to it is
// what a page binds later.
MainLevelView::ItemPtr MainLevelView::Record(int32_t id) const {
    for (const auto& r : mapLevelItems)
        if (r && r->get_Id() == id) return r;
    return nullptr;
}

void MainLevelView::_OnInit() {
    const auto& r = QXThriftData();
    if (!r || !r->get_MaplevelNode()) return;
    const auto& node = *r->get_MaplevelNode();
    // An answer with levels replaces the whole map; one without them is taken as an update to the
    // map already held.
    if (node.get_Levels())
        FullMap(node);
    else
        ApplyUpdate(node);
}

void MainLevelView::CurrentAttacks(const std::vector<int32_t>* ids) {
    // All ids are kept, even those without a record, while currentAttacks holds only the records
    // found. A null list empties both.
    currentIds_ = ids ? *ids : std::vector<int32_t>{};
    currentAttacks.clear();
    for (int32_t id : currentIds_)
        if (auto r = Record(id)) currentAttacks.push_back(r);
}

void MainLevelView::FullMap(const msg::QX9_MapLevelNode& node) {
    auto table = RefData();
    if (!table) return;
    dungeonId = node.get_Map_id();
    // The screen's own records: the pages bind them and the points edit them (taps put their
    // commands aside), never the answer's.
    nodes.clear();
    for (const auto& [bg, items] : *node.get_Levels()) {
        // From here on each page has a list, perhaps empty, and no list holds a null record. The
        // loops over nodes and mapLevelItems rely on this and dereference without a test.
        auto copy = std::make_shared<std::vector<ItemPtr>>();
        if (items)
            for (const auto& i : *items)
                if (i) copy->push_back(std::make_shared<Item>(*i));
        nodes.emplace_back(bg, copy);
    }
    // One record whose command contains the sweep tip puts the whole map into sweep mode.
    isSweep = false;
    for (const auto& page : nodes)
        for (const auto& i : *page.second)
            if (CommandOf(*i).find(LevelPointItem::kSweepTip) != std::string::npos) isSweep = true;
    // After the sort a page's position in nodes is its index in the pager. A page without a
    // background counts as 0, and pages with equal indexes keep their order.
    std::stable_sort(nodes.begin(), nodes.end(), [](const Page& a, const Page& b) {
        return (a.first ? a.first->get_BgIndex() : 0) < (b.first ? b.first->get_BgIndex() : 0);
    });
    // Flattened after the sort, so neighbours here are neighbours in page order; the choice of the
    // card below uses the entry before the current one.
    mapLevelItems.clear();
    mapLevelItems.reserve(100);
    for (const auto& page : nodes)
        mapLevelItems.insert(mapLevelItems.end(), page.second->begin(), page.second->end());
    // Must follow the filling of mapLevelItems, where the ids are looked up.
    CurrentAttacks(node.get_CurrentLevelIds().get());
    // A fresh map drops whatever an earlier update still had to play.
    processDict.clear();
    nextTarget.clear();
    attach_.reset();
    pending_ = false;
    tapsEnabled_ = true;

    auto wrap = table->GetEngineElement<widgets::WrapList>(kPager);
    if (!wrap) return;
    wrap->itemSize = kPageWidth;
    wrap->minIndex = 0;
    // Three pages give indexes 0 to 2. With none the range is still 0 to 0, and BindPage hides the
    // page asked for index 0.
    wrap->maxIndex = std::max<int>(0, static_cast<int>(nodes.size()) - 1);
    // The page objects are made once and reused by later maps. If none could be made the list
    // stays empty and the next map tries again.
    if (mainLevels.empty()) {
        auto pageTemplate = table->GetEngineElementSceneObject(kPageTemplate);
        auto pointTemplate = table->GetEngineElementSceneObject(kPointTemplate);
        if (!pageTemplate || !pointTemplate) return;
        for (int i = 0; i < 2; ++i) {
            auto obj = TransformExtension::InstantiateChild(
                Ref<engine::Transform>(&wrap->transform()), pageTemplate);
            auto page = obj ? obj->GetComponent<MainLevelItem>() : Ref<MainLevelItem>{};
            if (!page) {
                DestroyObject(obj);
                continue;
            }
            obj->SetActive(true);
            obj->transform().set_localPosition(Vector3(static_cast<float>(i * kPageWidth), 0, 0));
            // Lent before the pager callback is set, since Init cannot make points without the
            // point template.
            page->SetChildTemplate(pointTemplate, MainLevelItem::kPointTemplate);
            for (int32_t id : {kFlagTemplate, kBossFlagTemplate})
                page->SetChildTemplate(table->GetEngineElementSceneObject(id), id);
            mainLevels.push_back(page);
        }
        Ref<MainLevelView> self(this);
        wrap->onInitializeItem = [self](engine::GameObject& item, int, int realIndex) {
            if (self) self->BindPage(item, realIndex);
        };
        wrap->SortBasedOnScrollMovement();
    } else {
        // The pages show the new map where they stand, not only once the pager moves them.
        for (auto& page : mainLevels)
            if (page)
                BindPage(page->gameObject(),
                         static_cast<int>(std::lround(page->transform().localPosition().x /
                                                      static_cast<float>(kPageWidth))));
    }
    if (auto place = CurrentPlace()) {
        // The pair is unpacked into names that the lambda copies by initialisers, because C++17
        // does not allow structured bindings to be captured directly.
        const auto [index, offset] = *place;
        Ref<MainLevelView> self(this);
        // The handle is kept so that _OnDestroy can cancel a scroll that has not started.
        scrollWait_ =
            QXTickHelper::Waitfor(QXTickHelper::Action(Token(),
                                                       [self, index = index, offset = offset] {
                                                           if (self) self->ScrollTo(index, offset);
                                                       }),
                                  kScrollDelay, this);
    }
    // The card: the current level's, or the one before a plain award level.
    ItemPtr card;
    if (!currentIds_.empty())
        for (size_t i = 0; i < mapLevelItems.size(); ++i) {
            const auto& r = mapLevelItems[i];
            // If the current level is a plain award without visit data, the card shows the level
            // before it: with 104 and 105 in order and 105 current, the card is 104's. The first
            // level of the map has none before it and stays the choice itself.
            if (r->get_Id() != currentIds_.front()) continue;
            card = (CommandOf(*r) == LevelPointItem::kAward && !r->get_VisitResponse() && i > 0)
                       ? mapLevelItems[i - 1]
                       : r;
        }
    if (card) {
        mapLevelItem = card;
        ShowHeroCardProcess(card);
    }
}

void MainLevelView::BindPage(engine::GameObject& item, int realIndex) {
    auto page = item.GetComponent<MainLevelItem>();
    if (!page) return;
    // The pager may ask for an index that has no page. Binding an empty page first puts its points
    // away, so no old level stays bound behind the hidden object.
    if (realIndex < 0 || realIndex >= static_cast<int>(nodes.size())) {
        page->Init(Page{});
        item.SetActive(false);
        return;
    }
    item.SetActive(true);
    // Both values are set before Init, which copies them into the points, and the flags come after
    // it, since they go to the points it has bound.
    page->DungeonID = dungeonId;
    page->IsSweep = isSweep;
    page->Init(nodes[static_cast<size_t>(realIndex)]);
    // In sweep mode no level is flagged, not even one flagged before on this page.
    page->IsAttackTarget(isSweep ? std::vector<ItemPtr>{} : currentAttacks);
    // A page bound while an update plays keeps its taps off with the others.
    if (!tapsEnabled_) page->DisableTap(true);
}

std::optional<std::pair<int32_t, float>> MainLevelView::CurrentPlace(
    const ItemPtr& offsetFrom) const {
    // The first current id decides the page; offsetFrom replaces only the record whose x is used.
    if (currentIds_.empty()) return std::nullopt;
    const int32_t id = currentIds_.front();
    for (size_t i = 0; i < nodes.size(); ++i)
        for (const auto& r : *nodes[i].second) {
            if (r->get_Id() != id) continue;
            const auto& from = offsetFrom ? *offsetFrom : *r;
            const float x = from.get_X();
            const bool last = i + 1 == nodes.size();
            // An offset that would pull the view past the outer edge is dropped. On the first page
            // x = -120 gives 0, on a middle page x = 80 gives 80, and on the last page x = 80
            // gives 0.
            const float offset = ((i == 0 && x < 0) || (x > 0 && last)) ? 0.f : x;
            return std::make_pair(static_cast<int32_t>(i), offset);
        }
    return std::nullopt;
}

void MainLevelView::ScrollTo(int32_t page, float offset) {
    auto table = RefData();
    auto pager = table ? table->GetEngineElementTransform(kPager) : Ref<engine::Transform>{};
    auto parent = pager ? pager->parent() : Ref<engine::Transform>{};
    auto panel =
        parent ? parent->gameObject().GetComponent<widgets::Panel>() : Ref<widgets::Panel>{};
    if (!panel) return;
    // The content moves against the scroll direction, hence the minus: page 2 with offset 80 puts
    // the panel at -(80 + 2 * kPageWidth). The height is kept.
    const Vector3 target(-(offset + static_cast<float>(page * kPageWidth)),
                         panel->transform().localPosition().y, 0);
    widgets::SpringPanel::Begin(panel->gameObject(), target, kSpring);
}

void MainLevelView::ShowHeroCardProcess(const ItemPtr& record) {
    auto table = RefData();
    if (!table) return;
    const auto visit = record ? record->get_VisitResponse() : nullptr;
    // A record without visit data hides the card and also drops the stored response, so a click
    // cannot open the general shown before.
    if (!visit) {
        Ext::SetVisiable(*table, kCard, false);
        response.reset();
        return;
    }
    Ext::SetVisiable(*table, kCard, true);
    response = visit;
    const auto& v = *visit;
    const int32_t icon = v.get_Icon();
    Ext::SetText(*table, kCardName, widgets::EscapeMarkup(v.get_Name().value_or(std::string())));
    Ext::SetTexture(*table, kCardImage, icon, QXLResType::TextureRoleHalfImage, nullptr, 50);
    // State 0, a general not yet met, is drawn grey; the same test picks the progress numbers
    // below.
    Ext::SetTextureGray(*table, kCardImage, v.get_State() == 0);
    auto& dict = ConstDict::Instance();
    Ext::SetSpriteName(*table, kCardCategory,
                       dict.GetI32DictValue(kCategorySprites, v.get_Category_id(), 0));
    Ext::SetSpriteName(*table, kCardClan, dict.GetI32DictValue(kClanSprites, v.get_Clan(), 0));
    // Show type 2 puts the office title in place of the stars. The two are switched as a pair, as
    // the card may last have shown the other kind.
    if (v.get_ShowType() == 2) {
        Ext::SetVisiable(*table, kCardStars, false);
        Ext::SetVisiable(*table, kCardOffice, true);
        Ext::SetText(*table, kCardOffice,
                     widgets::EscapeMarkup(v.get_OfficName().value_or(std::string())));
    } else {
        Ext::SetVisiable(*table, kCardStars, true);
        Ext::SetVisiable(*table, kCardOffice, false);
        // The row shows as many of its stars as the general has.
        std::vector<Ref<widgets::Sprite>> stars;
        if (auto row = table->GetEngineElementTransform(kCardStars)) {
            const int32_t count = std::max(0, v.get_StarNum());
            int32_t i = 0;
            for (auto& child : TransformExtension::ListChildren(row, false)) {
                auto sprite = child->gameObject().GetComponent<widgets::Sprite>();
                // Children without a sprite do not count as stars. With a star number of 3 and
                // five sprites, the first three are shown and collected and the other two hidden.
                if (!sprite) continue;
                child->gameObject().SetActive(i < count);
                if (i++ < count) stars.push_back(sprite);
            }
        }
        Utils::FillChildStar(static_cast<int32_t>(stars.size()), &stars, kStarSprites);
        // A star left with the sprite name "0" after the fill gets the sprite listed under 1
        // instead.
        const std::string empty = std::to_string(dict.GetI32DictValue(kStarSprites, 1, 0));
        for (auto& s : stars)
            if (s->spriteName() == "0") s->set_spriteName(empty);
    }
    // A met general shows its degree, an unmet one its war count. Text and slider use the same
    // pair, so 3 of 10 reads the same in both.
    const bool met = v.get_State() != 0;
    const int32_t now = met ? v.get_CurrentDegree() : v.get_Adam_war_num();
    const int32_t max = met ? v.get_MaxDegree() : v.get_Adam_war_max_num();
    Ext::SetText(*table, kCardProgress, Format(dict.Get(kProgressText), now, max));
    Ext::SetSliderValue(*table, kCardSlider, Ext::Ratio(now, max));
    // The frame sprites are numbered from kPotentialSprites upwards: a potential of 4 picks
    // kPotentialSprites + 4.
    Ext::SetSpriteName(
        *table, kCardFrame,
        GeneralMgr::Instance().GetAttributeI32(icon, kPotential) + kPotentialSprites);
}

void MainLevelView::OnClickHeroCard() {
    if (response) GeneralMgr::OpenGeneralView(response->get_Icon());
}

void MainLevelView::ApplyUpdate(const msg::QX9_MapLevelNode& node) {
    // A sweep map flags no level, so updates are skipped there and taps stay on.
    if (isSweep || !node.get_UpdateItems()) return;
    // Whatever an earlier update had not yet played is dropped, not added to.
    processDict.clear();
    nextTarget.clear();
    nextTarget.reserve(4);
    attach_ = node.get_AttachData();
    // Taps go off before anything is changed, so that UpdateData keeps a new command aside until
    // EnableTaps.
    for (auto& page : mainLevels)
        if (page) page->DisableTap(true);
    tapsEnabled_ = false;
    std::vector<int32_t> cleared;
    for (const auto& u : *node.get_UpdateItems()) {
        if (!u) continue;
        // A template other than 0 makes the item a next target; 0 means the level was cleared. A
        // cleared level on a shown page is queued with its point for the animation, and an id with
        // no record is ignored.
        if (u->get_TemplateID() != 0) {
            nextTarget.push_back(u);
        } else if (auto p = Point(u->get_Id())) {
            processDict.emplace_back(p, u);
            cleared.push_back(u->get_Id());
        } else if (auto own = Record(u->get_Id())) {
            // A level on no shown page is cleared in the records the pages bind later.
            CopySetFields(*own, *u);
            cleared.push_back(u->get_Id());
        }
    }
    if (node.get_CurrentLevelIds()) {
        CurrentAttacks(node.get_CurrentLevelIds().get());
    } else {
        // Without a new list the flags follow the update, so a page bound later shows them.
        auto ids = currentIds_;
        // With 101 current, 101 cleared and 102 the target, the list goes from [101] to [102]. A
        // target already in the list is not added twice.
        ids.erase(std::remove_if(ids.begin(), ids.end(),
                                 [&](int32_t id) {
                                     return std::find(cleared.begin(), cleared.end(), id) !=
                                            cleared.end();
                                 }),
                  ids.end());
        for (const auto& t : nextTarget)
            if (std::find(ids.begin(), ids.end(), t->get_Id()) == ids.end())
                ids.push_back(t->get_Id());
        CurrentAttacks(&ids);
    }
    // The card follows the first item of the update; an empty list, or an item without visit data,
    // hides it.
    ShowHeroCardProcess(node.get_UpdateItems()->empty() ? nullptr
                                                        : node.get_UpdateItems()->front());
    // While the screen is hidden the update waits, and _OnCachePop plays it when the screen
    // returns.
    pending_ = true;
    if (gameObject().activeInHierarchy()) ProcessPoint();
}

void MainLevelView::_OnCachePop() {
    LendChatParent();
    QXSceneViewer::_OnCachePop();
    // Played after the base class has brought the screen back.
    if (pending_) ProcessPoint();
}

void MainLevelView::_OnCachePush() {
    // The chat goes back before the base class puts the screen away, the reverse of the order in
    // _OnCachePop.
    TakeBackChatParent();
    QXSceneViewer::_OnCachePush();
}

void MainLevelView::_OnDestroy() {
    // Stops the delayed scroll, which may still be waiting.
    if (scrollWait_) scrollWait_->Dispose();
    TakeBackChatParent();
    QXSceneViewer::_OnDestroy();
}

void MainLevelView::ProcessPoint() {
    pending_ = false;
    // The queue is moved to a local because a boss point finishes inside the loop and its callback
    // runs code that could change processDict. The clear is needed since a moved-from container
    // has no promised content.
    auto cleared = std::move(processDict);
    processDict.clear();
    Ref<MainLevelView> self(this);
    int started = 0;
    for (auto& [point, record] : cleared) {
        if (!point) continue;
        // Counts only points that still exist. If all of them are gone, no callback would come,
        // and the call after the loop must finish the update.
        ++started;
        point->StartAnimation(
            record,
            [self](Vector3 at) {
                if (self) self->AttackDestroy(at);
            },
            [self](LevelPointItem& p) {
                if (self) self->FlyCard(p);
            });
    }
    // With nothing to play the targets apply and taps come back at once.
    if (started == 0) AttackDestroy(transform().position());
}

// Runs once for each clear that finishes. The first call uses up the targets and the attachment;
// later ones find both empty and do little more than turn taps on again.
void MainLevelView::AttackDestroy(Vector3 worldPosition) {
    // Only the first cleared point to finish has targets to scroll to; later ones do not scroll.
    if (!nextTarget.empty())
        if (auto place = CurrentPlace(nextTarget.front())) ScrollTo(place->first, place->second);
    for (const auto& t : nextTarget) {
        if (auto p = Point(t->get_Id())) {
            // Taps are still off on this point, so a new command goes to cacheGoto and EnableTaps
            // below writes it into the record. ShowFlag follows because the redraw sets the
            // button's alpha again.
            p->UpdateData(*t);
            p->ShowFlag(true);
        } else if (auto own = Record(t->get_Id())) {
            CopySetFields(*own, *t);
        }
    }
    nextTarget.clear();
    EnableTaps();
    // The attachment plays once per update, however many points were cleared.
    if (!attach_) return;
    // Taken out before it is played, so that the next clear to finish stops at the test above.
    const auto attach = std::move(attach_);
    attach_.reset();
    switch (attach->get_Type()) {
        case kAwardMarker:
            FlyAwardMarker(worldPosition);
            break;
        case kBossTalk:
            // Unreadable talk data sends no event. The values travel as std::any in a fixed order,
            // so a listener depends on both the position and the exact type of each.
            if (auto talk = ReadBossTalk(attach->get_JsonData().value_or(std::string())))
                GameEventManager::Instance().Dispatch(
                    GameEventConst::DUNGEON_PASS_EVENT,
                    std::make_shared<InputEventParam>(std::vector<std::any>{
                        talk->icon, talk->talk, Ref<engine::Transform>(&transform()),
                        transform().position(), talk->visits}));
            break;
        case kFinished: {
            auto item = std::make_shared<QXDialogItem>();
            item->priority = kFinishPriority;
            // Copied because the callback runs after the dialog, when this screen may be gone; the
            // conquest screen is loaded either way.
            const int32_t region = dungeonId;
            Ref<MainLevelView> self(this);
            item->callback = Callback<void(bool)>([self, region](bool) {
                if (self) self->OnBack();
                SceneMgr::Instance().LoadAsync(
                    shell::functions::FunctionManager::ConquestMapScreen,
                    [region](SceneMgr::Viewer viewer) {
                        // The loaded screen is used only if it implements IConquerCapture; a
                        // failed load gives no viewer and is passed over.
                        if (auto* conquer =
                                viewer ? dynamic_cast<IConquerCapture*>(viewer.Get()) : nullptr)
                            conquer->CaptureSingleConquer(region);
                    },
                    false, false);
            });
            DialogMgr::Instance().Append(item);
            break;
        }
        default:
            break;
    }
}

void MainLevelView::FlyCard(LevelPointItem& point) {
    const auto& r = point.QXThriftData();
    auto table = RefData();
    // A level without visit data has no card to fly. The data is the point's own from before the
    // update, since StartAnimation calls this first.
    if (!r || !r->get_VisitResponse() || !table) return;
    const auto& visit = *r->get_VisitResponse();
    auto fly = table->GetEngineElementSceneObject(kFly);
    auto target = table->GetEngineElementTransform(kFlyTarget);
    if (!fly || !target) return;
    // One flying object serves all clears, so its scale, place, icon and name are all set again
    // for each flight.
    fly->SetActive(true);
    fly->transform().set_localScale(Vector3::one());
    Ext::StartAnimation(*table, kFlyAppear, false, true);
    const Vector3 from = point.transform().position();
    fly->transform().set_position(from);
    Ext::SetSpriteName(*table, kFlyIcon, visit.get_Icon());
    Ext::SetText(*table, kFlyName, widgets::EscapeMarkup(visit.get_Name().value_or(std::string())));
    Ref<MainLevelView> self(this);
    // Shrinks to half size in 0.3 seconds after a wait of 0.6. Only this tweener has a finish,
    // which plays the arrival and loads the effect.
    Tween<widgets::TweenScale>(*fly, Vector3::one(), Vector3(0.5f, 0.5f, 0.5f), 0.3f, 0.6f, [self] {
        if (!self) return;
        // The table is fetched again because almost a second has passed since the flight began.
        auto t = self->RefData();
        if (!t) return;
        Ext::StartAnimation(*t, kFlyArrive, false, true);
        DestroyObject(self->effectObj);
        self->effectObj = {};
        auto parent = t->GetEngineElementTransform(kFlyEffectParent);
        if (!parent) return;
        // Numbers each arrival. If load 1 ends after load 2 was started, 1 no longer equals
        // effectLoad_ and its object is destroyed, so one effect at most stays in place.
        const int32_t load = ++self->effectLoad_;
        QXLoader::Load<engine::GameObject>(
            kFlyEffect, QXLResType::TemplateUIParticle, Vector3::zero(),
            engine::Quaternion::identity(), parent.Get(),
            QXLoader::OnLoaded<engine::GameObject>(
                self->Token(),
                [self, load, parent](Ref<engine::GameObject> o, bool error) {
                    // Only the latest arrival is placed.
                    if (!self || error || !o || load != self->effectLoad_ || !parent) {
                        DestroyObject(o);
                        return;
                    }
                    TransformExtension::Default(Ref<engine::Transform>(&o->transform()), parent,
                                                true);
                    self->effectObj = o;
                }),
            {}, QXLoader::DefaultPrority);
    });
    // Has the same delay and duration as the shrink, so the card reaches the target as the scale
    // ends, 0.9 seconds after the start.
    auto move = Tween<widgets::TweenPosition>(*fly, from, target->position(), 0.3f, 0.6f, nullptr);
    // Both ends are world positions, as the point and the target have different parents.
    move->worldSpace = true;
}

void MainLevelView::FlyAwardMarker(Vector3 from) {
    Ref<MainLevelView> self(this);
    QXTickHelper::Waitfor(
        QXTickHelper::Action(Token(),
                             [self, from] {
                                 if (!self) return;
                                 // Table, template and target are looked up after the delay, not
                                 // before it, so the flight uses what exists when it starts.
                                 auto table = self->RefData();
                                 auto templ =
                                     table ? table->GetEngineElementSceneObject(kAwardTemplate)
                                           : Ref<engine::GameObject>{};
                                 auto to = table ? table->GetEngineElementTransform(kAwardTarget)
                                                 : Ref<engine::Transform>{};
                                 if (!templ || !to) return;
                                 // Each award gets its own marker, unlike the shared flying card,
                                 // and the finish of its flight destroys it.
                                 auto marker = TransformExtension::InstantiateChild(
                                     Ref<engine::Transform>(&self->transform()), templ);
                                 if (!marker) return;
                                 marker->SetActive(true);
                                 marker->transform().set_position(from);
                                 auto tw = Tween<widgets::TweenPosition>(
                                     *marker, from, to->position(), kMarkerFlight, 0.f,
                                     [marker] { DestroyObject(marker); });
                                 tw->worldSpace = true;
                             }),
        kMarkerDelay, this);
}

void MainLevelView::EnableTaps() {
    for (auto& page : mainLevels)
        if (page) page->EnableTap();
    // Pages bound from now on keep their taps.
    tapsEnabled_ = true;
}

std::optional<MainLevelView::BossTalk> MainLevelView::ReadBossTalk(const std::string& json) {
    // Parsing runs with exceptions off; bad text gives a discarded value and ends in an empty
    // result.
    const auto doc = nlohmann::json::parse(json, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
    const auto icon = doc.find("bossGeneralIcon");
    const auto talk = doc.find("bossGeneralTalk");
    // The icon is the one required field. A missing talk, or one that is not a string, keeps its
    // default.
    if (icon == doc.end()) return std::nullopt;
    // Numbers outside their field's width are bad input, never cut.
    const auto value = JsonIntegerIf<int32_t>(*icon);
    if (!value) return std::nullopt;
    BossTalk out;
    out.icon = *value;
    if (talk != doc.end() && talk->is_string()) out.talk = talk->get<std::string>();
    const auto visits = doc.find("addVisitNum");
    // A visit count that is not a number is ignored, but a number that does not fit int8_t rejects
    // the whole talk: 300 gives an empty result, while the text "3" leaves the default.
    if (visits != doc.end() && visits->is_number()) {
        const auto count = JsonIntegerIf<int8_t>(*visits);
        if (!count) return std::nullopt;
        out.visits = *count;
    }
    return out;
}

void RegisterLevelMap() {
    engine::ComponentTypes::RegisterOnce<MainLevelView>("MainLevelView");
    engine::ComponentTypes::RegisterOnce<MainLevelItem>("MainLevelItem");
    engine::ComponentTypes::RegisterOnce<LevelPointItem>("LevelPointItem");
    // Both classes register an "OnFunction"; the type parameter keeps them apart. The strings are
    // the names triggers use, so they must stay the same if a method is renamed.
    QXTriggerDelegate::Register<LevelPointItem>("OnFunction", &LevelPointItem::OnFunction);
    QXTriggerDelegate::Register<MainLevelView>("OnClickHeroCard", &MainLevelView::OnClickHeroCard);
    QXTriggerDelegate::Register<MainLevelView>("OnFunction", &MainLevelView::OnFunction);
}

}  // namespace qx::features::city
