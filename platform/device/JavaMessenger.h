#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace device {

// How the phone's Java side reaches the client: a text message to a scene object, found by name,
// and one of its message handlers, found by method name (engine/Messages.h). Nothing is ever
// delivered inside the call that sends it: a message sent at frame F with a delay of N frames
// (at least 1) arrives in the update pass of frame F + N, after the behaviours' Update. Messages
// due in the same frame arrive in the order they were sent. Main thread only.
class JavaMessenger {
  public:
    static void Send(std::string objectName, std::string method, std::string text,
                     int delayFrames = 1);
    // The text is made at delivery, for answers that depend on what happens meanwhile (a user
    // tapping a permission prompt).
    static void SendComposed(std::string objectName, std::string method,
                             std::function<std::string()> compose, int delayFrames = 1);
    static std::size_t Pending();

    // Every delivery made, in order, for assertions. `received` is false when no active object
    // of that name existed (the message is then lost, as on the phone).
    struct Delivery {
        std::string object;
        std::string method;
        std::string text;
        int64_t frame = 0;
        bool received = false;
    };
    static std::vector<Delivery> Deliveries();
    static void ClearDeliveries();
};

}  // namespace device
