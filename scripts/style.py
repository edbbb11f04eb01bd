#!/usr/bin/env python3
"""The forms the code keeps, beyond the layout that .clang-format holds:
- NULL for a null pointer, as the platform writes it (GoogleTest's comparisons keep
  nullptr: NULL is an integer to them);
- one cast form, the platform's C form: (int32)x, (const char*)data; dynamic_cast only
  where the type is checked at run time;
- functions in upper camel case, like methods; snake_case only for names a header
  declares as the platform's C API (create_sem, ui_color, the kit's private link_send).

Usage: scripts/style.py [--check]. Without --check it rewrites the files; with it, it
names each file that differs and fails if any does."""
import re, subprocess, sys


TYPES = r"(?:u?int(?:8|16|32|64)|float|double|size_t|ssize_t|off_t|char|long|int|bool|" \
        r"u?int(?:8|16|32|64)_t|uintptr_t|bigtime_t|status_t|team_id|thread_id|type_code|" \
        r"uchar|unichar|uint)"
FUNC_CAST = re.compile(r"(?<![A-Za-z0-9_:<>.\->*&])(" + TYPES + r")\(")
SIMPLE = re.compile(r"^(?:[A-Za-z_]\w*(?:::\w+)*|\d[\w.]*|'[^']*')(?:\.[A-Za-z_]\w*|->[A-Za-z_]\w*|\[[^\[\]]*\]|\((?:[^()]|\([^()]*\))*\))*$")

def matching(s, i):
    depth = 0
    j = i
    in_str = None
    while j < len(s):
        c = s[j]
        if in_str:
            if c == '\\':
                j += 2
                continue
            if c == in_str:
                in_str = None
        elif c in '"\'':
            in_str = c
        elif c == '(':
            depth += 1
        elif c == ')':
            depth -= 1
            if depth == 0:
                return j
        elif c in ';{}':
            return -1
        j += 1
    return -1

def in_literal(s, at):
    quote = None
    j = 0
    while j < at:
        c = s[j]
        if quote:
            if c == '\\':
                j += 2
                continue
            if c == quote:
                quote = None
        elif c in '"\'':
            quote = c
        j += 1
    return quote is not None

def fix_casts(line_text):
    out = []
    pos = 0
    s = line_text
    while True:
        m = FUNC_CAST.search(s, pos)
        if not m:
            out.append(s[pos:])
            break
        before = s[:m.start()].rstrip()
        # Text inside a string or character literal is what the program prints, not code.
        if in_literal(s, m.start()):
            out.append(s[pos:m.end()])
            pos = m.end()
            continue
        # `operator bool(`, a declaration `int (` or a type in a template are no casts.
        if before.endswith("operator") or before.endswith("sizeof") or before.endswith("alignof"):
            out.append(s[pos:m.end()])
            pos = m.end()
            continue
        open_paren = m.end() - 1
        close = matching(s, open_paren)
        inner = s[open_paren + 1:close] if close > 0 else ""
        if close < 0 or inner.strip() == "" or inner.lstrip().startswith("*") or "," in re.sub(r"\([^()]*\)", "", inner):
            out.append(s[pos:m.end()])
            pos = m.end()
            continue
        inner = fix_casts(inner)
        cast = "(" + m.group(1) + ")"
        if SIMPLE.match(inner.strip()):
            text = cast + inner.strip()
        else:
            text = cast + "(" + inner + ")"
        out.append(s[pos:m.start()] + text)
        pos = close + 1
    return "".join(out)

NAMED_CAST = re.compile(r"\b(?:static|reinterpret|const)_cast<")

def closing_angle(s, i):
    depth = 0
    for j in range(i, len(s)):
        if s[j] == '<':
            depth += 1
        elif s[j] == '>':
            depth -= 1
            if depth == 0:
                return j
    return -1

