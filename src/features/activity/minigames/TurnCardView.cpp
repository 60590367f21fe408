/*
 * Runs a card flipping screen in which the server decides what lies under a card. A tap or a
 * redeal locks the cards, sends a request and starts a wait; _OnInit takes the answer, merges it
 * into linkupInfos, and the turned cards are then shown by UpDataCardData or a fresh deal by
 * FillCardData. Each lock has to be matched by an unlock, which comes from the animation, the
 * finished list, Release or the timeout. The cards hold the same info objects as linkupInfos, so
 * the merge has to come before a card redraws. Buying flips goes through a separately loaded panel
 * whose callbacks price and send the order.
 */
#include "features/activity/minigames/TurnCardView.h"

#include <algorithm>

#include "app/AppSeams.h"
#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "framework/QXLoader.h"
#include "framework/QXRefDataBaseExtension.h"
#include "framework/SceneExtensions.h"
#include "framework/XLogger.h"
#include "protocol/ConfirmmationResponse.h"
#include "protocol/activity/ActivityTexts.h"
#include "requests/RequestFactory.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/toolkit/QXUIBackground.h"
#include "ui/toolkit/tween/nTweenGroup.h"
#include "ui/toolkit/utils/Utils.h"

namespace qx::features::activity {

namespace {
namespace msg = com::tolvo::messages;
using engine::Ref;
using Ext = QXRefDataExtension;
using Info = std::shared_ptr<msg::LinkupInfo>;

void Hint(int32_t textId) {
    DialogMgr::Instance().AddHint(ConstDict::Instance().Get(textId), 0, 0, true, 2, 0);
}

// The kind follows from the cost itself: one with item details is a bag item, otherwise a player
// attribute. Adding and removing both ask here, so they name the same kind for the same cost.
QXUIBackground::AttributeType CostKind(const msg::QX8_ResourceResponse& cost) {
    return cost.get_ItemDetail() ? QXUIBackground::AttributeType::BagItem
                                 : QXUIBackground::AttributeType::PlayerAttribute;
}
}  // namespace

// ---- a card

void TurnCardItem::Init(const Info& info) {
    Resp = info;
    auto t = RefData();
    if (!t || !info) return;
    gameObject().set_name("Card" + std::to_string(info->get_Id()));
    Ext::SetSpriteName(*t, kFace, info->get_Image());
    // State 2 is a card already linked, so a screen opened again shows it in its linked look
    // without a tap.
    if (info->get_State() == 2) Play(kSuccess, nullptr);
}

void TurnCardItem::Play(int32_t group, std::function<void()> onDone) {
    auto t = RefData();
    // A template without the group shows the end state at once.
    if (!t || !t->GetEngineElement<nTweenGroup>(group, false)) {
        // The callback runs here too. Callers put follow-up work into it, such as unlocking the
        // cards, which would otherwise not happen with such a template.
        if (onDone) onDone();
        return;
    }
    Ext::StartAnimation(*t, group, false, true, std::move(onDone));
}

void TurnCardItem::SuccessLink() { Play(kSuccess, nullptr); }

void TurnCardItem::LuckyOpen(std::function<void()> onDone) { Play(kLucky, std::move(onDone)); }

void TurnCardItem::BadOpen(std::function<void()> onDone) { Play(kBad, std::move(onDone)); }

// Resp is shared with the view's list, so after the view has merged an answer this shows the new
// picture.
void TurnCardItem::UpdateImage() {
    if (auto t = RefData(); t && Resp) Ext::SetSpriteName(*t, kFace, Resp->get_Image());
}

void TurnCardItem::LightInstance() {
    auto t = RefData();
    if (!t || _effect) return;
    auto parent = Ref<engine::Transform>(&transform());
    _effect = QXRefDataBaseExtension::Instantiate(*t, parent, kLight);
}

void TurnCardItem::CardReset(int32_t bgImg) {
    auto t = RefData();
    if (!t) return;
    // The light belongs to the turned card and goes before the turn back. The reference is cleared
    // as well, so LightInstance can make a new one.
    if (_effect) {
        Ext::SetAlpha(*t, kFade, 0);
        engine::DestroyImmediate(Ref<engine::Object>(_effect.Get()));
        _effect = {};
    }
    Ref<TurnCardItem> self(this);
    // The back picture is set only when the turn has finished; set earlier, the face would vanish
    // at the start of the movement.
    Play(kTurnBack, [self, bgImg] {
        if (auto tt = self ? self->RefData() : nullptr) Ext::SetSpriteName(*tt, kFace, bgImg);
    });
}

// The collider on the face is the card's lock: switched off, the card takes no press. It says
// nothing about whether the card is turned.
void TurnCardItem::EnableCardCollider(bool on) {
    if (auto t = RefData()) Ext::SetBoxColliderEnable(*t, kFace, on);
}

bool TurnCardItem::Enabled() {
    auto t = RefData();
    return t && Ext::GetBoxColliderEnable(*t, kFace);
}

void TurnCardItem::_OnFunction(int keyEvent) {
    QXRefBehaviour::_OnFunction(keyEvent);
    if (!Resp) return;
    // States below 1 are face down and go to the view; a card of state 1 or more only brings up
    // the hint that it is turned.
    if (Resp->get_State() < 1) {
        if (OnClickCard) OnClickCard(Ref<TurnCardItem>(this));
        return;
    }
    Hint(TurnCardView::kTurnedHint);
}

// ---- the screen

void TurnCardView::_OnInit() {
    QXSceneViewer::_OnInit();
    const auto& r = QXThriftData();
    auto t = RefData();
    if (!r || !t) return;
    // Only the answer to the tap or the deal ends the wait: one of its kind or with the cards.
    // Another record (bought flips, the points) leaves the cards locked, or a second tap would
    // go out before the first is answered.
    const bool wasAwaiting =
        awaiting_ && (r->get_RespType() == awaitedKind_ || r->get_Linkuplist() != nullptr);
    if (wasAwaiting) {
        awaiting_ = false;
        if (answerTimeout_) answerTimeout_->Dispose();
    }

    // Answers can be partial. Each field is applied only when it is set, so the ones left out keep
    // their earlier values.
    if (r->__isset.back_ground_image) {
        _backgroundImg = r->get_Back_ground_image();
        // The background may load after this answer. The picture stays in _backgroundImg while
        // there is no frame and is dropped once a frame has taken it.
        if (auto* frame = dynamic_cast<QXUIBackground*>(BackgroundComp().Get())) {
            frame->SetBackground(*_backgroundImg);
            _backgroundImg.reset();
        }
    }
    // The back stays hidden until its picture is there: an empty slot reads as a broken screen.
    if (r->__isset.back_image) {
        Ref<TurnCardView> self(this);
        Ext::SetTexture(
            *t, kBack, r->get_Back_image(), QXLResType::TextureUIImage,
            [self] {
                if (self && self->RefData()) Ext::SetVisiable(*self->RefData(), kBack, true);
            },
            50);
    }
    if (r->__isset.content) _helpContent = r->get_Content().value_or(std::string());
    Ext::SetVisiable(*t, kHelp, !_helpContent.empty());
    if (r->__isset.duration) {
        _time = r->get_Duration();
        StartCountdown();
    }
    if (r->__isset.target_image) {
        _targetImg = r->get_Target_image();
        Ext::SetSpriteName(*t, kTarget, _targetImg);
    }
    if (r->__isset.back_card_image) _targetBgImg = r->get_Back_card_image();
    if (r->__isset.turnCard_times) {
        _turnNum = r->get_TurnCard_times();
        Ext::SetText(*t, kTurns, Format(ConstDict::Instance().Get(kTurnsFormat), _turnNum));
    }
    if (r->__isset.can_buy_num) {
        _buyMaxCount = r->get_Can_buy_num();
        // A limit of -1 means that flips cannot be bought, so the button goes away; 0 still shows
        // it.
        Ext::SetVisiable(*t, kBuy, _buyMaxCount != -1);
    }
    if (r->__isset.buy_response) {
        // The old cost must leave the frame before _cost is replaced, because removal uses the
        // same kind and object it was added with.
        RemoveCost();
        _cost = r->get_Buy_response();
        AddCost();
    }
    if (r->__isset.refesh_times) {
        _refreshCount = r->get_Refesh_times();
        auto& dict = ConstDict::Instance();
        Ext::SetText(*t, kRefreshes, Format(dict.Get(kRefreshFormat), _refreshCount));
        // Index 1 of the icon list is the free redeal and index 0 the paid one; the button text
        // follows the same test.
        Ext::SetButtonSprite(*t, kRedeal,
                             dict.GetI32ListValue(kRedealIcons, _refreshCount > 0 ? 1 : 0, 0));
        Ext::SetButtonText(*t, kRedeal, dict.Get(_refreshCount > 0 ? kRedealFree : kRedealPaid));
    }
    bool cardsFreed = false;
    // No list means either the first answer or one after RestCards, which drops it. Only then are
    // the cards dealt anew; otherwise the answer changes the cards already there.
    if (!linkupInfos) {
        if (r->get_Linkuplist()) {
            linkupInfos = r->get_Linkuplist();
            FillCardData();
            cardsFreed = true;
        }
    } else if (const auto& incoming = r->get_Linkuplist()) {
        // Entries are matched by id and written into the stored objects instead of replacing them,
        // so the cards' Resp stays valid. An id that is not stored is passed over.
        for (const auto& in : *incoming)
            for (auto& stored : *linkupInfos)
                if (in && stored && stored->get_Id() == in->get_Id()) {
                    stored->set_Image(in->get_Image());
                    stored->set_State(in->get_State());
                }
        cardsFreed = UpDataCardData(incoming);
    }
    // Comes after the merge and after the refresh count is stored, since the badge depends on
    // both.
    ShowRedealBadge();
    if (r->__isset.all_response) {
        auto points = qx::activity::ParseIconText(r->get_All_response().value_or(std::string()));
        // A text that cannot be parsed leaves the previous icon and amount in place and only logs
        // a warning.
        if (points) {
            _resIcon = points->icon;
            _mineIntegral = points->text;
        } else {
            XLogger::LogWarningFormat("Card flip: {0}", points.error());
        }
    }
    // If the awaited answer turned nothing, no animation or list is there to unlock the cards, so
    // they are released here.
    if (wasAwaiting && !cardsFreed) Release("the answer turned no card on show");
}

void TurnCardView::FillCardData() {
    if (!linkupInfos) return;
    Ref<TurnCardView> self(this);
    Ext::UpdateListRef<TurnCardItem, Info>(
        *this, kGrid, kCard, turnCardItems, *linkupInfos,
        Ext::SetMethod<TurnCardItem, Info>([self](const Ref<TurnCardItem>& card, const Info& info) {
            if (!card) return;
            card->Init(info);
            card->OnClickCard = [self](const Ref<TurnCardItem>& c) {
                if (self) self->OnCardClick(c);
            };
        }),
        Ext::OnFinish([self] {
            // The cards open for taps only when the list is complete, which also ends the lock
            // that RestCards set.
            if (self) self->EnableCards(true);
        }),
        nullptr, true);
}

Ref<TurnCardItem> TurnCardView::Card(int32_t id) {
    for (auto& card : turnCardItems)
        if (card && card->gameObject().activeSelf() && card->Resp && card->Resp->get_Id() == id)
            return card;
    return {};
}

// Returns true when this call unlocks the cards, at once or after the animation, and false when it
// turned nothing, which lets _OnInit release them. One entry is a single card opened; several
// entries are a link completed by the last tap.
bool TurnCardView::UpDataCardData(const std::shared_ptr<std::vector<Info>>& list) {
    if (!list || list->empty()) return false;
    if (list->size() == 1) {
        const auto& entry = list->front();
        auto card = entry ? Card(entry->get_Id()) : Ref<TurnCardItem>();
        if (!card) return false;
        // The turn shows what the card holds (the template's groups call no image change).
        card->UpdateImage();
        // The picture decides the animation: a card that shows the target image opens as lucky,
        // another one as bad.
        if (entry->get_Image() == _targetImg)
            card->LuckyOpen(nullptr);
        else
            card->BadOpen(nullptr);
        EnableCards(true);
        return true;
    }
    if (!currentClick) return false;
    // The pictures are set on the listed cards before the animation starts, so the tapped card
    // already turns to its new face.
    for (const auto& entry : *list)
        if (auto card = entry ? Card(entry->get_Id()) : Ref<TurnCardItem>()) card->UpdateImage();
    Ref<TurnCardView> self(this);
    auto clicked = currentClick;
    // Cleared before the animation because this tap is settled; the local copy still serves the
    // call below.
    currentClick = {};
    clicked->LuckyOpen([self, list] {
        if (!self) return;
        // The link is shown only after the tapped card has opened, then on all listed cards, and
        // the unlock comes last so that no tap falls into the opening.
        for (const auto& entry : *list)
            if (auto card = entry ? self->Card(entry->get_Id()) : Ref<TurnCardItem>())
                card->SuccessLink();
        self->EnableCards(true);
    });
    return true;
}

void TurnCardView::RestCards() {
    RequestFactory::SendQX8_ActivityLinkupRequest(kRedealKind, 0, 0, 0);
    Await(kRedealKind);
    // Dropping the list is what makes the next answer with cards count as a new deal; kept, its
    // entries would only be matched by id against the old ones.
    linkupInfos.reset();
    EnableCards(false);
    for (auto& card : turnCardItems)
        if (card) card->CardReset(_targetBgImg);
}

void TurnCardView::EnableCards(bool on) {
    for (auto& card : turnCardItems)
        if (card) card->EnableCardCollider(on);
}

void TurnCardView::OnCardClick(const Ref<TurnCardItem>& card) {
    // The colliders already block taps during a wait; awaiting_ is the second guard, for a press
    // that still gets through.
    if (!card || !card->Resp || awaiting_) return;
    // The number of turns is not lowered here. It changes only with an answer that carries it, so
    // the server keeps the count.
    if (_turnNum < 1) {
        Hint(kNoTurnsHint);
        return;
    }
    EnableCards(false);
    RequestFactory::SendQX8_ActivityLinkupRequest(kTurn, card->Resp->get_Id(), 0, 0);
    // Remembered for the answer: a list of several cards does not say which one was tapped, and
    // UpDataCardData needs that one to open first.
    currentClick = card;
    Await(kTurn);
}

void TurnCardView::Await(int8_t kind) {
    awaiting_ = true;
    awaitedKind_ = kind;
    // An earlier timer is stopped first, or it could fire during the new wait and free the cards
    // too soon.
    if (answerTimeout_) answerTimeout_->Dispose();
    Ref<TurnCardView> self(this);
    answerTimeout_ = QXTickHelper::Waitfor(QXTickHelper::Action(Token(),
                                                                [self] {
                                                                    if (!self || !self->awaiting_)
                                                                        return;
                                                                    self->awaiting_ = false;
                                                                    self->Release("no answer came");
                                                                }),
                                           kAnswerTimeout, this, false);
}

// The way out when no answer came or the answer turned nothing: the tap is forgotten and the cards
// take presses again, so the screen does not stay locked.
void TurnCardView::Release(const char* why) {
    XLogger::LogWarningFormat("Card flip: the cards are free again: {0}", why);
    currentClick = {};
    EnableCards(true);
}

void TurnCardView::StartCountdown() {
    // One countdown over _time: a later duration restarts it rather than adding another.
    if (countdown_) countdown_->Dispose();
    Ref<TurnCardView> self(this);
    countdown_ = QXTickHelper::Repeat(QXTickHelper::Action(Token(),
                                                           [self] {
                                                               if (self) self->CountDown();
                                                           }),
                                      0.f, 1.f, this);
}

void TurnCardView::CountDown() {
    if (auto t = RefData())
        Ext::SetText(*t, kCountdown,
                     Format(ConstDict::Instance().Get(kTimeFormat), Utils::GetTimeResidue(_time)));
    // Lowered after the text is set, so a _time of 3 shows 3, 2 and 1 and then stops. A duration
    // of 0 is shown once and ends on the first tick.
    --_time;
    if (_time < 1 && countdown_) countdown_->Dispose();
}

void TurnCardView::ShowRedealBadge() {
    auto t = RefData();
    auto trigger = t ? t->GetEngineElement<QXUIEventTrigger>(kRedeal, false) : nullptr;
    if (!trigger) return;
    bool allTurned = false;
    // The badge needs a free redeal and no card left face down. States 1, 2, 1 with one redeal set
    // it; a single 0 or an empty entry clears it.
    if (_refreshCount > 0 && linkupInfos)
        allTurned = std::all_of(linkupInfos->begin(), linkupInfos->end(),
                                [](const Info& i) { return i && i->get_State() > 0; });
    trigger->OnTagNew(allTurned ? 1 : 0, NewTagInfo{kRedealBadge, {}, {}, {}});
}

void TurnCardView::AskRedeal() {
    // Without a free redeal only the request goes out. The cards are neither turned back nor
    // locked, and no wait starts.
    if (_refreshCount < 1) {
        RequestFactory::SendQX8_ActivityLinkupRequest(kRedealKind, 0, 0, 0);
        return;
    }
    // A question is asked only if a card is still face down, because a redeal gives up its chance.
    // With all cards turned the redeal starts at once.
    const bool anyDown =
        linkupInfos && std::any_of(linkupInfos->begin(), linkupInfos->end(),
                                   [](const Info& i) { return i && i->get_State() == 0; });
    if (!anyDown) {
        RestCards();
        return;
    }
    auto ask = std::make_shared<msg::ConfirmmationResponse>(
        0, 0, ConstDict::Instance().Get(kRedealAsk), false);
    Ref<TurnCardView> self(this);
    DialogMgr::Instance().OpenConfirmmationDialog(ask, [self](bool ok) {
        if (!self) return;
        if (ok)
            self->RestCards();
        else
            self->EnableCards(true);
    });
}

void TurnCardView::_OnFunction(int keyEvent) {
    QXSceneViewer::_OnFunction(keyEvent);
    switch (keyEvent) {
        case 100:
            OpenBuyPanel();
            break;
        case 101:
            AskRedeal();
            break;
        case 999:
            if (auto viewer = app::Seam<ISceneHelpViewer>("The card flip's help"))
                viewer->OpenView(_helpContent, false, ConstDict::Instance().Get(kHelpTitle));
            break;
        default:
            break;
    }
}

// Builds the price for n flips. With a resource named R at 20 each, n of 3 gives Rx60, set into
// the panel's format. Without a cost the name is empty and the amount 0.
std::string TurnCardView::CostText(int32_t n) const {
    const std::string resource = _cost ? _cost->get_Resource().value_or(std::string()) : "";
    const int64_t each = _cost ? _cost->get_Num() : 0;
    return Format(ConstDict::Instance().Get(kPanelCostFormat),
                  Format("{0}x{1}", resource, static_cast<int64_t>(n) * each));
}

void TurnCardView::OpenBuyPanel() {
    // Loading takes time, so the flag keeps a second press from opening a second panel.
    if (buyLoading_) return;
    buyLoading_ = true;
    Ref<TurnCardView> self(this);
    QXLoader::Load<engine::GameObject>(
        kBuyPanel, QXLResType::TemplateUIComponent,
        QXLoader::OnLoaded<engine::GameObject>(
            Token(),
            [self](Ref<engine::GameObject> go, bool error) {
                // The view may be gone by the time the panel arrives. Nobody would own it then, so
                // it is destroyed here.
                if (!self) {
                    if (go) engine::DestroyImmediate(Ref<engine::Object>(go));
                    return;
                }
                // Cleared before the checks that can fail, so that after a failed load the button
                // works again.
                self->buyLoading_ = false;
                IQuantityPanel* quantity = nullptr;
                if (go && !error)
                    for (const auto& c : go->GetComponents<engine::Component>())
                        if ((quantity = dynamic_cast<IQuantityPanel*>(c.Get()))) break;
                if (!quantity) {
                    XLogger::LogWarningFormat("Card flip: the buy panel {0} did not load",
                                              kBuyPanel);
                    if (go) engine::DestroyImmediate(Ref<engine::Object>(go));
                    return;
                }
                TransformExtension::Default(Ref<engine::Transform>(&go->transform()),
                                            Ref<engine::Transform>(&self->transform()), true);
                self->SetUpBuyPanel(*go, *quantity);
            }),
        Ref<engine::Object>(this), 50);
}

void TurnCardView::SetUpBuyPanel(engine::GameObject& panel, IQuantityPanel& quantity) {
    auto t = panel.GetComponent<IQXRefData>();
    Ref<TurnCardView> self(this);
    // Shared by the callbacks below so the price follows the number. It captures the panel's table
    // and the view, and does nothing once either is gone.
    auto show = [t, self](int32_t n) {
        if (t && self) Ext::SetText(*t, kPanelCost, self->CostText(n));
    };
    IQuantityPanel::Callbacks calls;
    // Returning false refuses a number and leaves the shown price alone: with a limit of 5, a step
    // to 6 is refused. The limit is read from the view at each call, so a newer answer counts at
    // once.
    calls.add = [self, show](int32_t n) {
        if (!self || n > self->_buyMaxCount) return false;
        show(n);
        return true;
    };
    calls.minus = [show](int32_t n) {
        if (n < 0) return false;
        show(n);
        return true;
    };
    // Returns the limit as the new number and shows its price first; 0 when the view is gone.
    calls.max = [self, show]() -> int32_t {
        if (!self) return 0;
        show(self->_buyMaxCount);
        return self->_buyMaxCount;
    };
    calls.input = [self, show](int32_t n) {
        if (!self || n == 0 || n > self->_buyMaxCount) return false;
        show(n);
        return true;
    };
    calls.buy = [](int32_t n) {
        // An order for 0 flips is not sent. The flips bought arrive as an ordinary answer, which
        // does not end a running wait unless it also carries cards.
        if (n > 0) RequestFactory::SendQX8_ActivityLinkupRequest(kBuyFlips, 0, 0, n);
    };
    // The callbacks are in place before InitQuantity starts the panel at 0.
    quantity.SetQuantityCallbacks(std::move(calls));
    if (!t) return;
    const std::string resource = _cost ? _cost->get_Resource().value_or(std::string()) : "";
    Ext::SetText(*t, kPanelCost, resource + "x0");
    quantity.InitQuantity(0);
    auto& dict = ConstDict::Instance();
    Ext::SetText(*t, kPanelTurns, Format(dict.Get(kPanelTurnsFormat), _turnNum));
    Ext::SetText(*t, kPanelMax, Format(dict.Get(kPanelMaxFormat), _buyMaxCount));
    Ext::SetSpriteName(*t, kPanelIcon, _resIcon);
    Ext::SetText(*t, kPanelOwned, _mineIntegral);
}

void TurnCardView::AddCost() {
    auto* frame = dynamic_cast<QXUIBackground*>(BackgroundComp().Get());
    // Called both when a cost arrives and when the background has loaded, whichever is later. The
    // flag keeps the cost from being added twice.
    if (!_cost || !frame || costShown_) return;
    frame->AddRightAttribute(CostKind(*_cost), _cost);
    costShown_ = true;
}

void TurnCardView::RemoveCost() {
    auto* frame = dynamic_cast<QXUIBackground*>(BackgroundComp().Get());
    // Only a cost that was really added is taken off. The flag falls in any case, so a following
    // AddCost can show the new one.
    if (_cost && costShown_ && frame) frame->RemoveRightAttribute(CostKind(*_cost), _cost);
    costShown_ = false;
}

void TurnCardView::OnLoadedBackgroundComp(Ref<IQXUIBackground> background) {
    QXSceneViewer::OnLoadedBackgroundComp(background);
    auto* frame = dynamic_cast<QXUIBackground*>(background.Get());
    if (!_cost || !frame) return;
    // Covers a cost that arrived before the frame existed, when AddCost had nothing to add it to.
    AddCost();
    if (_backgroundImg) {
        frame->SetBackground(*_backgroundImg);
        _backgroundImg.reset();
    }
}

void TurnCardView::_OnDestroy() {
    // Both timers call back into this view, so they are stopped first. RemoveCost runs before the
    // base class is torn down because it reaches the frame through BackgroundComp.
    if (countdown_) countdown_->Dispose();
    if (answerTimeout_) answerTimeout_->Dispose();
    RemoveCost();
    QXSceneViewer::_OnDestroy();
}

void TurnCardView::HandleGotoMsg(const std::string& msg) {
    QXSceneViewer::HandleGotoMsg(msg);
    if (auto t = RefData()) Ext::SetText(*t, kMessage, msg);
}

void RegisterTurnCardView() {
    engine::ComponentTypes::RegisterOnce<TurnCardView>("TurnCardView");
    engine::ComponentTypes::RegisterOnce<TurnCardItem>("TurnCardItem");
    QXTriggerDelegate::Register<TurnCardView>("OnFunction", &TurnCardView::OnFunction);
    QXTriggerDelegate::Register<TurnCardView>("OnClose", &TurnCardView::OnClose);
    QXTriggerDelegate::Register<TurnCardItem>("OnFunction", &TurnCardItem::OnFunction);
}

}  // namespace qx::features::activity
