/*
 * Shows a row of prize cards, lets the player shuffle and pick, then reveals the prize and rolls a
 * drawn number. Answers come in through _OnInit: an open answer builds the row, the layout and the
 * cost row, while a step answer goes to the picked card or, with none picked, to the number roll.
 * After a short delay a per-frame update drives Move and rollStep, which do nothing until
 * _isMoveItem or roll_ starts them. Taps arrive through OnFunction and Pick, and both send through
 * send, which sets _sendRequest and a time guard that release clears.
 */
#include "features/heirs/board/LotteryDraw.h"

#include <algorithm>
#include <string>

#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "framework/PoolUnit.h"
#include "framework/QXLoader.h"
#include "framework/QXTickHelper.h"
#include "framework/SceneExtensions.h"
#include "framework/XLogger.h"
#include "protocol/MilitaryFlagDrawInfo.h"
#include "requests/ActivityRequests.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/toolkit/ConsumableTemplateContrl.h"
#include "ui/toolkit/item/ItemData6.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Controls.h"
#include "widgets/Events.h"
#include "widgets/Layout.h"
#include "widgets/Scroll.h"

namespace qx::features::heirs {

namespace {
using engine::Ref;
using Ext = QXRefDataExtension;
constexpr int kSpinFrames = 18;  // 0..8, twice
}  // namespace

// ---- a card

void ChildChessGameLotteryDrawItem::Init(const DrawCard& card, bool isUpdate) {
    Resp = card;
    auto t = RefData();
    if (!t || !card) return;
    if (!isUpdate && card->get_State() == 1) Ext::SetAlpha(*t, kFace, 1.f);
    if (const auto& res = card->get_Resource()) {
        Ext::SetText(*t, kCount, std::to_string(res->get_Num()));
        if (_item) {
            _item->SetData(*res);
        } else if (!loading_) {
            // Marks the cell as on its way, so a second Init before it arrives starts no second
            // load. The callback reads Resp at that moment, so the cell shows the latest card and
            // not the one that started the load.
            loading_ = true;
            Ref<ChildChessGameLotteryDrawItem> self(this);
            Ext::InstantiatePoolUnit<ItemData6>(
                *t, kCellMount, ItemData6::TemplateId, QXLResType::TemplateUIComponent,
                Callback<void(Ref<ItemData6>)>(Token(), [self](const Ref<ItemData6>& cell) {
                    if (!self) return;
                    self->loading_ = false;
                    if (!cell) return;
                    self->_item = cell;
                    cell->SetMode(ItemData6::Mode::Simple);
                    cell->SetScale(kCellScale);
                    if (self->Resp && self->Resp->get_Resource())
                        cell->SetData(*self->Resp->get_Resource());
                }));
        }
    }
    // Dragging goes off on each Init that gets this far; Move turns it on again when the shuffle
    // stops.
    ActiveDragScroll(false);
}

// Leaves the card tappable only for a drawType outside 0 to 2. Type 0 shows the face, 1 and 2 hide
// it. The view calls this before Init, which can then bring the face back for a card in state 1.
void ChildChessGameLotteryDrawItem::SetStep(int32_t drawType) {
    ActiveCollider(true);
    if (drawType < 0 || drawType > 2) return;
    if (auto t = RefData()) Ext::SetAlpha(*t, kFace, drawType == 0 ? 1.f : 0.f);
    ActiveCollider(false);
}

// The group is reset before it starts, so a card that was covered before plays from the beginning
// again.
void ChildChessGameLotteryDrawItem::PlayAnimationCover() {
    if (auto t = RefData()) {
        Ext::ResetAnimation(*t, kCoverGroup);
        Ext::StartAnimation(*t, kCoverGroup);
    }
}

void ChildChessGameLotteryDrawItem::PlayAnimationOpen() {
    if (auto t = RefData()) {
        Ext::ResetAnimation(*t, kOpenGroup);
        Ext::StartAnimation(*t, kOpenGroup);
    }
}

void ChildChessGameLotteryDrawItem::ActiveCollider(bool on) {
    if (auto c = gameObject().GetComponent<widgets::BoxCollider>()) c->set_enabled(on);
}

// A card without a box collider counts as off.
bool ChildChessGameLotteryDrawItem::ColliderOn() const {
    auto c = gameObject().GetComponent<widgets::BoxCollider>();
    return c && c->enabled();
}

void ChildChessGameLotteryDrawItem::ActiveDragScroll(bool on) {
    if (auto d = gameObject().GetComponent<widgets::DragScrollView>()) d->set_enabled(on);
}

// The code is ignored: any trigger on the card reports the card itself to the view's handler,
// which is Pick.
void ChildChessGameLotteryDrawItem::OnFunction(int32_t) {
    if (OnClickItem) OnClickItem(Ref<ChildChessGameLotteryDrawItem>(this));
}

// ---- the draw

void ChildChessGameLotteryDrawView::_OnStart() {
    QXSceneViewer::_OnStart();
    Ref<ChildChessGameLotteryDrawView> self(this);
    // Nothing moves or rolls until kStartDelay has passed. An answer that comes earlier only sets
    // the state the first update then acts on.
    QXTickHelper::Waitfor(
        [self] {
            if (!self) return;
            self->update_ = QXTickHelper::Update(
                [self](float t) {
                    if (!self) return;
                    self->Move(t);
                    self->rollStep(t);
                },
                self.Get());
        },
        kStartDelay, this);
}

// Without a row or grid this is 0. The end point then falls on the first card's own place and a
// recycled card lands on top of the last one.
float ChildChessGameLotteryDrawView::cellWidth() {
    auto t = RefData();
    auto grid = t ? t->GetEngineElement<widgets::Grid>(kRow, true) : Ref<widgets::Grid>{};
    return grid ? grid->cellWidth : 0.f;
}

void ChildChessGameLotteryDrawView::eachCard(
    const std::function<void(ChildChessGameLotteryDrawItem&)>& f) {
    for (const auto& c : chessGameLotteryDrawItems)
        if (c) f(*c);
}

// Takes only the two draw kinds; any other kind returns before release and leaves a waiting step
// waiting. An open answer rebuilds the row, a step answer is read according to whether a card is
// picked.
void ChildChessGameLotteryDrawView::_OnInit() {
    QXSceneViewer::_OnInit();
    const auto& r = QXThriftData();
    if (!r) return;
    const int8_t kind = r->get_ReqType();
    if (kind != kBoardDrawOpen && kind != kBoardDrawStep) return;
    const auto& info = r->get_DrawInfo();
    if (!info) {
        // An answer of its kind still ends the wait for it.
        release(nullptr);
        return;
    }
    auto t = RefData();
    if (!t) return;
    if (kind == kBoardDrawOpen) {
        release(nullptr);
        // A fresh open ends a running shuffle: with _isTap off, Move goes back to recycling cards
        // and no longer stops on _count.
        _isTap = false;
        if (const auto& cards = info->get_ItemResource()) {
            _localDatas.clear();
            // Deep copies, taken before DrawnCardToThird works on the other list, so shuffle later
            // builds its extra cards from the data as the answer gave it.
            for (const auto& c : *cards)
                if (c) _localDatas.push_back(c->DeepCopy());
            DrawCards shown;
            for (const auto& c : *cards)
                if (c) shown.push_back(c);
            DrawnCardToThird(shown);
            Ref<ChildChessGameLotteryDrawView> self(this);
            const int32_t drawType = info->get_Draw_type();
            Ext::UpdateListRef<ChildChessGameLotteryDrawItem, DrawCard>(
                *this, kRow, kCardTemplate, chessGameLotteryDrawItems, shown,
                [self, drawType](const Ref<ChildChessGameLotteryDrawItem>& card,
                                 const DrawCard& c) {
                    // SetStep must come before Init: it sets the face of each card by type, and
                    // Init then lifts it for a card in state 1. In the other order types 1 and 2
                    // would hide that face as well.
                    card->SetStep(drawType);
                    card->OnClickItem = [self](const Ref<ChildChessGameLotteryDrawItem>& picked) {
                        if (self) self->Pick(picked);
                    };
                    card->Init(c, false);
                },
                [self, drawType] {
                    if (self) self->applyLayout(drawType);
                },
                nullptr, true);
            buildCost(*info);
        }
        return;
    }
    // A draw step answered.
    release(nullptr);
    // A picked card is the only mark that tells the two step answers apart. It is cleared at the
    // end of this branch, so the next step answer is read as a number.
    if (_currentSelect) {
        if (const auto& cards = info->get_ItemResource()) {
            DrawCards list(cards->begin(), cards->end());
            // Init runs with isUpdate set, so the face is left to the open animation. If the
            // answer names no drawn card, the card stays as it is but the panels still change and
            // the pick is still cleared.
            if (auto i = DrawnCard(list)) {
                _currentSelect->Init(list[*i], true);
                _currentSelect->PlayAnimationOpen();
                showPrize(list[*i]);
            }
        }
        Ext::SetVisiable(*t, kLastStep, false);
        Ext::SetVisiable(*t, kPickStep, false);
        Ext::SetVisiable(*t, kPrizePanel, true);
        _currentSelect = nullptr;
    } else if (info->__isset.num) {
        rollNumber(info->get_Num());
    }
}

// Chooses the panels and whether the row moves. It measures the first card, so it has to run once
// the cards exist.
void ChildChessGameLotteryDrawView::applyLayout(int32_t drawType) {
    auto t = RefData();
    if (!t) return;
    if (!chessGameLotteryDrawItems.empty() && chessGameLotteryDrawItems.front()) {
        auto p = chessGameLotteryDrawItems.front()->transform().localPosition();
        // The point where a card has left the row, one cell before the first card. With the first
        // card at x = 0 and cells 120 wide, it is -120.
        _endPos = {p.x - cellWidth(), p.y, 0.f};
    }
    auto show = [&](std::initializer_list<int32_t> on, std::initializer_list<int32_t> off) {
        for (int32_t id : on) Ext::SetVisiable(*t, id, true);
        for (int32_t id : off) Ext::SetVisiable(*t, id, false);
    };
    DrawCards shown;
    for (const auto& c : chessGameLotteryDrawItems) shown.push_back(c ? c->Resp : nullptr);
    const auto drawn = DrawnCard(shown);
    switch (drawType) {
        // Waiting for payment: the cost and the wait panel show and the row scrolls.
        case 0:
            show({kWaitStep, kCostMount}, {kPrizePanel, kPickStep});
            _isMoveItem = true;
            break;
        // The prize is known and the number is still to be drawn, so the row stands still.
        case 1:
            show({kPrizePanel, kNumberStep}, {kCostMount, kWaitStep, kPickStep, kLastStep});
            if (drawn) showPrize(shown[*drawn]);
            _isMoveItem = false;
            break;
        // Both steps are done: the number is written at once, without the roll.
        case 2: {
            show({kPrizePanel, kLastStep}, {kCostMount, kWaitStep, kPickStep, kNumberStep});
            const auto& r = QXThriftData();
            if (r && r->get_DrawInfo()) writeNumber(r->get_DrawInfo()->get_Num());
            if (drawn) showPrize(shown[*drawn]);
            _isMoveItem = false;
            break;
        }
        // No step given. With a drawn card the panels stay as they are; otherwise the player may
        // pick from the moving row.
        default:
            if (drawn) break;
            show({kPickStep}, {kPrizePanel, kWaitStep, kCostMount});
            eachCard([](ChildChessGameLotteryDrawItem& c) { c.ActiveCollider(true); });
            _isMoveItem = true;
            break;
    }
}

void ChildChessGameLotteryDrawView::showPrize(const DrawCard& card) {
    auto t = RefData();
    if (!t || !card || !card->get_Resource()) return;
    // Kept for the cell's callback, which fills the cell from prize_. If a second prize comes
    // while the cell loads, the cell shows the second.
    prize_ = card;
    const auto& res = *card->get_Resource();
    Ext::SetText(*t, kPrizeCount, std::to_string(res.get_Num()));
    Ext::SetText(*t, kPrizeName, res.get_Resource().value_or(""));
    if (_item) {
        _item->SetData(res);
        return;
    }
    if (prizeLoading_) return;
    prizeLoading_ = true;
    Ref<ChildChessGameLotteryDrawView> self(this);
    Ext::InstantiatePoolUnit<ItemData6>(
        *t, kPrizeCell, ItemData6::TemplateId, QXLResType::TemplateUIComponent,
        Callback<void(Ref<ItemData6>)>(Token(), [self](const Ref<ItemData6>& cell) {
            if (!self) return;
            self->prizeLoading_ = false;
            if (!cell) return;
            self->_item = cell;
            cell->SetScale(kPrizeScale);
            cell->SetMode(ItemData6::Mode::Simple);
            if (self->prize_ && self->prize_->get_Resource())
                cell->SetData(*self->prize_->get_Resource());
        }));
}

// Builds the cost row, loading it the first time. Later calls reuse it, and a call during a load
// returns at once because the load reads the current answer when it finishes.
void ChildChessGameLotteryDrawView::buildCost(const bmsg::MilitaryFlagDrawInfo& info) {
    auto t = RefData();
    if (!t) return;
    const auto& cost = info.get_UseResource();
    if (_consumableTemplate) {
        _consumableTemplate->Build(cost, ItemData6::UseSixNodeIds);
        return;
    }
    if (_isLoading) return;
    auto mount = t->GetEngineElementTransform(kCostMount);
    if (!mount) return;
    _isLoading = true;
    Ref<ChildChessGameLotteryDrawView> self(this);
    // Loaded here rather than through the shared loader, which says nothing of a failed load:
    // the cost row that did not come is asked for again.
    QXLoader::Load<engine::GameObject>(
        ConsumableTemplateContrl::BarTemplate, QXLResType::TemplateUIComponent,
        QXLoader::OnLoaded<engine::GameObject>(
            [self, mount](Ref<engine::GameObject> go, bool error) {
                auto bar = !error && go ? go->GetComponent<ConsumableTemplateContrl>()
                                        : Ref<ConsumableTemplateContrl>();
                // Covers a closed screen, a lost mount and a failed load alike. An object that did
                // load has no owner here, so it goes back to its pool, or is destroyed if it is
                // not pooled. Clearing _isLoading lets the next shuffle tap ask again.
                if (!self || !mount || !bar) {
                    if (auto unit = go ? go->GetComponent<IPoolUnit>() : nullptr)
                        unit->PoolPush();
                    else if (go)
                        engine::Destroy(Ref<engine::Object>(go));
                    if (!self) return;
                    self->_isLoading = false;
                    if (!bar) XLogger::LogWarning("The board's draw: its cost row did not load");
                    return;
                }
                self->_isLoading = false;
                TransformExtension::Default(Ref<engine::Transform>(&go->transform()), mount, true);
                bar->StyleItemScale(Utils::ConsumableItemScale);
                self->_consumableTemplate = bar;
                // Attached before Build, so a check reported during Build already reaches
                // costSatisfied. OnFunction refuses to shuffle while that is false.
                bar->AttchCheckCallBack([self](bool ok) {
                    if (self) self->costSatisfied = ok;
                });
                // Read now and not captured at the request, since another answer may have come
                // during the load.
                const auto& r = self->QXThriftData();
                const auto& info = r ? r->get_DrawInfo() : nullptr;
                bar->Build(info ? info->get_UseResource() : nullptr, ItemData6::UseSixNodeIds);
            }),
        {}, kCostLoadPriority, true);
}

// Shifts the row left by _speed * dt and handles at most one arrival at the end point per call. In
// the idle scroll the arrived card goes to the back of the row; during a shuffle it is only
// counted, until _count runs out and the row stops.
void ChildChessGameLotteryDrawView::Move(float dt) {
    if (!_isMoveItem || chessGameLotteryDrawItems.empty()) return;
    std::vector<float> before, after;
    for (const auto& c : chessGameLotteryDrawItems) {
        if (!c) {
            // A missing card still takes a slot in both lists, so the index ArrivedCard returns
            // matches the row.
            before.push_back(0.f);
            after.push_back(0.f);
            continue;
        }
        auto p = c->transform().localPosition();
        before.push_back(p.x);
        p.x -= _speed * dt;
        p.z = 0.f;
        c->transform().set_localPosition(p);
        after.push_back(p.x);
    }
    // Reaching or passing the point counts: a long frame jumps past the reach at shuffle speed.
    const auto arrived = ArrivedCard(before, after, _endPos.x, _endDis);
    if (arrived) {
        if (!_isTap) {
            auto card = chessGameLotteryDrawItems[*arrived];
            // Taken out before the last card is looked up, so in a row with one card it is not
            // placed behind itself.
            chessGameLotteryDrawItems.erase(chessGameLotteryDrawItems.begin() +
                                            static_cast<std::ptrdiff_t>(*arrived));
            Ref<ChildChessGameLotteryDrawItem> last;
            for (auto it = chessGameLotteryDrawItems.rbegin();
                 it != chessGameLotteryDrawItems.rend() && !last; ++it)
                last = *it;
            if (card && last) {
                auto p = last->transform().localPosition();
                card->transform().set_localPosition({p.x + cellWidth(), p.y, 0.f});
            }
            chessGameLotteryDrawItems.push_back(card);
        }
        // Also runs in the idle scroll, where the value is not read; shuffle sets it afresh.
        --_count;
    }
    if (_isTap && _count < 1) {
        _isMoveItem = false;
        _isTap = false;
        auto t = RefData();
        if (!t) return;
        Ext::SetVisiable(*t, kPickStep, true);
        // The row stopped wherever the last frame left it, so the cards are laid out on the grid
        // again before they can be tapped or dragged.
        Ext::RepositionAll(*t, kRow);
        eachCard([](ChildChessGameLotteryDrawItem& c) {
            c.ActiveCollider(true);
            c.ActiveDragScroll(true);
        });
    }
}

// Lengthens the row, covers the cards and speeds them up. It sends no request; that happens in
// Pick. _isMoveItem is not set here, so the row must already be moving.
void ChildChessGameLotteryDrawView::shuffle() {
    auto t = RefData();
    if (!t) return;
    // Counted before the copies are added. With 8 cards and _addCount 2 it is 16 arrivals, and 16
    // cards are added when _localDatas also holds 8, so cards are still left in the row at the
    // stop.
    _count = static_cast<int32_t>(chessGameLotteryDrawItems.size()) * _addCount;
    Ref<ChildChessGameLotteryDrawView> self(this);
    for (int32_t copy = 0; copy < _addCount; ++copy)
        for (const auto& data : _localDatas) {
            auto card = Ext::Instantiate<ChildChessGameLotteryDrawItem>(*t, kRow, kCardTemplate);
            if (!card) continue;
            card->gameObject().SetActive(true);
            card->OnClickItem = [self](const Ref<ChildChessGameLotteryDrawItem>& picked) {
                if (self) self->Pick(picked);
            };
            card->Init(data, false);
            Ref<ChildChessGameLotteryDrawItem> last;
            for (auto it = chessGameLotteryDrawItems.rbegin();
                 it != chessGameLotteryDrawItems.rend() && !last; ++it)
                last = *it;
            if (last) {
                auto p = last->transform().localPosition();
                // Each new card goes one cell behind the current last one and then becomes the
                // last, so the copies line up without gaps.
                card->transform().set_localPosition({p.x + cellWidth(), p.y, 0.f});
            }
            chessGameLotteryDrawItems.push_back(card);
        }
    // Runs after the copies are added, so they are covered and locked too. Move gives back taps
    // and dragging when the row stops.
    eachCard([](ChildChessGameLotteryDrawItem& c) {
        c.ActiveCollider(false);
        c.ActiveDragScroll(false);
        c.PlayAnimationCover();
    });
    Ext::SetVisiable(*t, kCostMount, false);
    Ext::SetVisiable(*t, kWaitStep, false);
    // Must come before _speed changes. On the first shuffle it gives 600 / 40 = 15; with the two
    // lines swapped it would be 600 / 600 = 1, a much narrower reach for ArrivedCard.
    _endDis = kShuffleSpeed / _speed;
    _speed = kShuffleSpeed;
    _isTap = true;
}

// Takes one card and locks the row. The card is stored before sending, because _OnInit uses it to
// recognise the answer as a reveal.
void ChildChessGameLotteryDrawView::Pick(const Ref<ChildChessGameLotteryDrawItem>& card) {
    if (_sendRequest || !card) return;
    _currentSelect = card;
    eachCard([](ChildChessGameLotteryDrawItem& c) {
        c.ActiveCollider(false);
        c.ActiveDragScroll(false);
    });
    send();
}

// Both the pick and the number go out as this same request, with no card index in it. Callers
// check _sendRequest first, so one step waits at a time.
void ChildChessGameLotteryDrawView::send() {
    RequestFactory::SendQX8_MilitaryFlagRequest(kBoardDrawStep, 0, 0, 0, 0);
    _sendRequest = true;
    Ref<ChildChessGameLotteryDrawView> self(this);
    // Ends the wait after kStepTimeOut, 5 seconds. A late answer is still handled, since _OnInit
    // does not look at _sendRequest.
    stepGuard_ = QXTickHelper::Waitfor(
        [self] {
            if (self) self->release("no answer in time");
        },
        kStepTimeOut, this);
}

// Ends the wait and drops the guard. A null reason means an answer came and logs nothing; a text
// is logged only if a step was in fact waiting.
void ChildChessGameLotteryDrawView::release(const char* why) {
    if (why && _sendRequest) XLogger::LogWarningFormat("board card draw: step released, {0}", why);
    _sendRequest = false;
    if (stepGuard_) stepGuard_->Dispose();
    stepGuard_ = nullptr;
}

void ChildChessGameLotteryDrawView::writeNumber(int32_t num) {
    auto t = RefData();
    if (!t) return;
    // Index 0 is the hundreds, 1 the tens and 2 the units, so 207 is written as 2, 0 and 7.
    _nums = NumberDigits(num);
    Ext::SetText(*t, kUnits, std::to_string(_nums[2]));
    Ext::SetText(*t, kTens, std::to_string(_nums[1]));
    Ext::SetText(*t, kHundreds, std::to_string(_nums[0]));
}

// Only sets the target digits and the starting state; rollStep does the drawing frame by frame.
// The roll starts at label 0, the hundreds.
void ChildChessGameLotteryDrawView::rollNumber(int32_t num) {
    _nums = NumberDigits(num);
    roll_ = Roll{0, 0, -1, 0.f};
}

// Rolls one digit at a time, first spinning, then counting up from 0 to the target. For a digit 3
// it shows 0 to 8 twice over 18 frames, then 0, 1, 2 and 3 with kDigitWait before each, and moves
// to the next label.
void ChildChessGameLotteryDrawView::rollStep(float dt) {
    if (roll_.label < 0) return;
    auto t = RefData();
    if (!t) return;
    // Relies on the three label ids being consecutive from the hundreds: 81, 82, 83.
    const int32_t label = kHundreds + roll_.label;
    if (roll_.frame < kSpinFrames) {
        Ext::SetText(*t, label, std::to_string(roll_.frame % 9));
        ++roll_.frame;
        return;
    }
    roll_.wait += dt;
    // The small margin lets frame times whose float sum falls just short of 0.1 count as a full
    // wait, instead of costing one more frame.
    if (roll_.wait + 1e-4f < kDigitWait) return;
    roll_.wait = 0.f;
    ++roll_.shown;
    Ext::SetText(*t, label, std::to_string(roll_.shown));
    // Checked after the figure is written, so a digit 0 still shows its 0 and ends after one wait.
    if (roll_.shown < _nums[roll_.label]) return;
    if (roll_.label < 2) {
        roll_ = Roll{roll_.label + 1, 0, -1, 0.f};
        return;
    }
    // Back to label -1, which stops rollStep and makes Rolling false. Only now, with all three
    // digits standing, is the last step offered.
    roll_ = Roll{};
    Ext::SetVisiable(*t, kNumberStep, false);
    Ext::SetVisiable(*t, kLastStep, true);
}

void ChildChessGameLotteryDrawView::OnFunction(int32_t code) {
    auto t = RefData();
    if (!t) return;
    if (code == kShuffleCode) {
        // A shuffle in progress ignores further taps, which would otherwise add more copies and
        // restart the count.
        if (_isTap) return;
        if (!_consumableTemplate) {
            // Without its cost row the draw cannot tell: the row is asked for again instead.
            const auto& r = QXThriftData();
            if (r && r->get_DrawInfo()) buildCost(*r->get_DrawInfo());
            return;
        }
        if (!costSatisfied) {
            DialogMgr::Instance().AddHint(ConstDict::Instance().Get(kNoCostText), 0, 0, true, 2, 0);
            return;
        }
        shuffle();
    } else if (code == kNumberCode) {
        if (_sendRequest) return;
        Ext::SetVisiable(*t, kNumberStep, false);
        send();
    } else if (code == kLastCode) {
        if (_sendRequest) return;
        Ext::SetVisiable(*t, kLastStep, false);
        send();
        // The screen closes straight after sending and does not wait for the answer.
        OnClose();
    }
}

// The strings are the keys the registries hold and do not follow the C++ names, so a renamed class
// or method here keeps its old key until the string is changed too.
void RegisterLotteryDraw() {
    engine::ComponentTypes::RegisterOnce<ChildChessGameLotteryDrawView>(
        "ChildChessGameLotteryDrawView");
    engine::ComponentTypes::RegisterOnce<ChildChessGameLotteryDrawItem>(
        "ChildChessGameLotteryDrawItem");
    QXTriggerDelegate::Register<ChildChessGameLotteryDrawView>(
        "OnFunction", &ChildChessGameLotteryDrawView::OnFunction);
    QXTriggerDelegate::Register<ChildChessGameLotteryDrawView>(
        "OnClose", &ChildChessGameLotteryDrawView::OnClose);
    QXTriggerDelegate::Register<ChildChessGameLotteryDrawItem>(
        "OnFunction", &ChildChessGameLotteryDrawItem::OnFunction);
}

}  // namespace qx::features::heirs
