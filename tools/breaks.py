#!/usr/bin/env python3
"""Breaks a module's code at random sites, one break at a time, and tells which the tests catch.

  python3 tools/breaks.py MODULE --seed S --count N [--jobs J] [--list] [--only I,J,...]
                          [--worktree] [--build-jobs K] [--config FILE] [--root DIR]

MODULE is one of zerg, ostrevan, bramix-core, bramix-production, bramix-military, host: a row of
the table MODULES in this script (the folders of the module's own code and the test programs
that test it). The draw: every site of a small break in those folders (a comparison's bound or its
sense, && and ||, an if's condition negated, one term of a && or || dropped, an integer one up
or down, + and -, a statement that only calls a function removed, an if's or else's body
emptied) is listed in a fixed order, shuffled with random.Random(S), and the first N are taken.
The same seed and source give the same draw on any machine, and a longer draw begins with the
shorter one. Comments, strings, character literals, preprocessor lines and statements that only
log or draw are never broken.

Each break is applied alone to a scratch copy of the committed tree (HEAD; --worktree takes the
work tree as it stands, untracked files too), never to the work tree: ROOT/.breaks/work/wI holds
worker I's copy (src/) and its Release build (build/). A copy is built once; per break the file
is changed, the module's test programs rebuilt, each run whole (quickest first, --gtest_fail_fast,
stopping at the first that fails) and the file restored. A result is one of: killed (the first
failing test), survived, does not build, timed out (a program ran past ten times its time on the
unbroken tree, plus 60 s: a machine busier than at that measure must not pass for a hang).

One progress line is printed a break. Results go to ROOT/.breaks/MODULE-seedS.md (a table) and
ROOT/.breaks/MODULE-seedS.jsonl (the journal), what a failing build or program printed to
ROOT/.breaks/logs/. Running the same command again skips the breaks
already done on the same tree; --only runs only the named ones (indices of the draw), --again runs
them even where done; --diff prints the draw (or the --only breaks) as diffs.
"""

import argparse
import difflib
import fcntl
import io
import json
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import tarfile
import tempfile
import threading
import time
from pathlib import Path

# The modules: the folders of each one's own code (its tests/ and bench/ folders left out) and
# the test programs (CMake targets) that test it. The host's row is the simulation, the match
# host and the map loader; the example module and the recorded-match identity checks are left
# out (a recording fails on any change of a match's course, right or wrong).
MODULES = {
    "zerg": {
        "sources": ["zerg"],
        "tests": ["tarnwheel_tests", "tarnwheel_match_tests"],
    },
    "ostrevan": {
        "sources": ["ostrevan"],
        "tests": ["ostrevan_tests", "ostrevan_match_tests"],
    },
    "bramix-core": {
        "sources": ["bramix/core"],
        "tests": ["bramix_tests", "bramix_sim_tests", "bramix_match_tests"],
    },
    "bramix-production": {
        "sources": ["bramix/production"],
        "tests": ["bramix_tests", "bramix_sim_tests", "bramix_match_tests"],
    },
    "bramix-military": {
        "sources": ["bramix/military"],
        "tests": ["bramix_tests", "bramix_sim_tests", "bramix_match_tests"],
    },
    "host": {
        "sources": ["host/sim/bwsim", "host/bwhost/src", "host/map/src", "host/map/include"],
        "tests": ["bwmap_tests", "bwsim_tests", "bwsim_combat_tests", "bwhost_tests",
                  "bwhost_render_tests", "bwhost_player_tests", "bwhost_match_tests"],
    },
}
CMAKE_ARGS = ["-DCMAKE_BUILD_TYPE=Release", "-DBW_TESTS=ON",
              # Test discovery at build time would run a broken program inside the build.
              "-DCMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE=PRE_TEST"]
SOURCE_SUFFIXES = (".cpp", ".cc", ".h", ".hpp")
SKIPPED_FOLDERS = {"tests", "bench"}

# ---------------------------------------------------------------------------------------------
# Lexing: enough of C++ to know what is code.

PUNCTUATORS = sorted("""<<= >>= <=> ->* ... -> ++ -- << >> <= >= == != && || += -= *= /= %= &= |=
    ^= :: .* { } [ ] ( ) ; : , . ? ~ ! + - * / % ^ & | = < > #""".split(), key=len, reverse=True)
