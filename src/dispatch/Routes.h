#pragma once
// The parser's own routing table: one row per response type, run after the registered handlers
// and signal receivers of that response. The single-step rows and the rows of several steps live
// in two files, each adding its rows to the one map.
#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/AppSeams.h"
#include "base/Exception.h"
#include "framework/ResponseWrapper.h"
#include "network/GameEventManager.h"
#include "thrift/RecordInfo.h"
#include "ui/framework/SceneMgr.h"

namespace qx::dispatch {

using Route = void (*)(const ResponseWrapper& rw);
using RouteMap = std::map<int16_t, Route>;

// TableRoutes.cpp: the rows of one step that feed the mirrors, managers, dialogs and events.
void AddTableRoutes(RouteMap& routes);
// SessionRoutes.cpp: the login road, the tutorial and function state, chat and friends.
void AddSessionRoutes(RouteMap& routes);
// StepRoutes.cpp: the other rows of several steps (fights, weapons, formations, generals, city,
// clan war, godheads).
void AddStepRoutes(RouteMap& routes);
// All of them, once; a type that two files both route is a fault (it throws when built).
const RouteMap& AllRoutes();

// The record as the row's class. None stays none; a record of another class fails the response.
template <class T>
std::shared_ptr<T> RecordOf(const ResponseWrapper& rw) {
    if (!rw.response) return nullptr;
    auto typed = std::dynamic_pointer_cast<T>(rw.response);
    if (!typed)
        throw InvalidOperationException("response " + std::to_string(rw.responseType) +
                                        ": the record is not a " + std::string(T::Info().name));
    return typed;
}

// The record a row reads: none fails the response as well.
template <class T>
T& ReadRecord(const ResponseWrapper& rw) {
    auto typed = RecordOf<T>(rw);
    if (!typed)
        throw NullReferenceException("response " + std::to_string(rw.responseType) +
                                     ": no record to read");
    return *typed;
}

// Rows marked "as": a record of another class, or none, is ignored.
template <class T>
std::shared_ptr<T> RecordAs(const ResponseWrapper& rw) {
    return rw.As<T>();
}

// A target that is not built yet: the service registered under I, or none, logged once per
// interface ("<what> skipped: no I is registered").
template <class I>
std::shared_ptr<I> Target(std::string_view what) {
    return app::Seam<I>(what);
}

// Screen `id` when it is loaded, as the view interface the row calls; none when it is not. A
// loaded screen whose class does not serve I yet is logged once per interface and skipped. The
// pointer is good for the row's own step only.
template <class I>
I* ScreenIfOpen(int32_t id, std::string_view what) {
    auto viewer = SceneMgr::Instance().Get(id);
    if (!viewer) return nullptr;
    auto* typed = dynamic_cast<I*>(viewer.Get());
    if (!typed) app::LogMissingSeam(data::SimpleTypeName<I>(), what);
    return typed;
}

// Opens screen `id`, then runs `action` with it as I once it has loaded (later, on the main
// thread); a screen that does not serve I is logged once per interface and left alone.
template <class I>
void OpenScreenThen(int32_t id, std::string what, std::function<void(I&)> action) {
    SceneMgr::Instance().LoadAsync<IQXSceneViewer>(
        id, [what = std::move(what), action = std::move(action)](engine::Ref<IQXSceneViewer> v) {
            auto* typed = dynamic_cast<I*>(v.Get());
            if (!typed) {
                app::LogMissingSeam(data::SimpleTypeName<I>(), what);
                return;
            }
            action(*typed);
        });
}

// The game event with its input parameters (numbers as 32-bit integers).
template <class... P>
void RaiseEvent(int32_t id, P... params) {
    auto input =
        std::make_shared<InputEventParam>(std::vector<std::any>{std::any(std::move(params))...});
    GameEventManager::Instance().Dispatch(id, input, nullptr, false);
}
// The game event with no input.
void RaiseEventNoInput(int32_t id);

}  // namespace qx::dispatch
