/*
 * Turns a held press on an experience book into local progress and then one server request. Each
 * press tick goes from the book item to the page, which caps it by the books held and the player's
 * level, adds the experience, and queues bar steps that play one after another. The item carries
 * the running total of the press, and the release reads and clears it before sending. Bag changes,
 * a new general and a return to the foreground replace the local counts with the bag's numbers. A
 * page must receive a general before its books have a parent to report to.
 */
#include "features/generals/pages/GeneralUpgradePage.h"

#include <algorithm>

#include "app/sdk/QXGameSdkMonitor.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "engine/Fields.h"
#include "features/generals/cards/GeneralWidgets.h"
#include "features/generals/pages/ExpBooks.h"
#include "framework/XLogger.h"
#include "network/GameEventManager.h"
#include "protocol/QX8_ItemDetailResponse.h"
#include "requests/RequestFactory.h"
#include "state/generals/GeneralAttribute.h"
#include "state/generals/GeneralMgr.h"
#include "state/player/PlayerAttribute.h"
#include "state/player/PlayerMgr.h"
#include "state/tables/JsonRecord.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/QXLongPress.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/toolkit/ObtainGuide.h"
#include "widgets/Widget.h"

namespace qx::features::generals {

namespace {
using Ext = QXRefDataExtension;
using A = GeneralAttribute;
namespace msg = com::tolvo::messages;
using books::LevelNeed;

int32_t PlayerLevel() {
    return PlayerMgr::Instance().GetAttributeI32(
        static_cast<int32_t>(PlayerAttribute::playerLevel));
}
}  // namespace

// ---- the book

void QX8ExpBookItem::_OnAwake() {
    QXRefBehaviour::_OnAwake();
    // The tag depends on the player's level, so the item listens for it. A call that arrives
    // before SetGeneral does nothing, because UpdateNewTag returns while general_ is null.
    PlayerMgr::Instance().Regist(this, static_cast<int32_t>(PlayerAttribute::playerLevel), true);
    registered_ = true;
    auto table = RefData();
    // Named after its item, so the dump and a touch can tell the books apart.
    if (auto handler =
            table ? table->ProbeEngineElement<QXUIEventLongPressHandler>(kLongPress) : nullptr)
        if (auto widget = handler->gameObject().GetComponent<widgets::Widget>())
            widget->set_elementId("book-" + std::to_string(ItemID));
    auto book = BookData();
    // Without a resource row or its item detail, the icon and description keep whatever the layout
    // gave them.
    if (!table || !book || !book->get_ItemDetail()) return;
    const auto& detail = *book->get_ItemDetail();
    if (table->Exist(kIcon) && detail.get_IconID() != 0)
        Ext::SetSpriteName(*table, kIcon, detail.get_IconID());
    if (table->Exist(kDesc)) Ext::SetText(*table, kDesc, detail.get_Description().value_or(""));
}

void QX8ExpBookItem::_OnDestroy() {
    if (registered_)
        PlayerMgr::Instance().Unregist(this, static_cast<int32_t>(PlayerAttribute::playerLevel));
    registered_ = false;
    QXRefBehaviour::_OnDestroy();
}

// Sets the shown count, with negatives raised to 0. It turns the text red at 0 and white
// otherwise, then re-evaluates the tag, which depends on the count.
void QX8ExpBookItem::SetBookCount(int32_t value) {
    mBookCount = std::max(value, 0);
    if (auto table = RefData(); table && table->Exist(kCount)) {
        Ext::SetText(*table, kCount, std::to_string(mBookCount));
        Ext::SetColor(*table, kCount,
                      mBookCount != 0 ? engine::Color{1, 1, 1, 1} : engine::Color{1, 0, 0, 1});
    }
    UpdateNewTag(0);
}

std::shared_ptr<msg::QX8_ResourceResponse> QX8ExpBookItem::BookData() {
    // The flag is separate from the pointer so that a failed lookup is remembered too; testing
    // bookData_ alone would repeat the lookup on every call for a missing row.
    if (!bookRead_) {
        bookRead_ = true;
        bookData_ = books::BookResource(ItemID);
    }
    return bookData_;
}

int32_t QX8ExpBookItem::AdditionExp() {
    // 0 doubles as "not read yet", so a book whose experience really reads as 0 is looked up again
    // on each call.
    if (additionExp == 0) additionExp = books::BookExp(ItemID);
    return additionExp;
}

void QX8ExpBookItem::UpdateBookNum() {
    SetBookCount(PlayerBagMgr::Instance().GetItemNumByK2(ItemID));
}

// Lights the tag when at least one book is held and the general is below the player's level. A
// generalLevel of 0 means the page's current level. With 3 books and player level 10, a general at
// 9 gives 1 and a general at 10 gives 0.
void QX8ExpBookItem::UpdateNewTag(int32_t generalLevel) {
    if (!general_) return;
    auto table = RefData();
    auto trigger = table ? table->ProbeEngineElement<QXUIEventTrigger>(kTagTrigger) : nullptr;
    if (!trigger) return;
    const int32_t level =
        generalLevel != 0 ? generalLevel : (ParentView ? ParentView->generalLevel : 0);
    trigger->OnTagNew(mBookCount >= 1 && level < PlayerLevel() ? 1 : 0);
}

void QX8ExpBookItem::SetGeneral(const GeneralRecordPtr& general) {
    general_ = general;
    // general_ has to be set first: the count update ends in UpdateNewTag, which gives up without
    // a general.
    UpdateBookNum();
}

void QX8ExpBookItem::UpdatePlayerAttribute(const AttributeValue&, int32_t type,
                                           AttributeValueType) {
    if (type == static_cast<int32_t>(PlayerAttribute::playerLevel)) UpdateNewTag(0);
}

void QX8ExpBookItem::OnHandleLongPress(int32_t num) {
    if (mBookCount != 0) {
        // A tick may ask for more than is left: with 3 books held and num 5, only 3 are passed on.
        if (ParentView) ParentView->TryUseExpBook(*this, std::min(mBookCount, num));
        return;
    }
    // No books are left, so the press is ended before the find view opens over the page.
    StopUseExpBook();
    FindExpBook();
}

void QX8ExpBookItem::OnHandleRelease(int32_t totalNum) {
    if (ParentView) ParentView->StopUseExpBook(*this, totalNum);
}

void QX8ExpBookItem::StopUseExpBook() { books::StopLongPress(RefData().Raw(), kLongPress); }

void QX8ExpBookItem::FindExpBook() {
    auto book = BookData();
    if (!book) return;
    // This writes into the cached row that BookData shares, so the number is refreshed on each
    // opening.
    book->set_Num(mBookCount);
    FindView::OpenFindView(book, 0);
}

void QX8ExpBookItem::VisitFields(engine::FieldVisitor& v) {
    QXRefBehaviour::VisitFields(v);
    v.Field("ItemID", ItemID);
}

// ---- the page

void QX8GeneralUpgradePage::_OnDestroy() {
    if (collected_) PlayerBagMgr::Instance().Unregist(this);
    collected_ = false;
    QXRefBehaviour::_OnDestroy();
}

void QX8GeneralUpgradePage::SetGeneral(const GeneralRecordPtr& general) {
    if (!general) {
        XLogger::LogError("武将数据为空----------------------->");
        return;
    }
    // These values are read again even when the same general is set, which replaces locally
    // simulated progress with the record's. They must precede the loop over the books, whose tags
    // compare against generalLevel.
    generalLevel = GeneralMgr::GetAttributeI32(*general, static_cast<int32_t>(A::level));
    playerLevel = PlayerLevel();
    generalExp = GeneralMgr::GetAttributeI64(*general, static_cast<int32_t>(A::exp));
    generalExpNeed = LevelNeed(generalLevel);
    // Books are collected and the bag listener registered once per page, however many generals are
    // shown; _OnDestroy undoes the registration under the same flag.
    if (!collected_) {
        collected_ = true;
        BookItems = gameObject().GetComponentsInChildren<QX8ExpBookItem>(true);
        PlayerBagMgr::Instance().Regist(this, false);
    }
    for (auto& book : BookItems) {
        if (!book) continue;
        // The parent comes before SetGeneral, because the item's tag update reads the level
        // through it.
        book->ParentView = engine::Ref<QX8GeneralUpgradePage>(this);
        book->SetGeneral(general);
    }
    // The same general again stops here, so the entry animation does not replay and General keeps
    // the record first set for that id.
    if (General && General->get_General_id() == general->get_General_id()) return;
    General = general;
    if (auto table = RefData(); table && table->Exist(kEntryAnim))
        Ext::ResetAnimation(*table, kEntryAnim);
    Init();
}

void QX8GeneralUpgradePage::Init() {
    auto table = RefData();
    if (!table || !General) return;
    if (generalIcon) {
        generalIcon->SetGeneral(General, true);
    } else if (table->Exist(kIconMount)) {
        engine::Ref<QX8GeneralUpgradePage> self(this);
        Ext::InstantiatePoolUnit<QXGeneralIconItem>(
            *table, kIconMount, kIconCard, QXLResType::TemplateUIComponent,
            Callback<void(engine::Ref<QXGeneralIconItem>)>(
                [self](engine::Ref<QXGeneralIconItem> icon) {
                    if (!icon) return;
                    // Init can run again before the icon arrives, giving two requests. The first
                    // icon to arrive is kept, and a later one, or one arriving after the page is
                    // gone, is switched off.
                    if (!self || self->generalIcon) {
                        icon->gameObject().SetActive(false);
                        return;
                    }
                    icon->SetMode(QXGeneralCard::NormalMode);
                    self->generalIcon = icon;
                    // Uses the general held when the icon arrives, which may differ from the one
                    // shown when it was requested.
                    if (self->General) icon->SetGeneral(self->General, true);
                }));
    }
    if (auto bar = table->ProbeEngineElement<QXGeneralAttributeItem>(kExpBar))
        bar->SetGeneralId(General->get_General_id());
    if (table->Exist(kEntryAnim)) Ext::StartAnimation(*table, kEntryAnim);
}

void QX8GeneralUpgradePage::OnForceground() {
    __isOnBackground = false;
    RefreshBookNum();
}

void QX8GeneralUpgradePage::OnBackground() { __isOnBackground = true; }

void QX8GeneralUpgradePage::OnFunction(int32_t code) {
    if (code != kOneKey || !General) return;
    books::SendOneKey(General->get_General_id());
    effects_.Play(*this);
}

void QX8GeneralUpgradePage::TryUseExpBook(QX8ExpBookItem& item, int32_t num) {
    if (num <= 0) return;
    // A general at the player's level takes no more experience, so the press ends with a hint and
    // nothing is spent.
    if (generalLevel >= playerLevel) {
        item.StopUseExpBook();
        DialogMgr::Instance().AddHint(ConstDict::Instance().Get(kAtPlayerLevel), 0, 0, true, 2, 0);
        return;
    }
    // Widened before multiplying: 3,000,000 books of 1,000 experience make 3,000,000,000, which
    // does not fit in 32 bits.
    const int64_t exp = static_cast<int64_t>(num) * item.AdditionExp();
    OnUseExpBook(num);
    // Counted before the experience is added, so if tryAddExp ends the press at the level cap,
    // these books are already in the total to send.
    item.AddSpent(num);
    tryAddExp(item, exp);
    item.SetBookCount(item.BookCount() - num);
    if (item.BookCount() == 0) item.StopUseExpBook();
}

void QX8GeneralUpgradePage::OnUseExpBook(int32_t) { effects_.Play(*this); }

// Adds experience and crosses as many levels as it covers, queuing one full-bar step per level and
// a last partial one. With 80 of 100 and 150 added, the total is 230: a 100/100 step is queued and
// 130 carries over. If the next level needs 200, the loop ends with a 130/200 step.
void QX8GeneralUpgradePage::tryAddExp(QX8ExpBookItem& item, int64_t exp) {
    generalExp += exp;
    // A need of 0 (a level the table lacks) would cross levels forever: the bar stops there.
    while (generalExpNeed > 0 && generalExp >= generalExpNeed) {
        generalLevel += 1;
        if (generalIcon) generalIcon->SetLevelValue(generalLevel);
        GameEventManager::Instance().Dispatch(
            GameEventConst::General_UpdateFakeLevel,
            std::make_shared<InputEventParam>(std::vector<std::any>{generalLevel}));
        SimulateUpgrade(generalExpNeed, generalExpNeed);
        // Subtract the old need before loading the new level's; swapping these two lines would
        // charge the wrong amount.
        generalExp -= generalExpNeed;
        generalExpNeed = LevelNeed(generalLevel);
        item.UpdateNewTag(generalLevel);
        // At the player's level the loop stops even if the remainder would cover another level.
        // That remainder stays in generalExp, and the next tick is refused by TryUseExpBook.
        if (generalLevel >= playerLevel) {
            SimulateUpgrade(generalExp, generalExpNeed);
            item.StopUseExpBook();
            return;
        }
    }
    SimulateUpgrade(generalExp, generalExpNeed);
}

void QX8GeneralUpgradePage::SimulateUpgrade(int64_t exp, int64_t expMax) {
    sims.push_back({exp, expMax});
    // Only an idle queue is started here; while a step is playing, its completion callback takes
    // the next one.
    if (!isSimulating) popSimulateData();
}

void QX8GeneralUpgradePage::popSimulateData() {
    auto table = RefData();
    auto bar = table ? table->ProbeEngineElement<QXGeneralAttributeItem>(kExpBar) : nullptr;
    if (sims.empty()) {
        if (bar) bar->IsSimulating = false;
        return;
    }
    // Copied, because the erase below would leave a reference dangling.
    const SimulateData step = sims.front();
    sims.erase(sims.begin());
    if (!bar) {
        sims.clear();
        return;
    }
    isSimulating = true;
    const auto x = static_cast<float>(sims.size());
    // x counts the steps still waiting, so a backlog plays faster: 0.15 s with none waiting, 0.1 s
    // with one (0.15 / 1.5), about 0.046 s with three (0.15 / 3.25).
    const float duration = kStepSeconds / (x * x / (x + 1) + 1);
    bar->IsSimulating = true;
    engine::Ref<QX8GeneralUpgradePage> self(this);
    bar->Simulate(step.exp, step.expMax, duration, [self] {
        if (!self) return;
        // Cleared before popping, so that an empty queue leaves the page idle and the next
        // SimulateUpgrade starts playback again.
        self->isSimulating = false;
        self->popSimulateData();
    });
}

void QX8GeneralUpgradePage::StopUseExpBook(QX8ExpBookItem& item, int32_t totalNum) {
    (void)totalNum;
    // The books taken, not the handler's running total: the held count and the player's level
    // cap what the press may spend.
    const int32_t spent = item.Spent();
    // Reset before the early return, so each press starts from 0 whether or not a request goes
    // out.
    item.AddSpent(-spent);
    if (spent <= 0 || !General) return;
    // The use is told to the phone's monitor; whatever it throws stays there.
    try {
        const auto book = item.BookData();
        const auto& detail = book ? book->get_ItemDetail() : nullptr;
        QXGameSdkMonitor::Instance().OnUse(
            detail ? detail->get_GoodsName().value_or(std::string()) : std::string(), spent);
    } catch (...) {
    }
    // Kept outside the try block, so a failure in the monitor cannot hold back the request.
    books::SendUseBooks(General->get_General_id(), item.ItemID, spent);
}

bool QX8GeneralUpgradePage::isBook(int32_t itemId) const {
    auto ids = ConstDict::Instance().GetI32List(kBookIds);
    return ids && std::find(ids->begin(), ids->end(), itemId) != ids->end();
}

void QX8GeneralUpgradePage::RefreshBookNum() {
    for (auto& book : BookItems)
        if (book) book->UpdateBookNum();
    // The level is asked of the manager by id, since the General held here may be an older record
    // of the same general.
    if (General)
        generalLevel = GeneralMgr::Instance().GetAttributeI32(General->get_General_id(),
                                                              static_cast<int32_t>(A::level));
}

// Both overloads ignore items that are not in the book list; for a book, all counts are read again
// rather than just the changed one.
void QX8GeneralUpgradePage::UpdatePackageNum(int32_t, int32_t, int32_t itemId, const BagRecord&) {
    if (isBook(itemId)) RefreshBookNum();
}

void QX8GeneralUpgradePage::UpdatePackageNum(int32_t, int32_t itemId, const BagRecord&) {
    if (isBook(itemId)) RefreshBookNum();
}

void RegisterUpgradePage() {
    engine::ComponentTypes::RegisterOnce<QX8GeneralUpgradePage>("QX8GeneralUpgradePage");
    engine::ComponentTypes::RegisterOnce<QX8ExpBookItem>("QX8ExpBookItem");
    // Handlers are found by these strings, so renaming a method in C++ does not change the name
    // that a trigger must use.
    QXTriggerDelegate::Register<QX8GeneralUpgradePage>("OnFunction",
                                                       &QX8GeneralUpgradePage::OnFunction);
    QXTriggerDelegate::Register<QX8ExpBookItem>("OnHandleLongPress",
                                                &QX8ExpBookItem::OnHandleLongPress);
    QXTriggerDelegate::Register<QX8ExpBookItem>("OnHandleRelease",
                                                &QX8ExpBookItem::OnHandleRelease);
}

}  // namespace qx::features::generals