TOKEN_RE = re.compile(
    r"(?P<ws>\s+)"
    r"|(?P<comment>//[^\n]*|/\*.*?\*/)"
    r"|(?P<raw>(?:u8|[uUL])?R\"(?P<delim>[^()\\\s]{0,16})\(.*?\)(?P=delim)\")"
    r"|(?P<string>(?:u8|[uUL])?\"(?:[^\"\\\n]|\\.)*\")"
    r"|(?P<char>(?:u8|[uUL])?'(?:[^'\\\n]|\\.)*')"
    r"|(?P<number>\.?[0-9](?:[eEpP][+-]|'?[0-9A-Za-z_]|\.)*)"
    r"|(?P<ident>[A-Za-z_][A-Za-z_0-9]*)"
    r"|(?P<punct>" + "|".join(re.escape(p) for p in PUNCTUATORS) + r")"
    r"|(?P<other>.)", re.S)


class Token:
    __slots__ = ("kind", "text", "start", "end", "line", "col", "space_before", "space_after",
                 "quiet")

    def __init__(self, kind, text, start, end, line, col):
        self.kind, self.text, self.start, self.end = kind, text, start, end
        self.line, self.col = line, col
        self.space_before = self.space_after = False
        self.quiet = False  # in a statement that only logs or draws

    def __repr__(self):
        return f"{self.text}@{self.line}:{self.col}"


def tokenize(text):
    """The code tokens of a source file. Comments and preprocessor lines give none; a string or
    character literal is one token (never broken)."""
    tokens = []
    line_starts = [0] + [m.end() for m in re.finditer(r"\n", text)]
    pos, line_index = 0, 0
    while pos < len(text):
        m = TOKEN_RE.match(text, pos)
        kind = m.lastgroup if m.lastgroup != "delim" else "raw"
        if kind in ("ws", "comment"):
            pos = m.end()
            continue
        while line_index + 1 < len(line_starts) and line_starts[line_index + 1] <= pos:
            line_index += 1
        line_start = line_starts[line_index]
        if m.group() == "#" and not text[line_start:pos].strip():
            # A preprocessor line, with its continuations.
            end = text.find("\n", pos)
            while end > 0 and text[end - 1] == "\\":
                end = text.find("\n", end + 1)
            pos = len(text) if end < 0 else end
            continue
        tokens.append(Token(kind, m.group(), pos, m.end(), line_index + 1, pos - line_start + 1))
        pos = m.end()
    for i, t in enumerate(tokens):
        t.space_before = i == 0 or tokens[i - 1].end < t.start
        t.space_after = i + 1 == len(tokens) or tokens[i + 1].start > t.end
    return tokens


# A statement that only logs or draws: it writes to one of these streams, or it calls one of
# these functions (a member or not: Broodwar->printf, game->printf, printf), or draw...(...), or
# fprintf(stderr, ...). The modules' own log and chat functions are among them.
QUIET_STREAMS = [["Log", "(", ")", "<<"], ["std", "::", "cerr"], ["std", "::", "cout"],
                 ["std", "::", "clog"]]
QUIET_CALLS = {"printf", "puts", "sendText", "debugLog", "sendChat", "sendChatError", "printNote",
               "printBuildOrderNote"}
QUIET_CALL_RE = re.compile(r"draw[A-Z]\w*$")


def is_quiet_statement(toks):
    for start in QUIET_STREAMS:
        if [t.text for t in toks[:len(start)]] == start:
            return True
    # The callee: the name before the first parenthesis, reached over names, ::, -> and . only.
    for i, t in enumerate(toks):
        if t.text == "(":
            if i == 0 or not all(u.kind == "ident" or u.text in ("->", ".", "::")
                                 for u in toks[:i]):
                return False
            callee = toks[i - 1].text
            if callee == "fprintf":
                return i + 1 < len(toks) and toks[i + 1].text == "stderr"
            return callee in QUIET_CALLS or bool(QUIET_CALL_RE.match(callee))
    return False


KEYWORDS_NOT_CALLS = {"return", "delete", "throw", "new", "if", "while", "for", "switch", "do",
                      "case", "goto", "sizeof", "static_assert", "assert", "co_return",
                      "co_await", "co_yield", "else", "using", "typedef", "template"}


def matching(tokens, i):
    """Index of the bracket closing tokens[i] (an opening one), or None."""
    pairs = {"(": ")", "[": "]", "{": "}"}
    opening, closing, depth = tokens[i].text, pairs[tokens[i].text], 0
    for j in range(i, len(tokens)):
        if tokens[j].text == opening:
            depth += 1
        elif tokens[j].text == closing:
            depth -= 1
            if depth == 0:
                return j
    return None


