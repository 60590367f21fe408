/*
 * Runs the treasure lottery screen: a ring of lattices, a main prize, two draw buttons, point
 * targets, a countdown and two panels loaded when first asked for. Server answers enter through
 * _OnInit, which sorts them by kind; a board answer fills the screen, a draw answer queues the won
 * lattices and refreshes the rest. RunLight, LightStep and FinishRun work the queue off one
 * lattice at a time, with TreasureLight choosing the next position. Unless the light is skipped,
 * isLotterying locks the buttons from the request until the light ends, and Release is the way out
 * when no light will run.
 */
#include "features/activity/hall/TreasureView.h"

#include <algorithm>

#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "features/activity/ActivityCells.h"
#include "framework/QXLoader.h"
#include "framework/QXRefDataBaseExtension.h"
#include "framework/QXServices.h"
#include "framework/QXTickHelper.h"
#include "framework/SceneExtensions.h"
#include "framework/XLogger.h"
#include "network/GameEventConst.h"
#include "requests/RequestFactory.h"
#include "state/generals/GeneralMgr.h"
#include "state/tables/GeneralInfoManager.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/GotoRunner.h"
#include "ui/framework/QXGeneralIcon.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/toolkit/tween/nTweenGroup.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Markup.h"
#include "widgets/TweenKinds.h"

