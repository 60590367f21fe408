#!/usr/bin/env python3
"""What the code reads from the content by id must be in the content.

Reads the C++ sources for the look-ups that name content by a number written in the code and
checks each number against the content's source (content/ and its releases):
- the constant dictionary (ConstDict / IConstData: Get, GetI32, GetI32Dict(Value),
  GetStringDict(Value), GetStringList(Value), GetI32List(Value), GetI64Dict(Value), the dialog
  manager's text ids, and any function that hands one of its parameters on to such a read as its
  id, such as a file's ConstText(id) or SetConstTextFormat) against the matching map of
  content/tables/ConstStringDict.json;
- templates the loader is asked for (`<id>, QXLResType::<Template...>` in a call), the screens
  SceneMgr::LoadAsync opens and the dialog manager's dialog components, against the bundles'
  resources (a role model may instead be a row of the role table: the battle builds those);
- the elements a class reads from its own element table (RefData(): GetElement,
  GetEngineElement, GetArrayElement, QXRefSet, ...) against the element tables of its template;
- the codes its key handler (OnFunction, _OnFunction) answers in a switch or a comparison against
  the codes the template's triggers send it (an entry's arg, a delegate's parameter, a button
  piece's arg, a click method that only presses a code).
A class's template is the one its SceneId or TemplateId names, else the one template whose root
carries the class as a component. An id is a literal or a constant (constexpr, any scope the
reader sees, a local one in its own function), or `a ? b : c` of them. An id computed from a base
and a value the code only knows while it runs is checked over the range COMPUTED lists for it; an
unlisted one is a finding too, so a new one is never skipped. Probes (Exist, IsThat,
ProbeEngineElement) read what a look may leave out and are not checked. What the content leaves
out on purpose is listed in KNOWN_ABSENT with what the reader does without it; an entry that is
no longer missing is a finding, so the list only shrinks.

Each finding is one line, "<file>:<line>: <what is read> <id> (<as written>, <reader>): <where it
was looked for>". Exit status 1 when there is any.

Usage: code_refs.py --source DIR [--source DIR ...] --content DIR [--root DIR] [--unresolved]
"""

import argparse
import json
import os
import re
import sys

# Ids computed as base + value, by (source file's name, base constant): the ids the code can
# reach and why. Every id of the range must be in the content.
COMPUTED = {
    # The item cell's hidden-part lists, one per mode of ItemData6::Mode (Normal 1 .. Simple 5).
    ("ItemData6.cpp", "ModeListBase"): ((1, 2, 3, 4, 5), "one list per cell mode"),
    # The floating numbers over a battle role: 100 + damage type (0 to 3 in the fights the
    # content and the dev world play), 200 + defence type (1 to 3), 111 and 113 rage down and
    # up, 700 an attribute text, 705 damage type 18.
    ("QXFightView.cpp", "BloodTemplateBase"): (
        (100, 101, 102, 103, 111, 113, 201, 202, 203, 700, 705), "one look per floating kind"),
    # The hunt's blood numbers draw their kind from ChildHookFightSimulator::bloodTypes.
    ("ChildHookFightSimulator.cpp", "kBloodTemplateBase"): ((401, 100, 102), "the bloodTypes"),
}

# Screens whose key handler also answers the keys of other templates: class -> (template ids,
# why).
FORWARDERS = {
    "DungeonCityView": ((6801001, 6801002), "the region panels forward their keys "
                        "(FunctionCallBack)"),
}

