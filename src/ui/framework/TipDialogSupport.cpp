#include "ui/framework/TipDialogSupport.h"

#include <cstdlib>

#include "data/ConstDict.h"
#include "ui/framework/QXRefDataExtension.h"
#include "widgets/EventDelegate.h"
#include "widgets/TweenKinds.h"

namespace qx::tips {

namespace {
constexpr int32_t kUnitTexts = 400;
constexpr int32_t kUnitDecimals = 401;
}  // namespace

void PlayGroup(IQXRefData& table, int id, bool reset, std::function<void()> onFinish) {
    QXRefDataExtension::OnFinish callback;
    if (onFinish) callback = QXRefDataExtension::OnFinish(std::move(onFinish));
    QXRefDataExtension::StartAnimation(table, id, true, reset, std::move(callback), 1);
}

void MoveLocal(engine::GameObject& go, engine::Vector3 to, float duration,
               std::function<void()> onFinish) {
    auto tw = go.GetOrAddComponent<widgets::TweenPosition>();
    tw->worldSpace = false;
    tw->from = go.transform().localPosition();
    tw->to = to;
    tw->duration = duration;
    tw->delay = 0;
    tw->style = widgets::TweenStyle::Once;
    tw->method = widgets::TweenMethod::Linear;
    tw->PlayForward();
    tw->ResetToBeginning();
    if (onFinish)
        tw->SetOnFinished(widgets::EventDelegate(std::move(onFinish)));
    else
        tw->RemoveAllOnFinished();
}

bool SamePosition(engine::Vector3 a, engine::Vector3 b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz < 1e-10f;
}

std::string ValString(int64_t value, int64_t minVal) {
    if (value <= minVal) return std::to_string(value);
    auto& dict = ConstDict::Instance();
    auto units = dict.GetStringDict(kUnitTexts);
    if (!units) return std::to_string(value);
    int64_t divisor = 0;
    const std::string* unit = nullptr;
    for (const auto& [key, text] : *units) {
        if (key > 0 && key <= std::llabs(value) && key > divisor) {
            divisor = key;
            unit = &text;
        }
    }
    if (divisor == 0) return std::to_string(value);
    int decimals = dict.GetI32DictValue(kUnitDecimals, static_cast<int32_t>(divisor), 0);
    if (decimals < 0) decimals = 0;
    if (decimals > 6) decimals = 6;
    int64_t scale = 1;
    for (int i = 0; i < decimals; ++i) scale *= 10;
    // Cut, not rounded: a shortened count never claims more than there is.
    const int64_t scaled = value / divisor * scale + value % divisor * scale / divisor;
    const bool negative = scaled < 0;
    const int64_t magnitude = negative ? -scaled : scaled;
    std::string text = std::to_string(magnitude / scale);
    if (decimals > 0) {
        std::string frac = std::to_string(magnitude % scale);
        text += "." + std::string(static_cast<size_t>(decimals) - frac.size(), '0') + frac;
    }
    return (negative ? "-" : "") + text + *unit;
}

std::vector<std::string> Split(std::string_view text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            parts.emplace_back(text.substr(start));
            return parts;
        }
        parts.emplace_back(text.substr(start, at - start));
        start = at + 1;
    }
}

}  // namespace qx::tips
