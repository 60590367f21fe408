/*
 * Shows one weapon-bag record and collects a count to sell or compose. Display stores the record
 * and callbacks and draws the main view; button codes then arrive in OnFunction, which opens the
 * sub view, changes the count or answers. SetLimit derives the starting count, its maximum and the
 * unit amount from the record before the sub view is drawn. The answer passes style and count to a
 * sub callback, which for records opened through the helper sends the weapon request.
 */
#include "ui/toolkit/ItemDetail.h"

#include "data/ConstDict.h"
#include "protocol/QX8_WuQiDetailResponse.h"
#include "requests/ItemRequests.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/SceneMgr.h"

namespace qx {

namespace msg = com::tolvo::messages;

namespace {

using Ext = QXRefDataExtension;

// The text without its last `n` characters (UTF-8 code points); empty when it has fewer.
std::string DropLast(const std::string& text, size_t n) {
    size_t end = text.size();
    for (size_t dropped = 0; dropped < n; ++dropped) {
        if (end == 0) return {};
        // Bytes of the form 10xxxxxx continue a character, so the loop steps back to its lead
        // byte. Dropping one character from "aé", 3 bytes long, moves end from 3 to 1 and leaves
        // "a"; cutting by bytes would leave half a character.
        do {
            --end;
        } while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80);
    }
    return text.substr(0, end);
}

std::string QualityName(const msg::QX8_WuQiDetailResponse& detail) {
    // A quality without a text gives "[]" in front of the name.
    const auto* q =
        ConstDict::Instance().GetStringDictValue(ResDetail::kQualityTexts, detail.get_Trait());
    return "[" + (q ? *q : std::string()) + "]";
}

}  // namespace

void ResDetail::_OnAwake() {
    QXSceneViewerNoneResponse::_OnAwake();
    auto& constants = ConstDict::Instance();
    // None has an empty caption, so a button without a style shows no text.
    buttonText = {{ResDetailEventType::None, ""},
                  {ResDetailEventType::Vend, constants.Get(kVendText)},
                  {ResDetailEventType::Compose, constants.Get(kComposeText)}};
    // Element 9 stays hidden until OpenSubView shows it.
    if (auto ref = RefData()) Ext::SetVisiable(*ref, 9, false);
}

void ResDetail::_OnEable() {
    QXSceneViewerNoneResponse::_OnEable();
    // With the flag cleared, the first sub view after each enabling plays kOpenGroup again rather
    // than kReopenGroup.
    isOpen = false;
    auto ref = RefData();
    if (!ref) return;
    for (int id : {8, 9})
        if (auto t = ref->GetEngineElementTransform(id))
            t->set_localPosition(engine::Vector3::zero());
}

void ResDetail::Display(std::shared_ptr<msg::QX8_WuQiBagResponse> record, Action left, Action right,
                        SubAction subLeft, SubAction subRight, ResDetailEventType leftStyle,
                        ResDetailEventType rightStyle) {
    // All four callbacks are replaced, empty ones included, so none is left over from the item
    // shown before.
    LeftCallBack = std::move(left);
    RightCallBack = std::move(right);
    SubLeftCallBack = std::move(subLeft);
    SubRightCallBack = std::move(subRight);
    leftStyleSubView = leftStyle;
    rightStyleSubView = rightStyle;
    // Has to be set before FillData, which draws from current.
    current = std::move(record);
    FillData(false);
    ButtonText();
}

void ResDetail::ButtonText() {
    auto ref = RefData();
    if (!ref) return;
    // The captions come from _OnAwake. Before that the map is empty and the lookup yields an empty
    // caption.
    Ext::SetText(*ref, 10, buttonText[leftStyleSubView]);
    Ext::SetText(*ref, 11, buttonText[rightStyleSubView]);
}

