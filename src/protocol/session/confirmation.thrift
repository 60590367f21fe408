struct WarningResponse {
  1: required byte type;
  2: required string warningContent;
  3: optional string icon;
  4: optional i16 function_type;
  5: optional bool self_closing;
} (qx.role = "response", qx.type = "27")

struct ConfirmmationResponse {
  1: required byte requestType;
  2: required byte type;
  3: required string content;
  4: required bool ischecked;
  5: optional i32 uiID;
  6: optional bool isNoCancel;
  7: optional string gotoCmd;
  8: optional i32 templateid;
  9: optional string gotoCmdCancel;
  10: optional i32 buy_num;
} (qx.role = "response", qx.type = "35")

struct ConfirmmationRequest {
  1: required byte reqType;
  2: required bool ischecked;
  3: optional i32 targetID;
  4: optional i32 buy_num;
} (qx.role = "request", qx.type = "27")
