/*
 * Mirrors the server's friend, blacklist and search lists and tells the registered listeners what
 * changed. Whole lists come in through InitFriendList, single changes through Response, which can
 * move a user between friends and blacklist before anyone is told. The three list pointers are
 * kept non-null, because the search and edit loops dereference them unchecked. Listeners are raw
 * pointers the manager does not own, so each must call unregist before it is destroyed.
 */
#include "features/social/chat/FriendManager.h"

#include <algorithm>

#include "framework/QXServices.h"

namespace qx::features::social {

void FriendManager::OnSingletonReset() {
    // New vectors replace the old ones instead of clearing them, so a list pointer handed out
    // earlier keeps its contents.
    friendList = std::make_shared<std::vector<FriendRecord>>();
    blackList = std::make_shared<std::vector<FriendRecord>>();
    queryList = std::make_shared<std::vector<FriendRecord>>();
    QXSingleton<FriendManager>::OnSingletonReset();
}

FriendRecordList* FriendManager::ListOf(int32_t type) {
    switch (type) {
        case kFriends:
            return &friendList;
        case kBlacklist:
            return &blackList;
        case kQuery:
            return &queryList;
        default:
            return nullptr;
    }
}

void FriendManager::InitFriendList(const FriendRecordList& list, int32_t listType) {
    // The vector is taken over, not copied, so later single changes edit the one the caller
    // passed. A null list is held as an empty one.
    if (auto* held = ListOf(listType))
        *held = list ? list : std::make_shared<std::vector<FriendRecord>>();
    // A listener may register or leave inside its callback. The copy keeps the loop valid, and the
    // search in the live list skips one that has left and may already be destroyed.
    const auto snapshot = updaters;
    for (auto* u : snapshot)
        if (std::find(updaters.begin(), updaters.end(), u) != updaters.end() &&
            u->getFriendType() == listType)
            u->UpdateFriendList(list);
}

UpdateType FriendManager::UpdateFriend(const FriendRecord& entry, FriendRecordList& list) {
    for (auto& held : *list)
        if (held && held->get_User_id() == entry->get_User_id()) {
            // Replaced in place, so the user keeps their position in the list.
            held = entry;
            return UpdateType::Update;
        }
    list->push_back(entry);
    return UpdateType::Add;
}

void FriendManager::RemoveFriend(const FriendRecord& entry, FriendRecordList& list) {
    auto it = std::find_if(list->begin(), list->end(), [&](const FriendRecord& held) {
        return held && held->get_User_id() == entry->get_User_id();
    });
    if (it != list->end()) list->erase(it);
}

void FriendManager::Response(const FriendRecord& entry) {
    if (!entry) return;
    const int8_t kind = entry->get_FriendType();
    UpdateType k = UpdateType::Add;
    switch (kind) {
        case kBefriended:
            k = UpdateFriend(entry, friendList);
            RemoveFriend(entry, blackList);
            break;
        case kBlocked:
            k = UpdateFriend(entry, blackList);
            RemoveFriend(entry, friendList);
            break;
        case kUnfriended:
            RemoveFriend(entry, friendList);
            break;
        case kUnblocked:
            RemoveFriend(entry, blackList);
            break;
        default:
            // An unknown kind ends here, with no list changed and nobody told.
            return;
    }
    const auto snapshot = updaters;
    for (auto* u : snapshot) {
        if (std::find(updaters.begin(), updaters.end(), u) == updaters.end()) continue;
        const int8_t follows = u->getFriendType();
        const bool concerned = (follows == kFriends &&
                                (kind == kBefriended || kind == kBlocked || kind == kUnfriended)) ||
                               (follows == kBlacklist &&
                                (kind == kBefriended || kind == kBlocked || kind == kUnblocked));
        if (!concerned) continue;
        UpdateType c = k;
        // The list that gains the user reports k, the other side a removal. Blocking someone gives
        // blacklist followers Add or Update and friends followers Remove, even if the user was not
        // a friend.
        if (kind == kUnfriended || kind == kUnblocked ||
            (kind == kBlocked && follows == kFriends) ||
            (kind == kBefriended && follows == kBlacklist))
            c = UpdateType::Remove;
        u->UpdateFriend(entry, c);
    }
}

void FriendManager::regist(IFriendUpdater* updater, bool getValueNow) {
    // A second registration of the same listener does nothing and does not send the list again.
    if (!updater || std::find(updaters.begin(), updaters.end(), updater) != updaters.end()) return;
    updaters.push_back(updater);
    if (!getValueNow) return;
    if (auto* list = ListOf(updater->getFriendType())) updater->UpdateFriendList(*list);
}

void FriendManager::unregist(IFriendUpdater* updater) {
    updaters.erase(std::remove(updaters.begin(), updaters.end(), updater), updaters.end());
}

FriendRecord FriendManager::GetFriendByUserId(int32_t userId) const {
    for (const auto& f : *friendList)
        if (f && f->get_User_id() == userId) return f;
    return nullptr;
}

void FriendServices::Response(std::shared_ptr<com::tolvo::messages::FriendResponse> record) {
    FriendManager::Instance().Response(record);
}

void FriendServices::InitFriendList(dispatch::FriendList list, int32_t listType) {
    FriendManager::Instance().InitFriendList(list, listType);
}

void RegisterFriendManager() {
    auto& services = QXServices::Instance();
    // A service registered earlier stays in place, so a repeated call changes nothing.
    if (services.GetService<dispatch::IFriendManager>()) return;
    services.Regist<dispatch::IFriendManager>(std::make_shared<FriendServices>());
}

}  // namespace qx::features::social
