struct CompareGeneralMsg {
  1: optional i32 general_id;
  2: optional string general_name;
  3: optional i32 general_potential;
} (qx.role = "element")

struct CompareMsg {
  1: optional string compareTapName;
  2: optional string selfDesc;
  3: optional string targetDesc;
  4: optional i64 selfValue;
  5: optional i64 targetValue;
  6: optional bool hasDetailsInfo;
  7: optional list<string> selfDetailsInfo;
  8: optional list<string> targetDetailsInfo;
} (qx.role = "element")
