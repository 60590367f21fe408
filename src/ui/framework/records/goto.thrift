// A goto command list: where to take the player (a screen, a button, a request, a few platform
// actions), one command after another.

struct QXGotoCmd {
  1: optional i32 sid;
  2: optional i32 guid;
  3: optional i32 extraId;
  4: optional i32 delay;
  5: optional string msg;
  6: optional string request;
  7: optional i32 functionId;
  8: optional string script;
} (qx.role = "element")

struct QXGotoCmdList {
  1: required list<QXGotoCmd> Items;
} (qx.role = "element")