# What the code reads that the content leaves out on purpose, each with what the reader does
# without it: (kind, ...) -> reason. Kinds: ("const", map, id), ("template", type, id),
# ("element", template id, element), ("button", template id, code).
KNOWN_ABSENT = {
    # Configuration the tables may give; without it the reader goes on with its default.
    ("const", "strDicts", 304): "no log upload address: logs stay local",
    ("const", "i32DDicts", 307): "no overrides: the network settings keep their defaults",
    ("const", "i32Dicts", 322): "0: no tutorial step still preloads the first fight",
    ("const", "i32LDicts", 330): "no screen is preloaded before the first game screen",
    ("const", "i32Dicts", 888888): "0: tutorial steps of kind 700021 open their screen",
    ("const", "strDicts", 312): "no location service address: the location is not asked",
    ("const", "i64DDicts", 329): "no memory margins: the memory check raises no level",
    ("const", "i32Dicts", 350): "agreement version 0",
    ("const", "strDDicts", 310): "no extra start-up parameters for the SDK",
    ("const", "strDDicts", 500001): "no software version by publisher: empty",
    ("const", "i32DDicts", 331): "payment state 1 (open) for every publisher",
    ("const", "i32LDicts", 327): "no fight runs a scripted guide",
    ("const", "i32LDicts", 10830): "heirs' fights play no camera preset",
    ("const", "i32Dicts", 10817): "team centres are not moved sideways (0)",
    ("const", "i32Dicts", 10818): "team centres are not moved in depth (0)",
    ("const", "i32Dicts", 10825): "at most 200 floating numbers alive",
    ("const", "i32DDicts", 10017): "the bandit result page shows no picture",
    ("const", "i32DDicts", 10004): "no screen follows a lost fight",
    ("const", "i32DDicts", 10009): "no screen follows a lost fight",
    ("const", "i32DDicts", 10010): "no guide follows a lost fight",
    ("const", "i32Dicts", 26018): "at most 50 convoys on the escort map",
    ("const", "strDDicts", 10022): "no per-fight attribute limit for any formation type",
    ("const", "i32DDicts", 21708): "no formation type asks for the one-key fill",
    ("const", "i32DDicts", 21705): "the formation's food ratio is 1000 (the whole food)",
    ("const", "strDDicts", 20310): "the anecdote's drop cells show no caption",
    ("const", "i32DDicts", 20803): "the famous general's action button keeps its background",
    ("const", "i32Dicts", 6142): "-1: no sweep drop counts double",
    ("const", "i32DDicts", 1000361): "the alliance dialog shows role template 0 (none)",
    ("const", "i32Dicts", 20321): "0: far maps are hidden from the first dungeon element",
    ("const", "i32Dicts", 23003): "the default tab of the general screen is element 20",
    ("const", "i32Dicts", 354): "spaces are taken out of a new name",
    ("const", "i32LDicts", 500009): "the store-review build hides no function",
    ("const", "i32DDicts", 100050): "attributes beyond the named ones open no shop (logged)",
    ("const", "i32DDicts", 10002): "the main screen asks no operation state after it starts",
    ("const", "i32LDicts", 10001): "the main screen asks no operation state after it starts",
    ("const", "i32LDicts", 22301): "tutorial icons keep their own size",
    ("const", "i32LDicts", 22302): "tutorial icons keep their own size",
    ("const", "i32LDicts", 22303): "tutorial icons keep their own size",
    ("const", "i32LDicts", 21802): "the half-length cards hide no part",
    ("const", "i32LDicts", 341): "every shown screen counts as covering the stack",
    ("const", "i32Dicts", 10301): "0: the recycle pick selects no weapon by quality",
    ("const", "i32DDicts", 120002): "player cards show clan badge 0 (none)",
    ("const", "i32LDicts", 10012): "no weapon kind is marked combinable in the cell list",
    ("const", "i32DDicts", 100057): "attributes show no icon",
    ("const", "i32LDicts", 372): "no language takes the special layout",
    ("const", "strDicts", 361): "fast hint anchors are released after 0.17 s",
    ("const", "i32DDicts", 10822): "no resource is force-loaded",
    ("const", "strDDicts", 500008): "no review version by publisher: never a store-review build",
    ("const", "strDDicts", 500005): "no payment order address by publisher: empty",
    ("const", "strDDicts", 500010): "no review payment order address by publisher: empty",
    ("const", "strDicts", 352): "the prestige button's hold keeps its built-in length",
    ("const", "strDicts", 353): "the prestige button's repeat keeps its built-in period",
    ("const", "strDDicts", 20405): "no special region has a hint: its goto runs instead",
    ("const", "i32DDicts", 1000811): "official ranks show no sprite",
    ("const", "i32DDicts", 100039): "general cards show no quality sprite",
    ("const", "strDDicts", 100047): "the obtain guide shows no owned amount",
    ("const", "i32DDicts", 100048): "the obtain guide shows no owned amount",
    ("const", "i32DDicts", 100049): "the obtain guide shows no cap",
    # Goto commands no one has written yet: the key does nothing until there is one.
    ("const", "strDicts", 9011): "the main screen's key 100 (no button sends it yet either)",
    ("const", "strDicts", 10002): "the magic cave's key 108 (no button sends it yet either)",
    ("const", "strDicts", 9002): "the city's key 106 (no button sends it yet either)",
    ("const", "strDicts", 9014): "the new general's confirmation leads nowhere",
    # Keys a handler answers that no template of the content sends yet: their action cannot be
    # reached until a button sends them.
    ("button", 104, 100): "the main screen's goto key, waiting for its command (9011)",
    ("button", 104, 102): "the main screen's trace key",
    ("button", 97501, 105): "the magic cave's request kind 4",
    ("button", 97501, 108): "the magic cave's second goto, waiting for its command (10002)",
    ("button", 68010, 106): "the city's goto of constant 9002; event 99999 runs it too",
    ("button", 68070, 103): "the clan-war map's key",
    ("button", 68070, 105): "the clan-war map's key",
    ("button", 68070, 106): "the clan-war map's key",
    ("button", 68070, 107): "the clan-war map's key",
    ("button", 68070, 108): "the clan-war map's key",
    ("button", 68070, 109): "the clan-war map's key",
    ("button", 68070, 110): "the clan-war map's key",
    ("button", 68070, 111): "the clan-war map's key",
    ("button", 68070, 201): "the clan-war map's key",
    ("button", 68070, 202): "the clan-war map's key",
    ("button", 68090, 3): "the clan copy's back request",
    ("button", 160003, 1): "the not-owned general's skill page",
    ("button", 160003, 2): "the not-owned general's fetter page",
    ("button", 160003, 3): "the not-owned general's sources page",
    ("button", 60902, 100): "the consort screen's event key",
    ("button", 60055, 5): "the chat screen's key",
    ("button", 50101, 50): "the login screen's key",
    ("button", 60221, 1): "the web page's confirm key",
    ("button", 60221, 2): "the web page's decline key",
    ("button", 6801102, 2): "the locked level's key",
}

CONST_METHODS = {
    "Get": "strDicts",
    "GetI32": "i32Dicts",
    "GetI32Dict": "i32DDicts",
    "GetI32DictValue": "i32DDicts",
    "GetStringDict": "strDDicts",
    "GetStringDictValue": "strDDicts",
    "GetDict": "strDDicts",
    "GetStringList": "strLDicts",
    "GetStringListValue": "strLDicts",
    "GetArray": "strLDicts",
    "GetI32List": "i32LDicts",
    "GetI32ListValue": "i32LDicts",
    "GetI64Dict": "i64DDicts",
    "GetI64DictValue": "i64DDicts|i32DDicts",
}
# Names too common to trust on any receiver: only on the constant dictionary itself.
GENERIC_METHODS = {"Get", "GetI32", "GetDict", "GetArray"}
CONST_RECEIVERS = {"dict", "consts", "constData", "constants"}

ELEMENT_METHODS = {"GetElement", "GetEngineElement", "GetArrayElement", "GetEngineElementTransform",
                   "GetEngineElementSceneObject", "QXRefSet", "QXRefEngineElementSet"}

TEMPLATE_TYPES = {"TemplateUIScene", "TemplateUIComponent", "TemplateScene", "TemplateRole",
                  "TemplateParticle", "TemplateUIParticle", "Template2DBoneAnimation",
                  "TemplateTiledMap"}

