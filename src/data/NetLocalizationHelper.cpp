/*
 * Finds marked texts in a received record and has the localization manager replace them. The walk
 * descends through nested records, lists and maps and changes nothing itself: for each marked text
 * it queues an action with the text and a closure that writes the translation back. The whole
 * batch then goes to the manager in one transaction. DoTranslate is the simpler route, which asks
 * for each text separately. The closures refer to the record, its fields or its containers, so the
 * record must stay alive until they have run.
 */
#include "data/NetLocalizationHelper.h"

#include <memory>
#include <string>

#include "base/Format.h"
#include "base/OrderedMap.h"
#include "data/GameServices.h"
#include "framework/XLogger.h"
#include "thrift/Members.h"

namespace qx {
namespace {

using thrift::Kind;
using thrift::TypeDesc;
using thrift::ValueRef;
using Actions = std::vector<TransactionAction>;

// Kinds that can hold no text, so the walk skips them without looking at their values. Binary
// counts as plain; String does not.
bool IsPlain(Kind kind) {
    switch (kind) {
        case Kind::Bool:
        case Kind::Byte:
        case Kind::I16:
        case Kind::I32:
        case Kind::I64:
        case Kind::Double:
        case Kind::Enum:
        case Kind::Binary:
            return true;
        default:
            return false;
    }
}

void WalkRecord(thrift::Record& record, Actions& out);
void WalkValue(const ValueRef& value, Actions& out);

void MissType(const TypeDesc& map) { XLogger::LogError(Format("Miss type [{0}]", map.label)); }

// Map write-backs go by key, never through a stored slot, so moving one entry cannot leave a
// later write pointing at a moved or removed one.
template <class K, class V>
using MapPtr = std::shared_ptr<OrderedMap<K, V>>;

template <class K>
std::optional<std::function<void(const K&, const std::string&)>> ValueWriter(void* mapSlot,
                                                                             Kind valueKind) {
    if (valueKind != Kind::String) return std::nullopt;
    // The cast is unchecked: K must be the map's real key type, which callers ensure by switching
    // on the key kind. Copying the shared pointer keeps the map alive for the closure.
    auto map = *static_cast<MapPtr<K, std::string>*>(mapSlot);
    return [map](const K& key, const std::string& text) {
        auto it = map->find(key);
        // An entry that is gone by now is skipped, not created again.
        if (it != map->end()) it->second = text;
    };
}

template <class V>
std::function<void(const std::string&, const std::string&)> KeyMover(void* mapSlot) {
    auto map = *static_cast<MapPtr<std::string, V>*>(mapSlot);
    return [map](const std::string& oldKey, const std::string& newKey) {
        auto it = map->find(oldKey);
        if (it == map->end()) return;
        // The value is copied out before the erase destroys it. If the new key exists already, its
        // entry is overwritten.
        V value = it->second;
        map->erase(oldKey);
        map->insert_or_assign(newKey, std::move(value));
    };
}

// Picks the mover for the map's real value type, as the cast in KeyMover requires. Other value
// types answer none, and the queued action then logs the type and leaves the key as it was.
std::optional<std::function<void(const std::string&, const std::string&)>> KeyMoverFor(
    void* mapSlot, Kind valueKind) {
    switch (valueKind) {
        case Kind::String:
            return KeyMover<std::string>(mapSlot);
        case Kind::I32:
            return KeyMover<int32_t>(mapSlot);
        case Kind::I16:
            return KeyMover<int16_t>(mapSlot);
        case Kind::Byte:
            return KeyMover<int8_t>(mapSlot);
        case Kind::I64:
            return KeyMover<int64_t>(mapSlot);
        default:
            return std::nullopt;
    }
}

void WalkList(const ValueRef& list, Actions& out) {
    if (list.Size() == 0) return;
    const TypeDesc& element = *list.Type().element;
    if (element.kind == Kind::String) {
        list.ForEach([&](const ValueRef*, const ValueRef& item) {
            const std::string* text = item.Text();
            if (!text || !NetLocalizationHelper::IsNeedTranslate(*text)) return;
            const TypeDesc* type = &item.Type();
            void* slot = item.Slot();  // elements stay put: nothing resizes the list meanwhile
            out.push_back({slot, nullptr, *text, [type, slot](const std::string& done) {
                               ValueRef(*type, slot).SetText(done);
                           }});
        });
        return;
    }
    // Leaves early on the element type, so long lists of numbers are not gone through.
    if (IsPlain(element.kind)) return;
    list.ForEach([&](const ValueRef*, const ValueRef& item) { WalkValue(item, out); });
}

void WalkMap(const ValueRef& map, Actions& out) {
    if (map.Size() == 0) return;
    const TypeDesc& type = map.Type();
    const Kind keyKind = type.key->kind;
    const Kind valueKind = type.element->kind;
    void* mapSlot = map.Slot();
    map.ForEach([&](const ValueRef* key, const ValueRef& value) {
        // Where the entry is now; a moved key updates it for the value's write-back.
        auto currentKey = std::make_shared<std::string>();
        if (key && !type.recordKeys && keyKind == Kind::String) {
            const std::string* text = key->Text();
            if (text) *currentKey = *text;
            if (text && NetLocalizationHelper::IsNeedTranslate(*text)) {
                auto mover = KeyMoverFor(mapSlot, valueKind);
                const TypeDesc* desc = &type;
                out.push_back(
                    {mapSlot, nullptr, *text, [mover, currentKey, desc](const std::string& done) {
                         if (!mover) return MissType(*desc);
                         (*mover)(*currentKey, done);
                         *currentKey = done;
                     }});
            }
        }
        // A string value is handled apart from its key, so one entry can queue two actions.
        if (valueKind == Kind::String) {
            const std::string* text = value.Text();
            if (!text || !NetLocalizationHelper::IsNeedTranslate(*text)) return;
            std::function<void(const std::string&)> write;
            // A map with record keys gets no writer here and falls through to the logging one
            // below.
            if (!type.recordKeys && key) {
                switch (keyKind) {
                    case Kind::String:
                        if (auto w = ValueWriter<std::string>(mapSlot, valueKind))
                            write = [w = *w, currentKey](const std::string& done) {
                                w(*currentKey, done);
                            };
                        break;
                    case Kind::I32:
                    case Kind::I16:
                    case Kind::I64:
                    case Kind::Byte: {
                        // The number is copied, so the closure does not depend on the key
                        // reference passed to this callback. Casting it back below loses nothing,
                        // as it came from that same type.
                        const int64_t k = *key->Integer();
                        if (keyKind == Kind::I32) {
                            if (auto w = ValueWriter<int32_t>(mapSlot, valueKind))
                                write = [w = *w, k](const std::string& done) {
                                    w(static_cast<int32_t>(k), done);
                                };
                        } else if (keyKind == Kind::I16) {
                            if (auto w = ValueWriter<int16_t>(mapSlot, valueKind))
                                write = [w = *w, k](const std::string& done) {
                                    w(static_cast<int16_t>(k), done);
                                };
                        } else if (keyKind == Kind::I64) {
                            if (auto w = ValueWriter<int64_t>(mapSlot, valueKind))
                                write = [w = *w, k](const std::string& done) { w(k, done); };
                        } else {
                            if (auto w = ValueWriter<int8_t>(mapSlot, valueKind))
                                write = [w = *w, k](const std::string& done) {
                                    w(static_cast<int8_t>(k), done);
                                };
                        }
                        break;
                    }
                    default:
                        break;
                }
            }
            // For other key kinds, such as Enum, the action is still queued, but its write-back
            // only logs the type and the old text stays.
            if (!write) {
                const TypeDesc* desc = &type;
                write = [desc](const std::string&) { MissType(*desc); };
            }
            out.push_back({mapSlot, nullptr, *text, std::move(write)});
            // Leaves only this callback; the walk goes on with the next entry.
            return;
        }
        // Containers and records as values are searched in turn; their closures write to the inner
        // object, so the outer key does not matter to them.
        if (!IsPlain(valueKind)) WalkValue(value, out);
    });
}

// A value that is not a text: records are walked, lists and maps entered, anything else skipped.
void WalkValue(const ValueRef& value, Actions& out) {
    switch (value.GetKind()) {
        case Kind::Struct:
            // An unset record is null and has nothing to search.
            if (auto* nested = value.GetRecord()) WalkRecord(*nested, out);
            break;
        case Kind::List:
            WalkList(value, out);
            break;
        case Kind::Map:
            WalkMap(value, out);
            break;
        default:
            break;  // sets, plain values
    }
}

void WalkRecord(thrift::Record& record, Actions& out) {
    for (const auto& field : record.GetInfo().Fields()) {
        if (IsPlain(field.type->kind)) continue;
        // One try per field: a field that throws is logged and the walk goes on with the next.
        // Actions queued before the exception stay in the list.
        try {
            ValueRef value(record, field);
            if (field.type->kind == Kind::String) {
                const std::string* text = value.Text();
                if (!text || !NetLocalizationHelper::IsNeedTranslate(*text)) continue;
                thrift::Record* owner = &record;
                const thrift::FieldInfo* property = &field;
                // Writes through the owner and field instead of a saved slot; both are raw
                // pointers and do not keep the record alive.
                out.push_back({owner, property, *text, [owner, property](const std::string& done) {
                                   ValueRef(*owner, *property).SetText(done);
                               }});
                continue;
            }
            WalkValue(value, out);
        } catch (const std::exception& e) {
            XLogger::LogException(e);
        }
    }
}

}  // namespace

void NetLocalizationHelper::Translate(const ResponseWrapper& rw) {
    // Responses of type 1 are left untouched, as are all responses while multi-language is off.
    if (!IQXGameInfo::MultiLangEnabled() || rw.responseType == 1) return;
    DoTranslateWithTransaction(rw.response.get());
}

// Only gathers the actions; the record stays unchanged until their closures are called.
std::vector<TransactionAction> NetLocalizationHelper::Collect(thrift::Record& record) {
    Actions out;
    WalkRecord(record, out);
    return out;
}

void NetLocalizationHelper::DoTranslateWithTransaction(thrift::Record* record) {
    if (!record) return;
    auto actions = Collect(*record);
    // Without marked texts the localization manager is not called at all.
    if (actions.empty()) return;
    // The completion ignores its result, so the caller learns nothing about the outcome.
    QXLocalizationMgr::Instance().TryGetDBTextTransaction(actions, [](bool) {});
}

// Checks only that all three markers occur, not their order or place. "@@@<12###Hi>@@@" qualifies,
// while "@@@<12>@@@" lacks "###" and does not.
bool NetLocalizationHelper::IsNeedTranslate(std::string_view text) {
    return text.find("@@@<") != std::string_view::npos &&
           text.find(">@@@") != std::string_view::npos &&
           text.find("###") != std::string_view::npos;
}

void NetLocalizationHelper::DoTranslate(thrift::Record* record) {
    if (!record) return;
    // Only the record's own text properties are written; texts inside containers are not.
    for (const auto& field : record->GetInfo().Fields()) {
        if (field.type->kind == Kind::Struct) {
            // An unset nested record arrives as null and ends the recursion at the check above.
            DoTranslate(thrift::GetRecord(*record, field.propertyName));
            continue;
        }
        if (field.type->kind != Kind::String) continue;
        ValueRef value(*record, field);
        const std::string* text = value.Text();
        if (!text || !IsNeedTranslate(*text)) continue;
        thrift::Record* owner = record;
        const thrift::FieldInfo* property = &field;
        // Each text is a request of its own, unlike the single batch of
        // DoTranslateWithTransaction, so one text can be written without the others.
        QXLocalizationMgr::Instance().TryGetDBText(*text,
                                                   [owner, property](const std::string& done) {
                                                       ValueRef(*owner, *property).SetText(done);
                                                   });
    }
}

}  // namespace qx
