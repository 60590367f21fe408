/*
 * Delivers in-game events to the handlers registered under an id and lets those handlers change
 * the registrations while a delivery is running. Registering appends an entry with a rising
 * sequence number, and Dispatch and DispatchOnce both walk the id's list through Run. Removal
 * marks an entry before it leaves the map or list, so a walk that still holds the list passes over
 * it. A kept input is stored per id and handed to each later registration straight away.
 */
#include "network/GameEventManager.h"

#include <algorithm>
#include <any>
#include <string>

#include "framework/XLogger.h"

namespace qx {

// The pointer form of any_cast matches the exact type and yields null otherwise, so the widths are
// tried in turn. A uint8_t of 200 comes back as 200, while a float or an empty value falls through
// to none.
std::optional<int64_t> IntegerOf(const std::any& value) {
    if (const auto* v = std::any_cast<int32_t>(&value)) return *v;
    if (const auto* v = std::any_cast<int64_t>(&value)) return *v;
    if (const auto* v = std::any_cast<int16_t>(&value)) return *v;
    if (const auto* v = std::any_cast<int8_t>(&value)) return *v;
    if (const auto* v = std::any_cast<uint8_t>(&value)) return *v;
    return std::nullopt;
}

namespace {
bool Same(const GameEventHandler& a, const GameEventHandler& b) {
    return a.Identity() == b.Identity();
}
}  // namespace

void GameEventManager::Register(int32_t id, GameEventHandler handler, bool isResident) {
    auto& list = actionDic_[id];
    if (!list) list = std::make_shared<List>();
    // Entries marked removed don't count as duplicates, so a handler can be registered again after
    // its removal.
    const bool duplicate = std::any_of(list->begin(), list->end(), [&](const auto& e) {
        return !e->removed && Same(e->handler, handler);
    });
    if (duplicate)
        XLogger::LogWarning("The same delegate is registered!!");
    else
        list->push_back(std::make_shared<Entry>(Entry{handler, ++nextSequence_, false}));
    // A refused duplicate still receives the kept input, because this step doesn't depend on
    // whether the entry was added.
    auto kept = inputParams_.find(id);
    if (kept != inputParams_.end() && handler) handler(kept->second);
    if (isResident) residentEventIds_.insert(id);
}

void GameEventManager::UnRegister(int32_t id, const GameEventHandler& handler) {
    auto it = actionDic_.find(id);
    if (it == actionDic_.end() || !it->second) return;
    auto& list = *it->second;
    for (size_t i = 0; i < list.size(); ++i) {
        if (!list[i]->removed && Same(list[i]->handler, handler)) {
            // Marked first, so a dispatch walking the list skips it at once.
            list[i]->removed = true;
            list.erase(list.begin() + static_cast<long>(i));
            return;
        }
    }
}

void GameEventManager::UnAllRegister(int32_t id) {
    auto it = actionDic_.find(id);
    if (it != actionDic_.end() && it->second)
        for (auto& e : *it->second) e->removed = true;
    // Erasing drops the map's reference only; a running walk owns the list too and relies on the
    // marks set above.
    actionDic_.erase(id);
    inputParams_.erase(id);
}

bool GameEventManager::Run(int32_t id, const InputPtr& input, const GameEventCallback& callBack) {
    auto it = actionDic_.find(id);
    if (it == actionDic_.end() || !it->second || it->second->empty()) return false;
    // Walk the list as it stands, in registration order: entries are only ever appended, so the
    // next one to call is the first live entry registered after the last one called. Entries
    // added during the walk run in it, entries removed during it do not.
    auto list = it->second;
    // Sequences start at 1, so 0 lies before every entry. With entries 3, 5 and 9 and last at 5,
    // the search finds 9 even if 5 was erased by its own handler, where an index would have
    // skipped one.
    bool ran = false;
    uint64_t last = 0;
    while (true) {
        auto pos = std::upper_bound(list->begin(), list->end(), last,
                                    [](uint64_t s, const auto& e) { return s < e->sequence; });
        while (pos != list->end() && (*pos)->removed) ++pos;
        if (pos == list->end()) break;
        // This copy keeps the handler alive while it runs, even if it unregisters itself.
        std::shared_ptr<Entry> entry = *pos;
        last = entry->sequence;
        ran = true;
        // One handler reading a parameter as the wrong type must not cost the others the event.
        OutPtr out;
        try {
            out = entry->handler ? entry->handler(input) : nullptr;
        } catch (const std::bad_any_cast& e) {
            XLogger::LogError("Game event " + std::to_string(id) +
                              ": a handler read a parameter of another type (" + e.what() + ")");
            continue;
        }
        if (callBack) callBack(out);
    }
    return ran;
}

bool GameEventManager::Dispatch(int32_t id, const InputPtr& input,
                                const GameEventCallback& callBack, bool isRegisterCallBack) {
    // Stored before the lookup, so the input is kept even when nobody listens yet.
    if (isRegisterCallBack) inputParams_[id] = input;
    auto it = actionDic_.find(id);
    if (it == actionDic_.end() || !it->second || it->second->empty()) return false;
    Run(id, input, callBack);
    return true;
}

bool GameEventManager::DispatchOnce(int32_t id, const InputPtr& input,
                                    const GameEventCallback& callBack) {
    if (actionDic_.find(id) == actionDic_.end()) return false;
    const bool ran = Run(id, input, callBack);
    // Runs after the walk, so handlers added during it are removed as well, along with the kept
    // input.
    UnAllRegister(id);
    return ran;
}

void GameEventManager::Clear() {
    for (auto it = actionDic_.begin(); it != actionDic_.end();) {
        if (residentEventIds_.count(it->first)) {
            ++it;
            continue;
        }
        // Marking stops a walk in progress from calling the handlers of an id that is being
        // cleared.
        if (it->second)
            for (auto& e : *it->second) e->removed = true;
        it = actionDic_.erase(it);
    }
}

void GameEventManager::ClearAll() {
    for (auto& [id, list] : actionDic_)
        if (list)
            for (auto& e : *list) e->removed = true;
    inputParams_.clear();
    actionDic_.clear();
    residentEventIds_.clear();
}

void GameEventManager::OnSingletonReset() {
    QXSingleton<GameEventManager>::OnSingletonReset();
    // Uses Clear rather than ClearAll, so resident ids keep their handlers through a singleton
    // reset.
    Clear();
}

size_t GameEventManager::Count(int32_t id) const {
    auto it = actionDic_.find(id);
    return it == actionDic_.end() || !it->second ? 0 : it->second->size();
}

}  // namespace qx
