// The clan-war world's pushes on its own clock: a point battle's actions in batches over time
// and the point's fall, the base's garrison after the map's entry, a clan-mate taking a vacant
// office and joining the captain's room. Each push is made when it is due, from the world's state
// at that time, and sent to the connection the role entered on.
#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "protocol/ClanPointOfficialPosition.h"
#include "protocol/QX8_ClanFightCopyRequest.h"
#include "protocol/QX8_ClanFightCopyResponse.h"
#include "protocol/QX8_ClanFightGarrisonRequest.h"
#include "protocol/QX8_ClanFightMapResponse.h"
#include "protocol/QX8_ClanPointOfficialResponse.h"
#include "protocol/TroopsAction.h"
#include "testing/devserver/ClanwarWorld.h"
#include "testing/devserver/LoginRoad.h"
#include "thrift/Protocol.h"

namespace qx::devserver {

namespace {
namespace msg = com::tolvo::messages;
using Records = std::vector<std::pair<int16_t, std::string>>;
using Time = std::chrono::steady_clock::time_point;
// The longest the sending thread sleeps between two looks at the due pushes. Adding a push does
// not wake it, so one can go out about this much after its time.
constexpr std::chrono::milliseconds kIdle{20};

template <class T>
std::shared_ptr<T> Read(const std::pair<int16_t, std::string>& record) {
    auto r = std::make_shared<T>();
    thrift::Deserialize(*r, record.second.data(), record.second.size());
    return r;
}

// Wraps a record as if a client had sent it, so a push can run the ordinary handler and get the
// same answer a request would.
ParsedRequest Request(int16_t type, const thrift::Record& body) {
    ParsedRequest parsed;
    parsed.type = type;
    parsed.body = thrift::Serialize(body);
    return parsed;
}
}  // namespace

// The pushes still to come and the connections they go to. Its lock guards all the fields.
// Handlers call pushLater while holding lock_, so the order is lock_ first and this lock second;
// code that holds this one must not take lock_.
struct ClanwarWorld::Stream {
    struct Due {
        Time at;
        // A running number that decides between pushes due at the same moment, so they go out as
        // they were planned.
        uint64_t order = 0;
        std::string role;
        // Marks the pushes of a point battle, so that stopBattle can drop them and leave the
        // others.
        bool battle = false;
        std::function<Records()> make;
    };
    mutable std::mutex lock;
    std::condition_variable wake;
    Clock clock = [] { return std::chrono::steady_clock::now(); };
    bool manual = false, stopping = false;
    std::thread thread;
    std::map<std::string, Reply> pushes;
    std::vector<Due> due;
    uint64_t next = 0;