# The dialog manager's shortcuts: (argument of the dialog's component template, argument of a
# constant text id or None). The component is a TemplateUIComponent.
DIALOG_METHODS = {
    "OpenDialog": (3, None),
    "OpenMessage": (2, 0),
    "OpenTip": (0, None),
    "SetData": (1, None),
    "SetItemData": (1, None),
    "ShowNotOpenTip": (None, 0),
}
DIALOG_RECEIVERS = {"DialogMgr::Instance()", "dialogs"}

INT_TYPES = (r"(?:std::)?(?:u?int(?:8|16|32|64)_t|int|long|long long|unsigned|short|size_t|auto)")


class Source:
    """One C++ file without comments and literals, with its constants and scopes."""

    def __init__(self, path, rel):
        self.path = path
        self.rel = rel
        with open(path, encoding="utf-8", errors="replace") as f:
            self.raw = f.read()
        self.text = strip(self.raw)
        self.lines = [0]
        for m in re.finditer("\n", self.text):
            self.lines.append(m.end())
        self.scopes = scopes(self.text)  # (start, end, kind, name)
        self.includes = re.findall(r'#\s*include\s+"([^"]+)"', self.raw)

    def line(self, pos):
        lo, hi = 0, len(self.lines)
        while lo + 1 < hi:
            mid = (lo + hi) // 2
            if self.lines[mid] <= pos:
                lo = mid
            else:
                hi = mid
        return lo + 1

    def function_at(self, pos):
        """The innermost function body around pos, as its scope."""
        for scope in reversed(self.scopes):
            if scope[0] <= pos < scope[1] and scope[2] in ("function", "body"):
                return scope
        return None

    def classes_at(self, pos):
        """The classes whose members the code at pos sees, innermost first."""
        out = []
        for start, end, kind, name in reversed(self.scopes):
            if start <= pos < end and name:
                if kind == "class":
                    out.append(name)
                elif kind == "function":
                    out.extend(reversed(name.split("::")))
        return out


