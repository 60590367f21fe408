/*
 * Turns each answer for a gift shop into what the two screens show. The response type decides
 * whether a screen is built anew or only some of its cells are refreshed, with the gift id as the
 * link between a new gift and its cell. Cells hold callbacks into their screen, which adds the
 * kept shop id and sends the request; the next answer comes back through _OnInit. In the list
 * screen, gifts waiting for removal leave only when such an update arrives. The slot screen runs
 * one timer for all its cells.
 */
#include "features/shop/giftshop/GiftShopView.h"

#include <algorithm>

#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "features/shop/giftshop/CostEffectiveGiftShopView.h"
#include "features/shop/giftshop/GeneralGrowthShopView.h"
#include "framework/QXRefDataBaseExtension.h"
#include "protocol/GiftInfo.h"
#include "requests/RequestFactory.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXRefLayout.h"
#include "ui/framework/QXRefList.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/toolkit/AwardGrid.h"
#include "ui/toolkit/ObtainGuide.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Markup.h"

namespace qx::features::shop {

namespace {
namespace msg = com::tolvo::messages;
using Ext = QXRefDataExtension;
using engine::Ref;
// One name ties together registering, starting, testing and cancelling the timer, so all four must
// use this constant.
constexpr const char* kShopTick = "ShopTickTime";
}  // namespace

const std::vector<int32_t> GiftShopView::nodeInvisiable = {3, 4, 5, 7, 8, 9, 16, 11};

// ---- the gift shop

void GiftShopView::ServerRequsetCallBack(int8_t reqType, int32_t giftId) {
    RequestFactory::SendQX8_GiftShopRequest(reqType, giftShopId, giftId, 0, 0, 0);
}

// Only notes the cell. Its gift stays in the list and on screen until the next UpdateDataItems
// takes it out.
void GiftShopView::WaitDeleteCallBack(GiftShopItem& cell) {
    waitDeleteList.push_back(Ref<GiftShopItem>(&cell));
}

void GiftShopView::_OnInit() {
    QXSceneViewer::_OnInit();
    const auto& record = QXThriftData();
    auto table = RefData();
    if (!record || !table) return;
    // Type 0 builds the whole screen, while 1 and 22 refresh cells that already exist; other types
    // change nothing.
    switch (record->get_RespType()) {
        case 0:
            if (record->__isset.name) Ext::SetText(*table, kTitle, record->get_Name().value_or(""));
            UpdateDataResource(record->get_MyResource(), false);
            if (record->__isset.image)
                Ext::SetTexture(*table, kBanner, record->get_Image(), QXLResType::TextureUIImage,
                                nullptr, 50);
            // Kept only when the record carries it, so an answer without a shop id leaves the
            // earlier one in use for requests.
            if (record->__isset.giftShopId) giftShopId = record->get_GiftShopId();
            if (record->get_GiftInfoList()) {
                // This copies a shared pointer, not the gifts. UpdateDataItems later erases from
                // this same vector.
                initList = record->get_GiftInfoList();
                // The first gift alone decides the mark; an empty list or a null first gift turns
                // it off.
                const bool priced =
                    !initList->empty() && initList->front() && initList->front()->get_Type() == 3;
                Ext::SetVisiable(*table, kPricedMark, priced);
                InstanceShelfItem(initList);
            }
            ShowSelfResources(record->get_MyResourceList());
            break;
        case 1:
        case 22:
            if (record->__isset.giftShopId) giftShopId = record->get_GiftShopId();
            UpdateDataResource(record->get_MyResource(), true);
            ShowSelfResources(record->get_MyResourceList());
            if (record->get_GiftInfoList()) UpdateDataItems(*record->get_GiftInfoList());
            break;
        default:
            break;
    }
}

void GiftShopView::UpdateDataResource(const ResourcePtr& myResource, bool isOverrideValue) {
    auto table = RefData();
    // A null resource leaves the labels as they were.
    if (!myResource || !table) return;
    Ext::SetSpriteName(*table, kCurrencyIcon, myResource->get_Icon());
    Ext::SetText(*table, kCurrencyNum, std::to_string(myResource->get_Num()));
    Ext::SetTextFormat(*table, kCurrencyText, ConstDict::Instance().Get(kCurrencyFormat),
                       myResource->get_Resource().value_or(""));
    if (isOverrideValue && QXThriftData()) QXThriftData()->set_MyResource(myResource);
}

void GiftShopView::ShowSelfResources(
    const std::shared_ptr<std::vector<ResourcePtr>>& myResourceList) {
    if (!myResourceList) return;
    // The row is loaded once. After that, each new list only rebuilds it.
    if (resourceTemplateContrl) {
        resourceTemplateContrl->Build(myResourceList, nodeInvisiable);
        return;
    }
    auto table = RefData();
    if (isLoading || !table) return;
    // Set before the load starts, so that another call cannot load a second row meanwhile.
    isLoading = true;
    Ref<GiftShopView> self(this);
    AwardGridLoader::LoadAwards(
        table->GetEngineElementTransform(kResources),
        AwardGridLoader::OnLoaded(
            Token(), [self, myResourceList](const Ref<ResourceTemplateContrl>& row) {
                // The screen may be gone by the time the row arrives, hence the test before any
                // member is touched.
                if (!self) return;
                // Cleared before the row is tested, so a failed load can be tried again by a later
                // call.
                self->isLoading = false;
                if (!row) return;
                self->resourceTemplateContrl = row;
                row->StyleItemScale(kResourceScale);
                row->SetTemplateItemID(kResourceCell);
                row->ClickCallBack(ResourceTemplateContrl::OnItemClick([](ItemData6* cell) {
                    if (cell)
                        FindView::OpenFindView(cell->GetResponse<msg::QX8_ResourceResponse>(), 0);
                }));
                row->Build(myResourceList, nodeInvisiable);
            }));
}

// Serves both the first build and the rebuild after removals: the list helper matches items to the
// given gifts and runs the first method below to bind a cell and the second to reset one.
void GiftShopView::InstanceShelfItem(const std::shared_ptr<GiftList>& giftList) {
    if (!giftList) return;
    Ref<GiftShopView> self(this);
    Ext::UpdateListRef<GiftShopItem, GiftPtr>(
        *this, kList, kCellTemplate, items, *giftList,
        Ext::SetMethod<GiftShopItem, GiftPtr>(
            [self](const Ref<GiftShopItem>& cell, const GiftPtr& gift) {
                if (!cell || !self) return;
                // Both callbacks are set before Init, so a call made while the cell is being bound
                // would already reach the screen.
                cell->WaitDeleteCallBack = [self](GiftShopItem& c) {
                    if (self) self->WaitDeleteCallBack(c);
                };
                cell->ServerRequsetCallBack = [self](int8_t reqType, int32_t giftId) {
                    if (self) self->ServerRequsetCallBack(reqType, giftId);
                };
                cell->Init(gift);
            }),
        nullptr,
        // A cell put away or rebound keeps no countdown of its old gift.
        Ext::ResetMethod<GiftShopItem>([](const Ref<GiftShopItem>& cell) {
            if (cell) cell->StopCountdown();
        }),
        true);
}

void GiftShopView::UpdateDataItems(const GiftList& giftInfoList) {
    // Only the cells bound to the kept list: surplus cells hold gifts gone from it.
    const size_t bound = initList ? std::min(items.size(), initList->size()) : 0;
    // Updates come before removals because the bound count and the pairing of cells with gifts
    // rest on the list as it was last built. Gifts that match no bound cell are passed over.
    for (const auto& gift : giftInfoList) {
        if (!gift) continue;
        for (size_t i = 0; i < bound; ++i) {
            auto& cell = items[i];
            if (cell && cell->Response && cell->Response->get_Id() == gift->get_Id()) {
                cell->UpdateData(gift, true);
                break;
            }
        }
    }
    if (!waitDeleteList.empty() && initList) {
        const size_t before = initList->size();
        for (const auto& cell : waitDeleteList) {
            if (!cell || !cell->Response) continue;
            // This compares pointers, not ids: a gift is erased only if the cell still holds the
            // very object that is in the list. A cell noted twice finds nothing the second time if
            // the list held its gift once.
            auto at = std::find(initList->begin(), initList->end(), cell->Response);
            if (at != initList->end()) initList->erase(at);
        }
        // The size tells whether anything was erased. With five gifts and one removed, 4 differs
        // from 5 and the cells are bound again; with no match the rebuild is skipped.
        if (initList->size() != before) InstanceShelfItem(initList);
    }
    // Emptied on every update, even when no gift was found, so old notes never carry over.
    waitDeleteList.clear();
}

// ---- the consecutive-purchase screen

void ContinuityBuyShopView::_OnAwake() {
    QXSceneViewer::_OnAwake();
    Ref<ContinuityBuyShopView> self(this);
    RegisterInvokable(kShopTick, [self] {
        if (self) self->TickTime();
    });
}

void ContinuityBuyShopView::ServerRequsetCallBack(int8_t reqType, int32_t giftId) {
    RequestFactory::SendQX8_GiftShopRequest(reqType, giftShopId, giftId, 0, 0, 0);
}

void ContinuityBuyShopView::_OnInit() {
    QXSceneViewer::_OnInit();
    const auto& record = QXThriftData();
    auto table = RefData();
    if (!record || !table) return;
    // Types 6 and 7 rebuild all slots; 8 and 9 refresh a single one.
    switch (record->get_RespType()) {
        case 6:
        case 7:
            Ext::SetText(*table, kTitle, record->get_Name().value_or(""));
            Ext::SetText(*table, kDesc, record->get_Desc().value_or(""));
            if (record->__isset.giftShopId) giftShopId = record->get_GiftShopId();
            InstanceShelfItem(record->get_GiftInfoList());
            break;
        case 8:
        case 9: {
            // Only the first gift of the answer is read here, and an empty list or null gift ends
            // the case.
            const auto& list = record->get_GiftInfoList();
            if (!list || list->empty() || !list->front()) break;
            const auto& gift = list->front();
            for (auto& cell : items)
                if (cell && cell->Response && cell->Response->get_Id() == gift->get_Id()) {
                    // Rebinds the cell in its slot. The shop countdown is not touched, as
                    // remainTime is set only when the slots are built.
                    cell->Init(gift);
                    break;
                }
            break;
        }
        default:
            break;
    }
}

void ContinuityBuyShopView::Clear() {
    // Destroyed at once rather than at the end of the frame, so the slots are free before
    // InstanceShelfItem fills them again.
    for (auto& cell : items)
        if (cell) engine::DestroyImmediate(Ref<engine::Object>(&cell->gameObject()));
    items.clear();
}

void ContinuityBuyShopView::InstanceShelfItem(const std::shared_ptr<GiftList>& giftList) {
    auto table = RefData();
    if (!giftList || !table) return;
    Clear();
    Ref<ContinuityBuyShopView> self(this);
    // Gifts beyond the seventh get no cell.
    for (size_t i = 0; i < giftList->size() && i < static_cast<size_t>(kSlots); ++i) {
        const auto& gift = (*giftList)[i];
        // The seventh slot has its own template: i = 0 goes to slot 101 with template 11, i = 6 to
        // slot 107 with template 10.
        const int32_t templ = i + 1 == static_cast<size_t>(kSlots) ? kLastTemplate : kCellTemplate;
        auto cell = QXRefDataBaseExtension::Instantiate<GiftShopItem>(
            *table, kSlotBase + static_cast<int32_t>(i), templ);
        if (!cell) continue;
        cell->gameObject().SetActive(true);
        cell->transform().set_localPosition(engine::Vector3());
        cell->ServerRequsetCallBack = [self](int8_t reqType, int32_t giftId) {
            if (self) self->ServerRequsetCallBack(reqType, giftId);
        };
        cell->Init(gift);
        items.push_back(cell);
        // All slots share one countdown, so the last gift that carries a downTime sets it.
        if (gift && gift->__isset.downTime) remainTime = gift->get_DownTime();
    }
    // A timer already running is kept and goes on from the new remainTime; a second one would
    // count twice as fast. Otherwise the first tick is made by hand, so the label is filled
    // without a second's wait. With remainTime 3 the label gets 3 now, 2 after one second and 1
    // after two, when the count reaches 0 and the timer stops.
    if (Counting()) return;
    TickTime();
    if (remainTime >= 1) InvokeRepeating(kShopTick, 1.f, 1.f);
}

bool ContinuityBuyShopView::Counting() const { return IsInvoking(kShopTick); }

// Writes the label before lowering the count, so the value shown is one above the value kept
// afterwards.
void ContinuityBuyShopView::TickTime() {
    if (auto table = RefData())
        Ext::SetText(*table, kCountdown, Utils::GetTimeResidue(remainTime, false));
    --remainTime;
    if (remainTime < 1) CancelInvoke(kShopTick);
}

// Also registers the gift cell and the two sibling shops, so one call covers the whole group.
void RegisterGiftShops() {
    RegisterGiftShopItem();
    RegisterCostEffectiveGiftShop();
    RegisterGeneralGrowthShop();
    engine::ComponentTypes::RegisterOnce<GiftShopView>("GiftShopView");
    engine::ComponentTypes::RegisterOnce<ContinuityBuyShopView>("ContinuityBuyShopView");
    QXTriggerDelegate::Register<GiftShopView>("OnClose", &GiftShopView::OnClose);
    QXTriggerDelegate::Register<ContinuityBuyShopView>("OnClose", &ContinuityBuyShopView::OnClose);
}

}  // namespace qx::features::shop
