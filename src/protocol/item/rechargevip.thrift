struct QX8_RechargeVipRequest {
  1: required byte reqType;
  2: optional i32 openType;
  3: optional i32 vipLvl;
} (qx.role = "request", qx.type = "197")

struct QX8_RechargeVipAllResponse {
  1: required byte respType;
  2: optional i32 vipLevel;
  3: optional i32 maxExp;
  4: optional i32 exp;
  5: optional string desc;
  6: optional byte openType;
  7: optional map<byte, QX8_RechargeVipResponse> openMap;
  8: optional i32 nextVipLevel;
  9: optional RechargeInfo rechargeInfo;
} (qx.role = "response", qx.type = "422")

struct QX8_RechargeVipResponse {
  1: optional list<RechargeInfo> listInfo;
  2: optional map<i32, SpecialInfo> specialInfoMap;
  3: optional string name;
} (qx.role = "element")
