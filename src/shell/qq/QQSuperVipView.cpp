/*
 * Shows how much a player still has to pay to reach a goal and opens a panel once it is reached.
 * The goal arrives in a goto message, and reading it also starts the listening to pay_gold. Each
 * notice of that attribute renews the progress text and _isFull, which decides what key 2 does.
 */
#include "shell/qq/QQSuperVipView.h"

#include <charconv>
#include <vector>

#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "framework/XLogger.h"
#include "state/player/PlayerAttribute.h"
#include "state/player/PlayerMgr.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/GotoRunner.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"

namespace qx::shell::qq {

using Ext = QXRefDataExtension;

namespace {

// Gives at least one part even for empty text, so HandleGotoMsg can read parts[0] directly. Empty
// fields are kept: a##b gives three parts.
std::vector<std::string> SplitAt(const std::string& text, char sep) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(sep, start);
        parts.push_back(
            text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return parts;
        start = end + 1;
    }
}

// A whole decimal number, or none.
std::optional<int32_t> Decimal(const std::string& text) {
    int32_t value = 0;
    const char* end = text.data() + text.size();
    auto [at, error] = std::from_chars(text.data(), end, value);
    // Parsing stops at the first character that does not fit, so 12a fails the end test. Overflow
    // and a leading space or plus are refused too; -3 passes.
    if (error != std::errc() || at != end || text.empty()) return std::nullopt;
    return value;
}

constexpr int32_t kPayGold = static_cast<int32_t>(PlayerAttribute::pay_gold);

}  // namespace

void QQSuperVipView::_OnStart() {
    QXSceneViewerNoneResponse::_OnStart();
    if (auto table = RefData()) {
        Ext::SetVisiable(*table, kPanel, false);
        Ext::SetVisiable(*table, kReachedMark, false);
    }
}

void QQSuperVipView::HandleGotoMsg(const std::string& msg) {
    if (msg.empty()) return;
    const auto parts = SplitAt(msg, '#');
    // Fields are stored as they are read, so a short message still sets those it has. From
    // a#b#500#7 come a, b, a goal of 500 and picture 7; a#b ends before any listening starts.
    qqNum = parts[0];
    if (parts.size() < 2) return;
    maskQQSymbol = parts[1];
    if (parts.size() < 3) return;
    const auto amount = Decimal(parts[2]);
    if (!amount) {
        XLogger::LogErrorFormat("QQSuperVipView: the amount [{0}] is no number", parts[2]);
        return;
    }
    // Set before Regist, which can call back at once and make UpdatePlayerAttribute read it.
    needPayCount = *amount;
    // Told at once when the attribute is known; a second message does not add the listener
    // again, it only tells it again.
    PlayerMgr::Instance().Regist(this, kPayGold, true);
    listening_ = true;
    if (parts.size() > 3) {
        const auto picture = Decimal(parts[3]);
        if (!picture) return;
        if (auto table = RefData())
            Ext::SetTexture(*table, kPicture, *picture, QXLResType::TextureUIImage, nullptr,
                            kLoadPriority);
    }
}

void QQSuperVipView::UpdatePlayerAttribute(const AttributeValue& val, int32_t attributeType,
                                           AttributeValueType attributeValueType) {
    (void)attributeValueType;
    if (attributeType != kPayGold) return;
    UpdateText(needPayCount.value_or(0), static_cast<int32_t>(AttributeNumber(val)));
}

void QQSuperVipView::UpdateText(int32_t needPay, int32_t v) {
    // Ten units of the attribute make one of the goal, and the rest is dropped. With a goal of
    // 500, 4999 becomes 499 and 1 is missing; 5000 reaches it.
    v /= 10;
    _isFull = v >= needPay;
    auto table = RefData();
    if (!table) return;
    Ext::SetVisiable(*table, kReachedMark, _isFull);
    auto& dict = ConstDict::Instance();
    if (v < needPay) {
        Ext::SetTextFormat(*table, kProgress, dict.Get(kMissingFormat), needPay - v);
    } else {
        Ext::SetText(*table, kProgress, dict.Get(kReachedText));
    }
}

void QQSuperVipView::_OnFunction(int key) {
    auto table = RefData();
    switch (key) {
        case 1:
            if (table) Ext::SetVisiable(*table, kPanel, false);
            break;
        case 2:
            if (_isFull) {
                if (table) Ext::SetVisiable(*table, kPanel, true);
            } else {
                DialogMgr::Instance().AddHint(ConstDict::Instance().Get(kTooEarlyHint), 2, 0, true,
                                              0);
            }
            break;
        case 3: {
            const std::string& cmd = ConstDict::Instance().Get(kGotoText);
            if (!cmd.empty()) GotoRunner::Goto(cmd, GotoSource::Config, nullptr);
            break;
        }
        default:
            break;
    }
}

void QQSuperVipView::_OnDestroy() {
    // PlayerMgr was given this, so the listener has to go before the object does.
    if (listening_) PlayerMgr::Instance().Unregist(this, kPayGold);
    listening_ = false;
    QXSceneViewerNoneResponse::_OnDestroy();
}

void RegisterSuperVipComponents() {
    if (engine::ComponentTypes::Contains("QQSuperVipView")) return;
    engine::ComponentTypes::Register<QQSuperVipView>("QQSuperVipView");
    QXTriggerDelegate::Register<QQSuperVipView>("OnFunction", &QQSuperVipView::_OnFunction);
}

}  // namespace qx::shell::qq
