struct EntertainRequest {
  1: required byte reqType;
  2: optional list<i32> lock_general_id_list;
} (qx.role = "request", qx.type = "175")

struct EntertainResponse {
  1: required byte respType;
  2: optional list<i32> general_id_list;
  3: optional list<i32> lock_general_id_list;
  4: optional list<QX8_ResourceResponse> awardResourceList;
  5: optional string tip_1;
  6: optional string tip_2;
  7: optional QX8_ResourceResponse need_gold;
  8: optional QX8_ResourceResponse refesh_gold;
  9: optional i32 free_times;
  10: optional i32 free_refesh_times;
  11: optional i64 free_time;
} (qx.role = "response", qx.type = "338")
