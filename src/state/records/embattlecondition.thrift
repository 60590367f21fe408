/** One limit on the generals a formation may take. */
struct EmbattleConditionItem {
  1: required i32 key;
  2: required i16 opType;
  3: optional list<i32> values;
  4: optional string desc;
  5: optional string gotoCmd;
} (qx.role = "element")

/** The limits of one formation panel. */
struct EmbattleConditionItemList {
  1: required list<EmbattleConditionItem> items;
  2: optional i32 max;
  3: optional list<i32> generals;
} (qx.role = "element")
