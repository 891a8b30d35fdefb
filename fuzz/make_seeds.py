#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets from the project's own files.

    make_seeds.py OUTPUT-FOLDER

Makes OUTPUT-FOLDER/<target>/ for fuzz_project, fuzz_template and
fuzz_enum_value, from the example project, the bundled templates and the
string literals of the tests beside the code (the fixtures those tests write),
and for fuzz_typelib from the compiled components of ../shared/corpus when it
is there. Seeds go to OUTPUT-FOLDER only; nothing is copied into the tree.
"""
import hashlib
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
CUT = b"\n--8<--\n"
LITERAL = re.compile(r'(?<![A-Za-z0-9_])"((?:[^"\\\n]|\\.)*)"')
BRACES = re.compile(r"\{([^{}]*)\}", re.S)
CLASS_HEAD = (b"VERSION 1.0 CLASS\r\nBEGIN\r\n  MultiUse = -1  'True\r\nEND\r\n"
              b"Attribute VB_Name = \"Seed\"\r\nAttribute VB_Exposed = True\r\n")
PROPERTIES = b"\n".join([
    b"Name=Reader", b"A=1", b"B=2", b"C=x", b"Mode=1", b"MemberType=1", b"Instancing=5",
    b"IsOptional=True", b"Count=-5", b"Signature=Function Area(ByVal r As Double) As Double",
    b"Description=Returns 50% of $Total <b> & \"q\"", b"Members*=",
])


def unescape(body):
    out = bytearray()
    i = 0
    simple = {"n": 10, "r": 13, "t": 9, "0": 0, "\\": 92, '"': 34, "'": 39, "a": 7, "b": 8, "f": 12, "v": 11, "?": 63}
    while i < len(body):
        c = body[i]
        if c != "\\" or i + 1 == len(body):
            out += c.encode("utf-8")
            i += 1
            continue
        e = body[i + 1]
        if e == "x":
            m = re.match(r"[0-9A-Fa-f]{1,2}", body[i + 2:])
            out.append(int(m.group(0), 16) if m else 0)
            i += 2 + (len(m.group(0)) if m else 0)
        elif e in "01234567" and re.match(r"[0-7]{2,3}", body[i + 1:]):
            m = re.match(r"[0-7]{1,3}", body[i + 1:])
            out.append(int(m.group(0), 8) & 0xFF)
            i += 1 + len(m.group(0))
        else:
            out.append(simple.get(e, ord(e) & 0xFF))
            i += 2
    return bytes(out)


def literals(text):
    return [unescape(m.group(1)) for m in LITERAL.finditer(text)]


def literal_groups(text):
    """Lists of two or more string literals written inside one pair of braces."""
    groups = []
    for m in BRACES.finditer(text):
        inner = m.group(1)
        found = literals(inner)
        rest = LITERAL.sub("", inner)
        if len(found) >= 2 and re.fullmatch(r"[\s,]*", rest):
            groups.append(found)
    return groups


def sources(folder):
    return sorted((ROOT / folder).glob("*_test.cpp")) + sorted((ROOT / folder).glob("*_test_*.h"))


class Corpus:
    def __init__(self, folder):
        self.folder = folder
        folder.mkdir(parents=True, exist_ok=True)
        self.count = 0

    def add(self, data):
        name = hashlib.sha1(data).hexdigest()
        path = self.folder / name
        if not path.exists():
            path.write_bytes(data)
            self.count += 1


def project_seeds(out):
    corpus = Corpus(out / "fuzz_project")
    shapes = ROOT / "examples" / "shapes"
    vbps = sorted(shapes.glob("*.vbp"))
    classes = sorted(shapes.glob("*.cls"))
    for vbp in vbps:
        corpus.add(vbp.read_bytes() + b"".join(CUT + c.read_bytes() for c in classes))
    for c in classes:
        corpus.add(b"Title=\"Seed\"\r\n" + CUT + c.read_bytes())
    for source in sources("model"):
        text = source.read_text(encoding="utf-8", errors="replace")
        for group in literal_groups(text):
            body = b"\r\n".join(group) + b"\r\n"
            if any(g.lower().startswith((b"class=", b"title")) for g in group):
                corpus.add(body + CUT + CLASS_HEAD)
            else:
                corpus.add(b"Title=\"Seed\"\r\n" + CUT + CLASS_HEAD + body)
        for lit in literals(text):
            if b"\r\n" in lit or b"\n" in lit:
                corpus.add(b"Title=Seed\r\n" + CUT + lit)
    return corpus.count


def template_seeds(out):
    corpus = Corpus(out / "fuzz_template")
    for qvt in sorted((ROOT / "templates").glob("*.qvt")):
        corpus.add(qvt.read_bytes() + CUT + PROPERTIES)
    for source in sources("writer"):
        text = source.read_text(encoding="utf-8", errors="replace")
        for group in literal_groups(text):
            if any(g[:1] in (b"#", b"@") for g in group):
                corpus.add(b"\n".join(group) + CUT + PROPERTIES)
        for lit in literals(text):
            if b"$" in lit or b"%" in lit:
                corpus.add(b"#StartClass\n" + lit + CUT + PROPERTIES)
    return corpus.count


def enum_seeds(out):
    corpus = Corpus(out / "fuzz_enum_value")
    texts = []
    for name in ("enum_value_test.cpp", "enumeration_test.cpp"):
        path = ROOT / "model" / name
        if path.exists():
            texts += literals(path.read_text(encoding="utf-8", errors="replace"))
    for c in sorted((ROOT / "examples" / "shapes").glob("*.cls")):
        texts += c.read_bytes().splitlines()
    for t in texts:
        if b"=" in t:
            t = t.split(b"=", 1)[1].split(b"'", 1)[0].strip()
        if t and len(t) < 4096:
            corpus.add(t)
    return corpus.count


def typelib_seeds(out):
    """Type libraries from the compiled components beside the project, as
    bare libraries and inside their program files, and small cut pieces."""
    corpus = Corpus(out / "fuzz_typelib")
    for dll in sorted((ROOT.parent / "shared" / "corpus").glob("**/*.dll")):
        data = dll.read_bytes()
        at = data.find(b"MSFT")
        if at < 0:
            continue
        corpus.add(data[at:at + 65536])
        corpus.add(data[at:at + 4096])
    corpus.add(b"MSFT" + bytes(0x60))
    corpus.add(b"MZ" + bytes(0x3A) + b"\x40\0\0\0PE\0\0")
    return corpus.count


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    out = pathlib.Path(sys.argv[1])
    for name, make in (("fuzz_project", project_seeds), ("fuzz_template", template_seeds),
                       ("fuzz_enum_value", enum_seeds), ("fuzz_typelib", typelib_seeds)):
        print(f"{name}: {make(out)} new seeds")


if __name__ == "__main__":
    main()
