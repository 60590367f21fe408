// The biography screen's events: the captain's parent events with their fights, fought and
// claimed one by one; other roles have none.
#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "protocol/BiographiesEvent.h"
#include "protocol/QX8_BiographiesEventRequest.h"
#include "protocol/QX8_BiographiesEventResponse.h"
#include "testing/devserver/DevServer.h"
#include "testing/devserver/GeneralsWorld.h"

namespace qx::devserver {

namespace {
namespace msg = com::tolvo::messages;
using Event = std::shared_ptr<msg::BiographiesEvent>;
using Events = std::vector<Event>;

// For a sub-event, done means its fight is won but not yet claimed; for a parent, it means the
// last sub-event is claimed and its own reward is waiting.
constexpr int8_t kOpen = 1, kDone = 2, kLocked = 0;

// A null list yields one static empty vector shared by all callers, so onBiography fills in
// missing lists first and its edits never land there.
Events& Of(const std::shared_ptr<Events>& list) {
    static Events none;
    return list ? *list : none;
}
// Returns the stored pointer, not a copy, so a state set through the result changes the list's own
// event.
Event Find(Events& list, int32_t id) {
    auto it = std::find_if(list.begin(), list.end(),
                           [id](const Event& e) { return e && e->get_EventId() == id; });
    return it == list.end() ? nullptr : *it;
}
void Erase(Events& list, int32_t id) {
    std::erase_if(list, [id](const Event& e) { return !e || e->get_EventId() == id; });
}
int32_t ParentOf(const msg::BiographiesEvent& sub) { return sub.get_EventId() / 10; }
std::shared_ptr<Events> Share(Events list) { return std::make_shared<Events>(std::move(list)); }
}  // namespace

// False only when the request cannot be read; a refusal is still an answer and returns true.
bool GeneralsWorld::onBiography(bool captain, const ParsedRequest& request, const Reply& reply) {
    auto asked = ReadRequest<msg::QX8_BiographiesEventRequest>(request);
    if (!asked) return false;
    const int8_t type = asked->get_ReqType();
    const int32_t id = asked->get_EventId();
    const auto answer = [&reply](msg::QX8_BiographiesEventResponse& a) {
        reply({{kBiographyAnswer, RecordBytes(a)}});
    };
    const auto refuse = [&reply] {
        reply({WarningRecord(kBiographyRefused)});
        return true;
    };
    std::lock_guard g(lock_);
    if (!biographies_.get_ParentList()) biographies_.set_ParentList(Share({}));
    if (!biographies_.get_SubList()) biographies_.set_SubList(Share({}));
    auto& parents = Of(biographies_.get_ParentList());
    auto& subs = Of(biographies_.get_SubList());
    // Parents past their time are gone; the others carry the time left.
    const int64_t elapsed = std::chrono::duration_cast<std::chrono::seconds>(
                                std::chrono::steady_clock::now() - started_)
                                .count();
    // Timed parents are copied before the elapsed seconds are taken off, because subtracting from
    // the stored event would count them again on each request. With 600 stored, 250 seconds in
    // shows 350, and at 600 the parent is left out. Untimed parents go in as the stored object
    // itself.
    Events open;
    for (const auto& p : parents) {
        if (!p) continue;
        if (!p->__isset.times) {
            open.push_back(p);
            continue;
        }
        if (p->get_Times() <= elapsed) continue;
        auto shown = std::make_shared<msg::BiographiesEvent>(*p);
        shown->set_Times(p->get_Times() - elapsed);
        open.push_back(shown);
    }
    msg::QX8_BiographiesEventResponse a;
    a.set_RespType(type);
    if (type == kBioList) {
        // Other roles get an empty list here, while every other kind is refused for them.
        a.set_ParentList(Share(captain ? open : Events{}));
        answer(a);
        return true;
    }
    if (!captain) return refuse();
    if (type == kBioSubs) {
        if (!Find(open, id)) return refuse();
        Events mine;
        for (const auto& s : subs)
            if (s && ParentOf(*s) == id) mine.push_back(s);
        if (!mine.empty()) a.set_SubList(Share(mine));
        answer(a);
        return true;
    }
    if (type == kBioFight) {
        auto sub = Find(subs, id);
        if (!sub || sub->get_State() != kOpen || !Find(open, ParentOf(*sub))) return refuse();
        sub->set_State(kDone);
        Events changed{sub};
        // The parent check stops a chain at its own end: after 1203 comes 1204, but 1210 belongs
        // to 121 and stays locked when 1209 is won.
        if (auto next = Find(subs, id + 1);
            next && ParentOf(*next) == ParentOf(*sub) && next->get_State() == kLocked) {
            next->set_State(kOpen);
            changed.push_back(next);
        }
        a.set_SubList(Share(changed));
        answer(a);
        return true;
    }
    if (type != kBioClaim) return refuse();
    // Sub-event ids are tried first; only an id matching none is treated as a parent's.
    if (auto sub = Find(subs, id)) {
        auto parent = Find(parents, ParentOf(*sub));
        if (sub->get_State() != kDone || !parent || !Find(open, parent->get_EventId()))
            return refuse();
        // Erased before the check below, so the claimed event does not count as one still left.
        Erase(subs, id);
        const bool last = std::none_of(subs.begin(), subs.end(), [&](const Event& s) {
            return s && ParentOf(*s) == parent->get_EventId();
        });
        if (last) {
            // A timed parent in the open list is a copy, so the state is set twice: on the stored
            // event for later requests and on the one sent, which keeps its remaining time.
            parent->set_State(kDone);
            a.set_ParentList(Share({Find(open, parent->get_EventId())}));
            a.get_ParentList()->front()->set_State(kDone);
        }
        a.set_EventId(id);
        answer(a);
        return true;
    }
    // Looked up among the open parents, so a reward not claimed before the time runs out is
    // refused.
    auto parent = Find(open, id);
    if (!parent || parent->get_State() != kDone) return refuse();
    Erase(parents, id);
    std::erase_if(subs, [id](const Event& s) { return !s || ParentOf(*s) == id; });
    a.set_EventId(id);
    answer(a);
    return true;
}

}  // namespace qx::devserver