def is_call_only(toks):
    """True when toks (a statement without its ';') only calls a function: a.b(c)->d(e)."""
    if not toks or toks[-1].text != ")" or toks[0].text in KEYWORDS_NOT_CALLS:
        return False
    i, n, expect_name = 0, len(toks), True
    if toks[0].text == "::":
        i = 1
    saw_call = False
    while i < n:
        t = toks[i]
        if expect_name:
            if t.kind != "ident" or t.text in KEYWORDS_NOT_CALLS:
                return False
            i += 1
            expect_name = False
            continue
        if t.text in ("::", ".", "->"):
            expect_name = True
            i += 1
        elif t.text in ("(", "["):
            j = matching(toks, i)
            if j is None:
                return False
            saw_call = saw_call or t.text == "("
            i = j + 1
        elif t.text == "<" and not t.space_before:  # template arguments: f<int>(x)
            depth, j = 0, i
            while j < n:
                depth += {"<": 1, ">": -1, ">>": -2}.get(toks[j].text, 0)
                if toks[j].text in (";", "{", "}"):
                    return False
                if depth <= 0:
                    break
                j += 1
            i = j + 1
        else:
            return False
    return saw_call and not expect_name


class Site:
    __slots__ = ("path", "line", "col", "kind", "change", "edits")

    def __init__(self, path, tok, kind, change, edits):
        self.path, self.line, self.col = path, tok.line, tok.col
        self.kind, self.change, self.edits = kind, change, edits

    @property
    def key(self):
        return f"{self.path}:{self.line}:{self.col}:{self.kind}:{self.change}"

    def apply(self, text):
        for start, end, replacement in sorted(self.edits, reverse=True):
            text = text[:start] + replacement + text[end:]
        return text


def short(text, limit=50):
    text = " ".join(text.split())
    return text if len(text) <= limit else text[:limit - 3] + "..."


COMPARISONS = {"<", "<=", ">", ">="}
BOUND = {"<": "<=", "<=": "<", ">": ">=", ">=": ">"}
TURNED = {"<": ">", ">": "<", "<=": ">=", ">=": "<=", "==": "!=", "!=": "=="}
ASSIGNMENTS = {"=", "+=", "-=", "*=", "/=", "%=", "&=", "|=", "^=", "<<=", ">>="}


def term_extent(tokens, i, step, stops):
    """The last token of the operand beside the operator tokens[i], walking by step (+1 right,
    -1 left) over whole bracket groups and stopping before a token in stops at its level."""
    j, last = i + step, None
    closers, openers = ((")", "]", "}"), ("(", "[", "{")) if step > 0 else \
        (("(", "[", "{"), (")", "]", "}"))
    while 0 <= j < len(tokens):
        t = tokens[j].text
        if t in openers:
            depth, k = 0, j
            while 0 <= k < len(tokens):
                if tokens[k].text in openers:
                    depth += 1
                elif tokens[k].text in closers:
                    depth -= 1
                    if depth == 0:
                        break
                k += step
            last, j = k, k + step
            continue
        if t in closers or t in stops or t in (";", ",", "?", ":") or t in ASSIGNMENTS \
                or (step < 0 and tokens[j].kind == "ident" and t in ("return", "co_return")):
            break
        last, j = j, j + step
    return last