    ~Stream() { Stop(); }
    void Stop() {
        {
            // The flag is set under the lock, but the join comes after its release: the thread
            // needs the lock to leave its wait and would otherwise never end.
            std::lock_guard g(lock);
            stopping = true;
        }
        wake.notify_all();
        if (thread.joinable()) thread.join();
    }
    // The thread that sends on the real clock, started with the first push.
    void StartLocked(ClanwarWorld* world) {
        // Called with the lock held. With a clock set by hand no thread is started, and Pump has
        // to be called instead.
        if (manual || thread.joinable() || stopping) return;
        thread = std::thread([this, world] {
            std::unique_lock g(lock);
            while (!stopping) {
                wake.wait_for(g, kIdle);
                // Looked at again after the wait, so no further Pump starts once a stop has been
                // asked for.
                if (stopping) break;
                // Pump takes this same mutex, which cannot be locked twice by one thread, so it is
                // released around the call.
                g.unlock();
                world->Pump();
                g.lock();
            }
        });
    }
};

ClanwarWorld::~ClanwarWorld() {
    // The thread calls Pump on this object, so it must have ended before the members are
    // destroyed.
    if (stream_) stream_->Stop();
}

ClanwarWorld::Stream& ClanwarWorld::stream() {
    // Two threads may ask for the stream first at the same time; only one of them makes it.
    std::call_once(streamMade_, [this] { stream_ = std::make_shared<Stream>(); });
    return *stream_;
}

void ClanwarWorld::UseClock(Clock clock) {
    auto& s = stream();
    // Stop locks and joins, so it runs before the lock is taken here. The stopping flag is then
    // cleared, while manual keeps a new thread from starting.
    s.Stop();
    std::lock_guard g(s.lock);
    s.stopping = false;
    s.manual = true;
    s.clock = std::move(clock);
}

size_t ClanwarWorld::Pump() {
    auto& s = stream();
    std::vector<Stream::Due> ready;
    std::map<std::string, Reply> to;
    {
        std::lock_guard g(s.lock);
        const Time now = s.clock();
        // Pushes still to come move to the front and those due to the back, to be taken out in one
        // piece. One due exactly now counts as due: at time 100, those for 90 and 100 go and the
        // one for 120 stays.
        auto split = std::stable_partition(s.due.begin(), s.due.end(),
                                           [now](const Stream::Due& d) { return d.at > now; });
        ready.assign(std::make_move_iterator(split), std::make_move_iterator(s.due.end()));
        s.due.erase(split, s.due.end());
        // A copy, so the replies below are called without the lock.
        to = s.pushes;
    }
    std::sort(ready.begin(), ready.end(), [](const Stream::Due& a, const Stream::Due& b) {
        return a.at != b.at ? a.at < b.at : a.order < b.order;
    });
    size_t sent = 0;
    for (auto& d : ready) {
        auto reply = to.find(d.role);
        // The push has already left the list, so without a connection it is dropped and not tried
        // again.
        if (reply == to.end() || !reply->second) continue;
        // Must run without the stream's lock: the makers take lock_, and a handler they call may
        // plan another push, which needs the stream's lock.
        const Records records = d.make();
        if (records.empty()) continue;
        reply->second(records);
        // Counts records, not pushes, so a push of two records adds 2.
        sent += records.size();
    }
    return sent;
}

size_t ClanwarWorld::Pending(const std::string& role) const {
    if (!stream_) return 0;
    std::lock_guard g(stream_->lock);
    return static_cast<size_t>(std::count_if(stream_->due.begin(), stream_->due.end(),
                                             [&](const Stream::Due& d) { return d.role == role; }));
}

void ClanwarWorld::keepPushes(const std::string& role, const Reply& reply) {
    auto& s = stream();
    std::lock_guard g(s.lock);
    // A new connection replaces the old one, and pushes already planned go to it, because Pump
    // looks up the connection when it sends.
    s.pushes[role] = reply;
}

void ClanwarWorld::pushLater(const std::string& role, bool battle, std::chrono::milliseconds delay,
                             std::function<Records()> make) {
    auto& s = stream();
    std::lock_guard g(s.lock);
    // Nothing is planned for a role that has no connection kept.
    if (!s.pushes.count(role)) return;
    s.due.push_back({s.clock() + delay, s.next++, role, battle, std::move(make)});
    s.StartLocked(this);
}

bool ClanwarWorld::streamBattle(const std::string& role, int32_t point, const Reply& reply) {
    {
        auto& s = stream();
        std::lock_guard g(s.lock);
        // With no kept connection nothing is sent and the caller learns it from the false.
        if (!s.pushes.count(role)) return false;
    }
    // Drops what is left of an earlier battle, whose actions would otherwise come in between those
    // of the new one.
    stopBattle(role);
    const Records all = PointBattleRecords(point);
    // The opening, its troops, then the actions in batches and the fall, on the clock.
    auto actions = Read<msg::QX8_ClanFightMapResponse>(all.at(1));
    const auto& list = actions->get_TroopsActionList();
    std::vector<Records> batches;
    if (list)
        for (size_t at = 0; at < list->size(); at += kActionsPerBatch) {
            // Each batch repeats the kind and the point and holds the next slice of the actions.
            // With batches of 10, 25 actions would make 10, 10 and 5; the min keeps the last slice
            // inside the list.
            msg::QX8_ClanFightMapResponse batch;
            batch.set_RespType(actions->get_RespType());
            batch.set_Point_id(actions->get_Point_id());
            batch.set_TroopsActionList(
                std::make_shared<std::vector<std::shared_ptr<msg::TroopsAction>>>(
                    list->begin() + static_cast<long>(at),
                    list->begin() +
                        static_cast<long>(std::min(list->size(), at + kActionsPerBatch))));
            batches.push_back({{kMapResponse, thrift::Serialize(batch)}});
        }
    // The fall goes last. It also means there is at least one batch, so front() below is valid
    // without any actions; the fall then goes out with the opening.
    batches.push_back({all.at(2)});
    Records first{all.at(0)};
    first.insert(first.end(), batches.front().begin(), batches.front().end());
    reply(first);
    // Batch 0 has gone out with the opening, so batch i is due i steps from now. Each push keeps
    // its own copy of its records.
    for (size_t i = 1; i < batches.size(); ++i)
        pushLater(role, true, kBattleStep * static_cast<int>(i),
                  [records = batches[i]] { return records; });
    return true;
}

void ClanwarWorld::stopBattle(const std::string& role) {
    auto& s = stream();
    std::lock_guard g(s.lock);
    std::erase_if(s.due, [&](const Stream::Due& d) { return d.role == role && d.battle; });
}

void ClanwarWorld::pushGarrison(const std::string& role) {
    pushLater(role, false, kPushDelay, [this, role] {
        msg::QX8_ClanFightGarrisonRequest asked;
        asked.set_ReqType(kGarrisonPoint);
        asked.set_Point_id(kFirstPoint + kCaptainClan - 1);
        Records got;
        // onGarrison is called when the push is due, so the answer shows the garrison as it is
        // then. Its records are collected here and sent by Pump.
        onGarrison(role, Request(kGarrisonRequest, asked),
                   [&got](const Records& r) { got.insert(got.end(), r.begin(), r.end()); });
        return got;
    });
}

void ClanwarWorld::pushOffice(const std::string& role, int32_t point) {
    if (!ownPoint(point)) return;
    pushLater(role, false, kPushDelay, [this, role, point]() -> Records {
        std::lock_guard g(lock_);
        auto& c = courtOf(role);
        for (int32_t index = 0; index < kOffices; ++index) {
            // Takes the first seat vacant at the time of the push, so one the player has won in
            // the meantime is passed over.
            if (c.offices.count({point, index})) continue;
            c.offices[{point, index}] = kMateUser;
            const auto& garrison = garrisonOf(role);
            msg::QX8_ClanPointOfficialResponse taken;
            taken.set_RespType(kFightVacant);
            taken.set_ClanPointOfficialPositionList(
                std::make_shared<std::vector<std::shared_ptr<msg::ClanPointOfficialPosition>>>(
                    std::vector{officeOf(c, point, index)}));
            taken.set_FightNum(garrison.fights);
            taken.set_MaxFightNum(garrison.maxFights);
            return {{kOfficialResponse, thrift::Serialize(taken)}};
        }
        // With every seat held there is nothing to tell, and Pump sends nothing for an empty
        // result.
        return {};
    });
}

void ClanwarWorld::pushRoomJoin(const std::string& role, int32_t instance) {
    pushLater(role, false, kPushDelay, [this, role, instance]() -> Records {
        {
            std::lock_guard g(lock_);
            auto& rooms = roomsOf(role);
            auto room = std::find_if(rooms.begin(), rooms.end(),
                                     [&](const CopyRoom& r) { return r.instance == instance; });
            // Tested when the push is due, as the room may have gone, filled up or begun to fight
            // since it was planned. The mate joins only a room the player leads, and only once.
            if (room == rooms.end() || room->leader != LoginRoad::kUserId || room->state == 2 ||
                static_cast<int32_t>(room->members.size()) >= kRoomSize ||
                std::count(room->members.begin(), room->members.end(), kJoiningMate))
                return {};
            room->members.push_back(kJoiningMate);
        }
        // The room as entering it shows it, naming the mate who came.
        msg::QX8_ClanFightCopyRequest asked;
        asked.set_ReqType(kCopyEnter);
        asked.set_InstanceId(instance);
        Records got;
        // Called after the block above has released lock_, which onCopy takes itself. Entering
        // plans another join, but that one finds the mate already in the room and sends nothing,
        // so the chain ends there.
        onCopy(role, Request(kCopyRequest, asked),
               [&got](const Records& r) { got.insert(got.end(), r.begin(), r.end()); });
        // Anything but a single copy answer, such as a refusal because the room began to fight in
        // between, is not passed on.
        if (got.size() != 1 || got[0].first != kCopyResponse) return {};
        auto joined = Read<msg::QX8_ClanFightCopyResponse>(got[0]);
        // onCopy names the player as the one who entered, so the answer is read back and the mate
        // put in his place.
        joined->set_User_id(kJoiningMate);
        return {{kCopyResponse, thrift::Serialize(*joined)}};
    });
}

}  // namespace qx::devserver
