// The avatar template table: the links of a composite figure, in attachment order (the body,
// then up to two models fixed on it); and the role texture record.

/** One link of a figure: the role (the body) or model (an attachment), and the element of its
    model where the next link is fixed. */
struct QXFModelItem {
  1: required i32 id;
  2: optional i32 childPosId;
} (qx.role = "element")

struct QXFRoleGenerateTemplete {
  1: required list<QXFModelItem> items;
} (qx.role = "element")

struct QXRoleTexture {
  1: optional map<byte, i32> textures;
} (qx.role = "element")