void ResDetail::FillData(bool subView) {
    auto ref = RefData();
    // Without a record or its detail nothing is written, and the widgets keep what they showed.
    if (!ref || !current || !current->get_Detail()) return;
    auto& t = *ref;
    const auto& d = *current->get_Detail();
    const int32_t frame = ConstDict::Instance().GetI32DictValue(kQualityFrames, d.get_Trait(), 0);
    const std::string name = d.get_Name().value_or(std::string());
    if (!subView) {
        Ext::SetText(t, 1, QualityName(d) + name);
        Ext::SetSpriteName(t, 2, d.get_IconID());
        Ext::SetSpriteName(t, 3, frame);
        Ext::SetText(t, 5, std::to_string(current->get_Num()));
        Ext::SetText(t, 7, d.get_Description().value_or(std::string()));
        Ext::SetSpriteName(t, 12, d.get_IconId2());
        return;
    }
    Ext::SetSpriteName(t, 100, d.get_IconID());
    Ext::SetSpriteName(t, 106, d.get_IconId2());
    Ext::SetSpriteName(t, 99, frame);
    // Exactly the required number is enough: 5 held of 5 needed is green, 4 is red. SetLimit uses
    // the same comparison for composing.
    const bool enough = current->get_Num() >= d.get_Synthesis_num();
    Ext::SetColor(t, 102, enough ? engine::Color(0, 1, 0, 1) : engine::Color(1, 0, 0, 1));
    Ext::SetText(t, 102, std::to_string(current->get_Num()));
    Ext::SetText(t, 103, std::to_string(d.get_Synthesis_num()));
    // Only the name loses its tail: a short name leaves the quality mark whole.
    Ext::SetText(t, 204, QualityName(d) + DropLast(name, 5));
}

void ResDetail::SetLimit(ResDetailEventType style) {
    if (!current || !current->get_Detail()) return;
    const int32_t num = current->get_Num();
    const auto& d = *current->get_Detail();
    switch (style) {
        // Here costOrAcquire is the price of one item: 5 held at price 30 give limit 5, count 1
        // and amount 30. With none held all three are 0.
        case ResDetailEventType::Vend:
            maxLimit = num;
            volatileNumber = num > 0 ? 1 : 0;
            costOrAcquire = num >= 1 ? d.get_Price() : 0;
            break;
        // Here costOrAcquire is the number of items one composition uses. With 7 held and 3 needed
        // the limit is 7 / 3 = 2, the count 1 and the amount 3; with 2 held all three are 0. The
        // test for 0 avoids a division by zero.
        case ResDetailEventType::Compose: {
            const int32_t per = d.get_Synthesis_num();
            maxLimit = per == 0 ? 0 : num / per;
            volatileNumber = num >= per ? 1 : 0;
            costOrAcquire = num >= per ? per : 0;
            break;
        }
        default:
            break;
    }
}

void ResDetail::SubViewStyle(ResDetailEventType style) {
    // Comes first because the texts below print the numbers it sets.
    SetLimit(style);
    FillData(true);
    int32_t caption;
    if (style == ResDetailEventType::Vend)
        caption = kVendCaption;
    else if (style == ResDetailEventType::Compose)
        caption = kComposeCaption;
    else
        return;
    auto ref = RefData();
    if (!ref) return;
    auto& t = *ref;
    const bool compose = style == ResDetailEventType::Compose;
    auto& constants = ConstDict::Instance();
    Ext::SetVisiable(t, 102, false);
    Ext::SetVisiable(t, 103, compose);
    Ext::SetText(t, 202, constants.Get(caption));
    // The second caption is the next constant: composing reads 6027 and 6028, selling 6029 and
    // 6030. The two ids of a pair must stay adjacent.
    Ext::SetText(t, 203, constants.Get(caption + 1));
    Ext::SetText(t, 104, std::to_string(volatileNumber));
    // No multiplication is needed yet: the count starts at 1, or at 0 with an amount of 0, so the
    // unit amount is also the total.
    Ext::SetText(t, 105, std::to_string(costOrAcquire));
    for (int id : {100, 201, 204}) Ext::SetVisiable(t, id, compose);
}

void ResDetail::SetCostOrAcquire() {
    auto ref = RefData();
    if (!ref) return;
    Ext::SetText(*ref, 104, std::to_string(volatileNumber));
    // costOrAcquire stays the amount per unit and only the shown text is multiplied: a count of 3
    // at 30 shows 90. Storing the product would compound it at the next press.
    Ext::SetText(*ref, 105, std::to_string(volatileNumber * costOrAcquire));
}

