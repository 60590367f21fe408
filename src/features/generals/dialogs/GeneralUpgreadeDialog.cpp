/*
 * Spends experience books on one general and plays the gained levels locally before the server
 * confirms them. Opening binds the general, then reads the book counts from the bag and the level,
 * experience and thresholds from the mirror. Choosing a book must come before holding it, since
 * the hold works on the chosen book; each hold step takes books off the shown count and pushes the
 * experience through the thresholds. Releasing sends the total in one request. The level event
 * then rereads bag and mirror, so the server's values replace the simulated ones.
 */
#include "features/generals/dialogs/GeneralUpgreadeDialog.h"

#include <algorithm>

#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "features/generals/pages/ExpBooks.h"
#include "framework/XLogger.h"
#include "network/GameEventManager.h"
#include "protocol/QX8_ItemDetailResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "requests/RequestFactory.h"
#include "state/bag/PlayerBagMgr.h"
#include "state/generals/GeneralAttribute.h"
#include "state/generals/GeneralMgr.h"
#include "state/player/PlayerAttribute.h"
#include "state/player/PlayerMgr.h"
#include "state/tables/JsonRecord.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/QXLongPress.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/toolkit/ObtainGuide.h"

namespace qx::features::generals {

namespace {
using Ext = QXRefDataExtension;
using A = GeneralAttribute;
namespace msg = com::tolvo::messages;
using books::BookResource;
using books::LevelNeed;
}  // namespace

// Returns -1 for a book that was never entered, which differs from 0, a book that is shown but
// used up.
int32_t GeneralUpgreadeDialog::BookCount(int32_t id) const {
    auto it = bookCountDict.find(id);
    return it == bookCountDict.end() ? -1 : it->second;
}

void GeneralUpgreadeDialog::_OnAwake() {
    QXSceneViewer::_OnAwake();
    GameEventManager::Instance().Register(GameEventConst::UPDATE_GENERAL_LEVEL, LevelHandler());
}

// Awake and destroy each build the handler here, so both calls name the same method, object and
// token and the removal matches the registration.
GameEventHandler GeneralUpgreadeDialog::LevelHandler() {
    // Bound to this dialog: its teardown removes exactly this handler.
    return GameEventHandler::Bind<&GeneralUpgreadeDialog::OnLevelChanged>(this, Token());
}

OutPtr GeneralUpgreadeDialog::OnLevelChanged(const InputPtr&) {
    BookData();
    FillData();
    return nullptr;
}

void GeneralUpgreadeDialog::_OnDestroy() {
    GameEventManager::Instance().UnRegister(GameEventConst::UPDATE_GENERAL_LEVEL, LevelHandler());
    QXSceneViewer::_OnDestroy();
}

void GeneralUpgreadeDialog::_OnInit() {
    QXSceneViewer::_OnInit();
    // The general must be bound before FillData, which returns at once without one.
    general = QXThriftData();
    BookData();
    FillData();
}

void GeneralUpgreadeDialog::BookData() {
    auto table = RefData();
    const auto books = ConstDict::Instance().GetStringDict(kBookResources);
    if (!table || !books) return;
    for (const auto& [id, json] : *books) {
        // A book takes part when it has an element in the layout and a resource with item detail.
        // The others get no entry in bookCountDict, and OnHandleLongPress ignores them.
        if (!table->Exist(id)) continue;
        auto book = table->ProbeEngineElement<QXRefData>(id);
        auto resource = BookResource(id);
        if (!book || !resource || !resource->get_ItemDetail()) continue;
        const int32_t count = PlayerBagMgr::Instance().GetItemNumByK2(id);
        resource->set_Num(count);
        const auto& detail = *resource->get_ItemDetail();
        if (book->Exist(kBookIcon)) Ext::SetSpriteName(*book, kBookIcon, detail.get_IconID());
        if (book->Exist(kBookCount)) Ext::SetText(*book, kBookCount, std::to_string(count));
        if (book->Exist(kBookDesc))
            Ext::SetText(*book, kBookDesc, detail.get_Description().value_or(""));
        // Overwrites what the simulation left, so after a server event the count is again what the
        // bag holds.
        bookCountDict[id] = count;
    }
}

// Restarts the simulation from the mirror. It needs the bound general for its id, and takes level
// and experience from the mirror's attributes rather than from that record.
void GeneralUpgreadeDialog::FillData() {
    auto table = RefData();
    if (!general || !table) return;
    const int32_t id = general->get_General_id();
    auto& mirror = GeneralMgr::Instance();
    curLv = mirror.GetAttributeI32(id, static_cast<int32_t>(A::level));
    curExp = mirror.GetAttributeI64(id, static_cast<int32_t>(A::exp));
    const int32_t player =
        PlayerMgr::Instance().GetAttributeI32(static_cast<int32_t>(PlayerAttribute::playerLevel));
    expList.clear();
    // One threshold for each level still to gain. With the general at 8 and the player at 10 the
    // list holds the needs of levels 8 and 9, and lastExp the need of level 10. At or above the
    // player's level the list is empty, which OnHandleLongPress takes as the cap.
    for (int32_t level = curLv; level < player; ++level) expList.push_back(LevelNeed(level));
    lastExp = LevelNeed(player);
    // The mirror's record: the bound copy may be older than the pushes that called us.
    auto shown = mirror.GetGeneralResponse(id);
    if (!shown) shown = general;
    showExp(shown->get_Exp(), shown->get_UpgradeNeedExp());
    if (!table->Exist(kIconMount)) return;
    if (generalIconItem) {
        // Bound again whatever its id, so the card drops the simulated level for the server's.
        generalIconItem->SetQXThriftData(shown);
        return;
    }
    if (iconLoading_) return;
    // Set before the load starts, so a refresh that comes while the icon is loading does not ask
    // for a second one.
    iconLoading_ = true;
    engine::Ref<GeneralUpgreadeDialog> self(this);
    Ext::InstantiatePoolUnit<QXGeneralIconItem>(
        *table, kIconMount, kIconCard, QXLResType::TemplateUIComponent,
        Callback<void(engine::Ref<QXGeneralIconItem>)>([self](engine::Ref<QXGeneralIconItem> icon) {
            if (!icon) return;
            // The dialog can be gone when the icon arrives. The icon is then hidden and nothing of
            // the dialog is touched.
            if (!self) {
                icon->gameObject().SetActive(false);
                return;
            }
            icon->SetMode(QXGeneralCard::NormalMode);
            self->generalIconItem = icon;
            auto record =
                self->general
                    ? GeneralMgr::Instance().GetGeneralResponse(self->general->get_General_id())
                    : nullptr;
            if (record || self->general) icon->SetGeneral(record ? record : self->general, false);
            // A press before the icon arrived showed its level nowhere: show it now.
            icon->SetLevelValue(self->curLv);
        }));
}

void GeneralUpgreadeDialog::showExp(int64_t exp, int64_t max) {
    auto table = RefData();
    if (!table) return;
    // The bar moves to its new share (never past either end) rather than jumping.
    if (table->Exist(kSlider))
        Ext::SetSliderValue(*table, kSlider, Ext::Ratio(exp, max), true, kSliderSeconds);
    if (table->Exist(kExpLabel))
        Ext::SetTextFormat(*table, kExpLabel, ConstDict::Instance().Get(kCurrentOfTotal), exp, max);
}

// Clears the count even when the same book is chosen again, so one count never mixes two books and
// each new choice starts from zero. The book's experience is looked up again just when the book
// changes.
void GeneralUpgreadeDialog::OnSelectItem(int32_t id) {
    costCount = 0;
    if (id == itemId) return;
    itemId = id;
    itemExp = books::BookExp(id);
}

// Any code other than kOneKey is taken as a book id. OnHandleLongPress also comes here when the
// held book has run out.
void GeneralUpgreadeDialog::OnFunction(int32_t code) {
    if (code == kOneKey) {
        if (!general) return;
        books::SendOneKey(general->get_General_id());
        effects_.Play(*this);
        return;
    }
    // The where-to-obtain screen reads the bag's count itself.
    if (auto resource = BookResource(code)) FindView::OpenFindView(resource, 0);
}

void GeneralUpgreadeDialog::StopLongPress(int32_t book) {
    auto table = RefData();
    auto books = table && table->Exist(book) ? table->ProbeEngineElement<QXRefData>(book) : nullptr;
    books::StopLongPress(books.Raw(), kBookPress);
}

void GeneralUpgreadeDialog::OnHandleLongPress(int32_t num) {
    auto table = RefData();
    if (!table || itemId == 0 || !table->Exist(itemId)) return;
    auto count = bookCountDict.find(itemId);
    // A book whose count was never entered (no row, no parse) takes no presses.
    if (count == bookCountDict.end()) return;
    // No threshold left means the general has reached the player's level. The hold is stopped
    // first so that the hint is not raised again by the next step.
    if (expList.empty()) {
        StopLongPress(itemId);
        DialogMgr::Instance().AddHint(ConstDict::Instance().Get(kAtPlayerLevel), 0, 0, true, 2, 0);
        return;
    }
    if (count->second < 1) {
        StopLongPress(itemId);
        DialogMgr::Instance().AddHint(ConstDict::Instance().Get(kNoBookLeft), 0, 0, true, 2, 0);
        OnFunction(itemId);
        return;
    }
    // The count is at least 1 here, so the bounds are in order. A step of 5 with 3 books left
    // takes 3, and a negative step takes none.
    const int32_t n = std::clamp(num, 0, count->second);
    count->second -= n;
    if (auto book = table->ProbeEngineElement<QXRefData>(itemId); book && book->Exist(kBookCount))
        Ext::SetText(*book, kBookCount, std::to_string(count->second));
    costCount += n;
    // Widened before the multiplication, so a large book value times many books does not overflow
    // 32 bits.
    curExp += static_cast<int64_t>(itemExp) * n;
    if (curExp < expList.front()) {
        showExp(curExp, expList.front());
    } else {
        // One step can pass several levels. With thresholds 100 and 150, experience 80 and three
        // books of 50, the total is 230: the first level takes 100, the level rises by one, and
        // 130 of 150 is shown. Each pass removes a threshold, so the loop ends even where a need
        // is zero.
        while (!expList.empty() && curExp >= expList.front()) {
            curExp -= expList.front();
            curLv += 1;
            if (generalIconItem) generalIconItem->SetLevelValue(curLv);
            expList.erase(expList.begin());
            if (expList.empty()) {
                // Without a positive need for the player's level, the rest serves as its own
                // total, so a rest of 40 reads as 40 of 40.
                if (lastExp <= 0) lastExp = curExp;
                showExp(curExp, lastExp);
                break;
            }
            showExp(curExp, expList.front());
        }
    }
    effects_.Play(*this);
}

void GeneralUpgreadeDialog::OnHandleRelease(int32_t) {
    // The books this dialog took, not the handler's running total.
    if (!general || costCount <= 0) return;
    books::SendUseBooks(general->get_General_id(), itemId, costCount);
    // Cleared after sending, so a second release without a new hold sends nothing.
    costCount = 0;
}

// The handler names are plain strings, so renaming a method here does not change the name it is
// registered under.
void RegisterUpgreadeDialog() {
    engine::ComponentTypes::RegisterOnce<GeneralUpgreadeDialog>("GeneralUpgreadeDialog");
    using D = GeneralUpgreadeDialog;
    QXTriggerDelegate::Register<D>("OnFunction", &D::OnFunction);
    QXTriggerDelegate::Register<D>("OnSelectItem", &D::OnSelectItem);
    QXTriggerDelegate::Register<D>("OnHandleLongPress", &D::OnHandleLongPress);
    QXTriggerDelegate::Register<D>("OnHandleRelease", &D::OnHandleRelease);
    QXTriggerDelegate::Register<D>("OnClose", &D::OnClose);
}

}  // namespace qx::features::generals
