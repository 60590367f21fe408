#include "features/city/levelmap/MainLevelView.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "framework/QXServices.h"
#include "framework/SceneExtensions.h"
#include "framework/XLogger.h"
#include "network/GameEventManager.h"
#include "requests/RequestFactory.h"
#include "shell/functions/FunctionManager.h"
#include "state/player/PlayerMgr.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/FormationSeams.h"
#include "ui/framework/GotoRunner.h"
#include "ui/framework/QXDialogItem.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/SceneMgr.h"
#include "widgets/Widget.h"

namespace qx::features::city {

namespace {
using Ext = QXRefDataExtension;
namespace msg = com::tolvo::messages;
constexpr int32_t kPveEmbattle = 1;
const std::string& CommandOf(const msg::QX9_MapLevelItem& r) {
    static const std::string none;
    return r.get_GotoCmd() ? *r.get_GotoCmd() : none;
}
}  // namespace

// ---- a level point

int32_t LevelPointItem::Id() const {
    const auto& r = QXThriftData();
    return r ? r->get_Id() : 0;
}

void LevelPointItem::_OnInit() {
    const auto& r = QXThriftData();
    auto table = RefData();
    if (!r || !table) return;
    // The button is what a press finds.
    if (auto button = table->GetEngineElementTransform(kButton))
        if (auto w = button->gameObject().GetComponent<widgets::Widget>())
            w->set_elementId("level-" + std::to_string(r->get_Id()));
    const std::string name = r->get_LevelName().value_or(std::string());
    Ext::SetVisiable(*table, kName, !name.empty());
    Ext::SetText(*table, kName, name);
    if (r->__isset.x && r->__isset.y)
        transform().set_localPosition(engine::Vector3(r->get_X(), r->get_Y(), 0));
    if (r->__isset.guidId) Ext::SetButtonFunction(*table, kButton, r->get_GuidId());
    gameObject().SetActive(r->get_TemplateID() > 0);
}

void LevelPointItem::UpdateData(const msg::QX9_MapLevelItem& record) {
    auto own = QXThriftData();
    if (!own) return;
    const auto& set = record.__isset;
    if (set.cardInfo) own->set_CardInfo(record.get_CardInfo());
    // While taps are off the new command waits with the kept one's place, or EnableTap would put
    // the old one back over it.
    if (set.gotoCmd) {
        if (tapDisabled_)
            cacheGoto = CommandOf(record);
        else
            own->set_GotoCmd(record.get_GotoCmd());
    }
    if (set.guidId) own->set_GuidId(record.get_GuidId());
    if (set.levelName) own->set_LevelName(record.get_LevelName());
    if (set.needPlayerLv) own->set_NeedPlayerLv(record.get_NeedPlayerLv());
    if (set.templateID) own->set_TemplateID(record.get_TemplateID());
    if (set.someimg) own->set_Someimg(record.get_Someimg());
    if (set.x) own->set_X(record.get_X());
    if (set.y) own->set_Y(record.get_Y());
    _OnInit();
}

bool LevelPointItem::FlagShown() {
    auto table = RefData();
    auto t = table ? table->GetEngineElementTransform(Id() < kBossBelow ? kBossFlag : kFlag)
                   : engine::Ref<engine::Transform>{};
    return t && t->gameObject().activeSelf();
}

void LevelPointItem::ShowFlag(bool on) {
    auto table = RefData();
    if (!table) return;
    Ext::SetVisiable(*table, Id() < kBossBelow ? kBossFlag : kFlag, on);
    const float s = on ? 1.3f : 1.0f;
    transform().set_localScale(engine::Vector3(s, s, s));
    const auto& r = QXThriftData();
    if (on && r && PlayerMgr::Instance().GetAttributeI32(kPlayerLevel) < r->get_NeedPlayerLv()) {
        Ext::SetVisiable(*table, kRequirement, true);
        Ext::SetText(*table, kRequirement,
                     Format(ConstDict::Instance().Get(kLevelText), r->get_NeedPlayerLv()));
    }
}

void LevelPointItem::DisableTap() {
    auto r = QXThriftData();
    if (!r) return;
    const std::string cmd = CommandOf(*r);
    if (!cmd.empty()) cacheGoto = cmd;
    r->set_GotoCmd(std::string());
    tapDisabled_ = true;
}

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
    const int32_t dungeon = DungeonID, map = MapID, id = r->get_Id();
    if (cmd == kAward) {
        RequestFactory::Send_QX8_DungeonRequest(MainLevelView::kAward, dungeon, map, id, 0, 0, 0, 0,
                                                0);
    } else if (cmd == kFight) {
        auto opener = QXServices::Instance().GetService<IFormationPanelOpener>();
        if (!opener) return;
        FormationPanelSetup setup;
        setup.embattleType = kPveEmbattle;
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

// ---- the screen

void MainLevelView::Init(int32_t mapId, const std::string& levelName) {
    dungeonId = mapId;
    RequestFactory::Send_QX8_DungeonRequest(kLoadMap, mapId, 0, 0, 0, 0, 0, 0, 0);
    if (auto table = RefData()) Ext::SetText(*table, kName, levelName);
}

void MainLevelView::HandleGotoExtraEvent(int32_t extraId) {
    QXSceneViewer::HandleGotoExtraEvent(extraId);
    int32_t id = extraId;
    if (extraId == 0) {
        id = PlayerMgr::Instance().GetCurrentSingleDungeonId();
        if (id < 1) {
            XLogger::Log("Find Single DungeonId Error");
            return;
        }
    }
    if (id < 1) return;
    const auto* name = ConstDict::Instance().GetStringDictValue(kRegionNames, id);
    Init(id, name ? *name : std::string());
}

engine::Ref<LevelPointItem> MainLevelView::Point(int32_t id) const {
    for (const auto& p : points_)
        if (p && p->QXThriftData() && p->Id() == id) return p;
    return {};
}

std::vector<int32_t> MainLevelView::Flagged() const {
    std::vector<int32_t> out;
    for (const auto& p : points_)
        if (p && p->gameObject().activeSelf() && p->FlagShown()) out.push_back(p->Id());
    return out;
}

void MainLevelView::_OnInit() {
    const auto& r = QXThriftData();
    if (!r || !r->get_MaplevelNode()) return;
    const auto& node = *r->get_MaplevelNode();
    if (node.get_Levels())
        FullMap(node);
    else
        ApplyUpdate(node);
}

void MainLevelView::FullMap(const msg::QX9_MapLevelNode& node) {
    auto table = RefData();
    if (!table) return;
    dungeonId = node.get_Map_id();
    auto pages = *node.get_Levels();
    std::stable_sort(pages.begin(), pages.end(), [](const auto& a, const auto& b) {
        return (a.first ? a.first->get_BgIndex() : 0) < (b.first ? b.first->get_BgIndex() : 0);
    });
    isSweep = false;
    for (const auto& [bg, items] : pages)
        if (items)
            for (const auto& i : *items)
                if (i && CommandOf(*i).find(LevelPointItem::kSweepTip) != std::string::npos)
                    isSweep = true;
    for (auto& p : pages_)
        if (p) engine::DestroyImmediate(engine::Ref<engine::Object>(p.Get()));
    pages_.clear();
    points_.clear();
    auto pager = table->GetEngineElementTransform(kPager);
    auto pageTemplate = table->GetEngineElementSceneObject(kPageTemplate);
    auto pointTemplate = table->GetEngineElementSceneObject(kPointTemplate);
    if (!pager || !pageTemplate || !pointTemplate) return;
    int32_t index = 0;
    for (const auto& [bg, items] : pages) {
        auto page = TransformExtension::InstantiateChild(pager, pageTemplate);
        if (!page) continue;
        page->SetActive(true);
        page->transform().set_localPosition(
            engine::Vector3(static_cast<float>(index++ * kPageWidth), 0, 0));
        pages_.push_back(page);
        if (!items) continue;
        for (const auto& item : *items) {
            if (!item) continue;
            auto obj = TransformExtension::InstantiateChild(
                engine::Ref<engine::Transform>(&page->transform()), pointTemplate);
            auto point = obj ? obj->GetComponent<LevelPointItem>() : engine::Ref<LevelPointItem>{};
            if (!point) continue;
            obj->SetActive(true);
            point->DungeonID = dungeonId;
            point->MapID = bg ? bg->get_BgIndex() : 0;
            point->IsSweep = isSweep;
            // The point edits its own copy (taps put its command aside), not the answer's.
            point->SetQXThriftData(std::make_shared<Item>(*item));
            points_.push_back(point);
        }
    }
    const auto& current = node.get_CurrentLevelIds();
    for (auto& p : points_)
        if (p)
            p->ShowFlag(current &&
                        std::find(current->begin(), current->end(), p->Id()) != current->end());
    ItemPtr card;
    if (current && !current->empty())
        for (const auto& p : points_)
            if (p && p->Id() == current->front()) card = p->QXThriftData();
    ShowCard(card);
    tapsEnabled_ = true;
}

void MainLevelView::ShowCard(const ItemPtr& record) {
    if (auto table = RefData())
        Ext::SetVisiable(*table, kCard, record && record->get_VisitResponse());
}

void MainLevelView::ApplyUpdate(const msg::QX9_MapLevelNode& node) {
    if (isSweep || !node.get_UpdateItems()) return;
    processDict.clear();
    nextTarget.clear();
    attach_ = node.get_AttachData();
    for (auto& p : points_)
        if (p) p->DisableTap();
    tapsEnabled_ = false;
    for (const auto& u : *node.get_UpdateItems()) {
        if (!u) continue;
        if (u->get_TemplateID() != 0) {
            nextTarget.push_back(u);
        } else if (auto p = Point(u->get_Id())) {
            processDict.emplace_back(p, u);
        }
    }
    ShowCard(node.get_UpdateItems()->empty() ? nullptr : node.get_UpdateItems()->front());
    if (gameObject().activeInHierarchy()) PlayCleared();
}

void MainLevelView::_OnCachePop() {
    QXSceneViewer::_OnCachePop();
    if (!tapsEnabled_) PlayCleared();
}

void MainLevelView::PlayCleared() {
    // With no cleared point to wait for, the new targets apply at once.
    if (processDict.empty()) {
        AttackDestroy();
        return;
    }
    auto cleared = std::move(processDict);
    processDict.clear();
    for (auto& [point, record] : cleared)
        if (point) point->UpdateData(*record);
    AttackDestroy();
}

void MainLevelView::AttackDestroy() {
    for (const auto& t : nextTarget)
        if (auto p = Point(t->get_Id())) {
            p->UpdateData(*t);
            p->ShowFlag(true);
        }
    nextTarget.clear();
    EnableTaps();
    if (!attach_) return;
    const auto attach = std::move(attach_);
    attach_.reset();
    switch (attach->get_Type()) {
        case kBossTalk:
            if (auto talk = ReadBossTalk(attach->get_JsonData().value_or(std::string())))
                GameEventManager::Instance().Dispatch(
                    GameEventConst::DUNGEON_PASS_EVENT,
                    std::make_shared<InputEventParam>(std::vector<std::any>{
                        talk->icon, talk->talk, engine::Ref<engine::Transform>(&transform()),
                        transform().position(), talk->visits}));
            break;
        case kFinished: {
            auto item = std::make_shared<QXDialogItem>();
            item->priority = kFinishPriority;
            const int32_t region = dungeonId;
            engine::Ref<MainLevelView> self(this);
            item->callback = Callback<void(bool)>([self, region](bool) {
                if (self) self->OnBack();
                SceneMgr::Instance().LoadAsync(
                    shell::functions::FunctionManager::ConquestMapScreen,
                    [region](SceneMgr::Viewer viewer) {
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

void MainLevelView::EnableTaps() {
    for (auto& p : points_)
        if (p) p->EnableTap();
    tapsEnabled_ = true;
}

std::optional<MainLevelView::BossTalk> MainLevelView::ReadBossTalk(const std::string& json) {
    const auto doc = nlohmann::json::parse(json, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
    const auto icon = doc.find("bossGeneralIcon");
    const auto talk = doc.find("bossGeneralTalk");
    if (icon == doc.end() || !icon->is_number_integer()) return std::nullopt;
    BossTalk out;
    const auto value = icon->get<int64_t>();
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    out.icon = static_cast<int32_t>(value);
    if (talk != doc.end() && talk->is_string()) out.talk = talk->get<std::string>();
    const auto visits = doc.find("addVisitNum");
    if (visits != doc.end() && visits->is_number_integer())
        out.visits = static_cast<int8_t>(std::clamp<int64_t>(visits->get<int64_t>(), -128, 127));
    return out;
}

void RegisterLevelMap() {
    engine::ComponentTypes::RegisterOnce<MainLevelView>("MainLevelView");
    engine::ComponentTypes::RegisterOnce<LevelPointItem>("LevelPointItem");
    QXTriggerDelegate::Register<LevelPointItem>("OnFunction", &LevelPointItem::OnFunction);
}

}  // namespace qx::features::city