void ResDetail::OpenSubView(ResDetailEventType style, Action& callback) {
    // Kept for Answer, which reports it together with the count.
    currentStyle = style;
    if (auto ref = RefData()) {
        Ext::SetVisiable(*ref, 9, true);
        // Without a sub callback there is no one to answer, so the sub view is neither animated
        // nor filled.
        if (SubLeftCallBack || SubRightCallBack) {
            const int32_t group = isOpen ? kReopenGroup : kOpenGroup;
            isOpen = true;
            Ext::StartAnimation(*ref, group, true, false, nullptr, 1);
            SubViewStyle(style);
        }
    }
    if (callback) {
        // The callback is a reference to the member, which is emptied before the call. The
        // callback may thus call Display and set a new one without it being wiped afterwards, and
        // a second press does not run the old one. The explicit null is needed because a
        // moved-from std::function has no specified content.
        auto once = std::move(callback);
        callback = nullptr;
        once();
    }
}

void ResDetail::Answer(SubAction& callback) {
    if (callback) {
        auto once = std::move(callback);
        callback = nullptr;
        once(currentStyle, volatileNumber);
    }
    // Runs with or without a callback, after the callback has received its count.
    OnBack();
}

// Codes 100 and 101 open the sub view for the right and left button, 102 and 103 answer through
// the right and left sub callback, and 200 to 202 change the count. After a change of the count
// both number texts are written again.
void ResDetail::OnFunction(int32_t code) {
    switch (code) {
        case 100:
            OpenSubView(rightStyleSubView, RightCallBack);
            break;
        case 101:
            OpenSubView(leftStyleSubView, LeftCallBack);
            break;
        case 102:
            Answer(SubRightCallBack);
            break;
        case 103:
            Answer(SubLeftCallBack);
            break;
        case 200:
            // Stepping down stops at 0, and stepping up below stops at maxLimit.
            if (volatileNumber >= 1) --volatileNumber;
            SetCostOrAcquire();
            break;
        case 201:
            if (volatileNumber < maxLimit) ++volatileNumber;
            SetCostOrAcquire();
            break;
        case 202:
            volatileNumber = maxLimit;
            SetCostOrAcquire();
            break;
        default:
            break;
    }
}

// ---- openers

void ResDetailBagItemHelper::Display(const std::shared_ptr<msg::QX8_BagResponse>&) {
    SceneMgr::Instance().LoadAsync<ResDetail>(ResDetail::SceneId, [](engine::Ref<ResDetail>) {});
}

void ResDetailBagItemHelper::Display(const std::shared_ptr<msg::QX8_ResourceResponse>&) {
    SceneMgr::Instance().LoadAsync<ResDetail>(ResDetail::SceneId, [](engine::Ref<ResDetail>) {});
}

void ResDetailBagItemHelper::Display(const std::shared_ptr<msg::QX8_WuQiBagResponse>& record) {
    // The lambdas hold the record by shared pointer, so it lives until the screen has loaded and
    // the answer is given.
    SceneMgr::Instance().LoadAsync<ResDetail>(
        ResDetail::SceneId, [record](engine::Ref<ResDetail> view) {
            if (!view) return;
            // Only the right sub callback is given. That is enough to open the sub view from
            // either button, and the style passed to it tells selling from composing.
            view->Display(
                record, nullptr, nullptr, nullptr,
                [record](ResDetailEventType style, int32_t number) {
                    if (record) SendSaleOrCompose(*record, style, number);
                },
                ResDetailEventType::Vend, ResDetailEventType::Compose);
        });
}

void ResDetailBagItemHelper::SendSaleOrCompose(const msg::QX8_WuQiBagResponse& record,
                                               ResDetailEventType style, int32_t number) {
    // Assigned in both branches that go on to the request; a style that is neither returns without
    // sending.
    int8_t operation;
    if (style == ResDetailEventType::Compose)
        operation = kComposeOperation;
    else if (style == ResDetailEventType::Vend)
        operation = kVendOperation;
    else
        return;
    RequestFactory::Send_WuQi_Request(operation, record.get_Instance_id(), record.get_Wuqi_id(),
                                      nullptr, number, 0);
}

}  // namespace qx
