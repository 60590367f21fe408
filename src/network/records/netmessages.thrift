/** Keep-alive; the empty record. */
struct HeartBeatRequest {
} (qx.role = "request", qx.type = "1")

struct HeartBeatResponse {
} (qx.role = "response", qx.type = "1")

struct ErrorResponse {
} (qx.role = "response")
