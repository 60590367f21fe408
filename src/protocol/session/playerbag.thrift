struct QX8_PlayerBagRequest {
  1: required byte reqType;
  2: optional i32 general_id;
  3: optional i32 instance_id;
  4: optional i32 index;
  5: optional i32 num;
} (qx.role = "request", qx.type = "12")

struct QX8_PlayerBagResponse {
  1: optional byte type;
  2: optional i32 size;
  3: optional list<QX8_BagResponse> playerBag;
  4: optional QX8_BagResponse bagResponse;
  5: optional list<QX8_PlayerBagItemUpdateResponse> itemsList;
} (qx.role = "response", qx.type = "307")

struct QX8_PlayerBagItemUpdateResponse {
  1: required i32 index;
  2: required i32 nums;
  3: optional i32 instance_id;
} (qx.role = "response", qx.type = "310")

struct QX8_PlayerBagUpdateResponse {
  1: optional list<QX8_BagResponse> playerBag;
} (qx.role = "response", qx.type = "404")

struct PlayerBagRequest {
  1: required byte reqType;
  2: optional i32 general_id;
  3: optional i32 instance_id;
  4: optional i16 index;
  5: optional i16 num;
} (qx.role = "request")