def find_sites(path, text):
    tokens = tokenize(text)
    n = len(tokens)
    # Statements at brace level (never inside a for's parentheses): mark the quiet ones, and
    # keep those that only call a function.
    calls = []
    stack, start = [], 0
    for i, t in enumerate(tokens):
        if t.text in "([{" and len(t.text) == 1:
            stack.append(t.text)
            if t.text == "{":
                start = i + 1
        elif t.text in ")]}" and len(t.text) == 1:
            if stack:
                stack.pop()
            if t.text == "}":
                start = i + 1
            elif t.text == ")" and i + 1 < n and tokens[i + 1].text != ";" and \
                    (not stack or stack[-1] == "{"):
                # After a control header (if (...) call();) a statement may begin.
                j = matching_back(tokens, i)
                if j is not None and j > 0 and tokens[j - 1].text in ("if", "while", "for"):
                    start = i + 1
        elif t.text == ";" and (not stack or stack[-1] == "{"):
            statement = tokens[start:i]
            if statement and statement[0].text == "else":
                statement = statement[1:]
            if is_quiet_statement(statement):
                for u in statement:
                    u.quiet = True
            elif is_call_only(statement):
                calls.append((statement, i))
            start = i + 1
        elif t.text == ":" and i > 0 and (not stack or stack[-1] == "{") and \
                tokens[start].text in ("case", "default", "public", "private", "protected"):
            start = i + 1
        elif t.text == "else" and (not stack or stack[-1] == "{"):
            start = i + 1
    # An if without an else whose body only logs is quiet as a whole: its condition decides
    # nothing else. Inner ones first, so an if holding only such an if is quiet too.
    for i in range(n - 2, -1, -1):
        if tokens[i].text != "if" or tokens[i + 1].text != "(":
            continue
        close = matching(tokens, i + 1)
        body = body_extent(tokens, close + 1) if close is not None else None
        if body is None or (body[1] + 1 < n and tokens[body[1] + 1].text == "else"):
            continue
        first, last = body
        inside = tokens[first + 1:last] if tokens[first].text == "{" else tokens[first:last + 1]
        if inside and all(u.quiet or u.text == ";" for u in inside):
            for u in tokens[i:last + 1]:
                u.quiet = True
    sites = []
    for i, t in enumerate(tokens):
        if t.quiet or t.kind != "punct" and t.kind not in ("number", "ident"):
            continue
        prev = tokens[i - 1].text if i else ""
        spaced = t.space_before and t.space_after
        if t.text in TURNED and prev != "operator" and (spaced or t.text not in ("<", ">")):
            if t.text in BOUND:
                sites.append(Site(path, t, "bound", f"'{t.text}' -> '{BOUND[t.text]}'",
                                  [(t.start, t.end, BOUND[t.text])]))
            sites.append(Site(path, t, "turned round", f"'{t.text}' -> '{TURNED[t.text]}'",
                              [(t.start, t.end, TURNED[t.text])]))
        elif t.text in ("&&", "||") and spaced:
            other = "||" if t.text == "&&" else "&&"
            sites.append(Site(path, t, "and/or", f"'{t.text}' -> '{other}'",
                              [(t.start, t.end, other)]))
            stops = {"&&", "||"} if t.text == "&&" else {"||"}
            right = term_extent(tokens, i, 1, stops)
            left = term_extent(tokens, i, -1, stops)
            if right is not None and left is not None:
                dropped = text[t.start:tokens[right].end]
                sites.append(Site(path, t, "term dropped", f"dropped '{short(dropped)}'",
                                  [(tokens[i - 1].end, tokens[right].end, "")]))
                # Cut the left term with the whitespace that followed the operator.
                dropped = text[tokens[left].start:t.end]
                sites.append(Site(path, t, "term dropped", f"dropped '{short(dropped)}'",
                                  [(tokens[left].start, tokens[i + 1].start, "")]))
        elif t.text in ("+", "-", "+=", "-=") and spaced and prev != "operator":
            other = {"+": "-", "-": "+", "+=": "-=", "-=": "+="}[t.text]
            sites.append(Site(path, t, "plus/minus", f"'{t.text}' -> '{other}'",
                              [(t.start, t.end, other)]))
        elif t.kind == "number":
            sites.extend(constant_sites(path, t))
        elif t.text == "if" and i + 1 < n and tokens[i + 1].text == "(":
            sites.extend(if_sites(path, text, tokens, i))
        elif t.text == "else" and i + 1 < n and tokens[i + 1].text != "if":
            body = body_extent(tokens, i + 1)
            if body is not None:
                sites.extend(emptied(path, text, tokens, t, "else", body))
    for statement, semicolon in calls:
        first, last = statement[0], tokens[semicolon]
        sites.append(Site(path, first, "call removed",
                          f"removed '{short(text[first.start:last.end])}'",
                          [(first.start, last.end, "{}")]))
    sites.sort(key=lambda s: (s.line, s.col, s.kind, s.change))
    return sites


def matching_back(tokens, i):
    depth = 0
    for j in range(i, -1, -1):
        if tokens[j].text == ")":
            depth += 1
        elif tokens[j].text == "(":
            depth -= 1
            if depth == 0:
                return j
    return None


INTEGER_RE = re.compile(r"(0[xX][0-9A-Fa-f']+|0[bB][01']+|[0-9][0-9']*)([uUlL]*)$")


def constant_sites(path, t):
    m = INTEGER_RE.match(t.text)
    if not m:
        return []
    digits, suffix = m.group(1).replace("'", ""), m.group(2)
    value = int(digits, 0) if not (len(digits) > 1 and digits[0] == "0" and digits[1].isdigit()) \
        else int(digits, 8)
    sites = []
    for delta in (1, -1):
        v = value + delta
        if v < 0:
            new = f"(-{-v}{suffix})"
        elif digits[:2].lower() == "0x":
            new = f"0x{v:X}{suffix}"
        else:
            new = f"{v}{suffix}"
        sites.append(Site(path, t, "constant", f"'{t.text}' -> '{new}'", [(t.start, t.end, new)]))
    return sites


