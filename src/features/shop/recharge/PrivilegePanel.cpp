/*
 * Shows the gifts of each privilege level on a panel that pages through levels, and a separate
 * card that sells one privilege. PrivilegePanel picks a starting level and fills only the middle
 * one of three items, which trade roles as the player pages. Server updates are merged into the
 * panel's map and then redrawn on the middle item. The items and the card both load their award
 * grids asynchronously, once, and fill them from the data held when the grid arrives. Requests and
 * payments change nothing locally; marks and buttons follow the data received.
 */
#include "features/shop/recharge/PrivilegePanel.h"

#include <cmath>

#include "app/sdk/PayManager.h"
#include "engine/ComponentTypes.h"
#include "engine/Math.h"
#include "protocol/QX8_ResourceResponse.h"
#include "protocol/RechargeGift.h"
#include "requests/RequestFactory.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXRefLayout.h"
#include "ui/framework/QXRefList.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/toolkit/AwardGrid.h"
#include "widgets/Layout.h"
#include "widgets/Markup.h"
#include "widgets/Scroll.h"
#include "widgets/TweenKinds.h"

namespace qx::features::shop {

namespace {
namespace msg = com::tolvo::messages;
using Ext = QXRefDataExtension;
using engine::Ref;
constexpr const char* kUnlock = "UnLockButton";

using GiftPtr = std::shared_ptr<msg::RechargeGift>;

// Starts from wherever the object stands at the call, not from a fixed slot. Finish callbacks are
// cleared and none is added, so whoever starts a slide must time its end separately.
void SlideTo(engine::GameObject& go, engine::Vector3 to, float seconds) {
    auto t = go.GetOrAddComponent<widgets::TweenPosition>();
    t->from = go.transform().localPosition();
    t->to = to;
    t->duration = seconds;
    t->delay = 0;
    t->onFinished.clear();
    t->ResetToBeginning();
    t->PlayForward();
}
}  // namespace

// ---- one level

void PrivilegeLevelItem::Init(const SpecialInfoPtr& info, int32_t level) {
    // Stored first because UpdateData and fillAwards below read the gifts from Response rather
    // than from the parameter.
    Response = info;
    currentShowLv = level;
    auto table = RefData();
    if (!table) return;
    for (int32_t id : {kLevel1, kLevel2, kLevel3}) Ext::SetText(*table, id, std::to_string(level));
    const auto price = [&](int32_t id, int32_t value) {
        Ext::SetText(*table, id, std::to_string(value));
    };
    // A missing record or gift shows its prices as 0.
    const GiftPtr special = info ? info->get_SpecialGift() : nullptr;
    const GiftPtr free = info ? info->get_FreeGift() : nullptr;
    price(kSpecialOriginal, special ? special->get_OriginalPrice() : 0);
    price(kSpecialPrice, special ? special->get_Price() : 0);
    price(kFreeOriginal, free ? free->get_OriginalPrice() : 0);
    price(kFreePrice, free ? free->get_Price() : 0);
    // Passing false leaves the free button's tag alone; the panel sets it right afterwards through
    // AddRedDot, which knows the player's level.
    UpdateData(false);
    fillAwards(kSpecialAwards, true);
    fillAwards(kFreeAwards, false);
    if (info && info->get_SpecialDesc()) {
        Ext::UpdateListRef<widgets::Label, std::string>(
            *this, kLines, kLineTemplate, descList, *info->get_SpecialDesc(),
            Ext::SetMethod<widgets::Label, std::string>(
                [](const Ref<widgets::Label>& label, const std::string& line) {
                    if (!label) return;
                    label->set_text(line);
                    label->gameObject().SetActive(true);
                }));
        QXRefLayout::RepositionAll(*table, kLines, true, false);
    }
}

// Each of the two mounts gets one grid, loaded on first use and rebuilt on later calls. Without a
// gift or an award list it returns early and leaves the grid as it is.
void PrivilegeLevelItem::fillAwards(int32_t mount, bool special) {
    auto table = RefData();
    const GiftPtr gift =
        Response ? (special ? Response->get_SpecialGift() : Response->get_FreeGift()) : nullptr;
    if (!table || !gift || !gift->get_Award()) return;
    auto& grid = special ? contrl : contrl1;
    if (grid) {
        grid->Build(gift->get_Award());
        return;
    }
    bool& loading = loading_[special ? 0 : 1];
    // A call during loading can simply return, because the callback reads Response when the grid
    // arrives and so uses the newest level.
    if (loading) return;
    loading = true;
    Ref<PrivilegeLevelItem> self(this);
    AwardGridLoader::LoadAwards(
        table->GetEngineElementTransform(mount),
        AwardGridLoader::OnLoaded(Token(), [self, special](const Ref<ResourceTemplateContrl>& g) {
            if (!self) return;
            // Cleared before the grid is tested, so that a failed load can be tried again on the
            // next call.
            self->loading_[special ? 0 : 1] = false;
            if (!g) return;
            (special ? self->contrl : self->contrl1) = g;
            // The level shown when the grid arrived.
            const auto& info = self->Response;
            // If the item was filled for level 3 when loading began and has since been given level
            // 6, the awards of level 6 are built.
            const GiftPtr now =
                info ? (special ? info->get_SpecialGift() : info->get_FreeGift()) : nullptr;
            if (now && now->get_Award()) g->Build(now->get_Award());
        }));
}

void PrivilegeLevelItem::UpdateData(bool isUpdate) {
    auto table = RefData();
    if (!table || !Response) return;
    const auto show = [&](const GiftPtr& gift, int32_t mark, int32_t button) {
        // Any state other than 0 counts as taken: the mark appears and the button stays visible
        // but disabled.
        const bool taken = gift && gift->get_State() != 0;
        Ext::SetVisiable(*table, mark, taken);
        Ext::SetButtonState(*table, button,
                            taken ? QXUITriggerState::ShowButDisable : QXUITriggerState::Normal);
    };
    show(Response->get_SpecialGift(), kSpecialBought, kSpecialButton);
    show(Response->get_FreeGift(), kFreeClaimed, kFreeButton);
    if (isUpdate)
        if (auto button = table->ProbeEngineElement<QXUIEventTrigger>(kFreeButton)) {
            const auto& free = Response->get_FreeGift();
            // After an update the tag goes off as soon as the free gift's state is no longer 0.
            button->OnTagNew(free && free->get_State() == 0 ? 1 : 0);
        }
}

// Tags the free button only if the player's level has reached the level shown and the gift is
// unclaimed. At level 4, an item showing 4 with state 0 is tagged and one showing 5 is not. Init
// must run first, since it sets currentShowLv.
void PrivilegeLevelItem::AddRedDot(int32_t level) {
    auto table = RefData();
    if (!table || !Response || !Response->get_FreeGift()) return;
    if (auto button = table->ProbeEngineElement<QXUIEventTrigger>(kFreeButton))
        button->OnTagNew(level >= currentShowLv && Response->get_FreeGift()->get_State() == 0 ? 1
                                                                                              : 0);
}

void PrivilegeLevelItem::OnFunction(int32_t keyCode) {
    // While no level has been set, a press sends nothing.
    if (currentShowLv == -1) return;
    // Key 1 buys the special gift and key 2 claims the free one, both for the level on display.
    // The button does not change here; that waits for new states to pass through UpdateData.
    if (keyCode == 1)
        RequestFactory::SendQX8_RechargeVipRequest(kBuySpecial, 0, currentShowLv);
    else if (keyCode == 2)
        RequestFactory::SendQX8_RechargeVipRequest(kClaimFree, 0, currentShowLv);
}

// ---- the panel

void PrivilegePanel::_OnAwake() {
    QXRefBehaviour::_OnAwake();
    Ref<PrivilegePanel> self(this);
    RegisterInvokable(kUnlock, [self] {
        if (self) self->UnLockButton();
    });
    if (auto table = RefData()) {
        // These are only the starting roles. After the first page turn the three members no longer
        // match the element ids they were read from.
        p = table->ProbeEngineElement<PrivilegeLevelItem>(kPrevious);
        c = table->ProbeEngineElement<PrivilegeLevelItem>(kCurrent);
        n = table->ProbeEngineElement<PrivilegeLevelItem>(kNext);
    }
}

// Chooses the level to open on. With keys in ascending order, the lowest reached level with an
// unclaimed free gift wins, then the next level, then the current one. At level 3 with level 2
// unclaimed it opens 2; with everything claimed it opens 4, or 3 if the map has no level 4.
void PrivilegePanel::Init(const std::shared_ptr<SpecialInfoMap>& map, int32_t level) {
    specialInfoMap = map;
    currentLv = level;
    int32_t chosen = level;
    if (map)
        for (const auto& [lv, info] : *map) {
            if (lv > level) {
                if (lv == level + 1) {
                    chosen = lv;
                    break;
                }
                continue;
            }
            // A level without a free gift has nothing to claim.
            if (info && info->get_FreeGift() && info->get_FreeGift()->get_State() == 0) {
                chosen = lv;
                break;
            }
        }
    cLv = chosen;
    showCurrent();
    CheckEdgeLv();
}

void PrivilegePanel::showCurrent() {
    auto table = RefData();
    // The contains test matters because at() throws on a missing key.
    if (!table || !specialInfoMap || !specialInfoMap->contains(cLv) || !c) return;
    c->Init(specialInfoMap->at(cLv), cLv);
    // Has to follow Init, because it compares against the level that Init stores in the item.
    c->AddRedDot(currentLv);
    // Each item has its own scroll view, so the shared drag area must be pointed at the one now in
    // the middle.
    if (auto drag = table->ProbeEngineElement<widgets::DragScrollView>(kDragArea))
        if (auto own = c->RefData())
            drag->scrollView =
                own->ProbeEngineElement<widgets::ScrollView>(PrivilegeLevelItem::kScroll);
}

void PrivilegePanel::CheckEdgeLv() {
    auto table = RefData();
    if (!table) return;
    // Level 1 is taken as the lowest, so here the arrows are set without looking at the map.
    if (cLv == 1) {
        Ext::SetVisiable(*table, kPreviousArrow, false);
        Ext::SetVisiable(*table, kNextArrow, true);
        return;
    }
    int32_t top = 0;
    bool any = false;
    // Scans for the highest key instead of relying on the map's order. The flag lets the first key
    // count whatever its value, and with no keys at all both arrows stay visible.
    if (specialInfoMap)
        for (const auto& [lv, info] : *specialInfoMap) {
            if (!any || lv > top) top = lv;
            any = true;
        }
    const bool atTop = any && cLv == top;
    Ext::SetVisiable(*table, kPreviousArrow, true);
    Ext::SetVisiable(*table, kNextArrow, !atTop);
}

// Key 2 goes to the next level and key 1 to the previous one. Presses are ignored until
// UnLockButton has run.
void PrivilegePanel::OnFunction(int32_t keyCode) {
    if ((keyCode != 1 && keyCode != 2) || !canClick) return;
    const int32_t to = keyCode == 2 ? cLv + 1 : cLv - 1;
    if (specialInfoMap && specialInfoMap->contains(to) && p && c && n) {
        // All three positions are read before anything moves. They are the resting slots only if
        // the last slide has ended, which is what the lock at the end of this method is for.
        const auto pAt = p->transform().localPosition();
        const auto cAt = c->transform().localPosition();
        const auto nAt = n->transform().localPosition();
        // With items A, B, C at left, middle and right, B slides left, C slides to the middle and
        // A jumps to the right without a tween. The roles then become p = B, c = C, n = A, so
        // three items serve any number of levels.
        if (keyCode == 2) {
            SlideTo(c->gameObject(), pAt, kSlide);
            SlideTo(n->gameObject(), cAt, kSlide);
            p->transform().set_localPosition(nAt);
            auto oldP = p;
            p = c;
            c = n;
            n = oldP;
        } else {
            // The mirror case: from A, B, C, the middle item B slides right, A slides to the
            // middle and C jumps to the left, giving p = C, c = A, n = B.
            SlideTo(c->gameObject(), nAt, kSlide);
            SlideTo(p->gameObject(), cAt, kSlide);
            n->transform().set_localPosition(pAt);
            auto oldN = n;
            n = c;
            c = p;
            p = oldN;
        }
        cLv = to;
        // Runs after the roles and cLv have changed, so the incoming item gets its content as it
        // starts to slide. The two outer items are not filled ahead of time.
        showCurrent();
        CheckEdgeLv();
    }
    // The lock is also taken when there was no level to move to, and the delayed call releases it
    // after waitCd.
    canClick = false;
    Invoke(kUnlock, waitCd);
}

void PrivilegePanel::UnLockButton() { canClick = true; }

// Copies only gift states, and only for levels the panel already holds; prices, awards and texts
// stay as they were. The stored gifts are changed in place, so the item that shows them sees the
// new states.
void PrivilegePanel::UpdateData(const std::shared_ptr<SpecialInfoMap>& updateInfoMap) {
    if (!specialInfoMap || !updateInfoMap) return;
    for (const auto& [lv, update] : *updateInfoMap) {
        if (!update || !specialInfoMap->contains(lv)) continue;
        auto& stored = specialInfoMap->at(lv);
        if (!stored) continue;
        const auto merge = [](const GiftPtr& from, const GiftPtr& into) {
            // An unset state would read as its default, and copying that could make a taken gift
            // look available again.
            if (from && into && from->__isset.state) into->set_State(from->get_State());
        };
        merge(update->get_SpecialGift(), stored->get_SpecialGift());
        merge(update->get_FreeGift(), stored->get_FreeGift());
    }
    // Only the middle item is redrawn; the others read the map afresh when they are paged in.
    if (c) c->UpdateData(true);
}

// ---- the privilege card

void PrivilegeCardView::_OnAwake() {
    QXSceneViewer::_OnAwake();
    auto table = RefData();
    if (!table) return;
    if (auto grid = table->ProbeEngineElement<widgets::LayoutBase>(kLines)) {
        Ref<PrivilegeCardView> self(this);
        // The labels are shifted and tilted after each layout pass of the grid, since that pass
        // places them anew.
        grid->onReposition.Add([self] {
            if (self) self->layOut();
        });
    }
}

// Shifts label i by i times the spacing on top of its present x, so with a spacing of 12 the third
// label moves by 24. This relies on the grid having just set the positions; calling it twice
// without a layout in between would add the shift twice.
void PrivilegeCardView::layOut() {
    auto table = RefData();
    if (!table) return;
    // The table may hold the number as a float or as an integer; anything else, or no entry, gives
    // 0 and so no shift or tilt.
    const auto number = [&](int32_t id) {
        const QXRefValue* v = table->FindValue(id);
        if (v && v->Is<float>()) return static_cast<float>(v->As<float>());
        return v && v->Is<int32_t>() ? static_cast<float>(v->As<int32_t>()) : 0.f;
    };
    const float spacing = number(kSpacing), tilt = number(kTilt);
    for (size_t i = 0; i < labls.size(); ++i) {
        auto& label = labls[i];
        if (!label) continue;
        auto at = label->transform().localPosition();
        at.x += static_cast<float>(i) * spacing;
        at.z = 0;
        label->transform().set_localPosition(at);
        label->transform().set_localRotation(engine::Quaternion::Euler(0, 0, tilt));
    }
}

void PrivilegeCardView::_OnInit() {
    QXSceneViewer::_OnInit();
    const auto& record = QXThriftData();
    auto table = RefData();
    // Other response types leave the card untouched.
    if (!record || !table || record->get_RespType() != 5) return;
    if (const auto& lines = record->get_DescList())
        Ext::UpdateListRef<widgets::Label, std::string>(
            *this, kLines, kLabelTemplate, labls, *lines,
            Ext::SetMethod<widgets::Label, std::string>(
                [](const Ref<widgets::Label>& label, const std::string& line) {
                    if (!label) return;
                    label->set_text(line);
                    label->gameObject().SetActive(true);
                }),
            nullptr, nullptr, true);
    if (const auto& award = record->get_Award()) {
        // The grid is reused once it has arrived. While it is still loading, a newer record needs
        // no action here, because the callback below reads the record again.
        if (awards_) {
            awards_->Build(award);
        } else if (!loading_) {
            loading_ = true;
            Ref<PrivilegeCardView> self(this);
            AwardGridLoader::LoadAwards(
                table->GetEngineElementTransform(kAwards),
                AwardGridLoader::OnLoaded(Token(), [self](const Ref<ResourceTemplateContrl>& g) {
                    if (!self) return;
                    // Reset even when no grid came, so that the next record can start another
                    // load.
                    self->loading_ = false;
                    if (!g) return;
                    self->awards_ = g;
                    g->StyleItemScale(kAwardScale);
                    const auto& now = self->QXThriftData();
                    if (now && now->get_Award()) g->Build(now->get_Award());
                }));
        }
    }
    // Once owned, the button stays visible but cannot be pressed, and the prices below turn grey.
    const bool owned = record->get_State() == 1;
    Ext::SetVisiable(*table, kBuy, true);
    Ext::SetButtonState(*table, kBuy,
                        owned ? QXUITriggerState::ShowButDisable : QXUITriggerState::Normal);
    const std::string price = record->get_PriceStr().value_or("");
    if (!price.empty()) {
        // The text holds up to two prices parted by '#'. "30" fills only the first label, since
        // substr with npos takes the whole string, while "6#12" gives 6 and 12.
        const auto cut = price.find('#');
        Ext::SetText(*table, kPrice, price.substr(0, cut));
        // The second part only: a third "#" part is not a price.
        if (cut != std::string::npos) {
            // In "6#12#9" the marks are at 1 and 4, so the second price has 4 - 1 - 1 = 2
            // characters, "12". Without another mark, npos takes the rest of the text.
            const auto end = price.find('#', cut + 1);
            Ext::SetText(*table, kSecondPrice,
                         price.substr(cut + 1, end == std::string::npos ? end : end - cut - 1));
        }
        if (owned)
            for (int32_t id : {kPrice, kSecondPrice})
                Ext::SetColor(*table, id, engine::Color(0.5f, 0.5f, 0.5f, 1.f));
    }
}

// Pays with the record's numeric price and id, not with the price text shown on the card. Without
// a record a press does nothing.
void PrivilegeCardView::OnFunction() {
    if (const auto& record = QXThriftData())
        PayManager::Recharge(record->get_Price(), record->get_Id(), 0);
}

void RegisterPrivileges() {
    engine::ComponentTypes::RegisterOnce<PrivilegePanel>("PrivilegePanel");
    engine::ComponentTypes::RegisterOnce<PrivilegeLevelItem>("PrivilegeLevelItem");
    engine::ComponentTypes::RegisterOnce<PrivilegeCardView>("PrivilegeCardView");
    // Three classes register under the same method name, each for its own type, so a trigger
    // reaches the one that belongs to its component.
    QXTriggerDelegate::Register<PrivilegePanel>("OnFunction", &PrivilegePanel::OnFunction);
    QXTriggerDelegate::Register<PrivilegeLevelItem>("OnFunction", &PrivilegeLevelItem::OnFunction);
    QXTriggerDelegate::Register<PrivilegeCardView>("OnFunction", &PrivilegeCardView::OnFunction);
    QXTriggerDelegate::Register<PrivilegeCardView>("OnClose", &PrivilegeCardView::OnClose);
}

}  // namespace qx::features::shop
