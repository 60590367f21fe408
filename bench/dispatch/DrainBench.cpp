// The main thread's share of a drain: a thousand decoded responses of four types taken from the
// network manager's queue and routed through a handler per type, a signal receiver per class and
// the mirror rows (attributes, bag, cooldowns), beside a bare loop that makes the same calls over
// the same records without the parser. Items are responses; the time per iteration is one drain.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "app/CDTimeManager.h"
#include "base/StaticReset.h"
#include "dispatch/ResponseParser.h"
#include "network/NetMgr.h"
#include "network/ResponseParseHelper.h"
#include "protocol/CDTimeResponse.h"
#include "protocol/QX8_BagResponse.h"
#include "protocol/QX8_PlayerBagResponse.h"
#include "protocol/UpdatePlayerAttributeResponse.h"
#include "protocol/WarningResponse.h"
#include "state/bag/PlayerBagMgr.h"
#include "state/player/PlayerMgr.h"
#include "ui/framework/DialogMgr.h"

namespace {
namespace msg = com::tolvo::messages;
using qx::dispatch::ReadRecord;

constexpr int kResponses = 1000;

struct Handler : qx::IResponseParser {
    int64_t seen = 0;
    void OnParseResponse(const qx::ResponseWrapper& rw) override { seen += rw.responseType; }
};
struct Receiver : qx::ISignalReciever {
    int64_t seen = 0;
    void OnHandleSignal(const std::any& value) override { seen += value.has_value(); }
};

void Attribute(const qx::ResponseWrapper& rw) {
    qx::PlayerMgr::Instance().Update(
        qx::dispatch::RecordOf<msg::UpdatePlayerAttributeResponse>(rw));
}
void Bag(const qx::ResponseWrapper& rw) {
    qx::PlayerBagMgr::Instance().Update(ReadRecord<msg::QX8_PlayerBagResponse>(rw));
}
void Cooldown(const qx::ResponseWrapper& rw) {
    qx::CDTimeManager::Instance().Update(qx::dispatch::RecordOf<msg::CDTimeResponse>(rw));
}

// The whole table, with the mirror rows in place of its own; the warning row reads the record but
// queues no dialog, which nothing would show or drain here.
const qx::dispatch::RouteMap& Rows() {
    static const qx::dispatch::RouteMap rows = [] {
        auto r = qx::dispatch::AllRoutes();
        r.insert_or_assign(int16_t{37}, &Attribute);
        r.insert_or_assign(int16_t{307}, &Bag);
        r.insert_or_assign(int16_t{31}, &Cooldown);
        r.insert_or_assign(int16_t{27}, [](const qx::ResponseWrapper& rw) {
            benchmark::DoNotOptimize(ReadRecord<msg::WarningResponse>(rw).get_Type());
        });
        return r;
    }();
    return rows;
}

struct Message {
    int16_t type;
    qx::TBasePtr record;
};

// Four types in turn: an attribute change, a bag stack count, a cooldown, a warning.
std::vector<Message> Messages() {
    std::vector<Message> out;
    for (int32_t i = 0; i < kResponses; ++i) {
        switch (i % 4) {
            case 0: {
                auto a = std::make_shared<msg::UpdatePlayerAttributeResponse>();
                a->set_Attribute_id(static_cast<int16_t>(1 + i % 40));
                a->set_Attribute_value(i);
                out.push_back({37, a});
                break;
            }
            case 1: {
                auto stack =
                    std::make_shared<msg::QX8_BagResponse>(i % 64, 1, i % 16, 0, i, i % 64, 0, 0);
                auto bag = std::make_shared<msg::QX8_PlayerBagResponse>();
                bag->set_Type(1);
                bag->set_BagResponse(stack);
                out.push_back({307, bag});
                break;
            }
            case 2: {
                auto cd = std::make_shared<msg::CDTimeResponse>();
                cd->set_Id(i % 32);
                cd->set_CdTime(60);
                cd->set_Name("cooldown");
                cd->set_Desc("");
                out.push_back({31, cd});
                break;
            }
            default: {
                auto w = std::make_shared<msg::WarningResponse>();
                w->set_Type(1);
                w->set_WarningContent("a warning");
                out.push_back({27, w});
                break;
            }
        }
    }
    return out;
}

struct Listeners {
    std::vector<Handler> handlers = std::vector<Handler>(4);
    std::vector<Receiver> receivers = std::vector<Receiver>(4);
    Listeners() {
        const int16_t types[] = {37, 307, 31, 27};
        const std::type_index classes[] = {
            typeid(msg::UpdatePlayerAttributeResponse), typeid(msg::QX8_PlayerBagResponse),
            typeid(msg::CDTimeResponse), typeid(msg::WarningResponse)};
        for (int i = 0; i < 4; ++i) {
            qx::ResponseParseHelper::Instance().Regist(types[i], &handlers[i]);
            qx::QXSimpleSignals::Instance().Add(&receivers[i], classes[i]);
        }
    }
};

void BM_Drain(benchmark::State& state) {
    qx::ResetAllStatics();
    const auto messages = Messages();
    Listeners listeners;
    auto& parser = qx::dispatch::ResponseParser::Instance();
    parser.SetRoutes(&Rows());
    auto& net = qx::NetMgr::Instance();
    for (auto _ : state) {
        state.PauseTiming();
        for (const auto& m : messages)
            net.enqueueResponse(qx::NetPoolHelper::CreateResponse(m.type, m.record));
        state.ResumeTiming();
        while (auto rw = net.Dequeue()) parser.tryParse(rw);
    }
    if (qx::DialogMgr::Instance().HasNextDialog())
        state.SkipWithError("a drain queued dialogs: the time would grow with the run");
    state.SetItemsProcessed(state.iterations() * kResponses);
    qx::ResetAllStatics();
}
BENCHMARK(BM_Drain)->Unit(benchmark::kMicrosecond);

// The same handlers, receivers and mirror calls over the same records, without queue or parser.
void BM_BareLoop(benchmark::State& state) {
    qx::ResetAllStatics();
    const auto messages = Messages();
    Listeners listeners;
    auto& helper = qx::ResponseParseHelper::Instance();
    auto& signals = qx::QXSimpleSignals::Instance();
    for (auto _ : state) {
        for (const auto& m : messages) {
            qx::ResponseWrapper rw;
            rw.responseType = m.type;
            rw.response = m.record;
            helper.OnParse(rw);
            signals.SendRecord(rw.response);
            Rows().at(m.type)(rw);
        }
    }
    state.SetItemsProcessed(state.iterations() * kResponses);
    qx::ResetAllStatics();
}
BENCHMARK(BM_BareLoop)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