def body_extent(tokens, i):
    """(first, last) tokens of the statement beginning at tokens[i] when it is a block or a
    simple statement (not a loop or if of its own), else None."""
    if i >= len(tokens):
        return None
    if tokens[i].text == "{":
        j = matching(tokens, i)
        return (i, j) if j is not None else None
    if tokens[i].text in ("if", "for", "while", "do", "switch", "try", ";"):
        return None
    depth = 0
    for j in range(i, len(tokens)):
        t = tokens[j].text
        if t in ("(", "[", "{"):
            depth += 1
        elif t in (")", "]", "}"):
            depth -= 1
            if depth < 0:
                return None
        elif t == ";" and depth == 0:
            return (i, j)
    return None


def emptied(path, text, tokens, keyword, name, body):
    first, last = body
    inside = tokens[first + 1:last] if tokens[first].text == "{" else tokens[first:last + 1]
    if not inside or all(u.quiet or u.text == ";" for u in inside):
        return []  # nothing to remove, or only a log line
    lines = tokens[last].line - tokens[first].line + 1
    return [Site(path, keyword, f"{name} body removed",
                 f"emptied the {name} body ({lines} line{'s' if lines > 1 else ''})",
                 [(tokens[first].start, tokens[last].end, "{}")])]


def if_sites(path, text, tokens, i):
    open_paren = i + 1
    close = matching(tokens, open_paren)
    if close is None or tokens[open_paren + 1].text == "constexpr":
        return []
    sites = []
    condition_start = open_paren + 1
    depth = 0
    declares = False
    for j in range(open_paren + 1, close):
        t = tokens[j].text
        if t in ("(", "[", "{"):
            depth += 1
        elif t in (")", "]", "}"):
            depth -= 1
        elif depth == 0 and t == ";":
            condition_start, declares = j + 1, False
        elif depth == 0 and t == "=":
            declares = True
    if not declares and condition_start < close:
        condition = text[tokens[condition_start].start:tokens[close - 1].end]
        sites.append(Site(path, tokens[i], "negated", f"if ({short(condition, 40)}) -> if (!(...))",
                          [(tokens[condition_start].start, tokens[condition_start].start, "!("),
                           (tokens[close - 1].end, tokens[close - 1].end, ")")]))
    body = body_extent(tokens, close + 1)
    if body is not None:
        sites.extend(emptied(path, text, tokens, tokens[i], "if", body))
    return sites


def module_files(files, sources):
    """The module's own source files of the tree, in a fixed order."""
    chosen = []
    for name in sorted(files):
        if not name.endswith(SOURCE_SUFFIXES):
            continue
        for folder in sources:
            prefix = folder.rstrip("/") + "/"
            if name.startswith(prefix):
                inner = name[len(prefix):].split("/")[:-1]
                if not SKIPPED_FOLDERS.intersection(inner):
                    chosen.append(name)
                break
    return chosen


def draw(files, sources, seed, count):
    sites = []
    for name in module_files(files, sources):
        sites.extend(find_sites(name, files[name].decode("utf-8", "surrogateescape")))
    random.Random(f"{seed}").shuffle(sites)
    return sites[:count]


# ---------------------------------------------------------------------------------------------
# The tree, the scratch copies and the builds.

def git(root, *args, env=None, data=None):
    return subprocess.run(["git", "-C", str(root), *args], check=True, capture_output=True,
                          env=env, input=data).stdout


def tree_of(root, worktree):
    if not worktree:
        return git(root, "rev-parse", "HEAD^{tree}").decode().strip()
    # The work tree as it stands, through an index of our own (the real one is left alone).
    with tempfile.TemporaryDirectory() as tmp:
        env = dict(os.environ, GIT_INDEX_FILE=os.path.join(tmp, "index"))
        git(root, "read-tree", "HEAD", env=env)
        git(root, "add", "-A", ".", env=env)
        return git(root, "write-tree", env=env).decode().strip()


def tree_files(root, tree):
    data = git(root, "archive", "--format=tar", tree)
    files, modes = {}, {}
    with tarfile.open(fileobj=io.BytesIO(data)) as tar:
        for member in tar.getmembers():
            if member.isfile():
                files[member.name] = tar.extractfile(member).read()
                modes[member.name] = member.mode
    return files, modes


def sync_copy(src, files, modes):
    """Makes src hold exactly the tree, writing only the files that differ (so a build after
    it compiles only what changed)."""
    src.mkdir(parents=True, exist_ok=True)
    for name, data in files.items():
        target = src / name
        if target.is_file() and target.read_bytes() == data:
            continue
        target.parent.mkdir(parents=True, exist_ok=True)
        target.write_bytes(data)
        os.chmod(target, modes[name] & 0o777)
    for dirpath, dirnames, filenames in os.walk(src):
        for f in filenames:
            rel = os.path.relpath(os.path.join(dirpath, f), src)
            if rel not in files:
                os.unlink(os.path.join(dirpath, f))


