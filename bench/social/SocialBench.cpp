// One line appended to a history of 100, 1,000 and 10,000 lines and the file rewritten as the
// store does it (serialise, tag, temporary file, flush, rename) beside a bare serialise and
// write of the same record; and lines poured into the capped channel store, whose cost per line
// should stay flat as it fills.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/QXLConst.h"
#include "app/QXUserInfo.h"
#include "base/StaticReset.h"
#include "features/social/chat/ChatMgr.h"
#include "features/social/privatechat/ChatHandleManager.h"
#include "thrift/Protocol.h"

namespace {
namespace msg = com::tolvo::messages;
namespace fs = std::filesystem;
using qx::features::social::ChatHandleManager;
using qx::features::social::ChatMgr;

std::shared_ptr<msg::ChatResponse> Line(int64_t i, int32_t from, int32_t to) {
    auto l = std::make_shared<msg::ChatResponse>();
    l->set_Id(i);
    l->set_ChatType(12);
    l->set_User_id(from);
    l->set_To_user_id(to);
    l->set_User_name("Player" + std::to_string(from));
    l->set_Content("A line of a private conversation, number " + std::to_string(i));
    l->set_ChatTime(1700000000000 + i);
    return l;
}

std::shared_ptr<msg::ChatAllResponse> History(int64_t n) {
    auto r = std::make_shared<msg::ChatAllResponse>(0);
    auto list = std::make_shared<std::vector<std::shared_ptr<msg::ChatResponse>>>();
    for (int64_t i = 0; i < n; ++i) list->push_back(Line(i, i % 2 ? 42 : 700, i % 2 ? 700 : 42));
    r->set_ChatResponseList(list);
    return r;
}

fs::path Root() {
    static const fs::path root =
        fs::temp_directory_path() / ("qx-bench-social-" + std::to_string(::getpid()));
    return root;
}

// Argument: lines already in the history.
void BM_AppendAndRewrite(benchmark::State& state) {
    qx::ResetAllStatics();
    fs::create_directories(Root());
    qx::QXLConst::SetDownloadRootPath(Root().string());
    qx::QXUserInfo::GameUserId() = 700;
    auto& store = ChatHandleManager::Instance();
    const auto record = History(state.range(0));
    int64_t next = state.range(0);
    for (auto _ : state) {
        record->get_ChatResponseList()->push_back(Line(next++, 42, 700));
        store.OnSaveRecord(42, record);
        state.PauseTiming();
        record->get_ChatResponseList()->pop_back();
        state.ResumeTiming();
    }
    fs::remove_all(Root());
    qx::ResetAllStatics();
}
BENCHMARK(BM_AppendAndRewrite)->Arg(100)->Arg(1000)->Arg(10000);

// Argument: lines. The same append, serialised and written in place with nothing else.
void BM_AppendAndBareWrite(benchmark::State& state) {
    fs::create_directories(Root());
    const fs::path file = Root() / "bare.data";
    const auto record = History(state.range(0));
    int64_t next = state.range(0);
    for (auto _ : state) {
        record->get_ChatResponseList()->push_back(Line(next++, 42, 700));
        const std::string bytes = qx::thrift::Serialize(*record);
        std::ofstream(file, std::ios::binary | std::ios::trunc)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        state.PauseTiming();
        record->get_ChatResponseList()->pop_back();
        state.ResumeTiming();
    }
    fs::remove_all(Root());
}
BENCHMARK(BM_AppendAndBareWrite)->Arg(100)->Arg(1000)->Arg(10000);

// Argument: lines poured into the store, every tenth read, on a type capped at 50.
void BM_ChannelStore(benchmark::State& state) {
    qx::ResetAllStatics();
    auto caps = std::make_shared<qx::ConstDict::I32Dict>();
    caps->insert_or_assign(1, 50);
    std::vector<std::shared_ptr<msg::ChatResponse>> lines;
    for (int64_t i = 0; i < state.range(0); ++i) {
        auto l = std::make_shared<msg::ChatResponse>();
        l->set_Id(i);
        l->set_ChatType(1);
        l->set_Content("hello");
        if (i % 10 == 0) l->set_Msg_state(ChatMgr::kReadState);
        lines.push_back(l);
    }
    auto& store = ChatMgr::Instance();
    for (auto _ : state) {
        store.Clear();
        store.UseCaps(caps);
        for (const auto& l : lines) store.Add(l);
        benchmark::DoNotOptimize(store.GetLastChatData());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    store.Clear();
    qx::ResetAllStatics();
}
BENCHMARK(BM_ChannelStore)->Arg(1000)->Arg(100000);

}  // namespace

BENCHMARK_MAIN();
