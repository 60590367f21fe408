/*
 * Runs the board screen from server answers: _OnInit switches on the answer's kind, changes the
 * sites, lines, chests, buffs or boxes concerned, then lets commonTail refresh score and hit
 * points. A tap sends one move and locks further taps until an answer or a timeout releases it.
 * The answer moves the piece, and the site's event opens once the piece has arrived. buildBoard
 * must come first, because the later partial answers look up the objects it made by id. Screens
 * and timers finish later, so their callbacks hold a Ref to the board and test it before use.
 */
#include "features/heirs/board/ChildChessGameView.h"

#include <algorithm>
#include <string>

#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "features/heirs/board/BoardDialogs.h"
#include "framework/QXTickHelper.h"
#include "framework/XLogger.h"
#include "network/GameEventConst.h"
#include "requests/ActivityRequests.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/SceneMgr.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Controls.h"
#include "widgets/TweenKinds.h"

namespace qx::features::heirs {

namespace {
using engine::Ref;
using Ext = QXRefDataExtension;

// For the request kinds that carry no site or other argument, so the four remaining parameters go
// out as 0.
void SendBoard(int8_t kind) { RequestFactory::SendQX8_MilitaryFlagRequest(kind, 0, 0, 0, 0); }

// Flattens the buffer map into a list in the map's own order. Entries with a null value are
// dropped here, which is why later code reads p.v without testing it.
std::vector<BuffPair> Pairs(const bmsg::QX8_MilitaryFlagResponse& r) {
    std::vector<BuffPair> out;
    if (const auto& list = r.get_BufferList())
        for (const auto& [k, v] : *list)
            if (v) out.push_back({k, v});
    return out;
}
}  // namespace

// ---- set-up and tear-down

void ChildChessGameView::_OnAwake() {
    QXSceneViewer::_OnAwake();
    if (auto t = RefData()) _ccga = t->GetEngineElement<ChildChessGameAvatar>(kPiece, true);
    // The id is read once and kept, so that the registration here, the filter in UpdatePackageNum
    // and the removal in _OnDestroy all use the same item.
    listening_ = listenItem();
    PlayerBagMgr::Instance().Regist(this, listening_, true);
    GameEventManager::Instance().Register(GameEventConst::CLOSE_REWARD_ANI_VIEWER, rewardHandler());
}

// Undoes _OnAwake before the base class tears down. The bag manager is asked for its existence
// first, so that closing the screen does not reach for a manager that is already gone.
void ChildChessGameView::_OnDestroy() {
    GameEventManager::Instance().UnRegister(GameEventConst::CLOSE_REWARD_ANI_VIEWER,
                                            rewardHandler());
    if (PlayerBagMgr::HasInstance()) PlayerBagMgr::Instance().Unregist(this, listening_);
    QXSceneViewer::_OnDestroy();
}

// Both registration and removal take their handler from here, so the two describe the same method,
// object and token.
GameEventHandler ChildChessGameView::rewardHandler() {
    return GameEventHandler::Bind<&ChildChessGameView::CloseRewardView>(this, Token());
}

// Gives 0 when there is no reference table or its element is not an int32.
int32_t ChildChessGameView::listenItem() {
    auto t = RefData();
    return t && t->IsThat<int32_t>(kListenItem) ? t->GetElement<int32_t>(kListenItem) : 0;
}

// The second number is not needed on this screen; the call goes on to the three-argument form.
void ChildChessGameView::UpdatePackageNum(int32_t itemNum, int32_t, int32_t itemId,
                                          const BagRecord& item) {
    UpdatePackageNum(itemNum, itemId, item);
}

// Shows the count of the one listened item; changes to other items are ignored. The icon is set
// only if the table holds a sprite id, while the count is written either way.
void ChildChessGameView::UpdatePackageNum(int32_t itemNum, int32_t itemId, const BagRecord&) {
    auto t = RefData();
    if (!t || itemId != listening_) return;
    if (t->IsThat<int32_t>(kListenSprite))
        Ext::SetSpriteName(*t, kItemIcon, t->GetElement<int32_t>(kListenSprite));
    Ext::SetTextFormat(*t, kItemCount, ConstDict::Instance().Get(kItemCountText), itemNum);
}

// ---- answers

void ChildChessGameView::_OnInit() {
    QXSceneViewer::_OnInit();
    const auto& r = QXThriftData();
    if (!r) return;
    const int8_t kind = r->get_ReqType();
    // Any board answer means the server heard the move (a refused move answers with the board
    // as it stands), so the next tap may go out.
    if (_sendToServer && kind != kBoardMove) releaseMove("a board answer came without the move");
    switch (kind) {
        case kBoardWhole:
            buildBoard(*r);
            break;
        case kBoardMove: {
            // An answered move is the normal case, so the lock is released without a reason and
            // nothing is logged.
            releaseMove(nullptr);
            // Replaced even when the new value is null, so an event from an earlier move cannot
            // open again after this answer.
            _militaryFlagEventInfo = r->get_MilitaryFlagEventInfo();
            // Moves the piece only if the answer names a site other than the current one. A
            // refused move repeats the current site and falls through to the branch that may open
            // an event without adding a fight marker.
            if (r->__isset.military_id && r->get_Military_id() != _curSite) {
                _curSite = r->get_Military_id();
                // The tapped site is used when the server agrees with it; otherwise the site is
                // looked up by the id the server gave. For example, a tap on site 7 answered with
                // site 9 walks the piece to 9.
                auto target = _moveTarget && _moveTarget->Resp &&
                                      _moveTarget->Resp->get_Military_id() == _curSite
                                  ? _moveTarget
                                  : Site(_curSite);
                _moveTarget = target;
                if (_ccga && target) {
                    Ref<ChildChessGameView> self(this);
                    // The event waits for the end of the walk, so its screen does not cover the
                    // moving piece. Without a piece or a known target there is no walk to wait
                    // for, and the event opens at once.
                    _ccga->MoveTo(target, [self] {
                        if (!self) return;
                        self->openEvent(true);
                        self->placePiece(true);
                    });
                } else {
                    openEvent(true);
                }
            } else if (_militaryFlagEventInfo) {
                openEvent(false);
            }
            break;
        }
        case kBoardMedicament:
            queueBuffs(*r);
            bindMedicaments(*r);
            break;
        // Applies the outcome of an event: the listed sites get their new data and lose their
        // markers, then lines, chests, buff icons and medicaments follow. Sites that are not in
        // the list stay as they are.
        case kBoardResolve: {
            if (const auto& sites = r->get_MilitaryFlagLines())
                for (const auto& info : *sites) {
                    if (!info) continue;
                    if (auto site = Site(info->get_Military_id())) site->UpdateData(*info);
                    auto marker = eventStateDict.find(info->get_Military_id());
                    if (marker != eventStateDict.end()) {
                        if (marker->second)
                            engine::Destroy(Ref<engine::Object>(marker->second.Get()));
                        // The entry goes along with the object, since openEvent takes a present
                        // key to mean that the marker is already there.
                        eventStateDict.erase(marker);
                    }
                }
            updateLines(*r);
            updateChests(*r);
            // Here the list names buffs to take away. An absent field leaves the bar alone, a list
            // with keys 4 and 6 removes the icons whose IconId is 4 or 6, and a field that is set
            // but empty or null clears the whole bar.
            if (r->__isset.bufferList) {
                const auto& list = r->get_BufferList();
                if (list && !list->empty()) {
                    for (const auto& entry : *list) {
                        const int32_t k = entry.first;
                        auto it = std::find_if(_uList.begin(), _uList.end(), [k](const auto& icon) {
                            return icon && icon->IconId == k;
                        });
                        if (it == _uList.end()) continue;
                        engine::Destroy(Ref<engine::Object>(&(*it)->gameObject()));
                        _uList.erase(it);
                    }
                } else {
                    for (const auto& icon : _uList)
                        if (icon) engine::Destroy(Ref<engine::Object>(&icon->gameObject()));
                    _uList.clear();
                }
                // Closes the gaps that the removed icons left in the grid.
                if (auto t = RefData()) Ext::RepositionAll(*t, kBuffGrid);
            }
            bindMedicaments(*r);
            break;
        }
        case kBoardClaimBox:
            // Boxes are matched by their integral threshold rather than by position, so the answer
            // may list just the boxes that changed.
            if (const auto& boxes = r->get_MilitaryIntegralList())
                for (const auto& info : *boxes) {
                    if (!info) continue;
                    for (const auto& box : childChessGameScoreBoxItems)
                        if (box && box->Resp && box->Resp->get_Integral() == info->get_Integral())
                            box->Init(info);
                }
            break;
        case kBoardDrawAnnounced:
            // Only noted here; CloseRewardView opens the draw after the reward animation has been
            // closed.
            _openLotteryView = true;
            break;
        case kBoardTimeOut:
            timeOut();
            break;
        default:
            break;
    }
    // Runs after the switch for each kind, unknown ones included. For a whole board the order
    // matters: the score boxes must exist before their state and the bar are worked out from them.
    commonTail(*r);
}

// Ends the wait for a move answer. The reason is logged only if a move was really pending, and a
// null reason stays silent. The guard timer is disposed too, or an old one could later release the
// lock of a newer move.
void ChildChessGameView::releaseMove(const char* why) {
    if (why && _sendToServer)
        XLogger::LogWarningFormat("military flag board: move released, {0}", why);
    _sendToServer = false;
    if (moveGuard_) moveGuard_->Dispose();
    moveGuard_ = nullptr;
}

// Destroys what the board instantiated and empties the lists that point into it, as their Refs
// would otherwise name destroyed objects. The line sprites belong to the panel and are only
// forgotten, not destroyed. The buff icons in _uList are left for UpdateListRef to reuse.
void ChildChessGameView::clearBoard() {
    for (const auto& o : made_)
        if (o) engine::Destroy(Ref<engine::Object>(o.Get()));
    made_.clear();
    _posItems.clear();
    eventStateDict.clear();
    _siteAwards.clear();
    childChessGameScoreBoxItems.clear();
    lineNodes.clear();
}

void ChildChessGameView::buildBoard(const bmsg::QX8_MilitaryFlagResponse& r) {
    auto t = RefData();
    if (!t) return;
    // A second whole board replaces the first instead of laying a copy over it.
    clearBoard();
    _questType = r.get_QuestType();
    Ref<ChildChessGameView> self(this);
    if (const auto& sites = r.get_MilitaryFlagLines())
        for (size_t i = 0; i < sites->size(); ++i) {
            const auto& info = (*sites)[i];
            // The position in the list picks the anchor, so the third site sits at kSiteAnchor +
            // 2. A skipped entry leaves its own anchor empty and does not shift the others.
            const int32_t anchor = kSiteAnchor + static_cast<int32_t>(i);
            auto parent = t->GetEngineElementTransform(anchor);
            if (!info || !parent) {
                XLogger::LogWarningFormat("military flag board: site {0} has no anchor {1}",
                                          info ? info->get_Military_id() : 0, anchor);
                continue;
            }
            auto site = Ext::Instantiate<ChildChessGamePositionItem>(*t, anchor, kSiteTemplate);
            if (!site) continue;
            site->gameObject().SetActive(true);
            // Whatever is instantiated for the board must be entered in made_, or clearBoard will
            // leave it behind when the next whole board arrives.
            made_.push_back(Ref<engine::GameObject>(&site->gameObject()));
            site->OnClickItem = [self](const Ref<ChildChessGamePositionItem>& s) {
                if (self) self->TapSite(s);
            };
            site->Init(info);
            // A name a walk can press.
            if (info)
                site->gameObject().set_name("board-site-" +
                                            std::to_string(info->get_Military_id()));
            _posItems.push_back(site);
            // State 3 puts a marker on the site from the start; entering it in eventStateDict
            // keeps openEvent from adding a second one.
            if (info->get_Military_state() == 3) {
                auto marker = Ext::Instantiate(*t, parent, kMarkerTemplate);
                if (marker) {
                    marker->SetActive(true);
                    made_.push_back(marker);
                    eventStateDict[info->get_Military_id()] = marker;
                }
            }
        }
    if (const auto& lines = r.get_MilitaryBlockedLines())
        for (size_t i = 0; i < lines->size(); ++i) {
            const auto& line = (*lines)[i];
            auto sprite =
                t->GetEngineElement<widgets::Sprite>(kLineSprite + static_cast<int>(i), true);
            if (!line || !sprite) continue;
            // The sprites are named by number, so icon 12 selects the sprite "12".
            sprite->set_spriteName(std::to_string(line->get_Icon()));
            colourLine(line, sprite);
            // Record and sprite are kept as a pair so that updateLines can find the sprite again
            // by the line's id.
            lineNodes.emplace_back(line, sprite);
        }
    // Has to follow the site loop: chests, used sites and the piece are all placed through Site(),
    // which searches _posItems.
    updateChests(r);
    if (const auto& used = r.get_Used_military_ids())
        for (int32_t id : *used)
            if (auto site = Site(id)) site->AvatarTap();
    if (r.__isset.military_id) {
        _curSite = r.get_Military_id();
        placePiece(true);
    }
    // The whole board sets the buff bar directly, without the flights and detail screens that
    // queueBuffs starts for newly won buffs.
    if (r.get_BufferList()) {
        _list = Pairs(r);
        Ext::UpdateListRef<ChildChessGameBuffItem, BuffPair>(
            *this, kBuffGrid, kBuffTemplate, _uList, _list,
            [](const Ref<ChildChessGameBuffItem>& icon, const BuffPair& p) {
                icon->Init(p.v->get_Buffer_icon(), p.v->get_Buffer_desc().value_or(""),
                           p.v->get_Title().value_or(""));
            },
            nullptr, nullptr, true);
    }
    bindMedicaments(r);
    if (const auto& boxes = r.get_MilitaryIntegralList())
        for (size_t i = 0; i < boxes->size(); ++i) {
            const int32_t anchor = kScoreBoxAnchor + static_cast<int32_t>(i);
            if (!(*boxes)[i] || !t->GetEngineElementTransform(anchor)) continue;
            auto box = Ext::Instantiate<ChildChessGameScoreBoxItem>(*t, anchor, kScoreBoxTemplate);
            if (!box) continue;
            box->gameObject().SetActive(true);
            made_.push_back(Ref<engine::GameObject>(&box->gameObject()));
            box->Init((*boxes)[i]);
            // Kept in the answer's order, because commonTail measures the bar against the last
            // box.
            childChessGameScoreBoxItems.push_back(box);
        }
    if (r.__isset.countDown) {
        // If a timer is already running, startCountdown leaves it in place and it goes on counting
        // from this new value.
        _residueTime = r.get_CountDown();
        startCountdown();
    }
}

// A linear search by id that gives an empty Ref for an unknown site, so callers have to test the
// result.
Ref<ChildChessGamePositionItem> ChildChessGameView::Site(int32_t militaryId) const {
    for (const auto& site : _posItems)
        if (site && site->Resp && site->Resp->get_Military_id() == militaryId) return site;
    return {};
}

// Puts the piece on the current site and scrolls the panel to it; `spring` is handed on to the
// scrolling. Nothing happens if the piece or the site is missing.
void ChildChessGameView::placePiece(bool spring) {
    auto t = RefData();
    auto site = Site(_curSite);
    if (!t || !_ccga || !site) return;
    // The site item hangs under its anchor, so the anchor's local position is the one that tells
    // where the site lies on the board.
    if (auto anchor = site->transform().parent()) {
        const auto p = anchor->localPosition();
        _ccga->SetPosition(p.x, p.y, p.z);
    }
    _ccga->VisiableThis();
    Ext::MovePanelToHotArea(*t, kBoard, Ref<engine::Transform>(&_ccga->transform()), spring,
                            nullptr, true, kSpring, kBorder);
}

void ChildChessGameView::colourLine(const std::shared_ptr<bmsg::MilitaryFlagBlockedInfo>& line,
                                    const Ref<widgets::Sprite>& sprite) {
    auto t = RefData();
    if (!t || !line || !sprite) return;
    // Read as an unsigned byte so that the table id never falls below kLineColour: a state of -1
    // becomes 255 and looks up kLineColour + 255. A missing or unreadable colour leaves the
    // sprite's own colour.
    const int32_t state = static_cast<uint8_t>(line->get_State());
    const int32_t colourId = kLineColour + state;
    if (t->IsThat<std::string>(colourId))
        if (auto c = ParseLineColour(t->GetElement<std::string>(colourId))) {
            sprite->set_color(*c);
            if (LineVanishes(*c)) sprite->set_alpha(0.f);
        }
    // State 0 also gets a mark at the sprite's position, under the same parent so that the local
    // coordinates agree.
    if (state == 0)
        if (auto parent = sprite->transform().parent())
            if (auto mark = Ext::Instantiate(*t, parent, kOpenLineMark)) {
                mark->SetActive(true);
                mark->transform().set_localPosition(sprite->transform().localPosition());
                made_.push_back(mark);
            }
}

// Merges changed lines into the known ones by id, so the answer may hold a few lines in any order.
// Ids the board does not know are ignored.
void ChildChessGameView::updateLines(const bmsg::QX8_MilitaryFlagResponse& r) {
    const auto& lines = r.get_MilitaryBlockedLines();
    if (!lines) return;
    for (const auto& fresh : *lines) {
        if (!fresh) continue;
        for (auto& [known, sprite] : lineNodes) {
            if (!known || known->get_Id() != fresh->get_Id()) continue;
            // An unset icon or state keeps its old value instead of falling to a default; a state
            // of 0 has a meaning of its own in colourLine. The two site ids are copied without
            // such a test.
            if (fresh->__isset.icon) known->set_Icon(fresh->get_Icon());
            if (fresh->__isset.state) known->set_State(fresh->get_State());
            known->set_After_military_id(fresh->get_After_military_id());
            known->set_Left_military_id(fresh->get_Left_military_id());
            colourLine(known, sprite);
            break;
        }
    }
}

// Brings the chests in line with the answer's map of site id to sprite number. Sites missing from
// the map keep the chest they have.
void ChildChessGameView::updateChests(const bmsg::QX8_MilitaryFlagResponse& r) {
    auto t = RefData();
    const auto& chests = r.get_ChestMap();
    if (!t || !chests) return;
    for (const auto& [id, sprite] : *chests) {
        auto shown = _siteAwards.find(id);
        auto site = Site(id);
        switch (ChestFor(shown != _siteAwards.end(), static_cast<bool>(site))) {
            case ChestStep::Update:
                // The key may be present while its icon has already been destroyed, hence the test
                // before use.
                if (!shown->second) break;
                shown->second->set_spriteName(std::to_string(sprite));
                if (auto holder = shown->second->transform().parent())
                    holder->gameObject().SetActive(sprite != 0);
                break;
            // The site is used without a test here, so ChestFor may answer Create only when it was
            // told that the site is on the board.
            case ChestStep::Create: {
                auto anchor = site->transform().parent();
                auto chest = anchor ? Ext::Instantiate(*t, anchor, kChestTemplate)
                                    : Ref<engine::GameObject>{};
                if (!chest) break;
                chest->SetActive(true);
                made_.push_back(chest);
                auto table = chest->GetComponent<IQXRefData>();
                auto icon = table ? table->GetEngineElement<widgets::Sprite>(1, true)
                                  : Ref<widgets::Sprite>{};
                if (!icon) break;
                icon->set_spriteName(std::to_string(sprite));
                icon->gameObject().SetActive(sprite != 0);
                _siteAwards[id] = icon;
                break;
            }
            case ChestStep::Skip:
                break;
        }
    }
}

// An absent list leaves the cells untouched. Null entries are filtered out first, so each cell is
// filled from a real resource.
void ChildChessGameView::bindMedicaments(const bmsg::QX8_MilitaryFlagResponse& r) {
    const auto& list = r.get_ReserveResource();
    if (!list) return;
    std::vector<BoardResource> data;
    for (const auto& res : *list)
        if (res) data.push_back(res);
    Ext::UpdateListRef<ChildChessGameMedicamentItem, BoardResource>(
        *this, kMedicaments, kMedicamentTemplate, childChessGameMedicamentItems, data,
        [](const Ref<ChildChessGameMedicamentItem>& cell, const BoardResource& res) {
            cell->Init(res);
        },
        nullptr, nullptr, true);
}

// Updates just the values the answer carries, so a partial answer does not reset the score, the
// surplus or the hit points.
void ChildChessGameView::commonTail(const bmsg::QX8_MilitaryFlagResponse& r) {
    auto t = RefData();
    if (!t) return;
    if (r.__isset.integral) {
        const int32_t integral = r.get_Integral();
        Ext::SetTextFormat(*t, kIntegralText, ConstDict::Instance().Get(kIntegralFormat), integral);
        for (const auto& box : childChessGameScoreBoxItems)
            if (box) box->UpdateState(integral);
        // Stays empty when there are no boxes or the last one has no data; IntegralFill then gives
        // an empty bar.
        std::optional<int32_t> last;
        if (!childChessGameScoreBoxItems.empty() && childChessGameScoreBoxItems.back() &&
            childChessGameScoreBoxItems.back()->Resp)
            last = childChessGameScoreBoxItems.back()->Resp->get_Integral();
        Ext::SetSliderValue(*t, kIntegralBar, IntegralFill(integral, last), true, 0.25f);
    }
    if (r.__isset.surplus)
        Ext::SetTextFormat(*t, kSurplusText, ConstDict::Instance().Get(kSurplusFormat),
                           r.get_Surplus());
    // The last known values are kept in members because an answer may bring only one of the two,
    // while SetHp needs both.
    if (r.__isset.militaryHp) _curHp = r.get_MilitaryHp();
    if (r.__isset.militaryMaxHp) _maxHp = r.get_MilitaryMaxHp();
    if (r.__isset.militaryAddHp && _ccga) _ccga->AddHp(r.get_MilitaryAddHp());
    if (_ccga) _ccga->SetHp(_curHp, _maxHp);
}

// ---- moves and events

void ChildChessGameView::TapSite(const Ref<ChildChessGamePositionItem>& site) {
    // One move at a time: a tap during the wait is dropped, not queued.
    if (_sendToServer || !site || !site->Resp) return;
    _sendToServer = true;
    // Remembered for the answer, which compares its site id with this one to choose the walk's
    // target.
    _moveTarget = site;
    RequestFactory::SendQX8_MilitaryFlagRequest(kBoardMove, site->Resp->get_Military_id(), 0, 0, 0);
    Ref<ChildChessGameView> self(this);
    // Frees the board if no answer comes, since otherwise the lock would block taps for good.
    moveGuard_ = QXTickHelper::Waitfor(
        [self] {
            if (self) self->releaseMove("no answer in time");
        },
        kMoveTimeOut, this);
}

// Opens the screen that fits the current event and then applies the answer's lines, even when
// there is no event. `fightMark` is true after the piece has moved and false when the answer left
// it in place.
void ChildChessGameView::openEvent(bool fightMark) {
    const auto& r = QXThriftData();
    if (_militaryFlagEventInfo && r) {
        const int32_t type = _militaryFlagEventInfo->get_Military_type();
        if (type == kEventFight) {
            auto t = RefData();
            const int32_t id =
                _moveTarget && _moveTarget->Resp ? _moveTarget->Resp->get_Military_id() : _curSite;
            if (fightMark && t && !eventStateDict.count(id))
                if (auto site = Site(id))
                    if (auto anchor = site->transform().parent())
                        if (auto marker = Ext::Instantiate(*t, anchor, kMarkerTemplate)) {
                            marker->SetActive(true);
                            made_.push_back(marker);
                            eventStateDict[id] = marker;
                        }
            const auto& bosses = r->get_MilitaryBossList();
            // Only the first boss of the list goes to the fight screen; with no boss the screen
            // does not open.
            if (bosses && !bosses->empty()) {
                // Event and boss are copied for the callback, because another answer may replace
                // the board's event while the screen is loading.
                auto event = _militaryFlagEventInfo;
                auto boss = bosses->front();
                SceneMgr::Instance().LoadAsync<ChildChessGameFightView>(
                    kFightScreen, [event, boss](const Ref<ChildChessGameFightView>& v) {
                        if (v) v->Init(event, boss);
                    });
            }
        } else if (type == kEventDialog || type == kEventDialogOther) {
            // The event type also serves as the button choice, so types 2 and 3 are passed
            // straight on to ShowButton.
            openDialog(kEventScreen, type, true);
        } else if (type == kEventSpecial) {
            specialEvent();
        }
    }
    if (r) updateLines(*r);
}

void ChildChessGameView::openDialog(int32_t screen, int32_t buttons, bool resolveOnClose) {
    auto event = _militaryFlagEventInfo;
    SceneMgr::Instance().LoadAsync<ChildChessGameEventView>(
        screen, [event, buttons, resolveOnClose](const Ref<ChildChessGameEventView>& v) {
            if (!v) return;
            // Asks the server for the event's outcome; the kBoardResolve answer then updates the
            // sites and removes the markers.
            if (resolveOnClose) v->OnCallback = [] { SendBoard(kBoardResolve); };
            v->Init(event);
            v->ShowButton(buttons);
        });
}

void ChildChessGameView::specialEvent() {
    const auto& r = QXThriftData();
    if (!r || !_militaryFlagEventInfo) return;
    switch (_militaryFlagEventInfo->get_Rule_type()) {
        case kRuleTransfer:
            // Only the piece's transfer is started here. OnTransfer does the rest: it takes over
            // the site, places the piece and opens the info screen.
            if (_ccga) _ccga->TransferPos();
            break;
        case kRuleInfo:
            updateLines(*r);
            openDialog(kInfoScreen, 2, false);
            break;
        case kRuleBuffs:
            queueBuffs(*r);
            break;
        default:
            break;
    }
}

// Takes the site from the current answer, or keeps the known one if the answer names none. The
// piece is placed before the info screen opens over the board.
void ChildChessGameView::OnTransfer() {
    const auto& r = QXThriftData();
    if (!r) return;
    if (r->__isset.military_id) _curSite = r->get_Military_id();
    placePiece(true);
    if (_militaryFlagEventInfo) openDialog(kInfoScreen, 2, false);
}

// ---- buffs

void ChildChessGameView::queueBuffs(const bmsg::QX8_MilitaryFlagResponse& r) {
    if (!r.get_BufferList()) return;
    for (const auto& p : Pairs(r)) {
        buffs.push_back(p);
        _buffQueue.push_back(p);
    }
    if (!routine_) flyNext();
}

// Starts one flight and schedules the next call. With two buffs it runs three times: two flights,
// then a call that finds the queue empty and clears routine_, so that queueBuffs can start anew.
void ChildChessGameView::flyNext() {
    auto t = RefData();
    if (!t || buffs.empty()) {
        routine_ = nullptr;
        return;
    }
    const BuffPair pair = buffs.front();
    buffs.pop_front();
    Ref<ChildChessGameView> self(this);
    auto grid = t->GetEngineElementTransform(kBuffGrid);
    if (auto fly = Ext::Instantiate(*t, t->GetEngineElementTransform(kFlyParent), kFlyTemplate)) {
        fly->SetActive(true);
        if (auto table = fly->GetComponent<IQXRefData>())
            Ext::SetTexture(*table, 1, pair.v->get_Buffer_icon(), QXLResType::TextureUIImage);
        auto move = fly->GetOrAddComponent<widgets::TweenPosition>();
        // Start and goal hang under different parents, so their local positions cannot be
        // compared. Without a grid the goal is the start itself, and the flight ends where it
        // began.
        move->worldSpace = true;
        move->from = fly->transform().position();
        move->to = grid ? grid->position() : fly->transform().position();
        move->duration = flyTime;
        move->style = widgets::TweenStyle::Once;
        move->ResetToBeginning();
        move->PlayForward();
        move->SetOnFinished(widgets::EventDelegate(
            [self, fly] {
                // The flying picture goes first, even if the board itself is gone by now.
                if (fly) engine::Destroy(Ref<engine::Object>(fly.Get()));
                // A landing opens a detail only when none is open or on its way. With three buffs
                // the first landing shows the first detail, and the other two wait in _buffQueue
                // for that screen's callback.
                if (!self || self->_buffQueue.empty() || self->_buffDetailView ||
                    self->detailPending_)
                    return;
                BuffPair next = self->_buffQueue.front();
                self->_buffQueue.pop_front();
                self->showBuff(next, false);
            },
            true));
    }
    if (auto icon = Ext::Instantiate<ChildChessGameBuffItem>(*t, kBuffGrid, kBuffTemplate)) {
        icon->gameObject().SetActive(true);
        icon->Init(pair.v->get_Buffer_icon(), pair.v->get_Buffer_desc().value_or(""),
                   pair.v->get_Title().value_or(""));
        // The icon takes its place in the bar at once but stays hidden for flyTime, so it appears
        // as the flying picture lands.
        icon->Hide();
        _uList.push_back(icon);
        QXTickHelper::Waitfor(
            [self, icon] {
                if (!self || !icon) return;
                icon->Show();
                if (auto t = self->RefData()) Ext::RepositionAll(*t, kBuffGrid);
            },
            flyTime, this);
    }
    // The next flight starts kBuffGap after this one's flight time.
    routine_ = QXTickHelper::Waitfor(
        [self] {
            if (self) self->flyNext();
        },
        flyTime + kBuffGap, this);
}

void ChildChessGameView::showBuff(const BuffPair& pair, bool now) {
    // Set before the delay and the loading, so that another landing in the meantime does not open
    // a second detail screen.
    detailPending_ = true;
    auto t = RefData();
    // Without a delay in the table the wait is 0 and the detail opens at once, just as it does for
    // `now`.
    const float wait =
        t && t->IsThat<float>(kBuffDetailDelay) ? t->GetElement<float>(kBuffDetailDelay) : 0.f;
    if (now || _buffDetailView || wait <= 0.f) {
        openBuffDetail(pair);
        return;
    }
    Ref<ChildChessGameView> self(this);
    QXTickHelper::Waitfor(
        [self, pair] {
            if (self) self->openBuffDetail(pair);
        },
        wait, this);
}

void ChildChessGameView::openBuffDetail(const BuffPair& pair) {
    Ref<ChildChessGameView> self(this);
    SceneMgr::Instance().LoadAsync<ChildChessGameEventView>(
        kInfoScreen, [self, pair](const Ref<ChildChessGameEventView>& v) {
            if (!self || !v) return;
            self->_buffDetailView = v;
            v->FillBuffData(pair);
            v->ShowButton(2);
            // Its close drops the details still to come: their icons are on the bar.
            v->OnDismissed = [self] {
                if (!self) return;
                self->_buffQueue.clear();
                self->_buffDetailView = nullptr;
                self->detailPending_ = false;
            };
            // Moves on to the next detail after a short gap. detailPending_ stays true during the
            // gap, so a landing flight cannot slip in; it is cleared only when the queue has run
            // dry.
            v->OnCallback = [self] {
                if (!self) return;
                QXTickHelper::Waitfor(
                    [self] {
                        if (!self) return;
                        if (self->_buffQueue.empty()) {
                            self->_buffDetailView = nullptr;
                            self->detailPending_ = false;
                            return;
                        }
                        BuffPair next = self->_buffQueue.front();
                        self->_buffQueue.pop_front();
                        // Forgets the finished screen before the next one is requested;
                        // openBuffDetail enters the new view once it has loaded.
                        self->_buffDetailView = nullptr;
                        self->showBuff(next, true);
                    },
                    kDetailGap, self.Get());
            };
        });
}

// ---- countdown, time-out and the card draw

void ChildChessGameView::startCountdown() {
    // Does nothing without time left or with a timer running, so a second whole board does not
    // make the clock run at double speed.
    if (_residueTime < 1 || timer_) return;
    Ref<ChildChessGameView> self(this);
    tick();
    // The first tick only shows the time: even one second left still ends at the next tick.
    if (!self) return;
    timer_ = QXTickHelper::Repeat(
        [self] {
            if (self) self->tick();
        },
        1.f, 1.f, this);
}

// Shows the time, then counts down. Starting from 2, it shows 2 at once, 1 after a second and 0
// after two seconds, and that last call ends the countdown.
void ChildChessGameView::tick() {
    auto t = RefData();
    if (t) Ext::SetText(*t, kCountdown, Utils::GetTimeHHMMSS(std::max(0, _residueTime), true, 1));
    const int32_t before = _residueTime--;
    if (before >= 1) return;
    _residueTime = 0;
    // The timer is stopped before the dialog opens, so the time-out is not announced again each
    // second.
    if (timer_) timer_->Dispose();
    timer_ = nullptr;
    timeOut();
}

// Reached from the countdown's end and from the server's own time-out answer. The board closes
// only if the dialog is confirmed.
void ChildChessGameView::timeOut() {
    Ref<ChildChessGameView> self(this);
    DialogMgr::Instance().OpenDialog(ConstDict::Instance().Get(kTimeOutText),
                                     Callback<void(bool)>(Token(),
                                                          [self](bool ok) {
                                                              if (self && ok) self->OnClose();
                                                          }),
                                     true, kConfirmComponent, kConfirmPriority, false);
}

// Reacts to the closing of a reward animation only if a draw was announced. The flag is cleared
// first, so a further close event does not open the draw twice.
OutPtr ChildChessGameView::CloseRewardView(const InputPtr&) {
    if (!_openLotteryView) return nullptr;
    _openLotteryView = false;
    Ref<ChildChessGameView> self(this);
    drawDelay_ = QXTickHelper::Waitfor(
        [self] {
            if (self) self->OnFunction(kDrawCode);
        },
        kDrawDelay, this);
    return nullptr;
}

// Opens the side screens by button code, but not before a first answer has arrived. The requests
// go out from the load callbacks, so the view exists before its data is asked for, and a failed
// load sends nothing.
void ChildChessGameView::OnFunction(int32_t code) {
    if (!QXThriftData()) return;
    switch (code) {
        case kTeamCode:
            SceneMgr::Instance().LoadAsync<ChildChessGameTeamView>(
                kTeamScreen, [](const Ref<ChildChessGameTeamView>& v) {
                    if (v) SendBoard(kBoardTeam);
                });
            break;
        case kPropTaskCode: {
            auto t = RefData();
            // Item, icon and quest type are copied now, so the callback does not depend on the
            // board still being there when the screen has loaded.
            const int32_t item = listening_;
            const int32_t icon =
                t && t->IsThat<int32_t>(kListenSprite) ? t->GetElement<int32_t>(kListenSprite) : 0;
            const int32_t questType = _questType;
            SceneMgr::Instance().LoadAsync<ChildChessGamePropTaskView>(
                kPropTaskScreen, [item, icon, questType](const Ref<ChildChessGamePropTaskView>& v) {
                    if (!v) return;
                    v->QuestType = questType;
                    v->Listen(item, icon);
                    RequestFactory::SendActivityQuestRequest(0, 0, questType);
                });
            break;
        }
        case kBossCode:
            SceneMgr::Instance().LoadAsync<ChildChessGameBossDropView>(
                kBossScreen, [](const Ref<ChildChessGameBossDropView>& v) {
                    if (v) SendBoard(kBoardBosses);
                });
            break;
        case kDrawCode:
            SceneMgr::Instance().LoadAsync<IQXSceneViewer>(kDrawScreen,
                                                           [](const Ref<IQXSceneViewer>& v) {
                                                               if (v) SendBoard(kBoardDrawOpen);
                                                           });
            break;
        default:
            break;
    }
}

// Makes the screen and its three handlers reachable by name. The strings are not checked against
// the methods by the compiler, so a renamed method leaves its string unchanged.
void RegisterBoardScreen() {
    engine::ComponentTypes::RegisterOnce<ChildChessGameView>("ChildChessGameView");
    QXTriggerDelegate::Register<ChildChessGameView>("OnFunction", &ChildChessGameView::OnFunction);
    QXTriggerDelegate::Register<ChildChessGameView>("OnClose", &ChildChessGameView::OnClose);
    QXTriggerDelegate::Register<ChildChessGameView>("OnTransfer", &ChildChessGameView::OnTransfer);
}

}  // namespace qx::features::heirs
