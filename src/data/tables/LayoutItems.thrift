struct QXMapItem {
  1: optional i16 x;
  2: optional i16 y;
  3: optional i16 width;
  4: optional i16 height;
  5: optional i32 id;
  6: optional i32 templateId;
  8: optional i32 functionId;
  9: optional string gotoCmd;
  10: optional i32 guid;
  11: optional i16 scale;
}

struct QXVector {
  1: optional double x;
  2: optional double y;
  3: optional double z;
  4: optional double w;
}

/** The empty record of screens bound to no message. */
struct QXTBase {
}

struct QXBindLv1 {
  1: optional QXBindLv2 bindLv2Val;
}

struct QXBindLv2 {
  1: optional QXBindLv3 bindLv3Val;
  2: optional list<QXBindLv3> bindLv3List;
}

struct QXBindLv3 {
  1: optional i32 i32Val;
  2: optional list<i32> i32List;
  3: optional map<i32, i32> i32Dict;
  4: optional QXBindLv4 bindLv4Val;
}

struct QXBindLv4 {
  1: optional byte i8Val;
}