namespace qx::features::activity {

namespace {
namespace msg = com::tolvo::messages;
using engine::Ref;
using Ext = QXRefDataExtension;

// The general an item cell names for a resource: a general's soul item names its general.
int32_t PrizeGeneralId(const CellResource& r) {
    // Adding the base turns a soul item's id into a general's id: item 12 gives 90012. Zero stands
    // for a resource that names no general.
    constexpr int32_t kSoulGeneralBase = 90000;
    const auto& detail = r ? r->get_ItemDetail() : nullptr;
    if (!detail || detail->get_SingleGoodsType() != ThemeTreasureItem::kFigureGoods) return 0;
    return detail->get_ItemId() + kSoulGeneralBase;
}

void PrizeHint(const std::shared_ptr<msg::QX8_ResourceResponse>& r) {
    if (!r) return;
    DialogMgr::Instance().AddHint(Format(ConstDict::Instance().Get(TreasurePointItem::kPrizeHint),
                                         r->get_Resource().value_or(std::string()), r->get_Num()),
                                  0, 0, true, 2, 0);
}
}  // namespace

// Walks positions 1 to endIdx - 1 and returns true once the light rests on the target after enough
// laps. step holds the moves left of an unfinished lap, and reaching 1 counts as a lap once step
// is down to -1. With endIdx 17 and a stop on 5, step becomes 12. If the next run goes straight
// on, its twelfth move reaches 1 while step is still 1, so that partial lap is not counted.
bool TreasureLight::Move() {
    if (!current) {
        // The first call of a draw leaves the position as it is, so the lattice where the last
        // draw ended is lit again before the light moves off.
        current = true;
        if (step >= 0) --step;
        return false;
    }
    // Tested before moving, so the stop comes one call after the light arrives and the target
    // stays lit for an extra step.
    if (laps >= MIN_ROTATION_COUNT && startIdx == target) {
        step = endIdx - startIdx;
        return true;
    }
    // With the laps done, the light climbs without wrapping. The last lap is counted on position
    // 1, which is at or below any target on the ring, so counting up reaches it.
    if (laps >= MIN_ROTATION_COUNT)
        ++startIdx;
    else
        startIdx = startIdx + 1 == endIdx ? 1 : startIdx + 1;
    if (startIdx == 1 && step == -1) ++laps;
    if (step >= 0) --step;
    return false;
}

// ---- lattice

void TreasurePointItem::_OnAwake() {
    QXRefBehaviour::_OnAwake();
    auto t = RefData();
    if (!t) return;
    Ext::SetText(*t, kNum, "");
    Ext::SetVisiable(*t, kNum, false);
    // The highlight stays visible and is switched by alpha alone, which is also what IsHighlighted
    // reads back.
    Ext::SetVisiable(*t, kHighlight, true);
    TheHighlighted(false);
}

void TreasurePointItem::TheHighlighted(bool on) {
    if (auto t = RefData()) Ext::SetAlpha(*t, kHighlight, on ? 1.f : 0.f);
}

bool TreasurePointItem::IsHighlighted() {
    auto t = RefData();
    return t && Ext::GetAlpha(*t, kHighlight) > 0.5f;
}

const std::vector<int32_t> TreasurePointItem::kHiddenParts = {1, 3, 4, 5, 6, 7, 8, 9, 11, 16, 30};
const std::vector<int32_t> ThemeTreasureItem::kCellHiddenParts = {1, 4, 5, 6, 7, 8, 9, 11, 16, 30};

// Lattices 1 and 9 get a larger cell. The list holds one resource or none, so a lattice without a
// prize gets a blank count.
void TreasurePointItem::Init(const std::shared_ptr<msg::LatticeItemResponse>& lattice) {
    Response = lattice;
    auto t = RefData();
    if (!t || !lattice) return;
    const int32_t id = lattice->get_GridId();
    const float scale = id == 1 || id == 9 ? kLargeScale : kScale;
    std::vector<CellResource> shown;
    if (lattice->get_Response()) shown.push_back(lattice->get_Response());
    Ref<TreasurePointItem> self(this);
    // Cells arrive from their pool: each is set up as it is bound, the first time too.
    Ext::UpdateListPoolUnitRef<ItemData6, CellResource>(
        *this, kCell, ItemData6::TemplateId, QXLResType::TemplateUIComponent, cells, shown,
        Ext::SetMethod<ItemData6, CellResource>(
            [self, scale](const Ref<ItemData6>& cell, const CellResource& r) {
                if (!cell) return;
                cell->SetScale(scale);
                cell->SetMode(ItemData6::Mode::Award);
                cell->AddInvisiable(kHiddenParts);
                cell->IsCircleIcon = 0;
                cell->SetResponse(r);
                cell->SetClickEvent(ItemData6::OnClick(&TreasurePointItem::OnCellClick));
                if (self) self->PlaceTinyIcon(*cell);
            }));
    Ext::SetText(*t, kNum,
                 lattice->get_Response() ? std::to_string(lattice->get_Response()->get_Num()) : "");
    Ext::SetVisiable(*t, kNum, true);
}

// Destroys the copy of the previous bind first, so a lattice bound again carries at most one, and
// makes none if the cell's own icon is missing or inactive. The copy hangs under the lattice, not
// the cell, and takes over the icon's world position to appear in the same spot.
void TreasurePointItem::PlaceTinyIcon(ItemData6& cell) {
    if (tinyIcon) engine::Destroy(Ref<engine::Object>(tinyIcon.Get()));
    tinyIcon = {};
    auto table = cell.RefData();
    auto icon = table ? table->GetEngineElementSceneObject(kTinyIcon) : nullptr;
    if (!icon || !icon->activeSelf()) return;
    auto copy = engine::Instantiate(icon, &transform());
    if (!copy) return;
    // Over the lattice at its own size, not the cell's.
    copy->transform().set_position(icon->transform().position());
    copy->transform().set_localScale({1, 1, 1});
    copy->set_name("TinyIcon");
    tinyIcon = copy;
}

// An id that GeneralMgr doesn't recognise as a general falls through to the item dialog, like a
// cell with no general at all.
void TreasurePointItem::OnCellClick(ItemData6* cell) {
    if (!cell) return;
    const int32_t general = cell->GeneralId();
    if (general != 0 && GeneralMgr::Instance().IsGeneral(general)) {
        GeneralMgr::OpenGeneralView(general);
        return;
    }
    DialogMgr::Instance().SetItemData(cell->Response(), kItemDialog, std::any());
}

// The hint comes first, so the win is announced even when the template has no tween group. The
// picture is set before the group is activated, and the group is activated before its reset and
// start, as it may be lying inactive.
void TreasurePointItem::ShowPrizesAnimation() {
    if (Response && Response->get_Response()) PrizeHint(Response->get_Response());
    auto groups = gameObject().GetComponentsInChildren<nTweenGroup>(true);
    if (groups.empty() || !groups.front()) return;
    auto& group = *groups.front();
    if (auto sprite = group.gameObject().GetComponentInChildren<widgets::Sprite>(true))
        ShowPrizePicture(*sprite);
    group.gameObject().SetActive(true);
    group.ResetToBegin();
    group.OnSafeStart(false, 1);
}

void TreasurePointItem::ShowPrizePicture(widgets::Sprite& sprite) {
    sprite.set_depth(kPrizeDepth);
    const auto& r = Response ? Response->get_Response() : nullptr;
    if (!r) return;
    const auto& detail = r->get_ItemDetail();
    const int8_t goods = detail ? detail->get_SingleGoodsType() : 0;
    if (goods == 8 || goods == 10) {
        // The sprite's atlas is remembered once, before the loader works on the sprite. A second
        // prize of this sort in a row must not cache again, or the loader's atlas could replace
        // the one to be restored for the next plain prize.
        if (!atlasCached) {
            cacheAtlas = sprite.ownAtlas();
            atlasCached = true;
        }
        QXGeneralIconLoader::Load(Ref<widgets::Sprite>(&sprite), r->get_Icon());
        return;
    }
    if (atlasCached) {
        sprite.set_atlas(cacheAtlas);
        cacheAtlas = {};
        atlasCached = false;
    }
    sprite.set_spriteName(std::to_string(r->get_Icon()));
}

// ---- main prize

void ThemeTreasureItem::Init(const std::shared_ptr<msg::MainItemResponse>& mainItem,
                             const Generals& generals) {
    // A copy, because UpdateData later merges partial answers into it.
    Response = mainItem ? std::make_shared<msg::MainItemResponse>(*mainItem) : nullptr;
    // ShowGeneral leaves both of these alone for a plain item, which would otherwise inherit the
    // previous prize's tag and the general opened by a tap.
    generalId.reset();
    tagText.clear();
    auto t = RefData();
    if (!t || !Response) return;
    std::vector<CellResource> shown;
    if (Response->get_Response()) shown.push_back(Response->get_Response());
    // The cell only holds the prize's data: a general or a figure shows through the item's own
    // parts. A plain item has no picture there, so its cell shows it.
    const auto& detail =
        Response->get_Response() ? Response->get_Response()->get_ItemDetail() : nullptr;
    const float scale =
        detail && detail->get_SingleGoodsType() == kFigureGoods ? 0.f : kItemCellScale;
    Ext::UpdateListPoolUnitRef<ItemData6, CellResource>(
        *this, kCell, ItemData6::TemplateId, QXLResType::TemplateUIComponent, cells, shown,
        Ext::SetMethod<ItemData6, CellResource>(
            [scale](const Ref<ItemData6>& cell, const CellResource& res) {
                if (!cell) return;
                cell->SetScale(scale);
                cell->SetMode(ItemData6::Mode::Award);
                cell->AddInvisiable(kCellHiddenParts);
                cell->SetResponse(res);
            }));
    const auto& r = Response->get_Response();
    // The order matters: the resource's name is a default that ShowGeneral replaces for a general
    // or a figure, and ShowGeneral also sets the tagText used for the icon text below.
    Ext::SetText(*t, kName, r ? r->get_Resource().value_or(std::string()) : "");
    ShowGeneral(r);
    Ext::SetText(*t, kNum, r ? std::to_string(r->get_Num()) : "");
    if (r) Ext::SetSpriteName(*t, kIcon, r->get_Icon());
    Ext::SetText(*t, kIconText, Format(ConstDict::Instance().Get(kIconFormat), tagText, 1));
    // Hidden but kept up to date, because Fly copies this icon for the flying prizes.
    Ext::SetVisiable(*t, kIcon, false);
    Ext::SetSliderValue(*t, kBar, Fill(), true, kEase);
    Texts();
    if (generals) BindGenerals(generals);
    Ext::SetVisiable(*t, kShown, true);
}

// A known general gets its image and description. A figure item whose id is no known general gets
// a model, loaded in the background. Other goods change nothing here, so the name Init wrote
// stands.
void ThemeTreasureItem::ShowGeneral(const CellResource& r) {
    auto t = RefData();
    if (!t) return;
    const auto& detail = r ? r->get_ItemDetail() : nullptr;
    const int32_t gid = PrizeGeneralId(r);
    auto& dict = ConstDict::Instance();
    auto info = gid ? GeneralInfoManager::Instance().GetItem(gid) : nullptr;
    const std::string name = info ? info->get_GeneralName().value_or(std::string()) : "";
    if (gid && GeneralMgr::Instance().IsGeneral(gid)) {
        generalId = gid;
        tagText = dict.Get(kGeneralTag);
        Ext::SetVisiable(*t, kGeneralParts, true);
        Ext::SetVisiable(*t, kGeneralText, true);
        Ext::SetVisiable(*t, kItemDesc, false);
        Ext::SetText(*t, kName, name);
        Ext::SetText(*t, kGeneralText,
                     widgets::StripMarkup(name) + dict.Get(kJoin) +
                         (info ? info->get_Desc().value_or(std::string()) : ""));
        Ext::SetTexture(*t, kHalfImage, gid, QXLResType::TextureRoleHalfImage);
    } else if (detail && detail->get_SingleGoodsType() == kFigureGoods) {
        tagText = dict.Get(kFigureTag);
        Ext::SetVisiable(*t, kGeneralParts, false);
        Ext::SetVisiable(*t, kGeneralText, false);
        Ext::SetVisiable(*t, kItemDesc, true);
        ClearFigure();
        Ext::SetText(*t, kName, name);
        Ext::SetText(*t, kItemDesc, detail->get_Description().value_or(std::string()));
        LoadFigure(r->get_Icon());
    }
}

// Raising figureLoad_ cancels what is under way: a load still on its way and the sorting routine
// both compare their number with it and give up. The children left on the mount are destroyed from
// the last down, so a removal does not shift those still to come.
void ThemeTreasureItem::ClearFigure() {
    ++figureLoad_;
    if (figure) figure->PoolPush();
    figure = {};
    auto t = RefData();
    auto mount = t ? t->GetEngineElementTransform(kModel) : nullptr;
    if (!mount) return;
    for (size_t k = mount->childCount(); k-- > 0;)
        engine::Destroy(Ref<engine::Object>(&mount->GetChild(static_cast<int>(k))->gameObject()));
}

void ThemeTreasureItem::LoadFigure(int32_t modelId) {
    auto t = RefData();
    auto mount = t ? t->GetEngineElementTransform(kModel) : nullptr;
    auto loader = QXServices::Instance().GetService<IQXRoleLoader>();
    if (!mount || !loader) {
        if (!loader) XLogger::LogWarning("The treasure prize: no role loader for its figure");
        return;
    }
    // The number taken here identifies the request. If it is 1 and a new bind raises the counter
    // to 2, the late model of load 1 fails the comparison and goes back to the pool.
    const int32_t load = figureLoad_;
    Ref<ThemeTreasureItem> self(this);
    loader->Load(modelId, mount.Get(), IQXRoleLoader::OnLoaded([self, load](Ref<IQXFAIRole> role) {
                     if (!role) return;
                     // A bind since this load asked for another figure, or none.
                     if (!self || self->figureLoad_ != load) {
                         role->PoolPush();
                         return;
                     }
                     self->figure = role;
                     self->KeepFigureSorted(load);
                 }));
}

// Sets the sorting order again and again by rescheduling itself, with the first setting one
// interval after the load. The chain ends when the item or the figure is gone or figureLoad_ has
// moved on, so an old chain can't touch a newer figure.
void ThemeTreasureItem::KeepFigureSorted(int32_t load) {
    Ref<ThemeTreasureItem> self(this);
    StartRoutineWaitForSeconds(kFigureSortEvery, [self, load] {
        if (!self || self->figureLoad_ != load || !self->figure) return;
        self->figure->SetSortingOrder(kFigureSorting);
        self->KeepFigureSorted(load);
    });
}

void ThemeTreasureItem::BindGenerals(const Generals& generals) {
    auto t = RefData();
    auto parent = t ? t->GetEngineElementTransform(kGenerals) : nullptr;
    if (!parent) return;
    // Counts the generals shown, leaving out null ones, and serves as the index of the next row.
    // Rows are reused before new ones are made: with 5 rows from before and 3 generals now, rows 0
    // to 2 are filled and rows 3 and 4 hidden.
    size_t k = 0;
    for (const auto& g : *generals) {
        if (!g) continue;
        if (k == generalRows.size()) {
            auto row = QXRefDataBaseExtension::Instantiate(*t, parent, kGeneralRow);
            if (!row) break;
            generalRows.push_back(row);
        }
        auto& row = generalRows[k++];
        row->SetActive(true);
        if (auto rt = row->GetComponent<IQXRefData>()) {
            Ext::SetSpriteName(*rt, kGeneralIcon, g->get_Icon());
            Ext::SetSpriteGray(*rt, kGeneralIcon, g->get_State() != 0);
        }
    }
    // Rows of a longer list before stay, hidden, for the next one.
    for (; k < generalRows.size(); ++k)
        if (generalRows[k]) generalRows[k]->SetActive(false);
    Ext::Reposition(*t, kGenerals, true, true);
}

void ThemeTreasureItem::_OnFunction(int keyEvent) {
    QXRefBehaviour::_OnFunction(keyEvent);
    // generalId is set for a prize that is a known general, so a tap on a figure or a plain item
    // opens nothing here.
    if (generalId && GeneralMgr::Instance().IsGeneral(*generalId))
        GeneralMgr::OpenGeneralView(*generalId);
}

float ThemeTreasureItem::Fill() const {
    return Response ? Ext::Ratio(Response->get_HaveNum(), Response->get_MaxNum()) : 0.f;
}

void ThemeTreasureItem::Texts() {
    auto t = RefData();
    if (!t || !Response) return;
    Ext::SetText(*t, kCount,
                 Format(ConstDict::Instance().Get(kCountFormat), Response->get_HaveNum(),
                        Response->get_MaxNum()));
    Ext::SetText(*t, kDesc, Response->get_Desc().value_or(std::string()));
}

// Merges a partial answer: state, counts and description may change, while the prize itself stays
// as Init set it. If no prize is held yet, the answer is taken as a full one.
void ThemeTreasureItem::UpdateData(const std::shared_ptr<msg::MainItemResponse>& mainItem) {
    if (!mainItem) return;
    if (!Response) {
        Init(mainItem);
        return;
    }
    if (mainItem->__isset.state) Response->set_State(mainItem->get_State());
    if (mainItem->__isset.haveNum) Response->set_HaveNum(mainItem->get_HaveNum());
    if (mainItem->__isset.maxNum) Response->set_MaxNum(mainItem->get_MaxNum());
    if (mainItem->__isset.desc) Response->set_Desc(mainItem->get_Desc());
    auto t = RefData();
    if (!t) return;
    if (Response->get_State() == 1) {
        Ref<ThemeTreasureItem> self(this);
        // In state 1 the bar first runs to full; the hint, the flying icons and the return to the
        // real fill wait for its end, while Texts below shows the new counts at once. If the
        // answer says 2 of 10, the text reads so immediately, and the bar climbs to 1 before
        // settling back.
        Ext::SetSliderValue(*t, kBar, 1.f, true, kFill, [self] {
            if (!self) return;
            const auto& r = self->Response->get_Response();
            PrizeHint(r);
            if (r) self->Fly(r->get_Num());
            if (auto tt = self->RefData())
                Ext::SetSliderValue(*tt, kBar, self->Fill(), true, kEase);
        });
    } else {
        Ext::SetSliderValue(*t, kBar, Fill(), true, kEase);
    }
    Texts();
}

void ThemeTreasureItem::Fly(int32_t count) {
    auto t = RefData();
    if (!t) return;
    auto proto = t->GetEngineElementSceneObject(kIcon);
    auto from = t->GetEngineElementTransform(kFlyFrom);
    if (!proto || !from) return;
    // The count is the prize's amount, so it is capped, and 0 or less launches nothing. A count of
    // 3 starts icons at 0, 1 and 2 times kFlyEvery.
    count = std::clamp(count, 0, kMaxFlying);
    Ref<ThemeTreasureItem> self(this);
    for (int32_t k = 0; k < count; ++k)
        StartRoutineWaitForSeconds(kFlyEvery * static_cast<float>(k), [self] {
            if (!self) return;
            auto tt = self->RefData();
            auto p = tt ? tt->GetEngineElementSceneObject(kIcon) : nullptr;
            auto at = tt ? tt->GetEngineElementTransform(kFlyFrom) : nullptr;
            if (!p || !at) return;
            auto copy = engine::Instantiate(p, &self->transform());
            if (!copy) return;
            copy->SetActive(true);
            // Placed before the tween reads localPosition, or the rise would start from where the
            // copy was created instead of the launch point.
            copy->transform().set_position(at->position());
            ++self->flying;
            ++self->launched;
            auto rise = copy->GetOrAddComponent<widgets::TweenPosition>();
            rise->worldSpace = false;
            rise->from = copy->transform().localPosition();
            rise->to = {rise->from.x, rise->from.y + kRise, rise->from.z};
            rise->duration = kRiseSeconds;
            rise->ignoreTimeScale = false;
            rise->ResetToBeginning();
            rise->PlayForward();
            Ref<engine::GameObject> held(copy.Get());
            // Rise, fade, destroy: a stage begins when the one before it ends. The copy is tested
            // each time, as it is a child of the item and may be destroyed with it. flying drops
            // again after the fade, while launched just counts up.
            rise->SetOnFinished(widgets::EventDelegate(
                [held, self] {
                    if (!held) return;
                    auto fade = held->GetOrAddComponent<widgets::TweenAlpha>();
                    fade->from = 1;
                    fade->to = 0;
                    fade->duration = kFadeSeconds;
                    fade->ignoreTimeScale = false;
                    fade->ResetToBeginning();
                    fade->PlayForward();
                    fade->SetOnFinished(widgets::EventDelegate(
                        [held, self] {
                            if (self) --self->flying;
                            if (held) engine::Destroy(Ref<engine::Object>(held.Get()));
                        },
                        true));
                },
                true));
        });
}

std::string ThemeTreasureItem::GetTreasureName() {
    auto t = RefData();
    return t ? Ext::GetText(*t, kName) : std::string();
}

// ---- the screen

void TreasureView::_OnAwake() {
    QXSceneViewer::_OnAwake();
    Ref<TreasureView> self(this);
    // Kept in a member because _OnDestroy has to unregister this same handler.
    dialogHandler_ = GameEventHandler(Token(), [self](const InputPtr&) -> OutPtr {
        // A draw answered by a confirmation (a price to agree to) frees the buttons once the
        // dialog is answered.
        if (self) self->Release("a confirmation was answered");
        return nullptr;
    });
    GameEventManager::Instance().Register(GameEventConst::OPEN_CONFIRMMATION_PANEL, dialogHandler_);
    if (auto t = RefData()) Ext::SetToggleValue(*t, kSkip, true, false);
    // Set along with the toggle, so the flag and the switch agree from the start.
    isSkip = true;
}

void TreasureView::_OnDestroy() {
    GameEventManager::Instance().UnRegister(GameEventConst::OPEN_CONFIRMMATION_PANEL,
                                            dialogHandler_);
    if (countdown_) countdown_->Dispose();
    if (answerTimeout_) answerTimeout_->Dispose();
    QXSceneViewer::_OnDestroy();
}

// Also affects a draw already sent: switching skip on before the answer makes OnDraw queue nothing
// and free the buttons. A light already running goes on to its end.
void TreasureView::OnSkip() {
    if (auto t = RefData()) isSkip = Ext::GetToggleValue(*t, kSkip);
}

// A grid id is also the element id in the template's table, so the ring test keeps ids of other
// elements from being looked up.
Ref<TreasurePointItem> TreasureView::Lattice(int32_t gridId) {
    auto t = RefData();
    if (!t || !TreasureLight::OnRing(gridId)) return {};
    return t->GetEngineElement<TreasurePointItem>(gridId, false);
}

Ref<ThemeTreasureItem> TreasureView::MainPrize() {
    auto t = RefData();
    return t ? t->GetEngineElement<ThemeTreasureItem>(kMain, false) : Ref<ThemeTreasureItem>();
}

Ref<TreasureTargetAwardPanel> TreasureView::Targets() {
    auto t = RefData();
    return t ? t->GetEngineElement<TreasureTargetAwardPanel>(kTargets, false)
             : Ref<TreasureTargetAwardPanel>();
}

void TreasureView::EnableButton(QXUITriggerState state) {
    auto t = RefData();
    if (!t) return;
    for (int32_t id : {kDraw1, kDraw2}) Ext::SetButtonState(*t, id, state);
}

void TreasureView::_OnInit() {
    QXSceneViewer::_OnInit();
    const auto& record = QXThriftData();
    if (!record) return;
    // Whatever answer comes, the draw is no longer waiting for one.
    if (awaitingAnswer_) {
        awaitingAnswer_ = false;
        if (answerTimeout_) answerTimeout_->Dispose();
        // An answer of another kind frees the buttons here. A draw's answer is left to OnDraw,
        // which decides between running the light and releasing.
        const int8_t kind = record->get_RespType();
        if (kind != kDrawOne && kind != kDrawTen) Release("the draw was answered with no result");
    }
    switch (record->get_RespType()) {
        case kBoard:
            OnBoard(*record);
            break;
        case kDrawOne:
        case kDrawTen:
            OnDraw(*record);
            break;
        case kTargetClaimed:
            if (record->get_ReceiveAwardList())
                if (auto targets = Targets()) targets->Remove(*record->get_ReceiveAwardList());
            break;
        case kLog:
            AppendLogs(*record);
            break;
        case kPreview:
            if (auto* preview = Preview(); preview && record->get_GeneralList())
                preview->ShowGenerals(*record->get_GeneralList(), true);
            break;
        case kQuests:
            // ShowLog asks for this list at each opening, so an answer that finds no panel can be
            // dropped.
            if (logPanel) logPanel->FillAwardData(record->get_LuckyHeroQuestList());
            break;
        case kQuestClaimed:
            if (logPanel && record->get_LuckyHeroQuestList() &&
                !record->get_LuckyHeroQuestList()->empty())
                logPanel->UpdateAwardData(record->get_LuckyHeroQuestList()->front());
            break;
        default:
            break;
    }
}

// Adds to the existing vector instead of replacing it, because the log panel holds the same one.
// The panel draws the new lines when it is next filled.
void TreasureView::AppendLogs(const msg::QX8_TreasureResponse& r) {
    if (!r.get_LuckyHeroList()) return;
    allLogs->insert(allLogs->end(), r.get_LuckyHeroList()->begin(), r.get_LuckyHeroList()->end());
}

// A part missing from the answer keeps what is on screen. The main prize and the targets are bound
// anew with Init here, while OnDraw merges into them with UpdateData.
void TreasureView::OnBoard(const msg::QX8_TreasureResponse& r) {
    auto t = RefData();
    if (!t) return;
    if (r.get_LatticeItemList())
        for (const auto& lattice : *r.get_LatticeItemList()) {
            auto item = lattice ? Lattice(lattice->get_GridId()) : Ref<TreasurePointItem>();
            if (item) item->Init(lattice);
        }
    if (r.get_ConsumeItem()) {
        std::vector<CellResource> one, ten;
        for (const auto& c : *r.get_ConsumeItem()) {
            if (!c) continue;
            // The trait, 1 or 10, tells which button a cost belongs to, and the first of each is
            // taken: traits 1, 10, 1 leave the third unused.
            if (c->get_Trait() == 1 && one.empty()) one.push_back(c);
            if (c->get_Trait() == 10 && ten.empty()) ten.push_back(c);
        }
        // A draw's cost carries only its price: shown as an award's count, not as have/need.
        BindItemCells(*this, kCost1, costCells1_, one, ItemData6::Mode::Award);
        BindItemCells(*this, kCost2, costCells2_, ten, ItemData6::Mode::Award);
    }
    if (r.get_MainItem())
        if (auto main = MainPrize()) main->Init(r.get_MainItem(), r.get_GeneralList());
    if (r.__isset.smokeNumDesc) Ext::SetText(*t, kSmoke, r.get_SmokeNumDesc().value_or(""));
    if (r.get_ReceiveAwardList())
        if (auto targets = Targets()) targets->Init(*r.get_ReceiveAwardList());
    AppendLogs(r);
    if (r.__isset.tips) Ext::SetText(*t, kTips, r.get_Tips().value_or(""));
    if (r.__isset.endTime) {
        // Used as seconds left, not as a clock time: CountDown takes one off per tick.
        residueTime = r.get_EndTime();
        StartCountdown();
    }
    if (r.__isset.questionDesc) helpText = r.get_QuestionDesc().value_or("");
    if (r.__isset.gotoShop) shopGotoCmd = r.get_GotoShop().value_or("");
    if (r.__isset.firstFree) ShowFree(r.get_FirstFree());
}

void TreasureView::OnDraw(const msg::QX8_TreasureResponse& r) {
    auto t = RefData();
    if (!t) return;
    AppendLogs(r);
    // If a light is already running, new ids join the queue and FinishRun picks them up. If
    // nothing gets queued, because of skip, a missing list or ids off the ring, no run would come
    // to free the buttons, so Release does it. The prize and target updates below don't wait for
    // the light.
    bool queued = false;
    if (r.get_AwardIndexList() && !isSkip)
        for (int32_t id : *r.get_AwardIndexList()) {
            // An id off the ring would send the light past lattice 16 for good.
            if (!TreasureLight::OnRing(id)) {
                XLogger::LogWarningFormat("The treasure draw named lattice {0}, not on the ring",
                                          id);
                continue;
            }
            awards.push_back(id);
            queued = true;
        }
    if (queued && !running_)
        RunLight(0);
    else if (!running_ && isLotterying)
        Release("the draw result named no lattice to light");
    if (r.get_MainItem())
        if (auto main = MainPrize()) main->UpdateData(r.get_MainItem());
    if (r.__isset.smokeNumDesc) Ext::SetText(*t, kSmoke, r.get_SmokeNumDesc().value_or(""));
    if (r.get_ReceiveAwardList())
        if (auto targets = Targets()) targets->UpdateData(*r.get_ReceiveAwardList());
    if (r.__isset.firstFree) ShowFree(r.get_FirstFree());
}

// The cost shows beside the button for value 2 alone; value 1 puts the free text in its place, and
// any other value leaves the caption empty.
void TreasureView::ShowFree(int8_t firstFree) {
    auto t = RefData();
    if (!t) return;
    auto& dict = ConstDict::Instance();
    Ext::SetButtonText(*t, kDraw1,
                       firstFree == 1   ? dict.Get(kFreeWord) + dict.Get(kFreeText)
                       : firstFree == 2 ? dict.Get(kFreeText2)
                                        : std::string());
    Ext::SetVisiable(*t, kCost1, firstFree == 2);
    if (firstFree == 2) Ext::SetPosition(*t, kFree, {37, 2, 0}, true);
    Ext::SetVisiable(*t, kFree2, true);
    Ext::SetVisiable(*t, kFree3, true);
}

void TreasureView::StartCountdown() {
    // Two timers at once would take two seconds off per second, so the old one is stopped first.
    if (countdown_) countdown_->Dispose();
    Ref<TreasureView> self(this);
    countdown_ = QXTickHelper::Repeat(QXTickHelper::Action(Token(),
                                                           [self] {
                                                               if (self) self->CountDown();
                                                           }),
                                      0.f, 1.f, this);
}

// Shows the value, then lowers it: from 3 the text runs 3, 2, 1, and the fourth tick stops the
// timer with the text for 1 left standing. A start value below 1 stops it on the first tick
// without writing.
void TreasureView::CountDown() {
    if (residueTime < 1) {
        if (countdown_) countdown_->Dispose();
        return;
    }
    if (auto t = RefData()) Ext::SetText(*t, kCountdown, Utils::GetTimeResidue(residueTime));
    --residueTime;
}

void TreasureView::_OnFunction(int keyEvent) {
    QXSceneViewer::_OnFunction(keyEvent);
    if (!QXThriftData()) return;
    switch (keyEvent) {
        case 100:
            if (!shopGotoCmd.empty()) GotoRunner::Goto(shopGotoCmd, GotoSource::Server, nullptr);
            break;
        case 101:
            Draw(kDrawOne);
            break;
        case 102:
            Draw(kDrawTen);
            break;
        case 104:
            if (!helpText.empty()) sceneviewer::OpenHelp(helpText);
            break;
        case 105:
            ShowPreview();
            break;
        case 106:
            ShowLog();
            break;
        default:
            break;
    }
}

// With skip on, the request goes out and nothing is locked, as no light will follow. Otherwise
// both buttons stay disabled until FinishRun or Release, and the timeout covers an answer that
// doesn't come. A press while a draw is under way gets a hint and sends nothing.
void TreasureView::Draw(int8_t kind) {
    if (isLotterying) {
        DialogMgr::Instance().AddHint(ConstDict::Instance().Get(kBusyHint), 0, 0, true, 2, 0);
        return;
    }
    RequestFactory::SendQX8_TreasureRequest(kind, 0, isSkip, 0);
    if (isSkip) return;
    isLotterying = true;
    awaitingAnswer_ = true;
    EnableButton(QXUITriggerState::ShowButDisable);
    if (answerTimeout_) answerTimeout_->Dispose();
    Ref<TreasureView> self(this);
    answerTimeout_ =
        QXTickHelper::Waitfor(QXTickHelper::Action(Token(),
                                                   [self] {
                                                       if (!self || !self->awaitingAnswer_) return;
                                                       self->awaitingAnswer_ = false;
                                                       self->Release("the draw got no answer");
                                                   }),
                              kAnswerTimeout, this, false);
}

// Frees the buttons of a draw that gets no light. It does nothing while a light runs, since
// FinishRun frees them then, nor when no draw is pending, so callers needn't check first. With
// awaitingAnswer_ cleared, a timeout that fires later returns without effect.
void TreasureView::Release(const char* why) {
    if (!isLotterying || running_) return;
    XLogger::LogWarningFormat("The treasure draw buttons are free again: {0}", why);
    awaitingAnswer_ = false;
    isLotterying = false;
    EnableButton(QXUITriggerState::Normal);
}

void TreasureView::RunLight(float delay) {
    // Set before the wait, so a draw answer arriving during the delay joins the queue instead of
    // starting a second light.
    running_ = true;
    Ref<TreasureView> self(this);
    StartRoutineWaitForSeconds(delay, [self] {
        if (!self) return;
        if (self->awards.empty()) {
            self->FinishRun();
            return;
        }
        self->light.Begin(self->awards.front());
        self->awards.pop_front();
        self->LightStep();
    });
}

// Takes one position per kMoveSeconds and schedules itself until Move reports the stop. The old
// lattice is darkened before currentItem is replaced, or its highlight would stay on.
void TreasureView::LightStep() {
    if (currentItem) currentItem->TheHighlighted(false);
    const bool stop = light.Move();
    currentItem = Lattice(light.startIdx);
    if (!currentItem) {
        // A lattice the template lacks ends the run where it is.
        light.current = false;
        FinishRun();
        return;
    }
    currentItem->TheHighlighted(true);
    // A target the light walks onto is recorded twice, on arrival and on the stop, where Move
    // doesn't advance.
    litTrail.push_back(light.startIdx);
    if (stop) {
        currentItem->ShowPrizesAnimation();
        FinishRun();
        return;
    }
    Ref<TreasureView> self(this);
    StartRoutineWaitForSeconds(kMoveSeconds, [self] {
        if (self) self->LightStep();
    });
}

// While awards wait, the next run starts after kNextRun with the buttons still locked, and the
// light goes on from where it stands because currentItem and light.current are kept. Both are
// reset after the last award, when the buttons return. Ten won lattices thus make ten runs under
// one lock.
void TreasureView::FinishRun() {
    if (!awards.empty()) {
        RunLight(kNextRun);
        return;
    }
    running_ = false;
    // The last lattice keeps its light but the next draw starts by lighting it anew.
    currentItem = {};
    light.current = false;
    isLotterying = false;
    EnableButton(QXUITriggerState::Normal);
}

// The panel is loaded once and then just reactivated. Both paths ask for the quests again and pass
// allLogs, so lines gathered while it was closed appear. isLoading keeps a second tap from
// starting a second load.
void TreasureView::ShowLog() {
    if (logPanel) {
        logPanel->gameObject().SetActive(true);
        RequestFactory::SendQX8_TreasureRequest(kQuests, 0, false, 0);
        logPanel->Init(allLogs);
        return;
    }
    if (isLoading) return;
    isLoading = true;
    Ref<TreasureView> self(this);
    QXLoader::Load<engine::GameObject>(
        TreasureLogPanel::TemplateId, QXLResType::TemplateUIComponent,
        QXLoader::OnLoaded<engine::GameObject>(
            Token(),
            [self](Ref<engine::GameObject> go, bool error) {
                // The screen may be gone before the load ends; the loaded object then has no owner
                // and is destroyed here.
                if (!self) {
                    if (go) engine::DestroyImmediate(Ref<engine::Object>(go));
                    return;
                }
                // Cleared before the checks, so the next tap can try again after a failed load.
                self->isLoading = false;
                auto table = self->RefData();
                auto panel = go ? go->GetComponent<TreasureLogPanel>() : Ref<TreasureLogPanel>();
                if (error || !table || !panel) {
                    XLogger::LogWarningFormat("The treasure log {0} did not load",
                                              TreasureLogPanel::TemplateId);
                    if (go) engine::DestroyImmediate(Ref<engine::Object>(go));
                    return;
                }
                TransformExtension::Default(Ref<engine::Transform>(&go->transform()),
                                            table->GetEngineElementTransform(kMount), true);
                self->logPanel = panel;
                RequestFactory::SendQX8_TreasureRequest(kQuests, 0, false, 0);
                panel->Init(self->allLogs);
            }),
        Ref<engine::Object>(this), 50);
}

// Searches the components because the panel is known by an interface, not by a component type. The
// result is null until the preview has loaded.
IGeneralPreviewPanel* TreasureView::Preview() {
    if (!previewPanel) return nullptr;
    for (const auto& c : previewPanel->GetComponents<engine::Component>())
        if (auto* p = dynamic_cast<IGeneralPreviewPanel*>(c.Get())) return p;
    return nullptr;
}

// Opens for a main prize that is a general. A preview already loaded is shown with the content it
// has, without a new request. Its loading flag is separate from the log's, so the two can load
// side by side.
void TreasureView::ShowPreview() {
    auto main = MainPrize();
    if (!main || !main->IsGeneral()) return;
    if (previewPanel) {
        previewPanel->SetActive(true);
        return;
    }
    if (isLoading1) return;
    isLoading1 = true;
    Ref<TreasureView> self(this);
    QXLoader::Load<engine::GameObject>(
        kPreviewPanel, QXLResType::TemplateUIComponent,
        QXLoader::OnLoaded<engine::GameObject>(
            Token(),
            [self](Ref<engine::GameObject> go, bool error) {
                if (!self) {
                    if (go) engine::DestroyImmediate(Ref<engine::Object>(go));
                    return;
                }
                self->isLoading1 = false;
                auto table = self->RefData();
                IGeneralPreviewPanel* panel = nullptr;
                if (go && !error)
                    for (const auto& c : go->GetComponents<engine::Component>())
                        if ((panel = dynamic_cast<IGeneralPreviewPanel*>(c.Get()))) break;
                if (!table || !panel) {
                    XLogger::LogWarningFormat("The treasure's prize preview {0} did not load",
                                              kPreviewPanel);
                    if (go) engine::DestroyImmediate(Ref<engine::Object>(go));
                    return;
                }
                TransformExtension::Default(Ref<engine::Transform>(&go->transform()),
                                            table->GetEngineElementTransform(kMount), true);
                // Stored before the request below, as its answer finds the panel through Preview.
                self->previewPanel = go;
                auto main = self->MainPrize();
                panel->SetPreviewTitle(main ? widgets::StripMarkup(main->GetTreasureName())
                                            : std::string());
                RequestFactory::SendQX8_TreasureRequest(kPreview, 0, false, 0);
            }),
        Ref<engine::Object>(this), 50);
}

// One call registers the screen, its lattice and prize items and, through RegisterTreasurePanels,
// the panels.
void RegisterTreasureView() {
    RegisterTreasurePanels();
    engine::ComponentTypes::RegisterOnce<TreasureView>("TreasureView");
    engine::ComponentTypes::RegisterOnce<TreasurePointItem>("TreasurePointItem");
    engine::ComponentTypes::RegisterOnce<ThemeTreasureItem>("ThemeTreasureItem");
    QXTriggerDelegate::Register<TreasureView>("OnFunction", &TreasureView::OnFunction);
    QXTriggerDelegate::Register<TreasureView>("OnClose", &TreasureView::OnClose);
    QXTriggerDelegate::Register<TreasureView>("OnSkip", &TreasureView::OnSkip);
    QXTriggerDelegate::Register<ThemeTreasureItem>("OnFunction", &ThemeTreasureItem::OnFunction);
}

}  // namespace qx::features::activity