class Worker:
    def __init__(self, folder, lock):
        self.folder, self.lock = folder, lock
        self.src, self.build = folder / "src", folder / "build"

    def configure(self, cmake_args):
        if (self.build / "CMakeCache.txt").exists():
            return
        query = self.build / ".cmake/api/v1/query/codemodel-v2"
        query.parent.mkdir(parents=True, exist_ok=True)
        query.touch()
        generator = ["-G", "Ninja"] if shutil.which("ninja") else []
        subprocess.run(["cmake", "-S", str(self.src), "-B", str(self.build), *generator,
                        *cmake_args], check=True, capture_output=True)

    def compile(self, targets, jobs, log):
        return run_to_end(["cmake", "--build", str(self.build), "-j", str(jobs), "--target",
                           *targets], log) == 0

    def programs(self, targets):
        """target -> (program path, working folder), from CMake's file API."""
        reply = self.build / ".cmake/api/v1/reply"
        index = json.loads(max(reply.glob("index-*.json")).read_text())
        codemodel = json.loads((reply / index["reply"]["codemodel-v2"]["jsonFile"]).read_text())
        found = {}
        for entry in codemodel["configurations"][0]["targets"]:
            if entry["name"] in targets:
                target = json.loads((reply / entry["jsonFile"]).read_text())
                path = self.build / target["artifacts"][0]["path"]
                found[entry["name"]] = (path, self.build / target["paths"]["build"])
        missing = [t for t in targets if t not in found]
        if missing:
            raise SystemExit(f"breaks.py: no test program {', '.join(missing)} in the build")
        return found


def acquire_workers(state, count):
    workers, i = [], 0
    while len(workers) < count:
        folder = state / "work" / f"w{i}"
        folder.mkdir(parents=True, exist_ok=True)
        lock = open(folder / "lock", "w")
        try:
            fcntl.flock(lock, fcntl.LOCK_EX | fcntl.LOCK_NB)
            workers.append(Worker(folder, lock))
        except BlockingIOError:  # another run uses it
            lock.close()
        i += 1
    return workers


FAILED_RE = re.compile(r"^\[  FAILED  \] ([^\s,]+)", re.M)  # "Suite.Name, where GetParam() = 1"
RUN_RE = re.compile(r"^\[ RUN      \] (\S+)", re.M)


TIMEOUT_FACTOR = 10
RUNNING = set()  # the commands running now, ended at once on an interrupt
STOPPING = threading.Event()


def end_group(process):
    try:
        os.killpg(process.pid, signal.SIGKILL)
    except ProcessLookupError:
        pass


def run_to_end(command, log, cwd=None, timeout=None):
    """Runs command, its output into log: its exit code, or None past the timeout. Whatever it
    started in its process group ends with it (matches start player processes)."""
    with open(log, "w") as out:
        process = subprocess.Popen(command, cwd=cwd, stdout=out, stderr=subprocess.STDOUT,
                                   stdin=subprocess.DEVNULL, start_new_session=True)
        RUNNING.add(process)
        try:
            return process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            return None
        finally:
            end_group(process)
            process.wait()
            RUNNING.discard(process)


def run_program(path, cwd, timeout, log):
    """('passed' | 'failed' | 'timed out', seconds, the failing test or a note)."""
    start = time.monotonic()
    code = run_to_end([str(path), "--gtest_fail_fast"], log, cwd=cwd, timeout=timeout)
    seconds = time.monotonic() - start
    output = Path(log).read_text(errors="replace")
    runs = RUN_RE.findall(output)
    if code is None:
        return "timed out", seconds, f"{path.name}: {runs[-1]}" if runs else path.name
    if code == 0:
        return "passed", seconds, ""
    failed = FAILED_RE.search(output)
    if failed:
        return "failed", seconds, failed.group(1)
    how = f"signal {-code}" if code < 0 else f"exit {code}"
    return "failed", seconds, f"{runs[-1]} ({how})" if runs else f"{path.name} ({how})"


# ---------------------------------------------------------------------------------------------

def site_diff(site, original):
    before = original.decode("utf-8", "surrogateescape")
    return "".join(difflib.unified_diff(
        before.splitlines(keepends=True), site.apply(before).splitlines(keepends=True),
        f"a/{site.path}", f"b/{site.path}", n=1))