def fix_named_casts(s):
    """static_cast<T>(x) and its kin become the platform's (T)x; a cast followed by a
    member access, a subscript or a call keeps its value in parentheses."""
    pos = 0
    out = []
    while True:
        m = NAMED_CAST.search(s, pos)
        if not m or in_literal(s, m.start()):
            if m:
                out.append(s[pos:m.end()])
                pos = m.end()
                continue
            out.append(s[pos:])
            break
        close_angle = closing_angle(s, m.end() - 1)
        if close_angle < 0 or close_angle + 1 >= len(s) or s[close_angle + 1] != '(':
            out.append(s[pos:m.end()])
            pos = m.end()
            continue
        kind = s[m.end():close_angle].strip()
        close = matching(s, close_angle + 1)
        if close < 0:
            out.append(s[pos:m.end()])
            pos = m.end()
            continue
        inner = fix_named_casts(s[close_angle + 2:close])
        cast = "(" + kind + ")"
        text = cast + inner.strip() if SIMPLE.match(inner.strip()) else cast + "(" + inner + ")"
        rest = s[close + 1:]
        if rest.startswith(".") or rest.startswith("->") or rest.startswith("[") or rest.startswith("("):
            text = "(" + text + ")"
        out.append(s[pos:m.start()] + text)
        pos = close + 1
    return "".join(out)



# Where the upper camel case form is taken already (a method of that name), a name of its own.
SPECIAL = {"lock_looper": "LockLooperInThread"}
DEF = re.compile(r"^([a-z][a-z0-9]*_[a-z0-9_]*)\(", re.M)


def forms(src):
    lines = []
    in_block = False
    for line in src.split("\n"):
        stripped = line.lstrip()
        if in_block or stripped.startswith("/*"):
            in_block = "*/" not in stripped
            lines.append(line)
            continue
        if stripped.startswith("//") or stripped.startswith("#include"):
            lines.append(line)
            continue
        code, sep, comment = line.partition("//")
        if '"' in code and sep:
            code, sep, comment = line, "", ""
        if not re.search(r"\b(EXPECT|ASSERT)_", code):
            code = re.sub(r"\bnullptr\b(?!_t)", "NULL", code)
        code = fix_named_casts(fix_casts(code))
        lines.append(code + sep + comment)
    return "\n".join(lines)


def local_names(path, src, texts, header_text):
    """The file's own snake_case helpers, each with the name it should have."""
    renames = {}
    for name in sorted(set(DEF.findall(src))):
        if re.search(r"\b" + name + r"\b", header_text):
            continue
        if any(re.search(r"\b" + name + r"\b", text) for other, text in texts.items() if other != path):
            continue
        renames[name] = SPECIAL.get(name) or "".join(p[:1].upper() + p[1:] for p in name.split("_"))
    return renames


def main():
    check = sys.argv[1:] == ["--check"]
    listed = subprocess.run(["git", "ls-files", "*.cpp", "*.h"], capture_output=True, text=True,
                            check=True).stdout.split()
    # The layering checker's fixture trees are read as text, not compiled.
    listed = [f for f in listed if not f.startswith("tests/layering/")]
    texts = {f: open(f, encoding="utf-8").read() for f in listed}
    header_text = "\n".join(t for f, t in texts.items() if f.endswith(".h"))
    different = []
    for path, src in texts.items():
        new = forms(src)
        if path.endswith(".cpp"):
            for name, camel in local_names(path, src, texts, header_text).items():
                new = re.sub(r"\b" + name + r"\b", camel, new)
        if new == src:
            continue
        different.append(path)
        if not check:
            with open(path, "w", encoding="utf-8") as out:
                out.write(new)
    if check and different:
        print("\n".join("not in the code's forms: " + f for f in different), file=sys.stderr)
        print("run scripts/style.py to rewrite them, then scripts/format.sh", file=sys.stderr)
        return 1
    if check:
        print("forms: %d files keep NULL, the platform's casts and camel case names" % len(listed))
    return 0


if __name__ == "__main__":
    sys.exit(main())
