/*
 * Runs a bar of cost counters in which each cell has a listener that follows the bag or one player
 * attribute. Build clears the listeners, then the pool helper calls SetUpCell, which binds a free
 * listener to the cell and adds or removes an extra button. Later count changes go from the
 * listener to OnNumberChange, which tells the owner, moves the button and checks whether all costs
 * are met. The buttons live in one registry shared by all bars and keyed by cell. The resource
 * rules at the top also serve the single cost cell.
 */
#include "ui/toolkit/ConsumableTemplateContrl.h"

#include <algorithm>
#include <utility>

#include "base/StaticReset.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "framework/QXLoader.h"
#include "framework/SceneExtensions.h"
#include "protocol/QX8_ItemDetailResponse.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/SceneMgr.h"
#include "ui/toolkit/ObtainGuide.h"
#include "ui/toolkit/QXUtils.h"
#include "ui/toolkit/item/ItemCellSeams.h"
#include "widgets/Layout.h"
#include "widgets/Markup.h"
#include "widgets/Scroll.h"

namespace qx {

using X = QXRefDataExtension;

// ---- shared rules

namespace consumable {

// Returns 0 for anything that is not a bag item: a nonzero type, or type 0 without item detail.
// Callers use that 0 to try the resource as a currency.
int32_t ItemIdOf(const Resource& resource) {
    if (resource.get_Type() != 0 || !resource.get_ItemDetail()) return 0;
    return resource.get_ItemDetail()->get_ItemId();
}

// Looks at the detail alone and not at the resource type, so a caller that needs a bag item checks
// ItemIdOf as well. Without detail the kind is 0.
int8_t GoodsTypeOf(const Resource& resource) {
    return resource.get_ItemDetail() ? resource.get_ItemDetail()->get_SingleGoodsType() : 0;
}

// The higher the potential, the fewer substitutes count: 9 accepts 997, 998 and 999, 10 accepts
// 998 and 999, and 11 accepts 999 alone.
std::vector<int32_t> SoulSubstitutesFor(int32_t potential) {
    if (potential < 10) return {997, 998, 999};
    if (potential == 10) return {998, 999};
    return {999};
}

// An id listed twice is counted twice; an empty list gives 0.
int64_t BagSum(const std::vector<int32_t>& ids) {
    int64_t sum = 0;
    for (int32_t id : ids) sum += ui::state::BagCount(id);
    return sum;
}

}  // namespace consumable

// ---- one cell's follower

void ConsumableTemplateContrl::ConsumableListenItem::Watch(int32_t itemId) {
    // One registration per id, so that Clear can match each with a single Unregist.
    if (std::find(bagIds_.begin(), bagIds_.end(), itemId) != bagIds_.end()) return;
    bagIds_.push_back(itemId);
    if (auto bag = ui::state::Bag()) bag->Regist(this, itemId, false);
}

// Own count plus the substitutes of the flags that are set. A soul with 2 in the bag, for a
// general of potential 10, with one 997, four 998 and three 999 gives 2 + 4 + 3 = 9. With no flag
// set this is just the item's own count.
int64_t ConsumableTemplateContrl::ConsumableListenItem::SubstituteTotal() const {
    const int32_t own = _source ? consumable::ItemIdOf(*_source) : 0;
    int64_t total = ui::state::BagCount(own);
    if (isToken) total += ui::state::BagCount(consumable::TokenSubstitute);
    if (isWomanToken) total += ui::state::BagCount(consumable::WomanTokenSubstitute);
    if (isGeneralSoul) total += consumable::BagSum(consumable::SoulSubstitutesFor(generalTrait));
    return total;
}

// Expects a listener that is new or has been through Clear, since earlier registrations are not
// dropped here. NumberChangeCallBack has to be set beforehand, because the last line already calls
// it.
void ConsumableTemplateContrl::ConsumableListenItem::Bind(engine::Ref<ItemData6> data6,
                                                          std::shared_ptr<Resource> data) {
    // Marked as taken even when data is null, so FreeListener passes it over until the next Clear.
    useing_ = true;
    _uSource = data6;
    _source = data;
    if (!data) return;
    data->set_Extra_num(data->get_Num());
    if (data6) data6->SetResponse(data);
    // The id decides the branch: nonzero follows the bag, 0 tries the player's attributes. A
    // resource that fits neither is shown without a number from here.
    const int32_t itemId = consumable::ItemIdOf(*data);
    if (itemId != 0) {
        const int8_t kind = consumable::GoodsTypeOf(*data);
        isToken = kind == consumable::TokenKind;
        if (isToken) Watch(consumable::TokenSubstitute);
        isWomanToken = kind == consumable::WomanTokenKind;
        if (isWomanToken) Watch(consumable::WomanTokenSubstitute);
        isGeneralSoul = false;
        if (kind == consumable::GeneralSoulKind) {
            auto generals = ui::state::Generals();
            const int32_t generalId = itemId + consumable::SoulOffset;
            // A soul whose general is not known is counted as a plain item, without substitutes.
            isGeneralSoul = generals && generals->IsGeneral(generalId);
            if (isGeneralSoul) {
                generalTrait = generals->GetAttributeI32(generalId, consumable::PotentialAttribute);
                // Registers for the full set even if the potential admits fewer; SubstituteTotal
                // does the narrowing on each update.
                for (int32_t id : consumable::SoulSubstitutes) Watch(id);
            }
        }
        if (data6) data6->SetItemNum(SubstituteTotal());
        // Sends a click to the obtain guide; while it is false the click goes to the currency
        // shortcut.
        isGoods = true;
        // If the item is also one of the substitutes watched above, this adds nothing.
        Watch(itemId);
    } else if (const int32_t v = CurrencyAttribute(data->get_Type()); v != 0) {
        // The mirror answers 0 for an attribute it holds no value of.
        if (data6) data6->SetItemNum(ui::state::PlayerI64(v));
        // Kept both to match later updates and for Clear, which needs the same value to
        // unregister.
        attribute = v;
        if (auto player = ui::state::Player()) {
            player->Regist(this, attribute, false);
            playerRegistered_ = true;
        }
    }
    // False marks the first number. OnNumberChange then skips the cost check, which would
    // otherwise run per cell while the bar is still being filled.
    if (NumberChangeCallBack) NumberChangeCallBack(data6, false);
}

void ConsumableTemplateContrl::ConsumableListenItem::Clear() {
    // Unregistering comes first because it needs attribute and bagIds_, which are reset further
    // down. The flag keeps Unregist away from a listener that never followed an attribute.
    if (playerRegistered_) {
        if (auto player = ui::state::Player()) player->Unregist(this, attribute);
        playerRegistered_ = false;
    }
    if (!bagIds_.empty()) {
        if (auto bag = ui::state::Bag())
            for (int32_t id : bagIds_) bag->Unregist(this, id);
        bagIds_.clear();
    }
    _source = nullptr;
    _uSource = nullptr;
    // Dropped so that a free listener no longer refers to the bar or reports for its former cell.
    NumberChangeCallBack = nullptr;
    useing_ = isGoods = isToken = isWomanToken = isGeneralSoul = false;
    attribute = 0;
    generalTrait = 0;
}

void ConsumableTemplateContrl::ConsumableListenItem::UpdatePlayerAttribute(
    const AttributeValue& val, int32_t attributeType, AttributeValueType) {
    // Without a cell there is nothing to show, which also covers a cell that has been destroyed
    // since Bind.
    if (!_uSource || attributeType != attribute) return;
    _uSource->SetItemNum(AttributeNumber(val));
    if (NumberChangeCallBack) NumberChangeCallBack(_uSource, true);
}

void ConsumableTemplateContrl::ConsumableListenItem::UpdatePackageNum(int64_t itemNum,
                                                                      int32_t itemId) {
    if (!_uSource) return;
    // itemNum covers one id only, so a cell with substitutes sums all its counts again. A plain
    // item takes the number as it comes, provided the id is its own.
    if (isToken || isWomanToken || isGeneralSoul) {
        _uSource->SetItemNum(SubstituteTotal());
    } else if (attribute == 0 && _source && itemId == consumable::ItemIdOf(*_source)) {
        _uSource->SetItemNum(itemNum);
    }
    // True marks a later change, which makes the bar check its costs again.
    if (NumberChangeCallBack) NumberChangeCallBack(_uSource, true);
}

void ConsumableTemplateContrl::ConsumableListenItem::OnFunction(engine::Ref<ItemData6> data6) {
    // The cell itself decides whether it may be clicked; if not, neither route opens.
    if (!data6 || !ItemData6::CanClickCostItem(*data6)) return;
    if (isGoods) {
        FindView::OpenFindView(_source, static_cast<int32_t>(data6->ItemNumReq()));
        return;
    }
    consumable::AddVirtualMoney(attribute);
}

// ---- the bar

void ConsumableTemplateContrl::Build(const std::shared_ptr<ResourceList>& resourceResponses,
                                     const std::vector<int32_t>& contrlNodeInvisiable) {
    if (!resourceResponses) {
        // The cells are hidden and not released: consumableTemplates keeps them for the next
        // Build.
        DataNullProess();
        return;
    }
    InstanceTemplate(*resourceResponses, contrlNodeInvisiable);
}

void ConsumableTemplateContrl::Build(const std::shared_ptr<Resource>& resourceResponse,
                                     const std::vector<int32_t>& contrlVisible) {
    if (!resourceResponse) {
        DataNullProess();
        return;
    }
    // A single resource goes through the same path as a list of one.
    InstanceTemplate(ResourceList{resourceResponse}, contrlVisible);
}

ConsumableTemplateContrl::ConsumableListenItem& ConsumableTemplateContrl::FreeListener() {
    // Reuses a cleared listener before making a new one. Listeners are held by pointer because the
    // bag, the player state and the click closures keep their addresses, which must not move when
    // the vector grows.
    for (auto& l : _listens)
        if (!l->Useing()) return *l;
    _listens.push_back(std::make_unique<ConsumableListenItem>());
    return *_listens.back();
}

void ConsumableTemplateContrl::SetUpCell(engine::Ref<ItemData6> cell,
                                         const std::shared_ptr<Resource>& res,
                                         const std::vector<int32_t>& invisible) {
    if (!cell || !res) return;
    // An empty list means the default for this kind of resource, not "hide nothing".
    cell->AddInvisiable(invisible.empty() ? ItemData6::GetItem6CostShowNodes(*res) : invisible);
    if (auto table = cell->RefData())
        X::SetVisiable(*table, CellDetailPart, res->get_ItemDetail() != nullptr);
    // The cell takes its place at once: a spring left on a pooled cell would glide it there.
    if (auto spring = cell->gameObject().GetComponent<widgets::SpringPosition>())
        engine::DestroyImmediate(engine::Ref<engine::Object>(spring));
    cell->SetScale(itemScale);
    auto& listener = FreeListener();
    engine::Ref<ConsumableTemplateContrl> self(this);
    // Set before Bind, which reports the first number through it. The captured Ref is tested, so a
    // report that comes after the bar is gone is ignored.
    listener.NumberChangeCallBack = [self](engine::Ref<ItemData6> c, bool b) {
        if (self) self->OnNumberChange(c, b);
    };
    listener.Bind(cell, res);
    if (IsEnableClickEvent) {
        // A plain pointer is enough, since the bar owns its listeners and the closure tests self
        // before it touches one.
        auto* l = &listener;
        cell->SetClickEvent(ItemData6::OnClick(Token(), [self, l](ItemData6* c) {
            // A listener rebound to another cell no longer answers for this one.
            if (self && c && l->_uSource.Get() == c) l->OnFunction(engine::Ref<ItemData6>(c));
        }));
    } else {
        // Pooled cells may still carry the click of an earlier use, so it is removed explicitly.
        cell->SetClickEvent(nullptr);
    }
    // Comes after Bind because placing the button measures the cell's count text. It runs for
    // every resource, since it also takes away a button left from the cell's earlier content.
    ConsumableTemplateContrlExtend::AddButton(cell, res, nullptr);
}

void ConsumableTemplateContrl::InstanceTemplate(const ResourceList& resourceResponses,
                                                const std::vector<int32_t>& contrlVisible) {
    // Frees every listener before cells are set up. Otherwise FreeListener would add new ones
    // while the old ones kept updating cells that now show something else.
    ClearListenItem();
    engine::Ref<ConsumableTemplateContrl> self(this);
    X::UpdateListPoolUnitRef<ItemData6, std::shared_ptr<Resource>>(
        *this, TableElement, itemTemplateId, QXLResType::TemplateUIComponent, consumableTemplates,
        resourceResponses,
        X::SetMethod<ItemData6, std::shared_ptr<Resource>>(
            Token(),
            [self, contrlVisible](engine::Ref<ItemData6> unit,
                                  const std::shared_ptr<Resource>& res) {
                if (self) self->SetUpCell(unit, res, contrlVisible);
            }),
        X::OnFinish(Token(),
                    [self] {
                        if (!self) return;
                        // The one cost check of a build, made when the cells have their numbers;
                        // the reposition follows it.
                        if (self->checkCallBack)
                            InvokeGuarded(self->checkCallBack, self->IsSatisfied());
                        if (auto table = self->RefData())
                            X::Reposition(*table, TableElement, false, true);
                    }),
        true);
}

void ConsumableTemplateContrl::DataNullProess() {
    for (auto& unit : consumableTemplates) QXUtils::SetActiveSafe(unit, false);
}

void ConsumableTemplateContrl::AdjustPosition(engine::Vector3 pos) {
    auto table = RefData();
    // Moves the table element and not the bar itself. Without a table or element nothing happens.
    if (auto t = table ? table->GetEngineElementTransform(TableElement) : nullptr)
        t->set_localPosition(pos);
}

void ConsumableTemplateContrl::StyleColumns(int col) {
    auto table = RefData();
    // Like the setters below, it only stores the value and starts no layout; the reposition at the
    // end of the next build lays the cells out with it.
    if (auto t = table ? table->GetEngineElement<widgets::Table>(TableElement, false) : nullptr)
        t->columns = col;
}

void ConsumableTemplateContrl::StylePivot(widgets::Pivot pivot) {
    auto table = RefData();
    if (auto t = table ? table->GetEngineElement<widgets::Table>(TableElement, false) : nullptr)
        t->pivot = pivot;
}

void ConsumableTemplateContrl::StyleCellAlignment(widgets::Pivot cellAlignment) {
    auto table = RefData();
    if (auto t = table ? table->GetEngineElement<widgets::Table>(TableElement, false) : nullptr)
        t->cellAlignment = cellAlignment;
}

void ConsumableTemplateContrl::StyleItemPadding(engine::Vector3 xy) {
    auto table = RefData();
    // Only x and y are used; z is ignored.
    if (auto t = table ? table->GetEngineElement<widgets::Table>(TableElement, false) : nullptr)
        t->padding = engine::Vector2(xy.x, xy.y);
}

void ConsumableTemplateContrl::ClearListenItem() {
    for (auto& l : _listens) l->Clear();
}

void ConsumableTemplateContrl::OnNumberChange(engine::Ref<ItemData6> item6, bool b) {
    // The owner's callback comes first, so if it changes the cell's text, the button is placed by
    // the new width.
    if (onGetItem) InvokeGuarded(onGetItem, item6);
    ConsumableTemplateContrlExtend::ListenPostionChanger(item6);
    if (b && checkCallBack) InvokeGuarded(checkCallBack, IsSatisfied());
}

// An inactive cell does not count against the result: after DataNullProess has hidden them all, as
// with an empty bar, the answer is true.
bool ConsumableTemplateContrl::IsSatisfied() {
    bool satisfied = true;
    for (auto& cell : consumableTemplates) {
        if (!cell) continue;
        // Every cell is asked: the question also tints its required amount.
        if (cell->IsLess() && cell->gameObject().activeSelf()) satisfied = false;
    }
    return satisfied;
}

void ConsumableTemplateContrl::_OnDestroy() {
    // The listeners are registered by address and are freed with the bar, so they must be
    // unregistered before that.
    ClearListenItem();
    QXRefBehaviour::_OnDestroy();
}

// ---- extra buttons

namespace {
// The Ref in cell tells whether the cell still exists, while key holds its address for comparison
// and is never dereferenced.
struct ButtonEntry {
    engine::Ref<ItemData6> cell;
    const ItemData6* key = nullptr;
    engine::Ref<engine::GameObject> button;
};
// The list is created on first use and shared by all bars, so a cell has one entry whichever bar
// set it up.
std::vector<ButtonEntry>& Buttons() {
    static std::vector<ButtonEntry> buttons;
    // A soft restart forgets the buttons; their objects went with the screens.
    static StaticResetRegistration reset([] { buttons.clear(); });
    return buttons;
}
// Entries of cells that are gone are dropped, so a new cell at a reused address starts clean.
ButtonEntry* Find(const engine::Ref<ItemData6>& cell) {
    // Every lookup sweeps the list first. The returned pointer points into the vector, so use it
    // before the next lookup, insertion or removal.
    auto& all = Buttons();
    all.erase(std::remove_if(all.begin(), all.end(), [](const ButtonEntry& e) { return !e.cell; }),
              all.end());
    if (!cell) return nullptr;
    for (auto& e : all)
        if (e.key == cell.Get()) return &e;
    return nullptr;
}
}  // namespace

// Finds the button's x from the count label's x, its parent's scale s, the count text's width W
// and the button text's width w. With x 10, s 1, W 100 and w 30, a is 40, below W - x = 90, and 40
// is the result.
float ConsumableTemplateContrlExtend::PlaceX(float x, float s, float W, float w) {
    const float a = x * s + w;
    // Past W - x the label's offset is taken off again: with x 10, s 1, w 30 and W 20, a is 40,
    // above 10, so c becomes 30.
    float c = a > W - x ? a - x : a;
    const float d = c - W;
    // An overshoot beyond W is capped. In the case of W 20, d is 10, not above x, and the result
    // is 10 + 10 = 20. With W 15, d is 15, above x, so x * s is added instead: 5 + 10 = 15. If
    // there is no overshoot, the result is at least w, which matters for a negative x: x -5, W 100
    // and w 30 give 25, raised to 30.
    if (d > 0)
        c = (W - x) + (d > x ? x * s : d);
    else if (c < w)
        c = w;
    return c;
}

engine::Ref<engine::GameObject> ConsumableTemplateContrlExtend::ButtonOf(
    const engine::Ref<ItemData6>& cell) {
    auto* e = Find(cell);
    // Null when the cell has no entry. An entry whose button was destroyed still counts for
    // HasEntry, so the two can differ.
    return e ? e->button : engine::Ref<engine::GameObject>{};
}

bool ConsumableTemplateContrlExtend::HasEntry(const engine::Ref<ItemData6>& cell) {
    return Find(cell) != nullptr;
}

void ConsumableTemplateContrlExtend::AddButton(engine::Ref<ItemData6> mountPoint,
                                               std::shared_ptr<Resource> data,
                                               std::function<void()> callBack) {
    // Null data gives kind 0 and so ends in RemoveButton, as does any kind without a button. That
    // is what cleans a reused cell that showed a token before.
    const int8_t kind = data ? consumable::GoodsTypeOf(*data) : 0;
    if (data && data->get_ItemDetail() && kind == consumable::TokenKind)
        CreateExchangeButton(std::move(mountPoint), std::move(data), std::move(callBack));
    else if (data && data->get_ItemDetail() && kind == consumable::PlusKind)
        CreatePlusButton(std::move(mountPoint), std::move(data), std::move(callBack));
    else
        RemoveButton(std::move(mountPoint));
}

void ConsumableTemplateContrlExtend::CreateExchangeButton(engine::Ref<ItemData6> mountPoint,
                                                          std::shared_ptr<Resource> data,
                                                          std::function<void()> callBack) {
    Create(std::move(mountPoint), std::move(data), std::move(callBack), ExchangeTemplate,
           ExchangeHeight);
}

void ConsumableTemplateContrlExtend::CreatePlusButton(engine::Ref<ItemData6> mountPoint,
                                                      std::shared_ptr<Resource> data,
                                                      std::function<void()> callBack) {
    Create(std::move(mountPoint), std::move(data), std::move(callBack), PlusTemplate, PlusHeight);
}

void ConsumableTemplateContrlExtend::Create(engine::Ref<ItemData6> mountPoint,
                                            std::shared_ptr<Resource> data,
                                            std::function<void()> callBack, int32_t templateId,
                                            float height) {
    if (!mountPoint) return;
    const bool exchange = templateId == ExchangeTemplate;
    // A cell that already has a button keeps it: the button is placed anew and its action swapped
    // for the new resource. callBack is not called on this path, only after a load.
    if (auto* e = Find(mountPoint)) {
        if (!e->button) return;
        Place(mountPoint, e->button, height);
        SetAction(mountPoint, e->button, data, exchange, true);
        return;
    }
    // The closure owns copies of everything it needs, because the cell may be reused or destroyed
    // before the button arrives.
    QXLoader::Load<engine::GameObject>(
        templateId, QXLResType::TemplateUIComponent,
        QXLoader::OnLoaded<engine::GameObject>([mountPoint, data, callBack, exchange, height](
                                                   engine::Ref<engine::GameObject> button,
                                                   bool error) {
            if (error || !button) return;
            auto cellObject = mountPoint
                                  ? engine::Ref<engine::GameObject>(&mountPoint->gameObject())
                                  : engine::Ref<engine::GameObject>{};
            // The cell went, or another load placed a button first: one button per cell.
            if (!cellObject || Find(mountPoint)) {
                engine::DestroyImmediate(engine::Ref<engine::Object>(button));
                return;
            }
            // Resets the placement under the cell, so it must precede Place, which sets the final
            // position.
            TransformExtension::Default(engine::Ref<engine::Transform>(&button->transform()),
                                        engine::Ref<engine::Transform>(&cellObject->transform()),
                                        true);
            Place(mountPoint, button, height);
            SetAction(mountPoint, button, data, exchange, false);
            // Entered before callBack runs, so ButtonOf already finds the button there.
            Buttons().push_back({mountPoint, mountPoint.Get(), button});
            if (callBack) callBack();
        }),
        {}, QXLoader::DefaultPrority, true, false);
}

void ConsumableTemplateContrlExtend::SetAction(const engine::Ref<ItemData6>& cell,
                                               const engine::Ref<engine::GameObject>& button,
                                               const std::shared_ptr<Resource>& data, bool exchange,
                                               bool replace) {
    auto trigger = button->GetComponent<QXUIEventTrigger>();
    if (!trigger) return;
    QXTriggerDelegate::Function action;
    if (exchange) {
        // Opens the buy screen on press and hands it the cell and the resource captured when the
        // action was set. A cell bound to another resource therefore needs SetAction again, which
        // Create does for an existing button.
        action = [cell, data](const TriggerCallArgs&) {
            SceneMgr::Instance().LoadAsync(
                BuyItemScene,
                [cell, data](engine::Ref<IQXSceneViewer> screen) {
                    auto object = screen ? screen->GetSceneObject() : nullptr;
                    if (!object) return;
                    // The screen is found by interface, so each component is tried with a cast and
                    // the first that implements it gets the data.
                    for (auto& c : object->GetComponents<engine::Component>())
                        if (auto* buy = dynamic_cast<IBuyItemScreen*>(c.Get())) {
                            buy->InitData(cell, data);
                            return;
                        }
                },
                false, false);
        };
    } else {
        action = [cell](const TriggerCallArgs&) {
            if (!cell) return;
            // Reads the resource from the cell at press time, so this button follows whatever the
            // cell shows by then. It opens the guide with a required amount of 0.
            auto res = std::dynamic_pointer_cast<Resource>(cell->Response());
            if (res) FindView::OpenFindView(res, 0);
        };
    }
    // Without this a reused button would run its earlier action as well as the new one. On a fresh
    // button the triggers that came with its template stay.
    if (replace) trigger->triggers.clear();
    QXUIEventTrigger::EventTrigger entry;
    entry.parent = trigger.Get();
    entry.type = QXUIEventTrigger::EventType::OnClick;
    entry.delegates.emplace_back(std::move(action));
    trigger->triggers.push_back(std::move(entry));
}

void ConsumableTemplateContrlExtend::Place(const engine::Ref<ItemData6>& cell,
                                           const engine::Ref<engine::GameObject>& button,
                                           float height) {
    auto cellTable = cell ? cell->RefData() : nullptr;
    auto buttonTable = button ? button->GetComponent<IQXRefData>() : nullptr;
    // If either table or label is missing, the button stays where it is.
    if (!cellTable || !buttonTable) return;
    auto have = cellTable->GetEngineElement<widgets::Label>(CellHaveNeedText, false);
    auto text = buttonTable->GetEngineElement<widgets::Label>(ButtonText, false);
    if (!have || !text) return;
    // The button's label gets the cell's count text without markup. This has to happen before the
    // width of that label is read below.
    X::SetText(*buttonTable, ButtonText,
               widgets::StripMarkup(X::GetText(*cellTable, CellHaveNeedText)));
    const float x = have->transform().localPosition().x;
    auto parent = have->transform().parent();
    // The label's x is local to its parent, so the parent's scale is passed along; without a
    // parent it is 1.
    const float s = parent ? parent->localScale().x : 1.0f;
    const float W = static_cast<float>(X::GetWidth(*cellTable, CellHaveNeedText));
    const float w = static_cast<float>(X::GetWidth(*buttonTable, ButtonText));
    button->transform().set_localPosition(engine::Vector3(PlaceX(x, s, W, w), height, 0));
}

void ConsumableTemplateContrlExtend::RemoveButton(engine::Ref<ItemData6> mountPoint) {
    auto* e = Find(mountPoint);
    if (!e) return;
    // Copied out because erasing the entry leaves e pointing at something else.
    auto button = e->button;
    auto& all = Buttons();
    // Turns the pointer from Find into an index. The entry goes before the button is destroyed, so
    // the registry does not hold a destroyed button.
    all.erase(all.begin() + (e - all.data()));
    if (button) engine::DestroyImmediate(engine::Ref<engine::Object>(button));
}

void ConsumableTemplateContrlExtend::ListenPostionChanger(engine::Ref<ItemData6> mountPoint) {
    auto button = ButtonOf(mountPoint);
    if (!button) return;
    // Only x follows the new text width. The current y is passed back in, which keeps the height
    // chosen when the button was made. During a cell's first Bind there is no button yet and this
    // is skipped.
    Place(mountPoint, button, button->transform().localPosition().y);
}

void ConsumableTemplateContrlExtend::Clear() {
    // The list is taken over first, so lookups made while buttons are being destroyed find an
    // empty registry. The explicit clear is needed because a moved-from vector has no guaranteed
    // content.
    auto all = std::move(Buttons());
    Buttons().clear();
    for (auto& e : all)
        if (e.button) engine::DestroyImmediate(engine::Ref<engine::Object>(e.button));
}

// ---- loader

void LoadConsumable(const engine::Ref<engine::Transform>& mountPoint,
                    Callback<void(engine::Ref<ConsumableTemplateContrl>)> onFinish) {
    QXLoader::Load<engine::GameObject>(
        ConsumableTemplateContrl::BarTemplate, QXLResType::TemplateUIComponent,
        QXLoader::OnLoaded<engine::GameObject>(
            [mountPoint, onFinish](engine::Ref<engine::GameObject> obj, bool error) {
                if (error || !obj) return;
                auto bar = obj->GetComponent<ConsumableTemplateContrl>();
                // The mount point may have gone during the load, and an object without the bar
                // component is of no use; either way it is destroyed and onFinish is not called.
                if (!mountPoint || !bar) {
                    engine::Destroy(engine::Ref<engine::Object>(obj));
                    return;
                }
                // The bar is in its place before the caller gets it, so an AdjustPosition or Build
                // made in onFinish is not undone by this reset.
                TransformExtension::Default(engine::Ref<engine::Transform>(&obj->transform()),
                                            mountPoint, true);
                if (onFinish) InvokeGuarded(onFinish, bar);
            }),
        {}, QXLoader::DefaultPrority, true, false);
}

void RegisterConsumableBarComponents() {
    engine::ComponentTypes::Register<ConsumableTemplateContrl>("ConsumableTemplateContrl");
}

}  // namespace qx
