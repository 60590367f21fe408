#pragma once
// What the SDK side asks of the request builders (the network's RequestFactory, built with the
// request families): each operation builds its record and queues it on the network manager. The
// builders register this service in QXServices; until they do, callers reach it through app::Seam
// (AppSeams.h), which logs once and lets the caller carry on.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/QXServices.h"

namespace qx {

class IAppRequests : public IService {
  public:
    // Login kinds (the request's ReqType).
    static constexpr int8_t LoginKind_Sdk = 0;
    static constexpr int8_t LoginKind_Guest = 3;

    // The login request (type 5) of `requestType` with the three texts; the builder fills the
    // rest, resets the session id and sends it.
    virtual void GetLoginRequest(int8_t requestType, const std::string& userName,
                                 const std::string& password, const std::string& newPassword) = 0;
    // The operation request (type 48): the game manager saves a finished tutorial step with it.
    virtual void SendOprationRequest(int8_t reqType, int32_t oprationId, int32_t id,
                                     int32_t generalId, bool isSuccess) = 0;
    // The exit request (type 9); a null list leaves the awards off.
    virtual void sendExitGameRequest(std::shared_ptr<std::vector<int32_t>> awardList) = 0;
};

}  // namespace qx
