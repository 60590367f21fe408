/*
 * Builds the screen from a server record and changes it when a later record reports a purchase. A
 * record of type 0 fills the tabs, and once they are laid out the first shown tab is selected
 * through its trigger. A tab's OnFunction reaches OnSelectMenuItem by way of OnSelect, and that
 * fills the packs from the tab's own list. A record of type 1 takes the bought pack out of that
 * list and plays its animation, and the end of the animation decides whether a pack, a tab or the
 * whole screen goes. The screen's callbacks hold a Ref to it and test it before use.
 */
#include "features/shop/giftshop/GeneralGrowthShopView.h"

#include <algorithm>

#include "app/sdk/PayManager.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "protocol/QX8_ResourceResponse.h"
#include "requests/RequestFactory.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXRefLayout.h"
#include "ui/framework/QXRefList.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/toolkit/AwardGrid.h"
#include "ui/toolkit/tween/nTweenGroup.h"
#include "widgets/Markup.h"

namespace qx::features::shop {

namespace {
namespace msg = com::tolvo::messages;
using Ext = QXRefDataExtension;
using engine::Ref;
}  // namespace

// ---- a tab

void GeneralGrowthShopMenuItem::Init(const AwardGroupPtr& d) {
    Resp = d;
    if (auto table = RefData()) Ext::SetText(*table, kName, d ? d->get_Name().value_or("") : "");
}

void GeneralGrowthShopMenuItem::OnFunction() {
    if (OnSelect) OnSelect(*this);
}

// Switches the tab on through its trigger and does not call OnSelect itself. The packs change only
// when OnFunction runs, so code that selects a tab must not expect the new list on return.
void GeneralGrowthShopMenuItem::OnSelectItem() {
    auto table = RefData();
    if (!table || !table->Exist(kTrigger)) return;
    if (auto trigger = table->ProbeEngineElement<QXUIEventTrigger>(kTrigger))
        trigger->HandleTriggers(true, false);
}

// The toggle is the only record of which tab is chosen; no copy is kept here. A tab without a
// table or a trigger counts as not selected.
bool GeneralGrowthShopMenuItem::Selected() {
    auto table = RefData();
    if (!table || !table->Exist(kTrigger)) return false;
    auto trigger = table->ProbeEngineElement<QXUIEventTrigger>(kTrigger);
    return trigger && trigger->ToggleValue();
}

// ---- a pack

void GeneralGrowthShopItem::Init(const AwardPackPtr& d) {
    // Stored before the table is checked, because OnFunction and the grid callback below read the
    // pack from here and not from the argument.
    Resp = d;
    auto table = RefData();
    if (!table) return;
    Ext::SetText(*table, kName, d ? d->get_Name().value_or("") : "");
    Ext::SetButtonText(*table, kBuy, d ? d->get_PriceDesc().value_or("") : "");
    if (_contrl) {
        _contrl->Build(Resp ? Resp->get_AwardList() : nullptr);
        return;
    }
    // A second Init during the load only replaces Resp and the texts. Starting another load here
    // would bring a second grid for the same mount.
    if (_isLoading) return;
    _isLoading = true;
    Ref<GeneralGrowthShopItem> self(this);
    AwardGridLoader::LoadAwards(
        table->GetEngineElementTransform(kAwards),
        AwardGridLoader::OnLoaded(Token(), [self](const Ref<ResourceTemplateContrl>& grid) {
            if (!self || !grid) return;
            self->_contrl = grid;
            // The pack held now: it may have changed while the grid loaded.
            grid->Build(self->Resp ? self->Resp->get_AwardList() : nullptr);
        }));
}

void GeneralGrowthShopItem::OnFunction() {
    if (!Resp) return;
    // Only the presence of a goods id decides between payment and request, so OnBuyCallBack is
    // never reached for a pack that has one.
    if (Resp->__isset.goodsId) {
        PayManager::Recharge(Resp->get_Price(), Resp->get_GoodsId(), Resp->get_Id());
        return;
    }
    if (OnBuyCallBack) OnBuyCallBack(*this);
}

// Plays the leaving animation from where the pack now stands. The position step's ends are
// offsets, so they are moved by the pack's local position for this run and put back when it
// finishes.
void GeneralGrowthShopItem::PlayAnimation(const std::function<void()>& callBack) {
    auto table = RefData();
    if (!table || !table->Exist(kLeave)) return;
    auto group = table->ProbeEngineElement<nTweenGroup>(kLeave);
    if (!group) return;
    auto* step = group->GetTweener(1, nTweenStyle::Position);
    std::shared_ptr<std::pair<TweenVector4, TweenVector4>> kept;
    if (step) {
        // Held by shared pointer because the finish callback needs the old ends after this
        // function has returned.
        kept = std::make_shared<std::pair<TweenVector4, TweenVector4>>(step->tweener.from,
                                                                       step->tweener.to);
        const auto at = transform().localPosition();
        // With ends of x 0 and 500 and a pack at x 120, the step runs from 120 to 620. Without the
        // restore, a second run from the same place would go from 240 to 740.
        for (TweenVector4* v : {&step->tweener.from, &step->tweener.to}) {
            v->x += at.x;
            v->y += at.y;
            v->z += at.z;
            v->w = 0;
        }
    }
    Ext::StartAnimation(*table, kLeave, true, true, Ext::OnFinish([group, kept, callBack] {
        // The step is looked up again from the group instead of keeping the raw pointer across the
        // animation. The ends are restored before callBack, which may hide the pack or close the
        // screen.
        if (kept && group)
            if (auto* s = group->GetTweener(1, nTweenStyle::Position)) {
                s->tweener.from = kept->first;
                s->tweener.to = kept->second;
            }
        if (callBack) callBack();
    }),
                        1.f);
}

// ---- the screen

Ref<GeneralGrowthShopMenuItem> GeneralGrowthShopView::selected() {
    // Hidden tabs are passed over, since an emptied tab is only deactivated and stays in
    // menuItems. The result is empty when no shown tab is switched on.
    for (const auto& tab : menuItems)
        if (tab && tab->gameObject().activeSelf() && tab->Selected()) return tab;
    return {};
}

void GeneralGrowthShopView::selectFirstShown() {
    for (const auto& tab : menuItems)
        if (tab && tab->gameObject().activeSelf()) {
            tab->OnSelectItem();
            return;
        }
}

void GeneralGrowthShopView::speak() {
    if (auto table = RefData()) Ext::StartAnimation(*table, kSpeechTween, true, true, nullptr, 1.f);
}

// Handles both kinds of record: type 0 sets up the whole screen, type 1 reports one bought pack.
// Other types change nothing beyond what the base class does.
void GeneralGrowthShopView::_OnInit() {
    QXSceneViewer::_OnInit();
    const auto& record = QXThriftData();
    auto table = RefData();
    if (!record || !table) return;
    switch (record->get_RespType()) {
        case 0: {
            // The presence of the image field picks the banner; otherwise the general's id names
            // the portrait texture. Both visibilities are set in each branch, so a repeated type 0
            // record can switch from one to the other.
            if (record->__isset.image) {
                Ext::SetVisiable(*table, kPortrait, false);
                Ext::SetVisiable(*table, kBanner, true);
                Ext::SetTexture(*table, kBanner, record->get_Image(), QXLResType::TextureUIImage,
                                nullptr, 50);
            } else {
                Ext::SetVisiable(*table, kPortrait, true);
                Ext::SetVisiable(*table, kBanner, false);
                Ext::SetTexture(*table, kPortrait, record->get_Genral_id(),
                                QXLResType::TextureRoleHalfImage, nullptr, 50);
                Ext::SetVisiable(*table, kSpeech, false);
                speak();
            }
            Ext::SetText(*table, kSpeech, ConstDict::Instance().Get(kOpenLine));
            Ext::SetText(*table, kTitle, record->get_Title().value_or(""));
            // Stands in for a missing group list, so that case takes the same update path with no
            // entries.
            static const std::vector<AwardGroupPtr> none;
            const auto& groups = record->get_GenralAwardGroupList();
            Ref<GeneralGrowthShopView> self(this);
            Ext::UpdateListRef<GeneralGrowthShopMenuItem, AwardGroupPtr>(
                *this, kTabs, kTabTemplate, menuItems, groups ? *groups : none,
                Ext::SetMethod<GeneralGrowthShopMenuItem, AwardGroupPtr>(
                    [self](const Ref<GeneralGrowthShopMenuItem>& tab, const AwardGroupPtr& g) {
                        if (!tab) return;
                        tab->OnSelect = [self](GeneralGrowthShopMenuItem& t) {
                            if (self) self->OnSelectMenuItem(t);
                        };
                        tab->Init(g);
                    }),
                Ext::OnFinish([self] {
                    // Selection waits for this callback because selectFirstShown walks menuItems,
                    // which the list update fills. The tabs are placed first, then one is chosen.
                    if (!self) return;
                    if (auto t = self->RefData())
                        QXRefLayout::RepositionAll(*t, kTabs, true, false);
                    self->selectFirstShown();
                }));
            break;
        }
        case 1: {
            // The line changes only while the speech is showing, so a purchase does not bring up a
            // speech that is hidden.
            auto speech = table->GetEngineElementSceneObject(kSpeech);
            if (speech && speech->activeSelf()) {
                Ext::SetText(*table, kSpeech, ConstDict::Instance().Get(kBoughtLine));
                speak();
            }
            // In a type 1 record the id is that of the bought pack. It is looked up among the
            // packs on display, and if none matches, neither the list nor the screen changes.
            const int32_t id = record->get_Id();
            Ref<GeneralGrowthShopItem> pack;
            for (const auto& p : shopItems)
                if (p && p->Resp && p->Resp->get_Id() == id) {
                    pack = p;
                    break;
                }
            if (!pack) break;
            // The pack is erased from the tab's data before the animation, so choosing the tab
            // again does not list it. The search compares pointers, which works because
            // OnSelectMenuItem hands the list's own entries to the packs.
            if (auto tab = selected())
                if (tab->Resp && tab->Resp->get_GenralAwardInfoList()) {
                    auto& list = *tab->Resp->get_GenralAwardInfoList();
                    auto at = std::find(list.begin(), list.end(), pack->Resp);
                    if (at != list.end()) list.erase(at);
                }
            Ref<GeneralGrowthShopView> self(this);
            pack->PlayAnimation([self, pack] {
                if (!self) return;
                if (pack) pack->gameObject().SetActive(false);
                auto t = self->RefData();
                if (t) QXRefLayout::RepositionAll(*t, kPacks, false, false);
                // One pack still shown ends the work here. Otherwise the tab is empty: with two
                // tabs left the other is selected, with one left the screen closes.
                for (const auto& p : self->shopItems)
                    if (p && p->gameObject().activeSelf()) return;
                // The tab must be found before it is hidden, because selected() skips inactive
                // tabs.
                auto tab = self->selected();
                if (!tab) return;
                tab->gameObject().SetActive(false);
                if (t) QXRefLayout::RepositionAll(*t, kTabs, false, false);
                for (const auto& other : self->menuItems)
                    if (other && other->gameObject().activeSelf()) {
                        other->OnSelectItem();
                        return;
                    }
                self->OnClose();
            });
            break;
        }
        default:
            break;
    }
}

// A tab with no list at all returns early and leaves the packs on display as they are; an empty
// list still goes through the update.
void GeneralGrowthShopView::OnSelectMenuItem(GeneralGrowthShopMenuItem& menuItem) {
    if (!menuItem.Resp || !menuItem.Resp->get_GenralAwardInfoList()) return;
    Ref<GeneralGrowthShopView> self(this);
    Ext::UpdateListRef<GeneralGrowthShopItem, AwardPackPtr>(
        *this, kPacks, kPackTemplate, shopItems, *menuItem.Resp->get_GenralAwardInfoList(),
        Ext::SetMethod<GeneralGrowthShopItem, AwardPackPtr>(
            [self](const Ref<GeneralGrowthShopItem>& pack, const AwardPackPtr& p) {
                if (!pack) return;
                // Bound again at each update, before Init. The general's id is read from the
                // screen's record at the moment of purchase, with 0 when there is no record.
                pack->OnBuyCallBack = [self](GeneralGrowthShopItem& bought) {
                    if (!self || !bought.Resp) return;
                    const auto& data = self->QXThriftData();
                    RequestFactory::SendQX8_GenralAwardRequset(
                        kBuyRequest, data ? data->get_Genral_id() : 0, bought.Resp->get_Id());
                };
                pack->Init(p);
            }),
        Ext::OnFinish([self] {
            if (auto t = self ? self->RefData() : Ref<IQXRefData>())
                QXRefLayout::RepositionAll(*t, kPacks, false, false);
        }));
}

// Triggers find their handlers by these strings. Tabs and packs share the name "OnFunction" and
// are told apart by the registered type, so a rename here must match the names the triggers use.
void RegisterGeneralGrowthShop() {
    engine::ComponentTypes::RegisterOnce<GeneralGrowthShopView>("GeneralGrowthShopView");
    engine::ComponentTypes::RegisterOnce<GeneralGrowthShopMenuItem>("GeneralGrowthShopMenuItem");
    engine::ComponentTypes::RegisterOnce<GeneralGrowthShopItem>("GeneralGrowthShopItem");
    QXTriggerDelegate::Register<GeneralGrowthShopView>("OnClose", &GeneralGrowthShopView::OnClose);
    QXTriggerDelegate::Register<GeneralGrowthShopMenuItem>("OnFunction",
                                                           &GeneralGrowthShopMenuItem::OnFunction);
    QXTriggerDelegate::Register<GeneralGrowthShopItem>("OnFunction",
                                                       &GeneralGrowthShopItem::OnFunction);
}

}  // namespace qx::features::shop