def strip(text):
    """Comments and string and character literals blanked out, line breaks kept."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif c == 'R' and text.startswith('R"', i) and (i == 0 or not text[i - 1].isalnum()):
            m = re.match(r'R"([^(]*)\(', text[i:])
            if not m:
                out.append(c)
                i += 1
                continue
            end = text.find(")" + m.group(1) + '"', i)
            end = n if end < 0 else end + len(m.group(1)) + 2
            out.append('""' + re.sub(r"[^\n]", " ", text[i + 2:end]))
            i = end
        elif c in "\"'":
            if c == "'" and i > 0 and text[i - 1].isalnum():  # digit separator
                out.append(c)
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(c + " " * (j - i - 1) + c)
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def scopes(text):
    """Brace scopes: classes (by name), function bodies (by qualified name), others."""
    found = []
    stack = []
    last = 0
    for m in re.finditer(r"[{};]", text):
        ch = m.group()
        if ch == "{":
            head = text[last:m.start()]
            kind, name = "other", ""
            cm = re.search(r"\b(?:class|struct)\s+(?:\[\[[^\]]*\]\]\s*)?(\w+)(?:\s+final)?\s*"
                           r"(?::[^{;()]*)?$", head.strip())
            if cm and "(" not in head.split(cm.group(0))[-1]:
                kind, name = "class", cm.group(1)
            else:
                fm = re.search(r"\b((?:\w+::)+)~?\w+\s*\([^;]*\)[^;(){}]*$", head)
                if fm:
                    kind, name = "function", fm.group(1).rstrip(":")
                elif re.search(r"(?<!\bif)(?<!\bfor)(?<!\bwhile)(?<!\bswitch)(?<!\bcatch)"
                               r"\b\w+\s*\([^;]*\)[\w\s&*:<>,]*(?:->[^;{}]*)?$", head) and \
                        not re.search(r"\b(?:if|for|while|switch|catch)\s*\(", head):
                    kind = "body"
            stack.append([m.start(), kind, name])
            last = m.end()
        elif ch == "}":
            if stack:
                start, kind, name = stack.pop()
                found.append((start, m.end(), kind, name))
            last = m.end()
        else:
            last = m.end()
    found.sort()
    return found


DECL = re.compile(r"\b(?:static\s+)?(?:inline\s+)?(?:constexpr|const)\s+(?:static\s+)?"
                  + INT_TYPES + r"\s+([^;(){}]*?);")


class Constants:
    """Every integer constant of the sources by name: (value expression, file, class)."""

    def __init__(self, sources):
        self.by_name = {}
        self.locals = {}  # name -> (expr, source, function scope)
        self.sources = {s.rel: s for s in sources}
        self.by_base = {}
        for s in sources:
            self.by_base.setdefault(os.path.basename(s.rel), []).append(s)
            for m in DECL.finditer(s.text):
                body = m.group(1)
                for part in split_top(body, ","):
                    dm = re.match(r"\s*(\w+)\s*(?:=\s*(.+)|\{(.+)\})\s*$", part, re.S)
                    if not dm:
                        continue
                    expr = (dm.group(2) or dm.group(3)).strip()
                    fn = s.function_at(m.start())
                    if fn:  # a local constant: seen only in its own function
                        self.locals.setdefault(dm.group(1), []).append((expr, s, fn))
                        continue
                    classes = s.classes_at(m.start())
                    self.by_name.setdefault(dm.group(1), []).append(
                        (expr, s, classes[0] if classes else ""))
        # Enumerators written with their value (enum Id { A = 1 }).
        for s in sources:
            for m in re.finditer(r"\benum\b(?:\s+class|\s+struct)?\s*(\w*)[^;{]*\{([^}]*)\}",
                                 s.text):
                for part in split_top(m.group(2), ","):
                    dm = re.match(r"\s*(\w+)\s*=\s*(.+?)\s*$", part, re.S)
                    if dm:
                        self.by_name.setdefault(dm.group(1), []).append(
                            (dm.group(2), s, m.group(1)))

    def resolve(self, name, src, classes, depth=0, pos=None):
        """The value of a (possibly qualified) constant seen from src inside classes."""
        if depth > 8:
            return None
        parts = name.split("::")
        base = parts[-1]
        if len(parts) == 1 and pos is not None:
            for expr, s, fn in self.locals.get(base, []):
                if s is src and fn[0] <= pos < fn[1]:
                    return evaluate(expr, self, s, classes, depth + 1, pos)
        cands = self.by_name.get(base, [])
        if not cands:
            return None
        if len(parts) > 1:
            qual = parts[-2]
            levels = [[c for c in cands if c[2] == qual]]
        else:
            levels = []
            for cls in classes:
                levels.append([c for c in cands if c[2] == cls])
            levels.append([c for c in cands if c[1] is src])
            stem = os.path.splitext(src.rel)[0]
            levels.append([c for c in cands if os.path.splitext(c[1].rel)[0] == stem])
            inc = set(src.includes)
            levels.append([c for c in cands if c[1].rel in inc or
                           any(c[1].rel.endswith("/" + i) for i in inc)])
        if re.match(r"k?[A-Z]", base):  # a constant's name: any file may hold it
            levels.append(cands)
        for level in levels:
            values = set()
            for expr, s, cls in level:
                values.add(evaluate(expr, self, s, [cls] if cls else [], depth + 1))
            if len(values) == 1:
                v = values.pop()
                if v is not None:
                    return v
            elif values:
                return None  # ambiguous at the nearest level
        return None


def split_top(text, sep):
    """Splits at sep outside brackets."""
    out, depth, cur = [], 0, []
    for ch in text:
        if ch in "([{<":
            depth += 1
        elif ch in ")]}>":
            depth -= 1
        if ch == sep and depth == 0:
            out.append("".join(cur))
            cur = []
        else:
            cur.append(ch)
    out.append("".join(cur))
    return out


def evaluate(expr, constants, src, classes, depth=0, pos=None):
    """A whole number from literals, constants and + - * /, or None."""
    e = expr.strip()
    e = re.sub(r"\b(?:static_cast|int32_t|int64_t|int)\s*<[^<>]*>", "", e)
    e = re.sub(r"\b(?:u?int(?:8|16|32|64)_t|int|long)\s*\(", "(", e)
    e = e.replace("'", "")
    out = []
    for tok in re.finditer(r"0[xX][0-9a-fA-F]+|\d+[uUlL]*|(?:\w+::)*\w+|[-+*/()]|\s+|.", e):
        t = tok.group()
        if re.fullmatch(r"0[xX][0-9a-fA-F]+", t):
            out.append(str(int(t, 16)))
        elif re.fullmatch(r"\d+[uUlL]*", t):
            out.append(t.rstrip("uUlL"))
        elif re.fullmatch(r"(?:\w+::)*\w+", t):
            v = constants.resolve(t, src, classes, depth, pos)
            if v is None:
                return None
            out.append(str(v))
        elif t in "+-*/()" or t.isspace():
            out.append("//" if t == "/" else t)
        else:
            return None
    try:
        v = eval("".join(out), {"__builtins__": {}}, {})  # digits and operators only
    except Exception:
        return None
    return v if isinstance(v, int) else None


def call_args(text, open_paren):
    """The top-level arguments of the call whose '(' is at open_paren, with their offsets."""
    depth, start, args = 0, open_paren + 1, []
    i = open_paren
    while i < len(text):
        ch = text[i]
        if ch in "([{":
            depth += 1
        elif ch in ")]}":
            depth -= 1
            if depth == 0:
                args.append((text[start:i], start))
                return args
        elif ch == "," and depth == 1:
            args.append((text[start:i], start))
            start = i + 1
        elif ch == ";" and depth <= 1:
            return args
        i += 1
    return args


def branches(expr):
    """The values an id expression can take: both arms of a ?: , else itself."""
    e = expr.strip()
    while e.startswith("(") and e.endswith(")") and balanced(e[1:-1]):
        e = e[1:-1].strip()
    q = top_index(e, "?")
    if q >= 0:
        c = top_index(e[q + 1:], ":")
        if c >= 0:
            return branches(e[q + 1:q + 1 + c]) + branches(e[q + 2 + c:])
    return [e]


def balanced(s):
    d = 0
    for ch in s:
        d += ch == "("
        d -= ch == ")"
        if d < 0:
            return False
    return d == 0


def top_index(s, ch):
    d = 0
    i = 0
    while i < len(s):
        c = s[i]
        if c in "([{":
            d += 1
        elif c in ")]}":
            d -= 1
        elif c == ch and d == 0:
            if ch == ":" and (s[i + 1:i + 2] == ":" or s[i - 1:i] == ":"):
                i += 2 if s[i + 1:i + 2] == ":" else 1
                continue
            return i
        i += 1
    return -1


class Content:
    def __init__(self, root):
        self.root = root
        self.consts = {}
        self.bundles = set()
        self.templates = {}
        self.screen_template = {}
        dicts = []
        for version in self.versions():
            p = os.path.join(version, "tables", "ConstStringDict.json")
            if os.path.exists(p):
                with open(p, encoding="utf-8") as f:
                    dicts.append(json.load(f).get("fields", {}))
            bdir = os.path.join(version, "bundles")
            if os.path.isdir(bdir):
                for name in sorted(os.listdir(bdir)):
                    with open(os.path.join(bdir, name), encoding="utf-8") as f:
                        doc = json.load(f)
                    r = doc.get("resource")
                    if not isinstance(r, dict):
                        continue
                    self.bundles.add((r.get("type"), r.get("id")))
                    for a in doc.get("assets", []):
                        if a.get("kind") == "template" and a.get("name") == "main":
                            self.screen_template[(r.get("type"), r.get("id"))] = os.path.join(
                                version, a.get("file", ""))
        # Role models without a bundle are built by the battle's role template loader
        # (QXFRoleTemplates) for any id of the role table.
        self.roles = set()
        self.wrappers = {}  # click method -> the code it presses
        for version in self.versions():
            p = os.path.join(version, "tables", "QXFRoleDict.json")
            if os.path.exists(p):
                with open(p, encoding="utf-8") as f:
                    self.roles.update(r.get("id") for r in json.load(f).get("rows", []))
        for fields in dicts:
            for key, value in fields.items():
                if isinstance(value, dict):
                    self.consts.setdefault(key, set()).update(int(k) for k in value)

    def pieces(self):
        if not hasattr(self, "_pieces"):
            self._pieces = {}
            folder = os.path.join(self.root, "pieces")
            if os.path.isdir(folder):
                for name in sorted(os.listdir(folder)):
                    if name.endswith(".json"):
                        with open(os.path.join(folder, name), encoding="utf-8") as f:
                            self._pieces[name[:-5]] = json.load(f)
        return self._pieces

    def versions(self):
        yield self.root
        rel = os.path.join(self.root, "releases")
        if os.path.isdir(rel):
            for v in sorted(os.listdir(rel)):
                yield os.path.join(rel, v)

    def carriers(self):
        """Component type -> the resources whose main template carries it on its root."""
        if not hasattr(self, "_carriers"):
            self._carriers = {}
            for key, path in sorted(self.screen_template.items(), key=str):
                if not os.path.exists(path):
                    continue
                with open(path, encoding="utf-8") as f:
                    tree = json.load(f)
                comps = tree.get("components", {}) if isinstance(tree, dict) else {}
                for comp in comps:
                    self._carriers.setdefault(comp.split("#")[0], []).append(key)
        return self._carriers

    def codes(self, kind, ident):
        """The codes the template's triggers send to a key handler (OnFunction)."""
        path = self.screen_template.get((kind, ident))
        if not path or not os.path.exists(path):
            return None
        with open(path, encoding="utf-8") as f:
            tree = json.load(f)
        out = set()
        collect_codes(tree, out, self.pieces(), self.wrappers)
        return out

    def elements(self, kind, ident):
        """Every element id of the template of that resource (all its element tables)."""
        path = self.screen_template.get((kind, ident))
        if not path or not os.path.exists(path):
            return None
        if path not in self.templates:
            with open(path, encoding="utf-8") as f:
                tree = json.load(f)
            ids = set()
            collect_elements(tree, ids, self.pieces())
            self.templates[path] = ids
        return self.templates[path]


