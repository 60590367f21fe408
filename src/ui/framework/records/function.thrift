// One row of the function table: a function button's sort key, group, goto commands and name.

struct FunctionItem {
  1: required i32 Id;
  2: required byte Type;
  3: optional string cmd;
  4: optional string funcName;
} (qx.role = "element")
