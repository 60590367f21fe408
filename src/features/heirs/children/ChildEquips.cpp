/*
 * Runs the suit equipment of one child: slots, the bag to fill them from and the detail screen of
 * a worn piece. Taps travel up through callbacks to ChildEquipsPanel::Send, which adds the child's
 * id; the answer arrives in _OnInit, which rebuilds or patches the slots. What the bag holds isn't
 * kept here but asked for through game events whenever it is needed. The panel's Init must come
 * first, since Send does nothing without a child.
 */
#include "features/heirs/children/ChildEquips.h"

#include <algorithm>
#include <utility>

#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "framework/QXTickHelper.h"
#include "framework/XLogger.h"
#include "network/GameEventConst.h"
#include "protocol/QX8_ChildrenSuitRequest.h"
#include "protocol/QX8_ResourceResponse.h"
#include "protocol/QX8_WuQiDetailResponse.h"
#include "requests/BattleRequests.h"
#include "state/gear/GearEvents.h"
#include "ui/framework/GotoRunner.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/SceneMgr.h"
#include "ui/toolkit/ObtainGuide.h"
#include "ui/toolkit/QXAttributeItems.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Markup.h"
#include "widgets/Scroll.h"

namespace qx::features::heirs {

namespace {
using engine::Ref;
using Ext = QXRefDataExtension;
// Dictionary that turns a piece's trait into the sprite number of its frame; see QualitySprite.
constexpr int32_t kQualitySprites = 100016;
constexpr int32_t kAttributeFormat = 7048;
constexpr double kAttributeRatio = 10000.0;
// The bag row's code that also closes the bag.
constexpr int8_t kPutOnCode = 1;
// Codes of the detail screen's own buttons. The slot translates them into the panel's request
// kinds, so the two number sets may differ.
constexpr int32_t kDetailTakeOff = 1, kDetailUpgrade = 2;

// The pointer borrows from the response and stays valid only while that response is held. A
// missing response or detail gives null, which the callers handle.
const smsg::QX8_WuQiDetailResponse* DetailOf(const smsg::QX8_ResourceResponse* r) {
    return r && r->get_WuqiDetail() ? r->get_WuqiDetail().get() : nullptr;
}

// Lines into labels first..last, the rest emptied and hidden.
void ShowLines(IQXRefData& t, int32_t first, int32_t last, const std::vector<std::string>& lines) {
    // With labels 10 to 12 and two lines, 10 and 11 are filled and shown while 12 is emptied and
    // hidden, so no text from an earlier piece remains. Lines beyond the last label are dropped,
    // and a missing label ends the loop.
    for (int32_t id = first; id <= last; ++id) {
        if (!t.Exist(id)) break;
        const size_t i = static_cast<size_t>(id - first);
        Ext::SetText(t, id, i < lines.size() ? lines[i] : std::string());
        Ext::SetVisiable(t, id, i < lines.size());
    }
}

std::vector<BagPiece> AskSuite(int32_t suit) {
    std::vector<BagPiece> out;
    // The answer is written into a local by reference, so this works only because the reply comes
    // before Dispatch returns. Both parameters go in as int32_t, since std::any is read back by
    // exact type.
    GameEventManager::Instance().Dispatch(
        GameEventConst::GET_EQUIP_ALL_TYPE_SUITE,
        std::make_shared<InputEventParam>(
            std::vector<std::any>{int32_t{ChildEquipsPanel::EQUIP_TYPE}, suit}),
        [&out](const OutPtr& got) {
            if (!got || got->param.empty()) return;
            // The pointer form of any_cast gives null for another type where the value form would
            // throw. Null pieces are dropped here, so callers can use each entry directly.
            if (const auto* list = std::any_cast<EquipBagList>(&got->param[0]); list && *list)
                for (const auto& p : **list)
                    if (p) out.push_back(p);
        });
    return out;
}
}  // namespace

// ---- rules

std::vector<std::string> PieceAttributeLines(const smsg::QX8_WuQiDetailResponse* detail) {
    // No detail or no attribute map gives no lines, which ShowLines turns into hidden labels.
    if (!detail || !detail->get_AttributeMap1()) return {};
    return AttributeCtrl::AttributeDictToListSupportFloat(detail->get_AttributeMap1().get(),
                                                          kAttributeFormat, kAttributeRatio);
}

int32_t QualitySprite(int32_t trait) {
    // An unknown trait falls back to sprite 0.
    return ConstDict::Instance().GetI32DictValue(kQualitySprites, trait, 0);
}

std::optional<int32_t> FirstFittingTab(const SuitTabs& tabs, const std::vector<BagPiece>& pieces,
                                       int32_t bodyPart) {
    if (tabs.empty()) return std::nullopt;
    // Tab order decides, not the order of the pieces. With tabs 3 and 5 and a fitting piece only
    // in suit 5, the result is 5.
    for (const auto& [index, name] : tabs)
        for (const auto& p : pieces)
            if (p && p->get_Detail() && p->get_Detail()->get_SuitPart() == index &&
                p->get_Detail()->get_BodyPart() == bodyPart)
                return index;
    // Nothing fits this body part, so the first tab is opened; just an empty tab list gives no
    // result.
    return tabs.front().first;
}

std::string SlotLevelText(int32_t level) {
    // Level 3 becomes "+3"; level 0 and below show nothing.
    return level >= 1 ? "+" + std::to_string(level) : std::string();
}

// ---- slot

void ChildEquipsSlotItem::Init(const SuitSlotRecord& info) {
    Resp = info;
    auto t = RefData();
    if (!t || !info) return;
    gameObject().set_name("suit-slot-" + std::to_string(info->get_Index()));
    Ext::SetText(*t, kLevel, SlotLevelText(info->get_Level()));
    // The slot may have shown something else before, so its three states are hidden and its lines
    // emptied first. Exactly one state is shown afterwards, and OnFunction relies on that to
    // decide what a tap means.
    for (int32_t id : {kIcon, kHave, kNone}) Ext::SetVisiable(*t, id, false);
    ShowLines(*t, kFirstAttribute, kLastAttribute, {});
    // Instance id 0 marks an empty slot: it gets the plain frame, and the bag decides between
    // kHave and kNone.
    if (info->get_Instance_id() == 0) {
        Ext::SetSpriteName(*t, kFrame, QualitySprite(0));
        CheckHaveEquip();
        return;
    }
    const auto* detail = DetailOf(info->get_ChildrenSuitResource().get());
    Ext::SetSpriteName(*t, kFrame, QualitySprite(detail ? detail->get_Trait() : 0));
    Ext::SetSpriteName(*t, kIcon, detail ? detail->get_IconID() : 0);
    // Shown even when the detail is missing, because a visible icon is what makes a tap open the
    // detail screen and not the bag.
    Ext::SetVisiable(*t, kIcon, true);
    ShowLines(*t, kFirstAttribute, kLastAttribute, PieceAttributeLines(detail));
}

void ChildEquipsSlotItem::CheckHaveEquip() {
    auto t = RefData();
    // A filled slot returns here, so a bag change can't put an empty-slot mark over a worn piece.
    if (!t || !Resp || Resp->get_Instance_id() != 0) return;
    // Stays false when nobody answers or the answer has another type; the slot then shows kNone.
    bool have = false;
    GameEventManager::Instance().Dispatch(
        GameEventConst::HAVE_PART_EQUIP,
        std::make_shared<InputEventParam>(std::vector<std::any>{
            static_cast<int32_t>(Resp->get_Index()), int32_t{ChildEquipsPanel::EQUIP_TYPE}}),
        [&have](const OutPtr& out) {
            if (!out || out->param.empty()) return;
            if (const auto* got = std::any_cast<bool>(&out->param[0])) have = *got;
        });
    Ext::SetVisiable(*t, kHave, have);
    Ext::SetVisiable(*t, kNone, !have);
}

void ChildEquipsSlotItem::OnFunction(int32_t code) {
    (void)code;
    auto t = RefData();
    if (!t || !Resp) return;
    Ref<ChildEquipsSlotItem> self(this);
    // The visible state chooses the action: a worn piece opens its details, a fitting piece in the
    // bag asks the panel to open the bag, and otherwise the ways to obtain one are shown.
    if (Ext::GetVisiable(*t, kIcon)) {
        SceneMgr::Instance().LoadAsync(
            EquipDetailView::SceneId, SceneMgr::OnLoadedFn([self](Ref<IQXSceneViewer> v) {
                auto* detail = v ? dynamic_cast<EquipDetailView*>(v.Get()) : nullptr;
                // The slot can be gone, or the screen be of another class, once loading has
                // finished.
                if (!detail || !self) return;
                Ref<EquipDetailView> screen(detail);
                detail->OnOpertaion = Callback<void(int32_t)>(self->Token(), [self,
                                                                              screen](int32_t op) {
                    if (!self || !self->OnRequest) return;
                    if (op == kDetailUpgrade) {
                        InvokeGuarded(self->OnRequest, int32_t{ChildEquipsPanel::kUpgradeMore},
                                      self);
                    } else if (op == kDetailTakeOff) {
                        InvokeGuarded(self->OnRequest, int32_t{ChildEquipsPanel::kTakeOff}, self);
                        // Taking the piece off empties the slot, so the detail screen closes. An
                        // upgrade leaves it open, and PlayUpdateAnimation refreshes it when the
                        // answer arrives.
                        if (screen) screen->OnBack();
                    }
                });
                // Uses the slot's record as it is when loading ends, which may be newer than at
                // the tap.
                detail->Init(self->Resp);
            }),
            false, false);
    } else if (Ext::GetVisiable(*t, kHave)) {
        if (OnPrepareEquip) InvokeGuarded(OnPrepareEquip, self);
    } else if (Ext::GetVisiable(*t, kNone)) {
        if (const auto& find = Resp->get_SuitFind()) FindView::OpenFindView(find, 0);
    }
}

void ChildEquipsSlotItem::PlayEquipAnimation() {
    if (auto t = RefData()) Ext::StartAnimation(*t, kPutOnTween, false, true);
}

// Also redraws an open detail screen from Resp, so the slot's Init must run before this.
void ChildEquipsSlotItem::PlayUpdateAnimation() {
    if (auto t = RefData()) Ext::StartAnimation(*t, kUpgradeTween, false, true);
    if (auto detail = SceneMgr::Instance().Get<EquipDetailView>(EquipDetailView::SceneId))
        detail->Init(Resp);
}

// ---- panel

void ChildEquipsPanel::_OnAwake() {
    QXRefThriftBehaviour::_OnAwake();
    _OnRegistResponseHandler(kSuitResponse);
    GameEventManager::Instance().Register(GameEventConst::REFRESH_EQUIP_UI, refreshEar());
}

// Undoes _OnAwake in reverse order, before the base class is torn down.
void ChildEquipsPanel::_OnDestroy() {
    GameEventManager::Instance().UnRegister(GameEventConst::REFRESH_EQUIP_UI, refreshEar());
    _OnUnregistResponseHandler(kSuitResponse);
    QXRefThriftBehaviour::_OnDestroy();
}

GameEventHandler ChildEquipsPanel::refreshEar() {
    // Register and UnRegister both get their handler from here, built from the same method, object
    // and token, so that the second can match the first.
    return GameEventHandler::Bind<&ChildEquipsPanel::onRefresh>(this, Token());
}

OutPtr ChildEquipsPanel::onRefresh(const InputPtr& in) {
    // An event without a parameter, or with one of another type, is ignored. The null result means
    // this listener gives no answer.
    if (in && !in->param.empty())
        if (const auto* piece = std::any_cast<EquipBagEntry>(&in->param[0])) RefreshEquipUI(*piece);
    return nullptr;
}

void ChildEquipsPanel::RefreshEquipUI(const BagPiece& piece) {
    if (!piece || !piece->get_Detail()) return;
    // A slot's index and a piece's body part are the same number, so only the slot that could wear
    // the piece is checked again.
    if (auto slot = SlotOf(piece->get_Detail()->get_BodyPart())) slot->CheckHaveEquip();
}

void ChildEquipsPanel::Init(const ChildRecord& child) {
    _current = child;
    // Nothing is drawn yet; the slots appear when the answer to this request reaches _OnInit.
    Send(kWhole, 0);
}

// Instance 0 stands for a request about the child as a whole and not about one piece.
void ChildEquipsPanel::Send(int8_t kind, int32_t instance) {
    if (!_current) return;
    RequestFactory::SendQX8_ChildrenSuitRequest(kind, _current->get_General_id(), instance);
}

Ref<ChildEquipsSlotItem> ChildEquipsPanel::SlotOf(int32_t index) const {
    // Inactive slots are passed over because a spare list item can still hold the record of an
    // earlier list.
    for (const auto& s : childEquipsSlotItems)
        if (s && s->Resp && s->Resp->get_Index() == index && s->gameObject().activeSelf()) return s;
    return {};
}

void ChildEquipsPanel::openBag(const Ref<ChildEquipsSlotItem>& slot) {
    if (!slot || !slot->Resp) return;
    Ref<ChildEquipsPanel> self(this);
    // Copied now, because the slot could be refilled while the bag screen loads.
    const int8_t part = slot->Resp->get_Index();
    SceneMgr::Instance().LoadAsync(
        ChildEquipBagView::SceneId, SceneMgr::OnLoadedFn([self, part](Ref<IQXSceneViewer> v) {
            auto* bag = v ? dynamic_cast<ChildEquipBagView*>(v.Get()) : nullptr;
            if (!bag || !self) return;
            // Set before Init so that the rows can send from the moment they appear. The bag knows
            // no child; the panel's Send adds the id.
            bag->OnRequest = Callback<void(int32_t, int32_t)>(
                self->Token(), [self](int32_t code, int32_t instance) {
                    if (self) self->Send(static_cast<int8_t>(code), instance);
                });
            bag->Init(self->buttons, part);
        }),
        false, false);
}

// An answer has up to three parts, suit tabs, slots and attribute rows, and each is handled only
// if present. What an answer leaves out stays on screen.
void ChildEquipsPanel::_OnInit() {
    const auto& r = QXThriftData();
    if (!r) return;
    if (const auto& tabs = r->get_SuitButton()) {
        // The tabs are replaced as a whole and kept for the bag, which receives them when it
        // opens.
        buttons.clear();
        for (const auto& [k, v] : *tabs) buttons.emplace_back(k, v);
    }
    if (const auto& list = r->get_ChildrenSuitInfoList()) {
        const int8_t kind = r->get_RespType();
        // The whole list rebuilds the slots and their callbacks. Other kinds patch single slots
        // and leave the rest as they are.
        if (kind == kWhole) {
            Ref<ChildEquipsPanel> self(this);
            Ext::UpdateListRef<ChildEquipsSlotItem, SuitSlotRecord>(
                *this, kSlots, kSlotTemplate, childEquipsSlotItems, *list,
                [self](Ref<ChildEquipsSlotItem> slot, const SuitSlotRecord& info) {
                    if (!self) return;
                    slot->OnRequest = Callback<void(int32_t, Ref<ChildEquipsSlotItem>)>(
                        self->Token(), [self](int32_t code, Ref<ChildEquipsSlotItem> s) {
                            // The instance id is read when the request is sent, so it names the
                            // piece worn then and not the one from the time of binding.
                            if (self && s && s->Resp)
                                self->Send(static_cast<int8_t>(code), s->Resp->get_Instance_id());
                        });
                    slot->OnPrepareEquip = Callback<void(Ref<ChildEquipsSlotItem>)>(
                        self->Token(), [self](Ref<ChildEquipsSlotItem> s) {
                            if (self) self->openBag(s);
                        });
                    slot->Init(info);
                },
                nullptr, nullptr, true);
        } else {
            for (const auto& info : *list) {
                if (!info) continue;
                auto slot = SlotOf(info->get_Index());
                // A slot that isn't on screen is skipped; patches create none.
                if (!slot) continue;
                // Comes before the animations because PlayUpdateAnimation hands the slot's new
                // record to the detail screen.
                slot->Init(info);
                // Other kinds, such as taking a piece off, redraw the slot without an animation.
                if (kind == kPutOn || kind == kPanel100)
                    slot->PlayEquipAnimation();
                else if (kind == kUpgrade || kind == kUpgradeMore)
                    slot->PlayUpdateAnimation();
            }
        }
    }
    if (const auto& attrs = r->get_AttrList()) {
        auto t = RefData();
        if (!t) return;
        // The hint for an empty list is shown or hidden on each such answer, so it vanishes once
        // there are rows.
        Ext::SetVisiable(*t, kNoRows, attrs->empty());
        Ext::UpdateListRef<EmptyItem, std::shared_ptr<smsg::ChildrenSuitAttributesAll>>(
            *this, kRows, kRowTemplate, labels, *attrs,
            [](Ref<EmptyItem> row, const std::shared_ptr<smsg::ChildrenSuitAttributesAll>& a) {
                auto rt = row->RefData();
                if (!rt || !a) return;
                Ext::SetText(*rt, 1, a->get_Title().value_or(""));
                Ext::SetText(*rt, 2, a->get_Desc().value_or(""));
            },
            nullptr, nullptr, true);
    }
}

// Turns the panel's button codes into request kinds, so 102 sends kUpgrade for the whole child.
// Code 103 sends no request but runs the goto command from the constants, if there is one. Unknown
// codes do nothing.
void ChildEquipsPanel::OnFunction(int32_t code) {
    switch (code) {
        case 100:
            Send(kPanel100, 0);
            break;
        case 101:
            Send(kPanel101, 0);
            break;
        case 102:
            Send(kUpgrade, 0);
            break;
        case 103: {
            const std::string& cmd = ConstDict::Instance().Get(kGotoText);
            if (!cmd.empty()) GotoRunner::Goto(cmd, GotoSource::Config, nullptr);
            break;
        }
        default:
            break;
    }
}

// ---- bag

void EquipSuiteItem::Init(const BagPiece& piece) {
    Resp = piece;
    auto t = RefData();
    if (!t || !piece) return;
    // A piece without detail still gets a row, with an empty name, sprite 0 and no attribute
    // lines.
    const auto* d = piece->get_Detail() ? piece->get_Detail().get() : nullptr;
    Ext::SetText(*t, kName, d ? d->get_Name().value_or("") : "");
    Ext::SetSpriteName(*t, kFrame, QualitySprite(d ? d->get_Trait() : 0));
    Ext::SetSpriteName(*t, kIcon, d ? d->get_IconID() : 0);
    ShowLines(*t, kFirstAttribute, kLastAttribute, PieceAttributeLines(d));
    gameObject().set_name("suit-piece-" + std::to_string(piece->get_Instance_id()));
}

void EquipSuiteItem::OnFunction(int32_t code) {
    if (Resp && OnAction) InvokeGuarded(OnAction, code, Ref<EquipSuiteItem>(this));
}

void ChildEquipBagView::Init(const SuitTabs& tabs, int8_t bodyPart) {
    // Must be stored before ButtonClick runs at the end, which filters the pieces by it.
    _currentSelectIndex = bodyPart;
    tabIndexes.clear();
    Ref<ChildEquipBagView> self(this);
    Ext::UpdateListRef<EmptyItem, std::pair<int32_t, std::string>>(
        *this, kTabs, kTabTemplate, suiteButtons, tabs,
        [self](Ref<EmptyItem> tab, const std::pair<int32_t, std::string>& p) {
            if (!self) return;
            // The suit number is kept on the tab, because ButtonClick finds the tab to centre by
            // this value and not by its position.
            tab->Index = p.first;
            self->tabIndexes.push_back(p.first);
            tab->SetButtonText(p.second);
            if (auto tt = tab->RefData()) Ext::SetText(*tt, 1, p.second);
            tab->gameObject().set_name("suit-tab-" + std::to_string(p.first));
            const int32_t suit = p.first;
            tab->SetAction(Callback<void()>(self->Token(), [self, suit] {
                if (self) self->ButtonClick(suit);
            }));
        },
        nullptr, nullptr, true);
    if (tabs.empty()) return;
    // The pieces of all suits are gathered first, so that the bag can open on a suit that has
    // something for this body part.
    std::vector<BagPiece> all;
    for (const auto& [suit, name] : tabs) {
        auto some = AskSuite(suit);
        all.insert(all.end(), some.begin(), some.end());
    }
    if (auto first = FirstFittingTab(tabs, all, bodyPart)) ButtonClick(*first);
}

void ChildEquipBagView::ButtonClick(int32_t suit) {
    Ref<EmptyItem> tab;
    // Only an active tab counts, since a spare one may still carry the same suit number.
    for (const auto& b : suiteButtons)
        if (b && b->Index == suit && b->gameObject().activeSelf()) tab = b;
    // A missing tab only skips the centring; the rows are built all the same.
    if (tab) {
        Ref<ChildEquipBagView> self(this);
        QXTickHelper::Waitfor(
            [self, tab] {
                if (!self || !tab) return;
                auto t = self->RefData();
                auto panel = t ? t->ProbeEngineElement<widgets::Panel>(kTabPanel) : nullptr;
                if (!panel) return;
                // Centre the tab in the clipped tab row.
                const auto local =
                    panel->transform().InverseTransformPoint(tab->transform().position());
                const auto c = panel->finalClipCenter();
                // Moves the content by the tab's distance from the clip centre, along x alone:
                // with the centre at 0 and the tab at 120 it shifts by -120.
                panel->MoveContent({c.x - local.x, 0, 0});
            },
            kCentreFrames, FramePoint::EndOfFrame, this);
    }
    shownSuit = suit;
    std::vector<BagPiece> rows;
    // Asked afresh on each click, so the rows show what the bag holds now. The null check on the
    // piece itself was done in AskSuite.
    for (const auto& p : AskSuite(suit))
        if (p->get_Detail() && p->get_Detail()->get_BodyPart() == _currentSelectIndex)
            rows.push_back(p);
    Ref<ChildEquipBagView> self(this);
    Ext::UpdateListRef<EquipSuiteItem, BagPiece>(
        *this, kRows, kRowTemplate, equipSuiteItems, rows,
        [self](Ref<EquipSuiteItem> row, const BagPiece& p) {
            if (!self) return;
            row->OnAction = Callback<void(int32_t, Ref<EquipSuiteItem>)>(
                self->Token(), [self](int32_t code, Ref<EquipSuiteItem> r) {
                    if (!self || !r || !r->Resp) return;
                    const int32_t instance = r->Resp->get_Instance_id();
                    // Copied before OnBack, so the request no longer depends on the view once it
                    // is closing. The instance id above is taken early for the same reason.
                    auto request = self->OnRequest;
                    // Only putting on closes the bag; other codes are passed on while it stays
                    // open.
                    if (code == kPutOnCode) self->OnBack();
                    if (request) InvokeGuarded(request, code, instance);
                });
            row->Init(p);
        },
        nullptr, nullptr, true);
}

// ---- detail

void EquipDetailView::Init(const SuitSlotRecord& info) {
    // Can run again while the screen is open, after an upgrade for example. The loading callbacks
    // below read this member, so they show the newest record.
    Resp = info;
    auto t = RefData();
    if (!t || !info) return;
    const auto& res = info->get_ChildrenSuitResource();
    const auto* d = DetailOf(res.get());
    // Level 0 appears as "+0" here, whereas SlotLevelText leaves it blank.
    Ext::SetText(*t, kLevel, "+" + std::to_string(info->get_Level()));
    const auto* colour =
        ConstDict::Instance().GetStringDictValue(kTraitColours, d ? d->get_Trait() : 0);
    // Wraps the name in colour markup and closes it again: without a colour for the trait, a piece
    // called Helm becomes "[FFFFFF]Helm[-]".
    Ext::SetText(*t, kName,
                 "[" + (colour ? *colour : std::string("FFFFFF")) + "]" +
                     (d ? d->get_Name().value_or("") : std::string()) + "[-]");
    Ext::SetText(*t, kResource, res ? res->get_Resource().value_or("") : "");
    int32_t id = kFirstAttribute;
    for (const auto& line : PieceAttributeLines(d)) {
        // Attribute labels run up to, but not including, kDescription. Lines that find no label
        // are dropped so that they can't overwrite the description.
        if (!t->Exist(id) || id >= kDescription) break;
        Ext::SetText(*t, id++, line);
    }
    // Goes on from the last label written and empties the rest, which could still show lines of an
    // earlier record.
    for (; id < kDescription && t->Exist(id); ++id) Ext::SetText(*t, id, "");
    Ext::SetText(*t, kDescription, d ? d->get_Description().value_or("") : "");
    Ref<EquipDetailView> self(this);
    // The cell is created once and then only given new data. The flag stops a second Init from
    // creating another while the first is on its way.
    if (item) {
        if (res) item->SetData(*res);
    } else if (!cellLoading_ && res) {
        cellLoading_ = true;
        Ext::InstantiatePoolUnit<ItemData6>(
            *t, kCellMount, kCellTemplate, QXLResType::TemplateUIComponent,
            Callback<void(Ref<ItemData6>)>(Token(), [self](Ref<ItemData6> cell) {
                if (!self) return;
                // Cleared before the cell is checked, so a failed load can be tried again by the
                // next Init.
                self->cellLoading_ = false;
                if (!cell) return;
                self->item = cell;
                cell->SetMode(ItemData6::Mode::Simple);
                if (self->Resp && self->Resp->get_ChildrenSuitResource())
                    cell->SetData(*self->Resp->get_ChildrenSuitResource());
            }));
    }
    // A missing cost becomes an empty list, so that the bar is rebuilt with nothing and doesn't
    // keep the costs of the previous record.
    auto cost = info->get_ConsumeResource()
                    ? info->get_ConsumeResource()
                    : std::make_shared<ConsumableTemplateContrl::ResourceList>();
    if (costBar) {
        costBar->Build(cost);
    } else if (!costLoading_) {
        auto mount = t->GetEngineElementTransform(kCostMount);
        if (!mount) return;
        costLoading_ = true;
        Utils::LoadConsumable(mount, [self](Ref<ConsumableTemplateContrl> bar) {
            if (!self) return;
            self->costLoading_ = false;
            if (!bar) return;
            self->costBar = bar;
            const auto& r = self->Resp;
            // The cost is looked up again on arrival, because Init may have stored another record
            // while the bar was loading.
            bar->Build(r && r->get_ConsumeResource()
                           ? r->get_ConsumeResource()
                           : std::make_shared<ConsumableTemplateContrl::ResourceList>());
        });
    }
}

void EquipDetailView::OnFunction(int32_t code) {
    if (OnOpertaion) InvokeGuarded(OnOpertaion, code);
}

// Registers the panel, both screens and their items by class name, along with the handlers that
// buttons reach by name. OnFunction is bound per class, as the same code means different things in
// each.
void RegisterChildEquips() {
    engine::ComponentTypes::RegisterOnce<ChildEquipsPanel>("ChildEquipsPanel");
    engine::ComponentTypes::RegisterOnce<ChildEquipsSlotItem>("ChildEquipsSlotItem");
    engine::ComponentTypes::RegisterOnce<ChildEquipBagView>("ChildEquipBagView");
    engine::ComponentTypes::RegisterOnce<EquipSuiteItem>("EquipSuiteItem");
    engine::ComponentTypes::RegisterOnce<EquipDetailView>("EquipDetailView");
    QXTriggerDelegate::Register<ChildEquipsPanel>("OnFunction", &ChildEquipsPanel::OnFunction);
    QXTriggerDelegate::Register<ChildEquipsSlotItem>("OnFunction",
                                                     &ChildEquipsSlotItem::OnFunction);
    QXTriggerDelegate::Register<EquipSuiteItem>("OnFunction", &EquipSuiteItem::OnFunction);
    QXTriggerDelegate::Register<ChildEquipBagView>("OnClose", &ChildEquipBagView::OnClose);
    QXTriggerDelegate::Register<EquipDetailView>("OnFunction", &EquipDetailView::OnFunction);
    QXTriggerDelegate::Register<EquipDetailView>("OnClose", &EquipDetailView::OnClose);
}

}  // namespace qx::features::heirs