def collect_elements(node, ids, pieces, seen=()):
    """Element ids a compact template declares: "el" on nodes, "$el" on components, written
    elements of a table, and those of the pieces it uses."""
    if isinstance(node, dict):
        piece = node.get("piece")
        if isinstance(piece, str) and piece in pieces and piece not in seen:
            collect_elements(pieces[piece], ids, pieces, seen + (piece,))
        for k, v in node.items():
            if k in ("el", "$el"):
                if isinstance(v, int):
                    ids.add(v)
                elif isinstance(v, dict) and isinstance(v.get("id"), int):
                    ids.add(v["id"])
            elif k == "elements" and isinstance(v, list):
                for e in v:
                    if isinstance(e, dict) and isinstance(e.get("id"), int):
                        ids.add(e["id"])
            collect_elements(v, ids, pieces, seen)
    elif isinstance(node, list):
        for v in node:
            collect_elements(v, ids, pieces, seen)


KEY_HANDLERS = ("OnFunction", "_OnFunction")


def collect_codes(node, out, pieces, wrappers, seen=()):
    if isinstance(node, dict):
        method = node.get("method")
        if isinstance(method, str) and method in wrappers:
            out.add(wrappers[method])
        piece = node.get("piece")
        if isinstance(piece, str) and piece in pieces and piece not in seen:
            params = dict(pieces[piece].get("params", {}))
            params.update(node.get("with", {}))
            if params.get("method") in KEY_HANDLERS and isinstance(params.get("arg"), int):
                out.add(params["arg"])
            collect_codes(pieces[piece], set(), pieces, wrappers, seen + (piece,))
        triggers = node.get("triggers")
        if isinstance(triggers, list):
            for t in triggers:
                if not isinstance(t, dict):
                    continue
                for d in t.get("delegates", []):
                    if not isinstance(d, dict) or d.get("method") not in KEY_HANDLERS:
                        continue
                    # A delegate's own parameter is the code it sends, else the entry's arg.
                    given = d.get("parameters")
                    if isinstance(given, list) and given and isinstance(given[0], int):
                        out.add(given[0])
                    elif isinstance(t.get("arg"), int):
                        out.add(t["arg"])
        for v in node.values():
            collect_codes(v, out, pieces, wrappers, seen)
    elif isinstance(node, list):
        for v in node:
            collect_codes(v, out, pieces, wrappers, seen)


