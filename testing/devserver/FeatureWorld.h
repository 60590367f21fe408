#pragma once
// One feature's part of the loopback game server: the requests its screens send, answered from a
// small world of its own (each account's state as record JSON under testing/devserver/world/),
// kept in memory for one run. The login road hands a world every request of the types it names,
// once the player entered, with the role the request comes from. Worlds are called from the
// server's threads and lock what they keep.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "testing/devserver/DevServer.h"
#include "testing/devserver/WorldPlayer.h"

namespace qx::devserver {

// Another player as his profile shows him: the worlds that name players besides the captain
// say who they are, and the shop's profile answers draw on them.
struct KnownPlayer {
    std::string name;
    int32_t portrait = 0, level = 0;
    int64_t power = 0;
};

// Records sent back on the request's connection, as one frame ((response type, Thrift bytes)
// pairs, in order).
using Reply = std::function<void(const std::vector<std::pair<int16_t, std::string>>& records)>;

class FeatureWorld {
  public:
    virtual ~FeatureWorld() = default;
    // The world's name, as LoginRoad::World() finds it.
    virtual std::string Name() const = 0;
    // The game request types it serves.
    virtual std::vector<int16_t> RequestTypes() const = 0;
    // Answers one request of `role` through `reply` (answers, pushes, or a warning); false when
    // the body does not read as the request, which the road records as a failed check.
    virtual bool OnRequest(const std::string& role, const ParsedRequest& request,
                           const Reply& reply) = 0;
    // The role entered the game on a connection (after the entry's answers); `reply` reaches
    // that connection for as long as it is open, so a world may keep it for pushes.
    virtual void OnEntered(const std::string& role, const Reply& reply) {
        (void)role;
        (void)reply;
    }
    // The player the role enters as (before OnEntered): the name, level and VIP level the
    // entry gave him, which the world's own figures follow.
    virtual void OnPlayer(const std::string& role, const WorldPlayer& player) {
        (void)role;
        (void)player;
    }
};

// Every feature's world, in the order their types are looked up (the first world naming a type
// takes it).
std::vector<std::unique_ptr<FeatureWorld>> MakeFeatureWorlds();
// The world file `name` under testing/devserver/world/.
std::string WorldFile(const std::string& name);
// Fills `record` from the world file `name` (record JSON); throws naming the file when it cannot
// be read or does not read as the record.
void ReadWorldFile(const std::string& name, thrift::Record& record);
// The same for a file whose own player, written "Captain" in it, is the role: his rows read the
// role's name.
void ReadWorldFileAs(const std::string& name, const std::string& role, thrift::Record& record);
// A warning (response 27, type 0) with the text, as a server refuses what it does not do.
std::pair<int16_t, std::string> WarningRecord(const std::string& text);
// A handler's refusal while it holds its world's lock: the lock goes before the warning does,
// and the handler answers that it took the request.
inline auto RefuseUnlocking(std::unique_lock<std::mutex>& held, const Reply& reply) {
    return [&held, &reply](const char* text) {
        held.unlock();
        reply({WarningRecord(text)});
        return true;
    };
}

}  // namespace qx::devserver
