/*
 * Draws the window frame around a screen from one data record and manages its bars of counters.
 * _OnInit applies background, title, back button, framework rectangle and both bars in turn,
 * finding the elements through the reference table. Counters created for a bar are also kept in
 * leftAttributes or rightAttributes, so that they can be found, rebound or destroyed later.
 * Because frames are pooled, OnPoolPush destroys the counters and OnPoolPop restores full opacity,
 * so the next screen does not inherit them. Back and help clicks run delegate lists that a
 * template can fill and a screen can replace.
 */
#include "ui/toolkit/QXUIBackground.h"

#include <algorithm>
#include <utility>

#include "app/QXUserInfo.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "engine/Fields.h"
#include "protocol/QX8_ItemDetailResponse.h"
#include "ui/framework/QXColorDict.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXSceneViewer.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/toolkit/tween/nTweenGroup.h"
#include "widgets/Widget.h"

namespace qx {

namespace msg = com::tolvo::messages;
using Ext = QXRefDataExtension;

void QXUIBackground::VisitFields(engine::FieldVisitor& v) {
    QXRefThriftPoolBehaviour<msg::QXUIBackgroundData>::VisitFields(v);
    widgets::EventDelegate::VisitList(v, "onBack", onBack);
    widgets::EventDelegate::VisitList(v, "onHelp", onHelp);
}

// Replaces the whole list, including handlers that came from the template; an empty callback
// leaves the back button without a handler.
void QXUIBackground::SetBackEvent(std::function<void()> callback) {
    onBack.clear();
    if (callback) onBack.emplace_back(std::move(callback));
}

void QXUIBackground::SetHelpEvent(std::function<void()> callback) {
    onHelp.clear();
    if (callback) onHelp.emplace_back(std::move(callback));
}

void QXUIBackground::OnBack() { widgets::EventDelegate::Execute(onBack); }
void QXUIBackground::OnHelp() { widgets::EventDelegate::Execute(onHelp); }

void QXUIBackground::DisableBackgroundCloseEvent() {
    auto table = RefData();
    if (!table) return;
    Ext::SetBoxColliderEnable(*table, BackgroundTexture, false);
    Ext::SetBoxColliderEnable(*table, PlainBackground, false);
}

// An id of 0 selects the plain background, anything else the texture with that image. One of the
// two is shown, the other hidden, and only the shown one gets the tint.
void QXUIBackground::SetBackground(int32_t backgroundImage) {
    auto table = RefData();
    if (!table) return;
    const bool image = backgroundImage != 0;
    Ext::SetVisiable(*table, BackgroundTexture, image);
    Ext::SetVisiable(*table, PlainBackground, !image);
    if (image)
        Ext::SetTexture(*table, BackgroundTexture, backgroundImage, QXLResType::TextureUIImage,
                        nullptr, ImagePriority);
    const auto& data = QXThriftData();
    // The tint needs both the set flag and a value, because the string is dereferenced below;
    // every other case falls back to white.
    const bool coloured = data && data->__isset.backgroundColor && data->get_BackgroundColor();
    // A pooled frame keeps no tint of the screen it framed before.
    Ext::SetColor(*table, image ? BackgroundTexture : PlainBackground,
                  coloured ? ColorDict::GetColor(std::string_view(*data->get_BackgroundColor()))
                           : engine::Color::white());
}

void QXUIBackground::SetTitle(const std::string& title) {
    auto table = RefData();
    if (!table) return;
    if (title.empty()) {
        Ext::SetVisiable(*table, TitleLabel, false);
        return;
    }
    Ext::SetVisiable(*table, TitleLabel, true);
    Ext::SetText(*table, TitleLabel, title);
}

// Positions and scale come in thousandths, width and height as whole units: x = 2500 places the
// object at 2.5, while w = 640 is used as 640. Fields not set in the record keep the object's
// present value.
void QXUIBackground::SetRect(engine::GameObject& w, const msg::QXUIRect& data) {
    auto& t = w.transform();
    if (data.__isset.x || data.__isset.y || data.__isset.z) {
        auto p = t.localPosition();
        if (data.__isset.x) p.x = static_cast<float>(data.get_X()) / 1000.0f;
        if (data.__isset.y) p.y = static_cast<float>(data.get_Y()) / 1000.0f;
        if (data.__isset.z) p.z = static_cast<float>(data.get_Z()) / 1000.0f;
        t.set_localPosition(p);
    }
    if (auto widget = w.GetComponent<widgets::Widget>()) {
        if (data.__isset.w) widget->set_width(data.get_W());
        if (data.__isset.h) widget->set_height(data.get_H());
    }
    if (data.__isset.s) {
        const float f = static_cast<float>(data.get_S()) / 1000.0f;
        auto s = t.localScale();
        // The factor multiplies the present scale: s = 1500 turns an x and y scale of 2 into 3,
        // and z is left alone.
        t.set_localScale({s.x * f, s.y * f, s.z});
    }
}

void QXUIBackground::ChooseBackButton(int32_t guid) {
    auto table = RefData();
    if (!table) return;
    // The window button is preferred, then the left one, then the plain one. The first two need
    // both device support and an element in this template, so a frame without them falls back to
    // BackButton.
    int shown = BackButton;
    if (QXDeviceInfo::IsSupportWindowBackButton() && table->Exist(WindowBackButton))
        shown = WindowBackButton;
    else if (QXDeviceInfo::IsSupportLeftBackButton() && table->Exist(LeftBackButton))
        shown = LeftBackButton;
    for (int id : {BackButton, LeftBackButton, WindowBackButton})
        Ext::SetVisiable(*table, id, id == shown);
    if (auto button = table->GetEngineElementSceneObject(shown))
        if (auto notify = button->GetComponent<IQXGuideNotify>()) notify->SetGuid(guid);
}

void QXUIBackground::LayoutBar(int id) {
    if (auto table = RefData()) Ext::Reposition(*table, id, true, true);
}

void QXUIBackground::_OnInit() {
    QXRefThriftPoolBehaviour<msg::QXUIBackgroundData>::_OnInit();
    const auto& data = QXThriftData();
    auto table = RefData();
    // BindLeft and BindRight read the record and the table untested, so this check has to come
    // before them.
    if (!data || !table) return;
    SetBackground(data->get_BackgroundImage());
    SetTitle(data->get_Title() ? *data->get_Title() : std::string());
    ChooseBackButton(sceneviewer::BackButtonGuid(data->get_SceneId()));
    auto framework = table->GetEngineElementSceneObject(Framework);
    if (data->get_FrameworkInfo()) {
        Ext::SetVisiable(*table, Framework, true);
        if (framework) SetRect(*framework, *data->get_FrameworkInfo());
    } else {
        Ext::SetVisiable(*table, Framework, false);
    }
    BindLeft();
    BindRight();
}

void QXUIBackground::BindLeft() {
    auto table = RefData();
    const auto& list = QXThriftData()->get_LeftAttributes();
    // A missing list hides the bar, while an empty one shows it without new counters.
    if (!list) {
        Ext::SetVisiable(*table, LeftBar, false);
        return;
    }
    Ext::SetVisiable(*table, LeftBar, true);
    for (const auto& record : *list) {
        if (!record) continue;
        const int32_t model =
            record->get_TemplateId() != 0 ? record->get_TemplateId() : LeftCounterModel;
        auto item = Ext::Instantiate<QXPlayerAttributeItem>(*table, LeftBar, model);
        if (!item) continue;
        item->SetConfigure(record.get());
        leftAttributes.push_back(item);
    }
    LayoutBar(LeftBar);
}

void QXUIBackground::BindRight() {
    auto table = RefData();
    const auto& list = QXThriftData()->get_RightAttributes();
    if (!list) {
        Ext::SetVisiable(*table, RightBar, false);
        return;
    }
    Ext::SetVisiable(*table, RightBar, true);
    // Counters of attributes are bound as a list; bag counters the screen added stay as they are.
    std::vector<engine::Ref<QXPlayerAttributeItem>> items;
    std::vector<engine::Ref<QXRefBehaviour>> others;
    for (auto& r : rightAttributes) {
        if (!r) continue;
        if (auto* item = dynamic_cast<QXPlayerAttributeItem*>(r.Get()))
            items.emplace_back(item);
        else
            others.push_back(r);
    }
    std::vector<std::shared_ptr<msg::QXPlayerAttribute>> records;
    for (const auto& record : *list)
        if (record) records.push_back(record);
    Ext::UpdateListRef<QXPlayerAttributeItem, std::shared_ptr<msg::QXPlayerAttribute>>(
        *table, RightBar, AttributeCounterModel, items, records,
        [](const engine::Ref<QXPlayerAttributeItem>& item,
           const std::shared_ptr<msg::QXPlayerAttribute>& record) {
            if (item) item->SetConfigure(record.get());
        });
    // Attribute counters go first and the others follow in their old order: bag X, attribute A,
    // bag Y becomes A, X, Y when one record is bound. Empty references were dropped by the loop
    // above.
    rightAttributes.assign(items.begin(), items.end());
    rightAttributes.insert(rightAttributes.end(), others.begin(), others.end());
    LayoutBar(RightBar);
}

// Adding and removing both translate through this map, so they agree on the attribute id of a
// resource.
int32_t QXUIBackground::AttributeOfResource(const msg::QX8_ResourceResponse& data) const {
    return ConstDict::Instance().GetI32DictValue(ResourceAttributeMap, data.get_Type(), 0);
}

// Refreshes a counter that already stands for the same item or attribute, and creates one only
// when none matches. A second call for item 7 therefore updates its counter and adds nothing;
// other types are ignored.
void QXUIBackground::AddRightAttribute(AttributeType type,
                                       const std::shared_ptr<msg::QX8_ResourceResponse>& data) {
    auto table = RefData();
    if (!data || !table) return;
    engine::Ref<QXRefBehaviour> added;
    if (type == AttributeType::BagItem) {
        if (!data->get_ItemDetail()) return;
        const int32_t itemId = data->get_ItemDetail()->get_ItemId();
        bool found = false;
        for (auto& r : rightAttributes) {
            auto* bag = dynamic_cast<QXPlayerBagItem*>(r.Get());
            if (!bag || bag->ItemId() != itemId) continue;
            bag->Init(data);
            found = true;
        }
        if (found) return;
        auto item = Ext::Instantiate<QXPlayerBagItem>(*table, RightBar, BagCounterModel);
        if (!item) return;
        Ext::SetVisiable(*table, RightBar, true);
        // The new counter comes first among the bar's children but is appended to rightAttributes
        // below, so list order is not display order.
        item->transform().SetAsFirstSibling();
        item->Init(data);
        added = engine::Ref<QXRefBehaviour>(item.Get());
    } else if (type == AttributeType::PlayerAttribute) {
        const int32_t attributeId = AttributeOfResource(*data);
        msg::QXPlayerAttribute record;
        record.set_AttributeId(attributeId);
        bool found = false;
        for (auto& r : rightAttributes) {
            auto* item = dynamic_cast<QXPlayerAttributeItem*>(r.Get());
            if (!item || item->attribute != attributeId) continue;
            item->SetConfigure(&record);
            found = true;
        }
        if (found) return;
        auto item =
            Ext::Instantiate<QXPlayerAttributeItem>(*table, RightBar, AttributeCounterModel);
        if (!item) return;
        Ext::SetVisiable(*table, RightBar, true);
        item->transform().SetAsFirstSibling();
        item->SetConfigure(&record);
        added = engine::Ref<QXRefBehaviour>(item.Get());
    } else {
        return;
    }
    rightAttributes.push_back(added);
    LayoutBar(RightBar);
}

// Takes out the first match only. A bag counter matches by being bound to this very response
// object, not by item id as in AddRightAttribute; an attribute counter matches by its translated
// id.
void QXUIBackground::RemoveRightAttribute(AttributeType type,
                                          const std::shared_ptr<msg::QX8_ResourceResponse>& data) {
    if (!data) return;
    auto match = [&](const engine::Ref<QXRefBehaviour>& r) {
        if (!r) return false;
        if (type == AttributeType::BagItem) {
            auto* bag = dynamic_cast<QXPlayerBagItem*>(r.Get());
            return bag && bag->Response == data;
        }
        if (type == AttributeType::PlayerAttribute) {
            auto* item = dynamic_cast<QXPlayerAttributeItem*>(r.Get());
            return item && item->attribute == AttributeOfResource(*data);
        }
        return false;
    };
    auto it = std::find_if(rightAttributes.begin(), rightAttributes.end(), match);
    if (it == rightAttributes.end()) return;
    // The reference is copied because erase invalidates the iterator, and the object is still
    // needed for destruction.
    auto found = *it;
    rightAttributes.erase(it);
    engine::DestroyImmediate(engine::Ref<engine::Object>(&found->gameObject()));
    LayoutBar(RightBar);
}

// Finds bag counters only, by the same response object; the result is empty when there is none.
engine::Ref<engine::GameObject> QXUIBackground::GetRightAttributeItem(
    const std::shared_ptr<msg::QX8_ResourceResponse>& data) {
    if (!data) return {};
    for (auto& r : rightAttributes) {
        auto* bag = dynamic_cast<QXPlayerBagItem*>(r.Get());
        if (bag && bag->Response == data)
            return engine::Ref<engine::GameObject>(&bag->gameObject());
    }
    return {};
}

// The action runs as soon as the animation has been started, and also when there is no table to
// animate.
void QXUIBackground::PlayAnimOn(std::function<void()> action) {
    if (auto table = RefData()) Ext::StartAnimation(*table, OpenAnim, true, true);
    if (action) action();
}

// As in PlayAnimOn, the action does not wait for the animation. The handler given to
// StartAnimation restores opacity later, so it tests the frame and fetches its table anew.
void QXUIBackground::PlayAnimOff(std::function<void()> action) {
    if (auto table = RefData()) {
        engine::Ref<QXUIBackground> self(this);
        Ext::StartAnimation(*table, CloseAnim, true, true, [self] {
            if (!self) return;
            if (auto t = self->RefData()) Ext::SetAlpha(*t, FadedElement, 1);
        });
    }
    if (action) action();
}

void QXUIBackground::OnPoolPop() {
    QXRefThriftPoolBehaviour<msg::QXUIBackgroundData>::OnPoolPop();
    // Covers a frame that was pooled before the closing animation's handler could restore its
    // opacity.
    if (auto table = RefData()) Ext::SetAlpha(*table, FadedElement, 1);
}

// Counters are destroyed from last to first and both lists are emptied, so neither keeps a
// reference to a destroyed counter. The back button's guide id returns to 0.
void QXUIBackground::OnPoolPush() {
    auto drop = [](auto& list) {
        for (auto it = list.rbegin(); it != list.rend(); ++it)
            if (*it) engine::DestroyImmediate(engine::Ref<engine::Object>(&(*it)->gameObject()));
        list.clear();
    };
    drop(leftAttributes);
    drop(rightAttributes);
    ChooseBackButton(0);
    QXRefThriftPoolBehaviour<msg::QXUIBackgroundData>::OnPoolPush();
}

void RegisterWindowFrame() {
    engine::ComponentTypes::Register<QXUIBackground>("QXUIBackground");
    engine::ComponentTypes::Register<QXPlayerAttributeItem>("QXPlayerAttributeItem");
    engine::ComponentTypes::Register<QXPlayerBagItem>("QXPlayerBagItem");
    // Each handler is registered by name with two delegate classes, one for triggers and one for
    // widget events, so a renamed handler has to change in both.
    QXTriggerDelegate::Register<QXUIBackground>("OnBack", &QXUIBackground::OnBack);
    QXTriggerDelegate::Register<QXUIBackground>("OnHelp", &QXUIBackground::OnHelp);
    widgets::EventDelegate::Register<QXUIBackground>("OnBack", &QXUIBackground::OnBack);
    widgets::EventDelegate::Register<QXUIBackground>("OnHelp", &QXUIBackground::OnHelp);
}

}  // namespace qx