def results_table(module, seed, tree, sites, done):
    rows = ["| # | site | change | result | first failing test |", "|---|---|---|---|---|"]
    counts = {}
    for index, site in enumerate(sites, 1):
        record = done.get(site.key)
        result = record["result"] if record else "not run"
        counts[result] = counts.get(result, 0) + 1
        test = record.get("test", "") if record else ""
        change = site.change.replace("|", "\\|")
        rows.append(f"| {index} | {site.path}:{site.line} | {site.kind}: `{change}` | {result} | "
                    f"{test.replace('|', '/')} |")
    summary = ", ".join(f"{k} {v}" for k, v in sorted(counts.items()))
    built = len(sites) - counts.get("does not build", 0) - counts.get("not run", 0)
    caught = counts.get("killed", 0) + counts.get("timed out", 0)
    head = [f"# Breaks of {module}, seed {seed}", "",
            f"Tree {tree[:12]}, {len(sites)} breaks: {summary}.",
            f"Caught (killed or timed out) {caught} of {built} that build.", ""]
    return "\n".join(head + rows) + "\n"


def main(argv=None):
    parser = argparse.ArgumentParser(
        description=__doc__.split("\n\n")[0], epilog="\n\n".join(__doc__.split("\n\n")[1:]),
        formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("module", help="the module to break (a row of MODULES)")
    parser.add_argument("--seed", required=True)
    parser.add_argument("--count", type=int, required=True)
    parser.add_argument("--jobs", type=int, default=1, help="breaks run at once (default 1)")
    parser.add_argument("--build-jobs", type=int, default=4,
                        help="compile jobs shared by all the workers (default 4)")
    parser.add_argument("--list", action="store_true", help="print the draw and exit")
    parser.add_argument("--diff", action="store_true",
                        help="print the draw with each break's change as a diff, and exit")
    parser.add_argument("--only", help="run only these breaks of the draw (1,4,7)")
    parser.add_argument("--again", action="store_true",
                        help="run the chosen breaks again even where done on this tree")
    parser.add_argument("--worktree", action="store_true",
                        help="break the work tree as it stands (default: the tree of HEAD)")
    parser.add_argument("--config", help="a JSON file of modules in MODULES' form, in its place")
    parser.add_argument("--root", help="the checkout (default: the one holding this script)")
    args = parser.parse_args(argv)

    root = Path(args.root or Path(__file__).resolve().parent.parent).resolve()
    modules, cmake_args = MODULES, CMAKE_ARGS
    if args.config:
        config = json.loads(Path(args.config).read_text())
        modules = config["modules"]
        cmake_args = config.get("cmake_args", CMAKE_ARGS)
    if args.module not in modules:
        parser.error(f"unknown module {args.module} (one of {', '.join(modules)})")
    module = modules[args.module]

    tree = tree_of(root, args.worktree)
    files, modes = tree_files(root, tree)
    sites = draw(files, module["sources"], args.seed, args.count)
    chosen = set(range(1, len(sites) + 1))
    if args.only:
        chosen = {int(i) for i in args.only.split(",")}
        if not chosen <= set(range(1, len(sites) + 1)):
            parser.error(f"--only: the draw has breaks 1 to {len(sites)}")
    if args.list or args.diff:
        for index, site in enumerate(sites, 1):
            if index in chosen:
                print(f"{index:3} {site.path}:{site.line} {site.kind}: {site.change}")
                if args.diff:
                    print(site_diff(site, files[site.path]), end="")
        return 0

    state = root / ".breaks"
    state.mkdir(exist_ok=True)
    (state / ".gitignore").write_text("*\n")  # results and scratch copies stay out of git
    stem = state / f"{args.module}-seed{args.seed}"
    journal, table = stem.with_suffix(".jsonl"), stem.with_suffix(".md")
    done = {}
    if journal.exists():
        for line in journal.read_text().splitlines():
            record = json.loads(line)
            if record["tree"] == tree:
                done[record["key"]] = record
    if args.again:
        for index in chosen:
            done.pop(sites[index - 1].key, None)
    todo = [(i, s) for i, s in enumerate(sites, 1) if i in chosen and s.key not in done]
    print(f"breaks.py: {args.module}, seed {args.seed}: {len(sites)} breaks, {len(todo)} to run "
          f"(tree {tree[:12]})", flush=True)
    lock = threading.Lock()

    def record(index, site, result, test, seconds):
        entry = {"tree": tree, "key": site.key, "index": index, "site": f"{site.path}:{site.line}",
                 "change": f"{site.kind}: {site.change}", "result": result, "test": test,
                 "seconds": round(seconds, 1)}
        with lock:
            if STOPPING.is_set():  # a program ended by the interrupt, not by the break
                return
            done[site.key] = entry
            with open(journal, "a") as out:
                out.write(json.dumps(entry) + "\n")
            table.write_text(results_table(args.module, args.seed, tree, sites, done))
            note = f" ({test})" if test else ""
            print(f"[{index:3}/{len(sites)}] {site.path}:{site.line} {site.kind}: {site.change}"
                  f" -- {result}{note}, {seconds:.0f} s", flush=True)

    if todo:
        try:
            run(args, module, cmake_args, files, modes, tree, state, todo, record)
        except KeyboardInterrupt:
            STOPPING.set()
            for process in list(RUNNING):
                end_group(process)
            print("breaks.py: stopped; the same command goes on from here", file=sys.stderr)
            return 130
    text = results_table(args.module, args.seed, tree, sites, done)
    table.write_text(text)
    print(f"breaks.py: {text.splitlines()[2]} {text.splitlines()[3]}")
    print(f"breaks.py: the table is in {table}", flush=True)
    return 0


def join_all(threads):
    for t in threads:
        t.daemon = True
        t.start()
    for t in threads:
        while t.is_alive():
            t.join(0.5)  # a timed join lets the main thread take an interrupt


def run(args, module, cmake_args, files, modes, tree, state, todo, record):
    targets = module["tests"]
    jobs = max(1, min(args.jobs, len(todo)))
    workers = acquire_workers(state, jobs)
    build_jobs = max(1, args.build_jobs // jobs)
    errors = []

    def prepare(worker):
        try:
            sync_copy(worker.src, files, modes)
            worker.configure(cmake_args)
            if not worker.compile(targets, build_jobs, worker.folder / "build.log"):
                raise SystemExit(f"breaks.py: the unbroken tree does not build; "
                                 f"see {worker.folder / 'build.log'}")
        except BaseException as e:  # noqa: B902 - reported below, on the main thread
            errors.append(e)

    print(f"breaks.py: building {len(workers)} scratch cop{'ies' if len(workers) > 1 else 'y'} "
          f"in {state / 'work'}", flush=True)
    threads = [threading.Thread(target=prepare, args=(w,)) for w in workers]
    join_all(threads)
    if errors:
        raise errors[0]

    # The programs on the unbroken tree: each must pass; their times order the runs and set
    # the timeouts.
    baseline_file = state / "baseline" / f"{tree[:16]}-{'-'.join(sorted(targets))}.json"
    if baseline_file.exists():
        baseline = json.loads(baseline_file.read_text())
    else:
        baseline = {}
        programs = workers[0].programs(targets)
        for target in targets:
            path, cwd = programs[target]
            status, seconds, test = run_program(path, cwd, None, workers[0].folder / "run.log")
            if status != "passed":
                raise SystemExit(f"breaks.py: {target} fails on the unbroken tree ({test}); "
                                 f"see {workers[0].folder / 'run.log'}")
            baseline[target] = seconds
            print(f"breaks.py: {target} passes on the unbroken tree in {seconds:.1f} s", flush=True)
        baseline_file.parent.mkdir(exist_ok=True)
        baseline_file.write_text(json.dumps(baseline))
    order = sorted(targets, key=lambda t: baseline[t])

    queue = list(todo)
    logs = state / "logs"

    def work(worker):
        programs = worker.programs(targets)
        while True:
            try:
                index, site = queue.pop(0)
            except IndexError:
                return
            started = time.monotonic()
            target = worker.src / site.path
            original = files[site.path]
            target.write_bytes(site.apply(original.decode("utf-8", "surrogateescape"))
                               .encode("utf-8", "surrogateescape"))
            try:
                log = worker.folder / "build.log"
                if not worker.compile(targets, build_jobs, log):
                    result, test = "does not build", ""
                else:
                    result, test = "survived", ""
                    for name in order:
                        path, cwd = programs[name]
                        log = worker.folder / "run.log"
                        limit = TIMEOUT_FACTOR * baseline[name] + 60
                        status, _, note = run_program(path, cwd, limit, log)
                        if status != "passed":
                            result = "killed" if status == "failed" else "timed out"
                            test = note
                            break
            finally:
                target.write_bytes(original)
            if result != "survived":  # what the build or the failing program said
                logs.mkdir(exist_ok=True)
                shutil.copy(log, logs / f"{args.module}-seed{args.seed}-{index}.log")
            record(index, site, result, test, time.monotonic() - started)

    threads = [threading.Thread(target=work, args=(w,)) for w in workers]
    join_all(threads)


if __name__ == "__main__":
    sys.exit(main())
