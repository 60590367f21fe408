/** The layout of a scrolling map screen. */
struct QXMap {
  1: required i32 id;
  2: optional list<QXMapItem> backgrounds;
  3: optional list<QXMapItem> buildings;
  4: optional list<QXMapItem> levels;
  5: optional list<QXMapItem> funtions;
  6: optional list<QXMapItem> guids;
  7: optional list<QXMapItem> anims;
  8: optional list<QXMapItem> dungeons;
  9: optional map<i32, QXMapPath> paths;
}

struct QXMapPath {
  1: required i32 id;
  2: optional list<QXVector> positions;
}
