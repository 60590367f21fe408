#!/usr/bin/env python3
"""The code-to-content check: a small source tree and content that holds all it reads pass; each
case takes one thing out of the content (or adds a reader) and expects its one finding line."""

import copy
import json
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

import code_refs  # noqa: E402

HEADER = """#pragma once
namespace qx {
class HelpView : public QXSceneViewerNoneResponse {
  public:
    static constexpr int32_t SceneId = 70001;
    static constexpr int32_t kTitle = 3, kList = 4;
    static constexpr int32_t kWaitText = 6199, kSwitch = 9001;
    static constexpr int32_t kOk = 100, kMore = 101;
    void OnFunction(int32_t code);
    void OnMore() { OnFunction(101); }
};
}  // namespace qx
"""

SOURCE = """#include "features/help/HelpView.h"
namespace qx {
namespace {
constexpr int32_t kRowTemplate = 70002, kPicked = 40, kNames = 41;
}

void HelpView::_OnStart() {
    auto table = RefData();
    Ext::SetText(*table, kTitle, ConstDict::Instance().Get(kWaitText));
    auto list = table->GetEngineElement<widgets::Grid>(kList);
    auto& dict = ConstDict::Instance();
    const int32_t on = dict.GetI32(kSwitch, 0);
    const auto* name = dict.GetStringDictValue(on ? kPicked : kNames, 1);
    Ext::InstantiatePoolUnit<Row>(*table, kList, kRowTemplate, QXLResType::TemplateUIComponent);
}

void HelpView::OnFunction(int32_t code) {
    switch (code) {
        case kOk:
            break;
        case kMore:
            break;
    }
}

namespace {
std::string Text(int32_t id) { return ConstDict::Instance().Get(id); }
}

void HelpView::_OnEnable() { Ext::SetText(*RefData(), kTitle, Text(6200)); }
}  // namespace qx
"""

CONSTS = {"root": "ConstStringDict", "fields": {
    "strDicts": {"6199": "Awaiting reply", "6200": "Thanks"},
    "i32Dicts": {"9001": 1},
    "strDDicts": {"40": {"1": "a"}, "41": {"1": "b"}},
}}

SCREEN = {"name": "Help", "components": {"QXRefData": {}, "HelpView": {"$id": "view"}},
          "children": [
              {"name": "Title", "components": {"Label": {"$el": 3}}},
              {"name": "List", "el": 4, "components": {"Grid": {}}},
              {"piece": "button", "name": "Ok", "with": {"method": "OnFunction", "arg": 100}},
              {"name": "More", "components": {"EventListener": {
                  "onClick": [{"target": {"$ref": "view"}, "method": "OnMore"}]}}},
          ]}

PIECE = {"params": {"method": None, "arg": 0}, "components": {"QXUIEventTrigger": {
    "triggers": [{"type": 3, "arg": "$arg", "delegates": [{"method": "$method"}]}]}}}


def bundle(kind, ident, template):
    return {"resource": {"type": kind, "id": ident},
            "assets": [{"kind": "template", "name": "main", "file": "templates/" + template}]}


BASE = {
    "src/features/help/HelpView.h": HEADER,
    "src/features/help/HelpView.cpp": SOURCE,
    "content/tables/ConstStringDict.json": CONSTS,
    "content/templates/70001.json": SCREEN,
    "content/templates/70002.json": {"name": "Row"},
    "content/pieces/button.json": PIECE,
    "content/bundles/template-70001.json": bundle("TemplateUIScene", 70001, "70001.json"),
    "content/bundles/template-70002.json": bundle("TemplateUIComponent", 70002, "70002.json"),
}

CPP = "src/features/help/HelpView.cpp"


def drop_const(files, key, ident):
    del files["content/tables/ConstStringDict.json"]["fields"][key][ident]


def drop_child(files, name):
    kids = files["content/templates/70001.json"]["children"]
    kids[:] = [c for c in kids if c["name"] != name]


