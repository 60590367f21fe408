#pragma once
// The parser's own routing table: one row per response type, run after the registered handlers
// and signal receivers of that response. The single-step rows and the rows of several steps live
// in two files, each adding its rows to the one map.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "base/Exception.h"
#include "framework/ResponseWrapper.h"
#include "thrift/RecordInfo.h"

namespace qx::dispatch {

using Route = void (*)(const ResponseWrapper& rw);
using RouteMap = std::map<int16_t, Route>;

// TableRoutes.cpp: the rows of one step.
void AddTableRoutes(RouteMap& routes);
// StepRoutes.cpp: the rows of several steps (the login road among them).
void AddStepRoutes(RouteMap& routes);
// Both, once.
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

// The client-log report of a routed step, with the publisher, the game server and the open id.
void ClientLog(int32_t opType);

}  // namespace qx::dispatch
