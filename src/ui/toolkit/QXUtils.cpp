/*
 * Holds small toolkit helpers that do not depend on each other: switching objects on and off,
 * checking identity card numbers, and a component that turns presses into a game event. The card
 * check picks a routine by length, and both routines share the number, province and date helpers.
 * Only the longer form has a check character to verify.
 */
#include "ui/toolkit/QXUtils.h"

#include <charconv>
#include <cstdint>
#include <memory>
#include <optional>

#include "engine/ComponentTypes.h"
#include "network/GameEventConst.h"
#include "network/GameEventManager.h"
#include "widgets/EventDelegate.h"
#include "widgets/Events.h"

namespace qx {

// Accepts an object or one of its components; for a component the whole object that owns it is
// switched. Null, destroyed or other kinds of object are ignored.
void QXUtils::SetActiveSafe(engine::Object* o, bool state) {
    if (!o || !o->IsAlive()) return;
    if (auto* go = dynamic_cast<engine::GameObject*>(o)) {
        SetActive(engine::Ref<engine::GameObject>(go), state);
    } else if (auto* c = dynamic_cast<engine::Component*>(o)) {
        SetActive(engine::Ref<engine::GameObject>(&c->gameObject()), state);
    }
}

void QXUtils::SetActive(const engine::Ref<engine::GameObject>& o, bool state) {
    if (!o) return;
    // Skips the call when the object's own flag already has the wanted value.
    if (o->activeSelf() != state) o->SetActive(state);
}

namespace {

constexpr std::string_view kProvinces =
    "11x22x35x44x53x12x23x36x45x54x13x31x37x46x61x14x32x41x50x62x15x33x42x51x63x21x34x43x52x64x65x"
    "71x81x82x91";

// The whole text as a signed 64-bit number (an optional leading sign, digits only).
std::optional<int64_t> ReadInt64(std::string_view s) {
    if (s.empty()) return std::nullopt;
    // from_chars reads a leading minus but not a plus, so the plus is removed by hand.
    if (s.front() == '+') s.remove_prefix(1);
    int64_t v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // Checking the end position rejects trailing characters such as "12a"; a number beyond 64 bits
    // is reported through ec.
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

bool IsProvince(std::string_view id) {
    if (id.size() < 2) return false;
    // Codes are whole pairs at even offsets of three; a pair across a separator is no code.
    for (size_t i = 0; i + 2 <= kProvinces.size(); i += 3)
        if (kProvinces.substr(i, 2) == id.substr(0, 2)) return true;
    return false;
}

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The century is added before the leap year test, which needs the full year: a two-digit "00" with
// 1900 becomes 1900, which is no leap year, so 29 February is refused. A part with a non-digit
// becomes -1 and fails the range checks.
bool ValidDate(std::string_view y, std::string_view m, std::string_view d, int century) {
    auto num = [](std::string_view s) -> int {
        int v = 0;
        for (char c : s) {
            if (c < '0' || c > '9') return -1;
            v = v * 10 + (c - '0');
        }
        return v;
    };
    int year = num(y), month = num(m), day = num(d);
    if (year < 0 || month < 1 || month > 12 || day < 1) return false;
    year += century;
    if (year < 1) return false;
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int max = kDays[month - 1] + (month == 2 && IsLeap(year) ? 1 : 0);
    return day <= max;
}

}  // namespace

bool IDCardValidation::CheckIDCard(std::string_view idNumber) {
    if (idNumber.size() == 18) return CheckIDCard18(idNumber);
    if (idNumber.size() == 15) return CheckIDCard15(idNumber);
    return false;
}

bool IDCardValidation::CheckIDCard18(std::string_view idNumber) {
    if (idNumber.size() != 18) return false;
    auto head = ReadInt64(idNumber.substr(0, 17));
    // The bound requires 17 digits with a nonzero first one. A sign would leave room for 16 digits
    // at most, which stays below it, so the weighted sum further down reads digits only.
    if (!head || *head < 10'000'000'000'000'000LL) return false;
    // Works on a copy in which x becomes 0, so that the last character may be a digit or x. An x
    // further forward has already failed the check of the first 17.
    std::string whole(idNumber);
    for (char& c : whole)
        if (c == 'x' || c == 'X') c = '0';
    if (!ReadInt64(whole)) return false;
    if (!IsProvince(idNumber)) return false;
    if (!ValidDate(idNumber.substr(6, 4), idNumber.substr(10, 2), idNumber.substr(12, 2), 0))
        return false;
    static constexpr int kWeights[17] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
    static constexpr char kCheck[11] = {'1', '0', 'x', '9', '8', '7', '6', '5', '4', '3', '2'};
    // The remainder of the weighted sum selects the expected last character: a sum of 167 leaves 2
    // when divided by 11, which selects 'x'.
    int sum = 0;
    for (int i = 0; i < 17; ++i) sum += (idNumber[static_cast<size_t>(i)] - '0') * kWeights[i];
    char last = idNumber[17];
    if (last == 'X') last = 'x';
    return last == kCheck[sum % 11];
}

// The short form has a two-digit year, taken as 19xx, so the month and day sit two places earlier
// than in the long form. "850230" is refused because February 1985 had 28 days.
bool IDCardValidation::CheckIDCard15(std::string_view idNumber) {
    if (idNumber.size() != 15) return false;
    auto v = ReadInt64(idNumber);
    if (!v || *v < 100'000'000'000'000LL) return false;
    if (!IsProvince(idNumber)) return false;
    return ValidDate(idNumber.substr(6, 2), idNumber.substr(8, 2), idNumber.substr(10, 2), 1900);
}

void ModelPhysics::sendEvent(bool isPress) {
    // Receivers get a list with one entry, a bool that is true for a press.
    auto input = std::make_shared<InputEventParam>(std::vector<std::any>{isPress});
    GameEventManager::Instance().Dispatch(GameEventConst::WIDGET_MODEL_PRESS, input);
}

void ModelPhysics::Awake() {
    // Touches reach an object through its listener; chain onto one the template may have set.
    auto listener = gameObject().GetOrAddComponent<widgets::EventListener>();
    auto previous = std::move(listener->onPress);
    std::weak_ptr<const void> token = Token();
    // The earlier handler runs first, and the token is tested after it, because the listener can
    // still hold this callback once the component is gone.
    listener->onPress = [this, token, previous](bool pressed) {
        if (previous) previous(pressed);
        if (!token.expired()) OnPress(pressed);
    };
}

// Makes the component and its handler available under these names.
void RegisterToolkitUtilityComponents() {
    engine::ComponentTypes::Register<ModelPhysics>("ModelPhysics");
    widgets::EventDelegate::Register<ModelPhysics>("OnFunction", &ModelPhysics::OnFunction);
}

}  // namespace qx