# (what the case changes, the expected findings)
CASES = [
    ("a text the screen shows",
     lambda f: drop_const(f, "strDicts", "6199"),
     [CPP + ":9: ConstStringDict strDicts 6199 (kWaitText, read by Get): not in "
      "content/tables/ConstStringDict.json"]),
    ("a switch read with a default",
     lambda f: drop_const(f, "i32Dicts", "9001"),
     [CPP + ":12: ConstStringDict i32Dicts 9001 (kSwitch, read by GetI32): not in "
      "content/tables/ConstStringDict.json"]),
    ("one arm of a ?: id",
     lambda f: drop_const(f, "strDDicts", "41"),
     [CPP + ":13: ConstStringDict strDDicts 41 (kNames, read by GetStringDictValue): not in "
      "content/tables/ConstStringDict.json"]),
    ("an element of the screen's template",
     lambda f: drop_child(f, "List"),
     [CPP + ":10: element 4 (kList, read by GetEngineElement in HelpView): not in the element "
      "tables of TemplateUIScene 70001 (content/templates/70001.json)"]),
    ("a template loaded by id",
     lambda f: f.pop("content/bundles/template-70002.json"),
     [CPP + ":14: template TemplateUIComponent 70002 (kRowTemplate): no bundle in "
      "content/bundles holds it"]),
    ("a button a piece sends",
     lambda f: drop_child(f, "Ok"),
     [CPP + ":19: button code 100 (kOk, answered by HelpView::OnFunction): no trigger of "
      "TemplateUIScene 70001 (content/templates/70001.json) sends it"]),
    ("a button a click method sends",
     lambda f: drop_child(f, "More"),
     [CPP + ":21: button code 101 (kMore, answered by HelpView::OnFunction): no trigger of "
      "TemplateUIScene 70001 (content/templates/70001.json) sends it"]),
    ("a text read through a function of the file",
     lambda f: drop_const(f, "strDicts", "6200"),
     [CPP + ":30: ConstStringDict strDicts 6200 (6200, read by Get through Text): not in "
      "content/tables/ConstStringDict.json"]),
    ("an id computed from a base",
     lambda f: f.__setitem__(CPP, f[CPP].replace("Get(kWaitText)", "Get(kWaitText + code)")),
     [CPP + ":9: computed id 'kWaitText + code' (kWaitText plus a value known only while "
      "running): list its range in COMPUTED of code_refs.py"]),
]


def run(files, known=None, computed=None):
    with tempfile.TemporaryDirectory() as root:
        for name, body in files.items():
            path = os.path.join(root, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(body if isinstance(body, str) else json.dumps(body))
        sources = code_refs.read_sources([os.path.join(root, "src")], root)
        checker = code_refs.Checker(sources, code_refs.Content(os.path.join(root, "content")),
                                    root, known if known is not None else {},
                                    computed or {})
        return checker.run()


class CodeRefsTest(unittest.TestCase):
    def test_content_holding_everything_passes(self):
        self.assertEqual(run(BASE), [])

    def test_each_missing_thing_is_one_line(self):
        for name, change, expected in CASES:
            with self.subTest(name):
                files = copy.deepcopy(BASE)
                change(files)
                self.assertEqual(run(files), expected)

    def test_a_listed_absence_passes_and_a_stale_one_fails(self):
        files = copy.deepcopy(BASE)
        drop_const(files, "strDicts", "6199")
        known = {("const", "strDicts", 6199): "the reply's place stays empty"}
        self.assertEqual(run(files, known), [])
        stale = run(BASE, known)
        self.assertEqual(len(stale), 1)
        self.assertIn("KNOWN_ABSENT lists const strDicts 6199", stale[0])

    def test_a_listed_range_is_checked_whole(self):
        files = copy.deepcopy(BASE)
        files[CPP] = files[CPP].replace("Get(kWaitText)", "Get(kWaitText + code)")
        computed = {("HelpView.cpp", "kWaitText"): ((0, 1, 2), "the three waiting lines")}
        self.assertEqual(run(files, computed=computed), [
            CPP + ":9: ConstStringDict strDicts 6201 (kWaitText + 2, read by Get): not in "
            "content/tables/ConstStringDict.json"])
        self.assertIn("COMPUTED lists HelpView.cpp kWaitText, but no reader computes from it",
                      run(BASE, computed=computed)[0])

    def test_probes_and_other_tables_are_not_read_as_the_screens(self):
        files = copy.deepcopy(BASE)
        files[CPP] = files[CPP].replace(
            "auto list = table->GetEngineElement<widgets::Grid>(kList);",
            "auto list = table->ProbeEngineElement<widgets::Grid>(77);\n"
            "    if (auto table = row->RefData()) table->GetEngineElement<Label>(78);")
        self.assertEqual(run(files), [])


if __name__ == "__main__":
    unittest.main()
