/*
 * Shows the alliance board of one region at a time: its log, two ally cards and the chat. The
 * screen at the end loads the board and asks for a region; the answer, or a pushed cache, brings
 * an entry that Init keeps in current and draws from scratch. Later add events name a region and
 * make the board read the new lines out of that same entry, so the entry must be updated before
 * they are sent. Appending relies on a memory of the lines already looked through and on a kept
 * content box, both of which Init resets.
 */
#include "features/city/pages/DungeonCityMessageBoardView.h"

#include <algorithm>
#include <cmath>

#include "app/QXUserInfo.h"
#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "features/city/pages/DungeonCityListItems.h"
#include "framework/QXLoader.h"
#include "framework/QXTickHelper.h"
#include "framework/SceneExtensions.h"
#include "protocol/AllyChatResponse.h"
#include "protocol/QX8_DungeonAllyLogResponse.h"
#include "protocol/QX8_DungeonAllyUserResponse.h"
#include "requests/RequestFactory.h"
#include "state/player/PlayerMgr.h"
#include "ui/framework/QXGeneralIcon.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXRefList.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/SceneMgr.h"
#include "ui/toolkit/tween/nTweenGroup.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Controls.h"
#include "widgets/Events.h"
#include "widgets/Layout.h"
#include "widgets/Markup.h"
#include "widgets/Panel.h"
#include "widgets/Scroll.h"
#include "widgets/Sprite.h"
#include "widgets/SpriteAnimation.h"