class Checker:
    def __init__(self, sources, content, root, known=None, computed=None):
        self.known = KNOWN_ABSENT if known is None else known
        self.computed = COMPUTED if computed is None else computed
        self.used = set()
        self.computed_used = set()
        self.sources = sources
        self.content = content
        self.root = root
        self.constants = Constants(sources)
        self.findings = []
        self.checked = 0
        self.unresolved = []

    def find(self, src, pos, key, what):
        if key is not None and key in self.known:
            self.used.add(key)
            return
        self.findings.append((src.rel, src.line(pos), what))

    def ids(self, src, pos, expr, quiet=False):
        """(value, text) for each arm of the id expression; computed ones over their range."""
        out = []
        classes = src.classes_at(pos)
        arms = []
        for arm in branches(expr):
            # A local constant chosen by a condition (const int32_t hud = c ? A : B) is each arm.
            local = self.local_choice(arm.strip(), src, pos)
            arms.extend(local if local else [arm])
        for arm in arms:
            v = evaluate(arm, self.constants, src, classes, 0, pos)
            if v == 0 and arm.strip() == "0":
                continue  # no id: the code's own "none"
            if v is not None:
                out.append((v, arm))
                continue
            m = re.fullmatch(r"\s*((?:\w+::)*\w+)\s*\+\s*(.+)", arm, re.S)
            if m and evaluate(m.group(1), self.constants, src, classes, 0, pos) is not None:
                first = evaluate(m.group(1), self.constants, src, classes, 0, pos)
                offsets = [evaluate(a, self.constants, src, classes, 0, pos)
                           for a in branches(m.group(2))]
                if len(offsets) > 1 and None not in offsets:  # base + (c ? a : b)
                    out.extend((first + o, "%s + %d" % (m.group(1), o)) for o in offsets)
                    continue
                base = m.group(1).split("::")[-1]
                listed = self.computed.get((os.path.basename(src.rel), base))
                if listed is None:
                    self.find(src, pos, None, "computed id '%s' (%s plus a value known only while "
                              "running): list its range in COMPUTED of %s" %
                              (" ".join(arm.split()), m.group(1), os.path.basename(__file__)))
                    continue
                first = evaluate(m.group(1), self.constants, src, classes, 0, pos)
                out.extend((first + i, "%s + %d" % (m.group(1), i)) for i in listed[0])
                self.computed_used.add((os.path.basename(src.rel), base))
                continue
            if not quiet:
                self.unresolved.append((src.rel, src.line(pos), " ".join(arm.split())))
        return out

    def local_choice(self, name, src, pos):
        if not re.fullmatch(r"\w+", name):
            return None
        for expr, s, fn in self.constants.locals.get(name, []):
            if s is src and fn[0] <= pos < fn[1] and top_index(expr, "?") >= 0:
                return branches(expr)
        return None

    def find_const_wrappers(self):
        """Functions that hand one of their parameters to a constant-dictionary read as its id
        (std::string ConstText(int32_t id) { return ConstDict::Instance().Get(id); }): a call of
        one is a read too. A member is seen everywhere, a free function in its file and in the
        files that include its header."""
        pat = re.compile(r"(?:\b(\w+)::)?\b(\w+)\s*\(([^()]*)\)\s*(?:const\s*)?\{")
        reader = re.compile(r"(?:ConstDict::Instance\(\)|\b(?:%s))\s*(?:\.|->)\s*(%s)\s*\(\s*(\w+)"
                            r"\s*[,)]" % ("|".join(sorted(CONST_RECEIVERS)),
                                           "|".join(sorted(CONST_METHODS, key=len,
                                                           reverse=True))))
        for src in self.sources:
            if "ConstDict" not in src.text and "IConstData" not in src.text:
                continue
            for m in pat.finditer(src.text):
                name = m.group(2)
                if name in CONST_METHODS or name in DIALOG_METHODS or \
                        name in ("if", "for", "while", "switch", "catch"):
                    continue
                params = []
                for p in split_top(m.group(3), ","):
                    words = re.findall(r"\w+", re.sub(r"=.*", "", p, flags=re.S))
                    params.append(words[-1] if words else "")
                depth, i = 1, m.end()
                while i < len(src.text) and depth and i - m.end() < 600:
                    depth += {"{": 1, "}": -1}.get(src.text[i], 0)
                    i += 1
                if depth:
                    continue
                body = src.text[m.end():i]
                for r in reader.finditer(body):
                    if r.group(2) in params:
                        member = bool(m.group(1)) or any(
                            k == "class" for a, b, k, n in src.scopes if a <= m.start() < b)
                        self.wrappers.setdefault(name, []).append(
                            (CONST_METHODS[r.group(1)], params.index(r.group(2)), src, member,
                             r.group(1)))
                        break

    def wrapper_seen(self, entry, src):
        maps, index, home, member, method = entry
        if member or home is src:
            return True
        stem = os.path.splitext(home.rel)[0]
        return any(os.path.splitext(i)[0] == stem or stem.endswith("/" + os.path.splitext(i)[0])
                   for i in src.includes)

    def check_const_wrappers(self, src):
        table = os.path.join("content", "tables", "ConstStringDict.json")
        if not self.wrappers:
            return
        pat = re.compile(r"(?<![\w~])(%s)\s*\(" % "|".join(sorted(self.wrappers)))
        for m in pat.finditer(src.text):
            head = src.text[max(0, m.start() - 40):m.start()]
            if re.search(r"(?:\b(?:void|int|int32_t|auto|bool|std::string|string)[&*\s]+|::)\s*$",
                         head) and not re.search(r"\w+::\s*$", head):
                continue  # a declaration or definition
            entries = [e for e in self.wrappers[m.group(1)] if self.wrapper_seen(e, src)]
            if not entries:
                continue
            maps, index, home, member, method = entries[0]
            args = call_args(src.text, m.end() - 1)
            if index >= len(args):
                continue
            for value, arm in self.ids(src, m.start(), args[index][0], quiet=True):
                self.checked += 1
                keys = maps.split("|")
                if not any(value in self.content.consts.get(k, ()) for k in keys):
                    self.find(src, m.start(), ("const", keys[0], value),
                              "ConstStringDict %s %d (%s, read by %s through %s): not in %s" %
                              (keys[0], value, arm, method, m.group(1), table))

    def run(self):
        self.wrappers = {}
        self.find_const_wrappers()
        # Click methods that only press a key (void OnButton1() { _OnFunction(1); }): a template
        # naming one sends that code.
        for src in self.sources:
            for m in re.finditer(r"\b(\w+)\s*\(\s*\)\s*(?:override\s*)?\{\s*(?:this->)?"
                                 r"(_?OnFunction)\s*\(\s*(\d+)\s*\)\s*;\s*\}", src.text):
                self.content.wrappers[m.group(1)] = int(m.group(3))
        for src in self.sources:
            self.check_consts(src)
            self.check_const_wrappers(src)
            self.check_templates(src)
            self.check_elements(src)
            self.check_buttons(src)
        self.findings.sort()
        out = ["%s:%d: %s" % f for f in dict.fromkeys(self.findings)]
        for key in sorted(set(self.computed) - self.computed_used):
            out.append("%s: COMPUTED lists %s %s, but no reader computes from it: take it out of "
                       "the list" % (os.path.basename(__file__), key[0], key[1]))
        # The list stays true: an entry nothing reads, or that the content now has, goes.
        for key in sorted(set(self.known) - self.used, key=str):
            out.append("%s: KNOWN_ABSENT lists %s (%s), but no reader finds it missing: take "
                       "it out of the list" % (os.path.basename(__file__), " ".join(map(str, key)),
                                               self.known[key]))
        return out

    # ---- the constant dictionary

    def check_consts(self, src):
        binds_const = bool(re.search(r"\bConstDict\b|\bIConstData\b", src.text))
        if not binds_const:
            return
        pat = re.compile(r"(ConstDict::Instance\(\)|\b\w+)\s*(?:\.|->)\s*(%s)\s*\(" %
                         "|".join(sorted(CONST_METHODS, key=len, reverse=True)))
        table = os.path.join("content", "tables", "ConstStringDict.json")
        for m in pat.finditer(src.text):
            receiver, method = m.group(1), m.group(2)
            const_receiver = receiver == "ConstDict::Instance()" or receiver in CONST_RECEIVERS
            if method in GENERIC_METHODS and not const_receiver:
                continue
            if src.rel.endswith("data/ConstDict.cpp") or src.rel.endswith("data/ConstDict.h"):
                continue
            args = call_args(src.text, m.end() - 1)
            if not args or not args[0][0].strip():
                continue
            maps = CONST_METHODS[method].split("|")
            for value, arm in self.ids(src, m.start(), args[0][0]):
                self.checked += 1
                if not any(value in self.content.consts.get(k, ()) for k in maps):
                    self.find(src, m.start(), ("const", maps[0], value),
                              "ConstStringDict %s %d (%s, read by %s): not in %s" %
                              (maps[0], value, arm, method, table))

    # ---- templates the loader is asked for

    def check_templates(self, src):
        for m in re.finditer(r"QXLResType::(\w+)", src.text):
            kind = m.group(1)
            if kind not in TEMPLATE_TYPES:
                continue
            # The id is the argument right before the type in the same call.
            head = src.text[:m.start()]
            j = len(head) - 1
            while j >= 0 and head[j].isspace():
                j -= 1
            if j < 0 or head[j] != ",":
                continue
            depth, k = 0, j - 1
            while k >= 0:
                ch = head[k]
                if ch in ")]}":
                    depth += 1
                elif ch in "([{":
                    if depth == 0:
                        break
                    depth -= 1
                elif ch in ",;" and depth == 0:
                    break
                k -= 1
            expr = head[k + 1:j]
            if not expr.strip() or ";" in expr:
                continue
            for value, arm in self.ids(src, m.start(), expr):
                self.checked += 1
                if not value or (kind, value) in self.content.bundles:
                    continue
                if kind == "TemplateRole" and value in self.content.roles:
                    continue
                self.find(src, m.start(), ("template", kind, value),
                          "template %s %d (%s): no bundle in content/bundles "
                          "holds it%s" % (kind, value, arm, ", nor is it a row of "
                                          "content/tables/QXFRoleDict.json"
                                          if kind == "TemplateRole" else ""))
        self.check_dialogs(src)
        for m in re.finditer(r"SceneMgr::Instance\(\)\s*\.\s*LoadAsync\s*(?:<[^<>]*>)?\s*\(",
                             src.text):
            args = call_args(src.text, m.end() - 1)
            if not args:
                continue
            for value, arm in self.ids(src, m.start(), args[0][0]):
                self.checked += 1
                if ("TemplateUIScene", value) not in self.content.bundles:
                    self.find(src, m.start(), ("template", "TemplateUIScene", value),
                              "screen TemplateUIScene %d (%s): no bundle in "
                              "content/bundles holds it" % (value, arm))

    def check_dialogs(self, src):
        pat = re.compile(r"(DialogMgr::Instance\(\)|\b\w+)\s*(?:\.|->)\s*(%s)\s*\(" %
                         "|".join(sorted(DIALOG_METHODS)))
        table = os.path.join("content", "tables", "ConstStringDict.json")
        for m in pat.finditer(src.text):
            if m.group(1) not in DIALOG_RECEIVERS:
                continue
            component, text = DIALOG_METHODS[m.group(2)]
            args = call_args(src.text, m.end() - 1)
            if component is not None and component < len(args):
                for value, arm in self.ids(src, m.start(), args[component][0], quiet=True):
                    self.checked += 1
                    if value and ("TemplateUIComponent", value) not in self.content.bundles:
                        self.find(src, m.start(), ("template", "TemplateUIComponent", value),
                                  "dialog component TemplateUIComponent %d (%s, "
                                  "read by DialogMgr::%s): no bundle in content/bundles holds it"
                                  % (value, arm, m.group(2)))
            if text is not None and text < len(args):
                for value, arm in self.ids(src, m.start(), args[text][0], quiet=True):
                    self.checked += 1
                    if value not in self.content.consts.get("strDicts", ()):
                        self.find(src, m.start(), ("const", "strDicts", value),
                                  "ConstStringDict strDicts %d (%s, read by "
                                  "DialogMgr::%s): not in %s" % (value, arm, m.group(2), table))

    # ---- elements of a screen's own template

    def screen_of(self, cls, src):
        """The template a class names as its own (SceneId, TemplateId), else the one template
        whose root carries it as a component: (type, id)."""
        for name, kind in (("SceneId", "TemplateUIScene"), ("TemplateId", "TemplateUIComponent")):
            for expr, s, c in self.constants.by_name.get(name, []):
                if c == cls:
                    v = evaluate(expr, self.constants, s, [c])
                    if v is not None:
                        return kind, v
        carriers = self.content.carriers().get(cls, [])
        return carriers[0] if len(carriers) == 1 else None

    def check_elements(self, src):
        if not src.rel.endswith(".cpp"):
            return
        pat = re.compile(r"(?<![\w>.])(RefData\(\)|refData|table|t|data|self->RefData\(\))\s*"
                         r"(?:\.|->)\s*"
                         r"(%s)\s*(?:<[^;()]*>)?\s*\(" % "|".join(sorted(ELEMENT_METHODS)))
        for m in pat.finditer(src.text):
            classes = src.classes_at(m.start())
            fn = [c for c in src.scopes if c[0] <= m.start() < c[1] and c[2] == "function"]
            if not fn:
                continue
            cls = fn[-1][3].split("::")[-1]
            screen = self.screen_of(cls, src)
            if not screen:
                continue
            # Only reads of the screen's own table: the function's own RefData().
            if not self.own_table(src, m, fn[-1]):
                continue
            args = call_args(src.text, m.end() - 1)
            if not args:
                continue
            arg = args[0][0].strip()
            if not re.fullmatch(r"(?:\w+::)*\w+", arg):
                continue  # an id from a list or a loop: the walk checks it
            elements = self.content.elements(*screen)
            if elements is None:
                continue  # the template check above names the missing template
            for value, text in self.ids(src, m.start(), arg):
                self.checked += 1
                if value not in elements:
                    self.find(src, m.start(), ("element", screen[1], value),
                              "element %d (%s, read by %s in %s): not in the "
                              "element tables of %s %d (%s)" %
                              (value, text, m.group(2), cls, screen[0], screen[1],
                               os.path.relpath(self.content.screen_template[screen], self.root)))

    # ---- button codes a screen's key handler answers

    def check_buttons(self, src):
        if not src.rel.endswith(".cpp"):
            return
        for start, end, kind, name in src.scopes:
            if kind != "function":
                continue
            head = src.text[max(0, start - 300):start]
            hm = re.search(r"\b%s::(_?OnFunction)\s*\(\s*(?:const\s+)?[\w:]+\s+(\w+)\s*\)"
                           r"[^;{}]*$" % re.escape(name.split("::")[-1]), head)
            if not hm:
                continue
            cls = name.split("::")[-1]
            screen = self.screen_of(cls, src)
            if not screen:
                continue
            codes = self.content.codes(*screen)
            if codes is None:
                continue
            for other in FORWARDERS.get(cls, ((), ""))[0]:
                for key in self.content.screen_template:
                    if key[1] == other:
                        codes = codes | (self.content.codes(*key) or set())
            param = hm.group(2)
            body = src.text[start:end]
            labels = []
            for sw in re.finditer(r"\bswitch\s*\(\s*%s\s*\)\s*\{" % re.escape(param), body):
                depth, i = 1, sw.end()
                while i < len(body) and depth:
                    ch = body[i]
                    if ch == "{":
                        depth += 1
                    elif ch == "}":
                        depth -= 1
                    elif depth == 1 and body.startswith("case", i) and not body[i - 1].isalnum():
                        cm = re.match(r"case\s+([^:]+(?:::[^:]+)*?)\s*:(?!:)", body[i:])
                        if cm:
                            labels.append((cm.group(1), start + i))
                    i += 1
            for cm in re.finditer(r"\b%s\s*==\s*((?:\w+::)*\w+)" % re.escape(param), body):
                labels.append((cm.group(1), start + cm.start()))
            for expr, pos in labels:
                for value, text in self.ids(src, pos, expr):
                    self.checked += 1
                    if value not in codes:
                        self.find(src, pos, ("button", screen[1], value),
                                  "button code %d (%s, answered by %s::%s): no trigger "
                                  "of %s %d (%s) sends it" %
                                  (value, text, cls, hm.group(1), screen[0], screen[1],
                                   os.path.relpath(self.content.screen_template[screen],
                                                   self.root)))

    def own_table(self, src, m, fn):
        recv = m.group(1)
        if recv in ("RefData()", "self->RefData()"):
            return True
        body = src.text[fn[0]:m.start()]
        # The last binding of the name before the read decides.
        bound = list(re.finditer(r"(?<![\w.>])%s\s*=(?!=)" % re.escape(recv), body))
        if not bound:
            return False
        return re.match(r"\s*(?:this->)?RefData\(\)", body[bound[-1].end():]) is not None


def read_sources(roots, base):
    out = []
    for root in roots:
        for dirpath, dirnames, filenames in os.walk(root):
            dirnames[:] = sorted(d for d in dirnames if d != "tests")
            for name in sorted(filenames):
                if name.endswith((".cpp", ".h")):
                    p = os.path.join(dirpath, name)
                    out.append(Source(p, os.path.relpath(p, base)))
    return out


def main(argv):
    ap = argparse.ArgumentParser()
    ap.add_argument("--source", action="append", required=True)
    ap.add_argument("--content", required=True)
    ap.add_argument("--root", help="paths are printed relative to it (default: the parent of "
                    "--content)")
    ap.add_argument("--unresolved", action="store_true",
                    help="also print the ids read from values known only while running")
    a = ap.parse_args(argv)
    root = a.root or os.path.dirname(os.path.abspath(a.content))
    checker = Checker(read_sources(a.source, root), Content(a.content), root)
    findings = checker.run()
    for f in findings:
        print(f)
    if a.unresolved:
        for rel, line, expr in checker.unresolved:
            print("%s:%d: not a constant: %s" % (rel, line, expr))
    print("code_refs: %d ids read by the code checked, %d missing from the content" %
          (checker.checked, len(findings)), file=sys.stderr)
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
