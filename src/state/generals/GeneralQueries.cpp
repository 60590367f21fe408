// The read side of the general mirror: typed getters, filtered lists, the standard order, the
// screen of one general and the translation of updates into a record.
#include <algorithm>
#include <optional>
#include <string>
#include <variant>

#include "app/AppSeams.h"
#include "protocol/QX8_GeneralResponse.h"
#include "protocol/UpdateGeneralAttributeResponse.h"
#include "state/generals/GeneralMgr.h"

namespace qx {

namespace msg = com::tolvo::messages;
using A = GeneralAttribute;

namespace {
using Extra = msg::UpdateGeneralAttributeResponse;

// The first entry of that id (narrowed to 16 bits) for which pick answers, or null.
template <class Pick>
const Extra* FindExtra(const msg::QX8_GeneralResponse& record, int32_t attribute, Pick pick) {
    const auto& list = record.get_AttributeList();
    if (!list) return nullptr;
    // Ids are compared at 16 bits, the width of the entries, so callers may pass the enumeration
    // value as a plain int32_t.
    const auto id = static_cast<int16_t>(attribute);
    // Several entries may share an id, each with another field set. pick lets the search pass over
    // those without the wanted field, so an integer entry does not hide a later text entry. The
    // returned pointer belongs to the record's list and lasts only as long as the entry does.
    for (const auto& e : *list)
        if (e && e->get_Attribute_id() == id && pick(*e)) return e.get();
    return nullptr;
}

// Turns an unset text into an engaged "none". Fixed can then tell a field the record owns but has
// not set (monostate) from an attribute it does not own (nullopt), which sends the reader to the
// extra list.
GeneralAttributeValue Text(const std::optional<std::string>& s) {
    if (!s) return std::monostate{};
    return *s;
}
// The record's own fields by attribute id, each in its own width; none for an attribute that
// only the extra list carries.
std::optional<GeneralAttributeValue> Fixed(const msg::QX8_GeneralResponse& r, A attribute) {
    // The type of each getter picks the variant alternative, and that alternative decides which
    // typed reader answers. Changing a field's width here moves it from one reader to another.
    switch (attribute) {
        case A::potential:
            return r.get_Potential();
        case A::name:
            return Text(r.get_Name());
        case A::level:
            return r.get_Level();
        case A::exp:
            return r.get_Exp();
        case A::upgradeNeedExp:
            return r.get_UpgradeNeedExp();
        case A::cell:
            return r.get_Cell();
        case A::star_lvl:
            return r.get_Star_lvl();
        case A::general_intro:
            return Text(r.get_General_intro());
        case A::category_intro:
            return Text(r.get_Category_intro());
        case A::general_fighting_capacity:
            return r.get_General_fighting_capacity_long();
        case A::state:
            return r.get_State();
        case A::image:
            return r.get_Image();
        case A::solider_image:
            return r.get_Soldier_image();
        case A::category_id:
            return r.get_Category_id();
        case A::icon:
            return r.get_Icon();
        case A::category_lv:
            return r.get_Category_level();
        case A::medal_level:
            return r.get_Medal_level();
        case A::specialty:
            return Text(r.get_Specialty());
        case A::specialty_type:
            return r.get_Specialty_type();
        case A::soldiers_type:
            return r.get_Soldiers_type();
        case A::find:
            return Text(r.get_Find());
        case A::dungeon_general_id:
            return r.get_Dungeon_general_id();
        case A::chartlet_index:
            return r.get_Chartlet_index();
        case A::sex:
            return r.get_Sex();
        case A::clan:
            return r.get_Clan();
        case A::generalId:
            return r.get_General_id();
        default:
            return std::nullopt;
    }
}

}  // namespace

// Widens the record's 8, 16 and 32 bit fields. A 64-bit or text field matches none of the three,
// so the search goes on to the extra entries that have a 32-bit value set. Level 60, held in 16
// bits, returns 60; an attribute found nowhere returns 0, which a caller cannot tell from a stored
// 0.
int32_t GeneralMgr::GetAttributeI32(const Record& r, int32_t attribute) {
    if (auto v = Fixed(r, static_cast<A>(attribute))) {
        if (const auto* x = std::get_if<int8_t>(&*v)) return *x;
        if (const auto* x = std::get_if<int16_t>(&*v)) return *x;
        if (const auto* x = std::get_if<int32_t>(&*v)) return *x;
    }
    const auto* e =
        FindExtra(r, attribute, [](const Extra& x) { return x.__isset.attribute_value; });
    return e ? e->get_Attribute_value() : 0;
}

// Answers from the record only for its 64-bit fields, such as experience or fight power. A
// narrower field is not widened: asking for the level here looks for an extra entry with a long
// value and otherwise gives 0.
int64_t GeneralMgr::GetAttributeI64(const Record& r, int32_t attribute) {
    if (auto v = Fixed(r, static_cast<A>(attribute)))
        if (const auto* x = std::get_if<int64_t>(&*v)) return *x;
    const auto* e =
        FindExtra(r, attribute, [](const Extra& x) { return x.__isset.attribute_value_long; });
    return e ? e->get_Attribute_value_long() : 0;
}

std::optional<std::string> GeneralMgr::GetAttributeString(const Record& r, int32_t attribute) {
    // A text field of the record answers even when it is not set.
    if (auto v = Fixed(r, static_cast<A>(attribute))) {
        // Numeric fields pass both tests and fall through to the extra entries, so text pushed
        // under the same id can still be found.
        if (const auto* x = std::get_if<std::string>(&*v)) return *x;
        if (std::holds_alternative<std::monostate>(*v)) return std::nullopt;
    }
    const auto* e = FindExtra(r, attribute, [](const Extra& x) { return x.__isset.attribute_str; });
    return e ? e->get_Attribute_str() : std::nullopt;
}

// Goes straight to the extra entries because none of the record's own fields in Fixed is a list.
std::shared_ptr<std::vector<int32_t>> GeneralMgr::GetAttributeI32List(const Record& r,
                                                                      int32_t attribute) {
    const auto* e =
        FindExtra(r, attribute, [](const Extra& x) { return x.__isset.attribute_list; });
    return e ? e->get_Attribute_list() : nullptr;
}

// Reads an attribute without knowing its type: the record's own field first, then the worn
// weapons, then the extra list. Callers must check which alternative they got, since the width
// follows the source.
GeneralAttributeValue GeneralMgr::GetAttribute(const Record& r, int32_t attribute) {
    if (auto v = Fixed(r, static_cast<A>(attribute))) return *v;
    if (static_cast<A>(attribute) == A::weaponOnBody) {
        if (!r.get_WeaponOnBody()) return std::monostate{};
        // The variant holds the shared pointer, so the weapons themselves are not copied, unlike
        // an integer list from an extra entry, which is returned by value.
        return r.get_WeaponOnBody();
    }
    // Any entry of the id is accepted, so only the first one counts here, while the typed readers
    // skip entries that lack their field.
    const auto* e = FindExtra(r, attribute, [](const Extra&) { return true; });
    if (!e) return std::monostate{};
    // When an entry has more than one field set, this order decides: 32-bit value, text, 64-bit
    // value, list. Text and list must also be present, because their flag may be set over an empty
    // optional or null pointer; such an entry falls through to the next kind.
    if (e->__isset.attribute_value) return e->get_Attribute_value();
    if (e->__isset.attribute_str && e->get_Attribute_str()) return *e->get_Attribute_str();
    if (e->__isset.attribute_value_long) return e->get_Attribute_value_long();
    if (e->__isset.attribute_list && e->get_Attribute_list()) return *e->get_Attribute_list();
    return std::monostate{};
}

// The flag exists only as an extra entry, so a general without one reads as 0 and counts as not
// visible.
bool GeneralMgr::IsVisiable(const Record& r) {
    return GetAttributeI32(r, static_cast<int32_t>(A::visiable)) > 0;
}

int32_t GeneralMgr::GetAttributeI32(int32_t generalId, int32_t attribute) {
    auto item = find(generalId);
    if (!item || !item->Data()) return 0;
    // Soul progress is worked out by the item from the bag count and is no field of the record, so
    // it has to be caught before the record is searched.
    if (attribute == static_cast<int32_t>(A::generalSoulProgress))
        return item->GeneralSoulProgress();
    return GetAttributeI32(*item->Data(), attribute);
}

int64_t GeneralMgr::GetAttributeI64(int32_t generalId, int32_t attribute) {
    auto record = GetGeneralResponse(generalId);
    return record ? GetAttributeI64(*record, attribute) : 0;
}

// Same path as the 32-bit form by id, but an unknown general gives "none" instead of 0, so absence
// stays visible to the caller.
GeneralAttributeValue GeneralMgr::GetAttribute(int32_t generalId, int32_t attribute) {
    auto item = find(generalId);
    if (!item || !item->Data()) return std::monostate{};
    if (attribute == static_cast<int32_t>(A::generalSoulProgress))
        return item->GeneralSoulProgress();
    return GetAttribute(*item->Data(), attribute);
}

std::optional<std::string> GeneralMgr::GetAttributeString(int32_t generalId, int32_t attribute) {
    auto record = GetGeneralResponse(generalId);
    return record ? GetAttributeString(*record, attribute) : std::nullopt;
}

std::shared_ptr<std::vector<int32_t>> GeneralMgr::GetAttributeI32List(int32_t generalId,
                                                                      int32_t attribute) {
    auto record = GetGeneralResponse(generalId);
    return record ? GetAttributeI32List(*record, attribute) : nullptr;
}

bool GeneralMgr::IsVisiable(int32_t generalId) {
    auto record = GetGeneralResponse(generalId);
    return record && IsVisiable(*record);
}

GeneralMgr::RecordList GeneralMgr::GetGenerals() {
    RecordList out;
    for (const auto& [id, item] : map()) {
        // The conditional yields a temporary pointer whose life the reference extends, so r keeps
        // the record alive through this pass. Items without a record are skipped, which lets
        // callers dereference each result.
        const auto& r = item ? item->Data() : nullptr;
        if (r && r->get_State() == 0 && r->get_GeneralType() == 0) out.push_back(r);
    }
    return out;
}

GeneralMgr::RecordList GeneralMgr::AllGenerals() {
    RecordList out;
    for (const auto& [id, item] : map()) {
        const auto& r = item ? item->Data() : nullptr;
        if (r && r->get_GeneralType() == 0) out.push_back(r);
    }
    return out;
}

GeneralMgr::RecordList GeneralMgr::GetGenerals(int32_t type) {
    // The type is compared at 8 bits, so 257 selects type 1.
    const auto narrow = static_cast<int8_t>(type);
    RecordList out;
    for (const auto& [id, item] : map()) {
        const auto& r = item ? item->Data() : nullptr;
        if (r && r->get_State() == 0 && r->get_GeneralType() == narrow) out.push_back(r);
    }
    return out;
}

// Returns the items and not their records, for callers that need what only the item holds, such as
// soul progress and weapon slots.
std::vector<GeneralItemPtr> GeneralMgr::GetGeneralItems(int32_t type) {
    std::vector<GeneralItemPtr> out;
    for (const auto& [id, item] : map()) {
        const auto& r = item ? item->Data() : nullptr;
        if (r && r->get_State() == 0 && r->get_GeneralType() == type) out.push_back(item);
    }
    return out;
}

// A three-way comparison in which the first unequal key decides. With fight power 900 against 1200
// the result is 1 and b goes first, whatever the potential. If all keys are equal it returns 0;
// there is no tie-break by id.
int32_t GeneralMgr::Sort(const Record& a, const Record& b, bool compareCell) {
    if (compareCell) {
        if (auto formations = QXServices::Instance().GetService<IGeneralFormations>()) {
            const bool inA = formations->IsInEmbatle(IGeneralFormations::PVE, a.get_General_id());
            const bool inB = formations->IsInEmbatle(IGeneralFormations::PVE, b.get_General_id());
            // Membership decides only when exactly one of the two is placed; with both in or both
            // out, the remaining keys order them. Without the formation service this key is
            // skipped.
            if (inA != inB) return inA ? -1 : 1;
        }
    }
    // Compares instead of subtracting, because the difference of two 64-bit powers may not fit the
    // int32_t result.
    auto higherFirst = [](auto x, auto y) { return x > y ? -1 : (x < y ? 1 : 0); };
    if (int c = higherFirst(a.get_General_fighting_capacity_long(),
                            b.get_General_fighting_capacity_long()))
        return c;
    if (int c = higherFirst(a.get_Potential(), b.get_Potential())) return c;
    if (int c = higherFirst(a.get_Trait(), b.get_Trait())) return c;
    return higherFirst(a.get_Level(), b.get_Level());
}

void GeneralMgr::OpenGeneralView(int32_t generalId) {
    auto& self = Instance();
    auto record = self.GetGeneralResponse(generalId);
    // An unknown general opens nothing, and the screens are not even asked for.
    if (!record) return;
    auto screens = app::Seam<IGeneralScreens>("opening a general's screen");
    if (!screens) return;
    if (record->get_State() != 0) {
        screens->OpenNotOwned(record);
        return;
    }
    // The stepping order is a fresh list of recruited type 0 generals, so sorting it leaves the
    // store's own order alone.
    auto ordered = self.GetGenerals();
    // std::sort needs a strict ordering, hence "< 0": with "<= 0" two equal generals would each
    // come before the other, which is undefined behaviour. Generals that tie on every key may come
    // out in any order.
    std::sort(ordered.begin(), ordered.end(),
              [](const auto& a, const auto& b) { return Sort(*a, *b, true) < 0; });
    screens->OpenInformation(record, ordered);
}

// Builds a standalone record from updates. It neither reads nor changes the store and tells no
// listener. Attributes absent from the list keep the record's defaults, and when an id occurs
// twice the later update wins.
GeneralRecordPtr GeneralMgr::Translate(int32_t generalId,
                                       const std::vector<GeneralUpdatePtr>& list) {
    auto r = std::make_shared<Record>();
    r->set_General_id(generalId);
    for (const auto& u : list) {
        if (!u) continue;
        // All three values are read whichever the update has set; the attribute's case below picks
        // one. An update for a 64-bit attribute must therefore carry its value in the long field.
        const int32_t v32 = u->get_Attribute_value();
        const int64_t v64 = u->get_Attribute_value_long();
        const auto& text = u->get_Attribute_str();
        switch (GetAttributeType(u->get_Attribute_id())) {
            case A::potential:
                r->set_Potential(v32);
                break;
            case A::trait:
                r->set_Trait(v32);
                break;
            case A::level:
                // The narrowing casts match the record's smaller fields and keep only the low
                // bits, so values are expected to fit.
                r->set_Level(static_cast<int16_t>(v32));
                break;
            case A::cell:
                r->set_Cell(v32);
                break;
            case A::star_lvl:
                r->set_Star_lvl(v32);
                break;
            case A::state:
                r->set_State(v32);
                break;
            case A::image:
                r->set_Image(v32);
                break;
            case A::solider_image:
                r->set_Soldier_image(v32);
                break;
            case A::category_id:
                r->set_Category_id(v32);
                break;
            case A::icon:
                r->set_Icon(v32);
                break;
            case A::category_lv:
                r->set_Category_level(v32);
                break;
            case A::medal_level:
                r->set_Medal_level(v32);
                break;
            case A::specialty_type:
                r->set_Specialty_type(static_cast<int8_t>(v32));
                break;
            case A::soldiers_type:
                r->set_Soldiers_type(static_cast<int8_t>(v32));
                break;
            case A::dungeon_general_id:
                r->set_Dungeon_general_id(v32);
                break;
            case A::sex:
                r->set_Sex(static_cast<int8_t>(v32));
                break;
            case A::clan:
                r->set_Clan(static_cast<int8_t>(v32));
                break;
            case A::exp:
                r->set_Exp(v64);
                break;
            case A::upgradeNeedExp:
                r->set_UpgradeNeedExp(v64);
                break;
            case A::general_fighting_capacity:
                r->set_General_fighting_capacity_long(v64);
                break;
            case A::general_intro:
                // An unset text is passed on as unset, not as an empty string.
                r->set_General_intro(text);
                break;
            case A::category_intro:
                r->set_Category_intro(text);
                break;
            case A::specialty:
                r->set_Specialty(text);
                break;
            case A::find:
                r->set_Find(text);
                break;
            // Attributes without a case are dropped silently. The general's id is among them: it
            // comes only from the argument.
            default:
                break;
        }
    }
    return r;
}

}  // namespace qx
