struct QX8_AwardResponse {
  1: required byte respType;
  2: optional list<QX8_ResourceResponse> listResponse;
  3: optional string award_msg;
  4: optional i32 templateid;
} (qx.role = "response", qx.type = "308")