namespace qx::features::city {

namespace {
namespace msg = com::tolvo::messages;
using engine::Ref;
using Ext = QXRefDataExtension;

void Show(IQXRefData& t, int32_t id, bool on) {
    if (auto o = t.GetEngineElementSceneObject(id)) o->SetActive(on);
}

// The pointer form of any_cast gives null for a value of another type instead of throwing, so an
// unexpected answer counts as no entry.
AllyManager::Entry EntryOf(const OutPtr& out) {
    if (!out || out->param.empty()) return nullptr;
    const auto* e = std::any_cast<AllyManager::Entry>(&out->param[0]);
    return e ? *e : nullptr;
}
}  // namespace

// ---- one message

bool DungeonCityMessageItem::IsOwn() const {
    return Response && Response->get_User_id() == QXUserInfo::GameUserId();
}

// Puts the player's own messages on the right and the others on the left, and returns which it
// was. Both cases set the same properties, so the result doesn't depend on whose message the row
// showed before.
bool DungeonCityMessageItem::ResetLayout() {
    const bool own = IsOwn();
    auto table = RefData();
    if (!table) return own;
    auto& t = *table;
    auto place = [&t](int32_t id, engine::Vector3 at) {
        if (auto tr = t.GetEngineElementTransform(id)) tr->set_localPosition(at);
    };
    auto pivot = [&t](int32_t id, widgets::Pivot p) {
        if (auto w = t.GetEngineElement<widgets::Widget>(id, true)) w->set_pivot(p);
    };
    // Half a turn about the vertical axis shows a sprite as its mirror image, which lets one
    // picture serve both sides.
    auto mirror = [&t](int32_t id, bool on) {
        if (auto tr = t.GetEngineElementTransform(id))
            tr->set_localRotation(on ? engine::Quaternion::Euler(0, 180, 0)
                                     : engine::Quaternion::Euler(0, 0, 0));
    };
    place(kFrame, own ? engine::Vector3(190.5f, 2.4f, 0) : engine::Vector3(-147, 2.4f, 0));
    pivot(kName, own ? widgets::Pivot::TopRight : widgets::Pivot::TopLeft);
    place(kName, own ? engine::Vector3(142, 43.5f, 0) : engine::Vector3(-102, 43.5f, 0));
    place(kTime, own ? engine::Vector3(-205, 34, 0) : engine::Vector3(180, 34, 0));
    mirror(kIcon, own);
    mirror(kBack, !own);
    place(kBack, own ? engine::Vector3(158, 20, 0) : engine::Vector3(-115, 20, 0));
    Ext::SetColor(t, kBack,
                  own ? engine::Color(29 / 255.f, 46 / 255.f, 51 / 255.f, 1)
                      : engine::Color(67 / 255.f, 67 / 255.f, 67 / 255.f, 1));
    // The text hangs from its top left corner on both sides, so a longer message grows downwards
    // from a fixed first line.
    pivot(kContent, widgets::Pivot::TopLeft);
    place(kContent, own ? engine::Vector3(-173, 5, 0) : engine::Vector3(-91, 5, 0));
    Ext::SetColor(t, kContent,
                  own ? engine::Color(168 / 255.f, 215 / 255.f, 227 / 255.f, 1)
                      : engine::Color(197 / 255.f, 174 / 255.f, 126 / 255.f, 1));
    return own;
}

void DungeonCityMessageItem::Init(const std::shared_ptr<msg::AllyChatResponse>& response) {
    Response = response;
    auto table = RefData();
    if (!table || !response) return;
    // The layout comes before the texts because the title's place below is worked out from the
    // name's pivot and position set here.
    const bool own = ResetLayout();
    // Players write names and messages: no markup of theirs reaches the labels.
    Ext::SetText(*table, kTime, response->get_ChatTime().value_or(std::string()));
    if (auto icon = table->GetEngineElement<widgets::Sprite>(kIcon, true))
        QXGeneralIconLoader::Load(icon, response->get_Icon(), DungeonCityAllyThinkItem::kIconType);
    Ext::SetText(*table, kName, widgets::EscapeMarkup(response->get_User_name().value_or("")));
    // The speaker's title follows the name, on the side away from the portrait.
    if (auto name = table->GetEngineElement<widgets::Label>(kName, true))
        if (auto title = table->GetEngineElement<widgets::Widget>(kCabinet, true)) {
            // The own name ends at its position and runs to the left, so the title starts one name
            // width further left: from 142 with a width of 80 at 62. For others the name runs to
            // the right, and the title goes from -102 to -22. The width must be read after the
            // name's text is set.
            title->set_pivot(own ? widgets::Pivot::TopRight : widgets::Pivot::TopLeft);
            const auto at = name->transform().localPosition();
            const float width = static_cast<float>(name->width());
            title->transform().set_localPosition(
                engine::Vector3(own ? at.x - width : at.x + width, at.y, at.z));
        }
    Ext::SetText(*table, kCabinet, widgets::EscapeMarkup(response->get_CabinetName().value_or("")));
    Ext::SetText(*table, kContent, widgets::EscapeMarkup(response->get_Content().value_or("")));
    // The bubble follows the height of the content label, so this has to stay after the content's
    // text is set.
    auto back = table->GetEngineElement<widgets::Sprite>(kBack, true);
    auto content = table->GetEngineElement<widgets::Label>(kContent, true);
    if (back && content)
        back->set_height(static_cast<int>(static_cast<float>(content->height()) + kBackMargin));
}

void DungeonCityMessageItem::OnFunction(int32_t code) {
    if (code == kProfileCode && Response) Utils::OpenPlayerInfoView(Response->get_User_id(), true);
}

// ---- one ally card

void DungeonCityAllyThinkItem::SetTag(int32_t count) {
    tagCount_ = count;
    auto table = RefData();
    auto go = table ? table->GetEngineElementSceneObject(kButton) : Ref<engine::GameObject>{};
    if (auto trigger = go ? go->GetComponent<QXUIEventTrigger>() : Ref<QXUIEventTrigger>{})
        trigger->OnTagNew(count);
}

void DungeonCityAllyThinkItem::SetPortraitPress(IQXRefData& table, bool on) {
    // A free card's portrait opens nobody's profile: it takes no touch.
    if (auto go = table.GetEngineElementSceneObject(kIcon))
        if (auto collider = go->GetComponent<widgets::BoxCollider>()) collider->set_enabled(on);
}

// Turns the card into a free one. The null Response is what OnFunction and OnClickPoto go by: a
// press on the button then invites, and the portrait opens no profile.
void DungeonCityAllyThinkItem::ClearUI() {
    Response = nullptr;
    auto table = RefData();
    if (!table) return;
    Ext::SetSpriteName(*table, kIcon, 0);
    SetPortraitPress(*table, false);
    Show(*table, kShown, false);
    Show(*table, kCard, false);
    Show(*table, kCardGold, false);
    Ext::SetText(*table, kName, std::string());
    Ext::SetText(*table, kHelps, std::string());
    Ext::SetButtonText(*table, kButton, ConstDict::Instance().Get(kEmptyText));
    // A thank already spent may have left the button disabled; a free card needs it pressable for
    // the invitation.
    Ext::SetButtonState(*table, kButton, QXUITriggerState::Normal);
    ShowTitles(*table, 0, 0, 0);
    SetTag(0);
}

void DungeonCityAllyThinkItem::Init(const std::shared_ptr<msg::QX8_DungeonAllyUserResponse>& r) {
    Response = r;
    auto table = RefData();
    if (!table || !r) return;
    if (auto icon = table->GetEngineElement<widgets::Sprite>(kIcon, true))
        QXGeneralIconLoader::Load(icon, r->get_Icon(), kIconType);
    SetPortraitPress(*table, true);
    Ext::SetText(*table, kName, widgets::EscapeMarkup(r->get_User_name().value_or("")));
    Ext::SetButtonText(*table, kButton, ConstDict::Instance().Get(kThankText));
    // The two marks build on each other: a value of 1 shows the first only, 2 shows both, and 0 or
    // less neither.
    Show(*table, kCard, r->get_IsPrivilegeCard() > 0);
    Show(*table, kCardGold, r->get_IsPrivilegeCard() == 2);
    Show(*table, kShown, true);
    // The titles the member holds, each at its own element.
    Ext::SetSpriteName(*table, kTitle2, 0);
    Ext::SetSpriteName(*table, kTitle3, 0);
    // The animation is switched off along with the cleared sprite, so it can't put a frame of the
    // former title back. It is enabled again below if the member holds a title for this element.
    if (auto go = table->GetEngineElementSceneObject(kTitle3))
        if (auto anim = go->GetComponent<widgets::SpriteAnimation>()) anim->set_enabled(false);
    // The map's keys are element ids and its values sprite numbers. An animated element also needs
    // the number as its frame prefix, or it would play the frames of another title.
    if (const auto& titles = r->get_TitleMap())
        for (const auto& [element, title] : *titles) {
            Ext::SetSpriteName(*table, element, title);
            if (auto go = table->GetEngineElementSceneObject(element))
                if (auto anim = go->GetComponent<widgets::SpriteAnimation>()) {
                    anim->set_enabled(true);
                    anim->set_namePrefix(std::to_string(title));
                }
        }
    UpdateData();
}

// Refreshes the parts that change while the same member stays on the card: the number of helps,
// the button and its tag. It reads the kept Response, so changing that record and calling this is
// enough.
void DungeonCityAllyThinkItem::UpdateData() {
    auto table = RefData();
    if (!table || !Response) return;
    Ext::SetText(*table, kHelps,
                 Format(ConstDict::Instance().Get(kHelpsText), Response->get_Help_times()));
    // A thank not yet given leaves the button pressable; once it is spent the button stays visible
    // but disabled.
    Ext::SetButtonState(
        *table, kButton,
        Response->get_Thank() ? QXUITriggerState::Normal : QXUITriggerState::ShowButDisable);
    SetTag(Response->get_Help_times());
}

void DungeonCityAllyThinkItem::OnFunction(int32_t) {
    if (!Response) {
        // A free card invites a contact into this region's alliance.
        const int32_t region = SendValue;
        IAllianceInviteContacts::OpenFor(region);
        return;
    }
    // The board's handler runs first and takes the number of helps from the record, not from the
    // tag, so clearing the tag afterwards loses nothing.
    if (OnSendThink) OnSendThink(*this);
    SetTag(0);
}

void DungeonCityAllyThinkItem::OnClickPoto() {
    if (Response) Utils::OpenPlayerInfoView(Response->get_User_id(), true);
}

// ---- the board

std::vector<std::pair<int32_t, GameEventHandler>> DungeonCityMessageBoardView::Handlers() {
    const auto token = Token();
    return {
        {GameEventConst::MULTIPLE_CITY_LOGS,
         GameEventHandler::Bind<&DungeonCityMessageBoardView::MultipleCityLogs>(this, token)},
        {GameEventConst::MULTIPLE_CITY_LOGS_ADD,
         GameEventHandler::Bind<&DungeonCityMessageBoardView::MultipleCityLogsAdd>(this, token)},
        {GameEventConst::MULTIPLE_CITY_MESSAGE_ADD,
         GameEventHandler::Bind<&DungeonCityMessageBoardView::MultipleCityMessageAdd>(this, token)},
    };
}

void DungeonCityMessageBoardView::_OnAwake() {
    QXRefBehaviour::_OnAwake();
    // The flag keeps the handlers from being registered twice, which would make the board deal
    // with each event twice.
    if (!registered_) {
        registered_ = true;
        for (auto& [id, handler] : Handlers()) GameEventManager::Instance().Register(id, handler);
    }
    // No region is known yet, so neither arrow has anywhere to lead; ChangeDungeonState looks at
    // them again for each entry shown.
    if (auto table = RefData()) {
        Show(*table, kPrev, false);
        Show(*table, kNext, false);
    }
}

void DungeonCityMessageBoardView::_OnDestroy() {
    // The manager may already be gone when everything is torn down, so it is asked for only if it
    // exists. The handlers come off before the base class is torn down.
    if (registered_ && GameEventManager::HasInstance())
        for (auto& [id, handler] : Handlers()) GameEventManager::Instance().UnRegister(id, handler);
    registered_ = false;
    QXRefBehaviour::_OnDestroy();
}

// Asks for a region's entry by an event and draws it if the answer brings one. An answer without
// an entry leaves the board as it is, and the entry can still arrive through MultipleCityLogs. The
// second value of the answer, if it is a bool, becomes the permission for that later push.
void DungeonCityMessageBoardView::AskLogs(int32_t region, bool stepped) {
    Ref<DungeonCityMessageBoardView> self(this);
    GameEventManager::Instance().Dispatch(
        GameEventConst::GET_MULTIPLE_LOGS,
        std::make_shared<InputEventParam>(std::vector<std::any>{region}),
        [self, stepped](const OutPtr& out) {
            if (!self) return;
            // Only a step of the player's lets the next pushed cache of any region show; a host
            // asks through ClickRequest.
            if (stepped && out && out->param.size() > 1)
                if (const auto* click = std::any_cast<bool>(&out->param[1]))
                    self->isClickRequset = *click;
            auto entry = EntryOf(out);
            // The entry already on show isn't drawn again, which would rebuild the rows and move
            // the scroll position for nothing.
            if (entry && entry != self->current) self->Init(entry);
        });
}

void DungeonCityMessageBoardView::ComponentLoadFinish(int32_t region) { AskLogs(region, false); }

// Joins the log into one text with the last cached line on top. Each line opens with the colour
// and is closed by [-], so the colour doesn't run on into what follows. A missing or empty list
// gives an empty string.
std::string DungeonCityMessageBoardView::FillMessage1(
    const AllyManager::List<msg::QX8_DungeonAllyLogResponse>& logs) {
    std::string out;
    if (!logs) return out;
    // A reversed copy: the cache keeps its order.
    std::vector<std::shared_ptr<msg::QX8_DungeonAllyLogResponse>> copy(logs->rbegin(),
                                                                       logs->rend());
    for (const auto& log : copy) {
        if (!log) continue;
        // The server writes the log lines with the label's own markup.
        out += std::string(kLogColour) + log->get_Time().value_or("") + "\n" +
               log->get_Msg().value_or("") + "[-]\n";
    }
    return out;
}

void DungeonCityMessageBoardView::ChangeDungeonState() {
    if (auto table = RefData(); table && current)
        Utils::CheckPassMultipleDungeonCity(table.Get(), current->DungeonId, kPrev, kNext);
}

// Puts the first two users on the cards; further ones aren't shown. The second card is reached as
// kCard1 + 1, so the two ids must stay next to each other. Cards beyond the end of the list aren't
// touched, which is why Init clears both before calling this.
void DungeonCityMessageBoardView::FillCards() {
    auto table = RefData();
    if (!table || !current || !current->UserList) return;
    for (size_t i = 0; i < current->UserList->size() && i < 2; ++i)
        if (auto card = table->ProbeEngineElement<DungeonCityAllyThinkItem>(
                kCard1 + static_cast<int32_t>(i)))
            card->Init((*current->UserList)[i]);
}

void DungeonCityMessageBoardView::Reposition() {
    if (auto table = RefData())
        if (auto layout = table->ProbeEngineElement<widgets::LayoutBase>(kTable))
            layout->Reposition();
}

// Places only the last added rows below the others, sparing a layout of the whole list. It returns
// false if the layout is of another kind or the rows aren't where they are expected. Each false
// comes before the first row is moved, so the caller can then run the full layout on an unchanged
// list. Zero added rows is a valid case that moves nothing.
bool DungeonCityMessageBoardView::PlaceAppended(int added) {
    auto table = RefData();
    auto layout = table ? table->ProbeEngineElement<widgets::Table>(kTable) : Ref<widgets::Table>{};
    // Only a plain one-column list laid out from its top left, and laid out now: a row below
    // the others moves none of them.
    if (!layout || layout->repositionNow || !layout->gameObject().activeInHierarchy() ||
        layout->columns != 1 || layout->sorting != widgets::LayoutSorting::None ||
        layout->direction != widgets::TableDirection::Down ||
        layout->pivot != widgets::Pivot::TopLeft ||
        layout->cellAlignment != widgets::Pivot::TopLeft || layout->padding.y < 0)
        return false;
    const auto& list = layout->transform();
    const auto& children = list.ChildrenRaw();
    const int count = list.childCount();
    if (added < 0 || added > count || static_cast<size_t>(added) > items.size()) return false;
    // The new bubbles are the list's last children, in the order of the lines.
    for (int k = 0; k < added; ++k) {
        // With 10 items and 2 added, items 8 and 9 must be the last two children. Anything else at
        // the end, such as a foreign object, gives the work back to the full layout.
        const auto& item = items[items.size() - static_cast<size_t>(added - k)];
        if (!item || children[static_cast<size_t>(count - added + k)] != &item->transform())
            return false;
    }
    const auto shown = [&](const engine::Transform* c) {
        return !layout->hideInactive || c->gameObject().activeSelf();
    };
    const auto pad = layout->padding;
    // Where the last row laid out ends, from its own place and box.
    float y = 0;
    for (int i = count - added - 1; i >= 0; --i) {
        const engine::Transform* prev = children[static_cast<size_t>(i)];
        if (!shown(prev)) continue;
        const auto b = widgets::CalculateRelativeWidgetBounds(*prev, *prev);
        // Here y counts downwards from the top of the list. A row at -2 with a box from -40 to 0
        // and a padding of 2 ends at 2 + 2 + 40 = 44. Hidden rows are passed over if the layout
        // leaves them out.
        y = -prev->localPosition().y + pad.y - b.min.y;
        break;
    }
    // The kept box can be extended only if it was measured with just the old rows; otherwise it is
    // dropped and measured anew when needed.
    const bool grow = contentBounds_ && boundsChildren_ == count - added;
    auto scroll = table->GetEngineElement<widgets::ScrollView>(kScroll);
    for (int i = count - added; i < count; ++i) {
        engine::Transform* row = children[static_cast<size_t>(i)];
        if (!shown(row)) continue;
        const auto b = widgets::CalculateRelativeWidgetBounds(*row, *row);
        // Puts the left edge of the box at the padding and its top one padding below the row
        // before. Following the example, a row with its top at 0 goes to -46, and if it is 40 high
        // y moves on to 88.
        row->set_localPosition({pad.x - b.min.x, -(y + pad.y) - b.max.y, row->localPosition().z});
        y += std::max(0.f, b.size().y + pad.y * 2);
    }
    if (grow && scroll) {
        auto& box = *contentBounds_;
        for (int i = count - added; i < count && contentBounds_; ++i) {
            const engine::Transform* row = children[static_cast<size_t>(i)];
            if (!row->gameObject().activeSelf()) continue;
            // Measured in the scroll view's space, the one the kept box uses, and only after the
            // new rows have been placed.
            const auto b = widgets::CalculateRelativeWidgetBounds(scroll->transform(), *row);
            // An empty box (no widget measured) is not a part of the content: measure again.
            if (b.size() == engine::Vector3{} || box.size() == engine::Vector3{}) {
                contentBounds_.reset();
                break;
            }
            box.min = {std::min(box.min.x, b.min.x), std::min(box.min.y, b.min.y),
                       std::min(box.min.z, b.min.z)};
            box.max = {std::max(box.max.x, b.max.x), std::max(box.max.y, b.max.y),
                       std::max(box.max.z, b.max.z)};
        }
        // The count goes with the extended box, so ContentBounds accepts it. If the box was
        // dropped in the loop the count does no harm, as a missing box is measured again anyway.
        boundsChildren_ = count;
    } else {
        contentBounds_.reset();
    }
    // Listeners of the layout are told here too, since the layout itself didn't run.
    layout->onReposition.Call(layout.Get());
    return true;
}

// Returns the kept box, or measures one if there is none or the number of children has changed. A
// change that leaves the number equal goes unnoticed here, so code that moves or refills rows must
// reset contentBounds_ itself.
widgets::Bounds DungeonCityMessageBoardView::ContentBounds(widgets::ScrollView& scroll,
                                                           const engine::Transform& list) {
    if (!contentBounds_ || boundsChildren_ != list.childCount()) {
        contentBounds_ = scroll.bounds();
        boundsChildren_ = list.childCount();
    }
    return *contentBounds_;
}

void DungeonCityMessageBoardView::DragMessageViewToLastItem() {
    auto table = RefData();
    if (!table) return;
    auto parent = table->GetEngineElementTransform(kTable);
    auto panel = table->GetEngineElement<widgets::Panel>(kScroll);
    if (!parent || !panel || parent->childCount() == 0) return;
    auto last = parent->GetChild(parent->childCount() - 1);
    if (std::fabs(last->localPosition().y) <= panel->clipSize.x) return;
    auto scroll = panel->gameObject().GetComponent<widgets::ScrollView>();
    if (!scroll) return;
    // The content's box is measured once and kept: scrolling moves the scroll view's own
    // space with the content.
    const auto movable = [&](engine::Vector3 d) {
        if (!scroll->canMoveHorizontally()) d.x = 0;
        if (!scroll->canMoveVertically()) d.y = 0;
        return d;
    };
    // A spring still running would go on pulling the content to its old target after the move.
    const auto stopSpring = [&] {
        if (auto spring = widgets::SpringPanel::Running(scroll->gameObject()))
            spring->set_enabled(false);
    };
    if (scroll->currentMomentum() == engine::Vector3{}) {
        // The content's top left at the clip region's.
        const auto b = ContentBounds(*scroll, *parent);
        stopSpring();
        const auto c = panel->finalClipCenter();
        const auto half = panel->clipSize * 0.5f;
        // The shift is the clip region's top left corner less the content's. With the clip centre
        // at 0, a half height of 200 and the content's top at 150, the content moves up by 50.
        scroll->MoveRelative({c.x - half.x - b.min.x, c.y + half.y - b.max.y, 0});
    } else {
        // A glide is stopped there too, which only the scroll view does.
        scroll->ResetPosition();
    }
    // Past the end, then held to it: the last message at the bottom.
    scroll->MoveRelative(engine::Vector3(0, std::fabs(last->localPosition().y), 0));
    // Without clipping there is no edge to hold the content to, so the move above stands.
    if (!panel->clips()) return;
    const auto b = ContentBounds(*scroll, *parent);
    const auto c = panel->CalculateConstrainOffset({b.min.x, b.min.y}, {b.max.x, b.max.y});
    const auto offset = movable({c.x, c.y, 0});
    // Compares the squared length: a correction shorter than about 0.32 units isn't worth a move.
    if (offset.x * offset.x + offset.y * offset.y + offset.z * offset.z <= 0.1f) return;
    stopSpring();
    scroll->MoveRelative(offset);
}

// Draws an entry from scratch, also when the same region comes again. The order matters: the old
// state goes first, then cards and rows are filled, laid out and scrolled, and the messages are
// marked as read last. A null entry empties current, after which presses and add events are
// ignored.
void DungeonCityMessageBoardView::Init(const Entry& entry) {
    current = entry;
    // These belong to the former entry. Lines remembered from it must not count as shown, and its
    // content box doesn't fit the new rows.
    shownChats_.clear();
    scannedChats_ = 0;
    lastScanned_ = nullptr;
    contentBounds_.reset();
    if (!current) return;
    ChangeDungeonState();
    if (line) {
        // Destroyed at once and not at the end of the frame, so the old divider is no longer a
        // child of the table when the rows are filled and laid out below.
        engine::DestroyImmediate(Ref<engine::Object>(line.Get()));
        line = {};
    }
    auto table = RefData();
    if (!table) return;
    const auto* name = ConstDict::Instance().GetStringDictValue(kRegionNames, current->DungeonId);
    Ext::SetText(*table, kRegionName, name ? *name : std::string());
    Ext::SetText(*table, kLog, FillMessage1(current->DungeonAllyLogList));
    Ref<DungeonCityMessageBoardView> self(this);
    // Both cards become free ones first and learn the region an invitation is for. FillCards then
    // covers those that have a member, so a region with a single ally leaves the second card free.
    for (int32_t id : {kCard1, kCard2})
        if (auto card = table->ProbeEngineElement<DungeonCityAllyThinkItem>(id)) {
            card->ClearUI();
            card->OnSendThink = [self](DungeonCityAllyThinkItem& item) {
                if (self) self->OnSendThink(item);
            };
            card->SendValue = current->DungeonId;
        }
    FillCards();
    if (!current->AllyChatList) return;
    if (auto panel = table->ProbeEngineElement<widgets::Panel>(kScroll)) {
        // Scrolling moves the panel and its clip offset against each other. Both go back to zero
        // together, or the visible window would be shifted from the content.
        panel->transform().set_localPosition(engine::Vector3(0, 0, 0));
        panel->clipOffset = engine::Vector2(0, 0);
    }
    // The row filler below captures this by reference, so it must have run for the last time
    // before Init returns.
    bool noUnreadYet = true;
    if (!table->FindValue(kTable) || !table->FindValue(kItemTemplate)) return;
    const auto chats = *current->AllyChatList;
    QXRefList::UpdateListRef<DungeonCityMessageItem, std::shared_ptr<msg::AllyChatResponse>>(
        *table, kTable, kItemTemplate, items, chats,
        [self, &noUnreadYet](Ref<DungeonCityMessageItem> item,
                             const std::shared_ptr<msg::AllyChatResponse>& chat) {
            if (!self || !item) return;
            item->Init(chat);
            // The divider goes in once, before the first message whose state is 0.
            if (!noUnreadYet || !chat || chat->get_Msg_state() != 0) return;
            auto t = self->RefData();
            auto divider = t ? t->GetEngineElementSceneObject(kDivider) : Ref<engine::GameObject>{};
            auto parent = t ? t->GetEngineElementTransform(kTable) : Ref<engine::Transform>{};
            if (!divider || !parent) return;
            auto copy = engine::Instantiate(divider, parent.Get(), false);
            if (!copy) return;
            copy->SetActive(true);
            // Taking the message's own index pushes the message down by one: if the first unread
            // message is at 3, the divider gets 3 and the message 4.
            copy->transform().SetSiblingIndex(item->transform().GetSiblingIndex());
            self->line = copy;
            noUnreadYet = false;
        });
    // What is on show now is remembered, so that MultipleCityMessageAdd adds only what comes after
    // it.
    shownChats_ =
        std::unordered_set<std::shared_ptr<msg::AllyChatResponse>>(chats.begin(), chats.end());
    scannedChats_ = chats.size();
    lastScanned_ = chats.empty() ? nullptr : chats.back();
    Reposition();
    // Needs the rows in place, as it reads the position of the last one.
    DragMessageViewToLastItem();
    const bool unread = std::any_of(chats.begin(), chats.end(),
                                    [](const auto& c) { return c && c->get_Msg_state() == 0; });
    // The server hears of the reading only if something was unread. The states change after the
    // rows are filled, because the divider is found by them; the next time the entry is drawn
    // these messages count as read.
    if (!unread) return;
    RequestFactory::Send_Ally_Request(kRead, current->DungeonId, QXUserInfo::GameUserId(),
                                      std::nullopt);
    for (const auto& c : chats)
        if (c) c->set_Msg_state(1);
}

void DungeonCityMessageBoardView::OnFunction(int32_t code) {
    if (!current) return;
    auto& player = PlayerMgr::Instance();
    switch (code) {
        case kPrevCode:
        case kNextCode: {
            const int32_t to = code == kPrevCode ? player.GetPrevMultiDungeonId(current->DungeonId)
                                                 : player.GetNextMultiDungeonId(current->DungeonId);
            // -1 means there is no region on that side, and the board stays where it is.
            if (to != -1) AskLogs(to, true);
            break;
        }
        case kSendCode: {
            auto table = RefData();
            if (!table) return;
            const std::string text = Ext::GetInputValue(*table, kInput);
            if (text.empty()) return;
            RequestFactory::Send_Ally_Request(kSend, current->DungeonId, QXUserInfo::GameUserId(),
                                              text);
            // The sent text isn't added to the list here; a row appears when the entry holding it
            // is drawn or a message event announces it.
            Ext::SetInputValue(*table, kInput, std::string());
            break;
        }
        default:
            break;
    }
}

// Thanks a member. The region comes from the member's record, and the thank flag decides whether
// the effect is played, once for each help.
void DungeonCityMessageBoardView::OnSendThink(DungeonCityAllyThinkItem& item) {
    if (!item.Response) return;
    RequestFactory::Send_Ally_Request(kThanks, item.Response->get_Dungeon_id(),
                                      item.Response->get_User_id(), std::nullopt);
    if (!item.Response->get_Thank()) return;
    PlayAnimation(item.Response->get_Help_times(), Ref<engine::Transform>(&item.transform()));
    // The thank is spent at once, so a second press plays nothing.
    item.Response->set_Thank(false);
}

// Starts one effect per help, spaced by kHelpInterval: for 3 helps at once, after one interval and
// after two. Zero or fewer play nothing. The waits may outlast the board, so they carry its token
// and test the reference.
void DungeonCityMessageBoardView::PlayAnimation(int32_t helpNum,
                                                const Ref<engine::Transform>& parent) {
    Ref<DungeonCityMessageBoardView> self(this);
    for (int32_t i = 0; i < helpNum; ++i) {
        if (i == 0) {
            PlayOne(parent);
            continue;
        }
        QXTickHelper::Waitfor(QXTickHelper::Action(Token(),
                                                   [self, parent] {
                                                       if (self) self->PlayOne(parent);
                                                   }),
                              kHelpInterval * static_cast<float>(i), this);
    }
}

// Plays one effect under the given card, reusing a finished one if possible. Groups come back into
// ntws when their animation ends, so a group in the queue isn't playing. A new one is loaded only
// when no living group is left there.
void DungeonCityMessageBoardView::PlayOne(const Ref<engine::Transform>& parent) {
    if (!parent) return;
    Ref<DungeonCityMessageBoardView> self(this);
    auto start = [self](const Ref<nTweenGroup>& group) {
        if (!group) return;
        nTweenGroup::StartAnimation(group, true, true, [self, group] {
            if (self && group) self->ntws.push_back(group);
        });
    };
    while (!ntws.empty()) {
        auto group = ntws.front();
        ntws.pop_front();
        if (!group) continue;
        // The group may have played on the other card before, so it is hung under the new parent
        // before it starts.
        TransformExtension::Default(Ref<engine::Transform>(&group->transform()), parent, true);
        start(group);
        return;
    }
    Utils::LoadComponent<nTweenGroup>(kHelpEffect, parent, start);
}

OutPtr DungeonCityMessageBoardView::MultipleCityLogs(const InputPtr& input) {
    auto entry = input && !input->param.empty() ? [&]() -> Entry {
        const auto* e = std::any_cast<Entry>(&input->param[0]);
        return e ? *e : nullptr;
    }()
        : nullptr;
    if (!entry) return nullptr;
    // A push is drawn on an empty board, after a step of the player's, or for the region on show.
    // With region 3 shown and no step taken, a push for region 5 is passed over.
    if (!current || isClickRequset || entry->DungeonId == current->DungeonId) Init(entry);
    // The permission is used up by the first push that carries an entry, so a later one can't
    // switch the region by itself.
    isClickRequset = false;
    return nullptr;
}

// Redraws the log and the cards from current; the event itself carries nothing but the region. An
// event for another region is ignored, since its lines are read from its own entry when that is
// shown.
OutPtr DungeonCityMessageBoardView::MultipleCityLogsAdd(const InputPtr& input) {
    const auto region = input ? input->IntegerAt(0) : std::nullopt;
    if (!current || !region || *region != current->DungeonId) return nullptr;
    if (auto table = RefData())
        Ext::SetText(*table, kLog, FillMessage1(current->DungeonAllyLogList));
    FillCards();
    return nullptr;
}

OutPtr DungeonCityMessageBoardView::MultipleCityMessageAdd(const InputPtr& input) {
    const auto region = input ? input->IntegerAt(0) : std::nullopt;
    if (!current || !region || *region != current->DungeonId) return nullptr;
    auto table = RefData();
    if (!table) return nullptr;
    int added = 0;
    if (const auto& chats = current->AllyChatList) {
        // Lines come appended: the list is looked through from where it was left, unless what
        // was looked through is no longer there as it was.
        size_t from = 0;
        if (scannedChats_ > 0 && scannedChats_ <= chats->size() &&
            (*chats)[scannedChats_ - 1] == lastScanned_)
            from = scannedChats_;
        std::optional<size_t> missed;
        for (size_t i = from; i < chats->size(); ++i) {
            const auto& chat = (*chats)[i];
            if (!chat || shownChats_.count(chat)) continue;
            auto item = Ext::Instantiate<DungeonCityMessageItem>(*table, kTable, kItemTemplate);
            if (!item) {
                // Tried again with the next line.
                if (!missed) missed = i;
                continue;
            }
            item->gameObject().SetActive(true);
            item->Init(chat);
            items.push_back(item);
            shownChats_.insert(chat);
            chat->set_Msg_state(1);
            ++added;
        }
        scannedChats_ = missed.value_or(chats->size());
        lastScanned_ = scannedChats_ > 0 ? (*chats)[scannedChats_ - 1] : nullptr;
    }
    if (!PlaceAppended(added)) {
        // The full layout may move rows without changing their number, which ContentBounds
        // couldn't notice, so the box is dropped by hand.
        contentBounds_.reset();
        Reposition();
    }
    DragMessageViewToLastItem();
    RequestFactory::Send_Ally_Request(kRead, current->DungeonId, QXUserInfo::GameUserId(),
                                      std::nullopt);
    return nullptr;
}

// ---- the screen holding it

void DungeonCityBoardScreen::HandleGotoExtraEvent(int32_t extraId) {
    if (extraId < 1) return;
    pending_ = extraId;
    if (board_)
        ShowRegion(extraId);
    else
        Load();
}

void DungeonCityBoardScreen::_OnStart() {
    QXSceneViewerNoneResponse::_OnStart();
    // The goto's region may have come before the screen's table.
    if (pending_ > 0 && !board_) Load();
}

// Loads the board under the mount, one load at a time. Without a table or mount it just returns;
// pending_ keeps the region, and _OnStart or the next goto tries again.
void DungeonCityBoardScreen::Load() {
    auto table = RefData();
    auto at = table ? table->GetEngineElementTransform(kMount) : Ref<engine::Transform>{};
    if (!at || loading_) return;
    loading_ = true;
    Ref<DungeonCityBoardScreen> self(this);
    QXLoader::Load<engine::GameObject>(
        DungeonCityMessageBoardView::TemplateId, QXLResType::TemplateUIComponent,
        QXLoader::OnLoaded<engine::GameObject>([self, at](Ref<engine::GameObject> obj, bool error) {
            // The screen was closed during the load, so nobody would own the new object; it is
            // destroyed here.
            if (!self) {
                if (obj) engine::Destroy(Ref<engine::Object>(obj.Get()));
                return;
            }
            // Cleared before the error test, so that a failed load doesn't block the next try.
            self->loading_ = false;
            if (error || !obj || !at) return;
            TransformExtension::Default(Ref<engine::Transform>(&obj->transform()), at, true);
            self->board_ = obj->GetComponent<DungeonCityMessageBoardView>();
            if (self->board_) self->ShowRegion(self->pending_);
        }),
        {}, 50);
}

// Needs board_, which both callers test first. The permission comes before the question, because
// the cache may be pushed while the question is still being answered.
void DungeonCityBoardScreen::ShowRegion(int32_t region) {
    // Asked by the player: the region's cache shows whatever region was shown before.
    board_->ClickRequest();
    board_->ComponentLoadFinish(region);
}

void RegisterMessageBoard() {
    engine::ComponentTypes::RegisterOnce<DungeonCityBoardScreen>("DungeonCityBoardScreen");
    QXTriggerDelegate::Register<DungeonCityBoardScreen>("OnClose",
                                                        &DungeonCityBoardScreen::OnClose);
    engine::ComponentTypes::RegisterOnce<DungeonCityMessageBoardView>(
        "DungeonCityMessageBoardView");
    engine::ComponentTypes::RegisterOnce<DungeonCityMessageItem>("DungeonCityMessageItem");
    engine::ComponentTypes::RegisterOnce<DungeonCityAllyThinkItem>("DungeonCityAllyThinkItem");
    QXTriggerDelegate::Register<DungeonCityMessageBoardView>(
        "OnFunction", &DungeonCityMessageBoardView::OnFunction);
    using Card = DungeonCityAllyThinkItem;
    // The card has two forms of OnFunction, with and without a code. Both are registered under one
    // name, and the cast picks the overload meant.
    QXTriggerDelegate::Register<Card>("OnFunction",
                                      static_cast<void (Card::*)(int32_t)>(&Card::OnFunction));
    QXTriggerDelegate::Register<Card>("OnFunction",
                                      static_cast<void (Card::*)()>(&Card::OnFunction));
    QXTriggerDelegate::Register<Card>("OnClickPoto", &Card::OnClickPoto);
    QXTriggerDelegate::Register<DungeonCityMessageItem>("OnFunction",
                                                        &DungeonCityMessageItem::OnFunction);
}

}  // namespace qx::features::city
