#!/usr/bin/env python3
# Measures bus recognition on real IP: every module and entity of the given files is
# read by pinforge with --a, whose "bus ..." lines are compared with the groups an independent,
# deliberately simple oracle expects from the same port list: a group per prefix that carries a
# protocol's handshake pair driven in opposite directions (awvalid/awready or arvalid/arready,
# tvalid with tready or tdata, psel/pready, htrans/hready, cyc/ack), its role from the
# direction of the request (valid, psel, htrans, cyc), AXI4 rather than AXI4-Lite when a burst
# length is there. Prints one line per module where the two disagree, and a table per folder:
# units, buses found, expected, found as expected, false groups (found where the oracle expects
# none, or with another protocol or role), and expected groups not found.
# Verilog and SystemVerilog files are read as SystemVerilog, VHDL files (.vhd, .vhdl) as VHDL.
# Usage: python3 bench/bus_recognition.py <pinforge> <label>=<file-or-folder>[,<more>] ...
#        [-- <pinforge arguments for every run, such as -D or -I>]
import glob
import os
import re
import subprocess
import sys
import tempfile

PORT_LINE = re.compile(r"^(\S+): (input|output|inout|in|out|buffer|interface|ref)\b")
BUS_LINE = re.compile(r"^bus (\S+): (\w+) (master|slave) of \d+ ports?")
STRIP_PREFIX = re.compile(r"^(i|o|io)_", re.I)
STRIP_SUFFIX = re.compile(r"_(i|o|in|out|io|ni|no)$", re.I)

# protocol: (request word, answer words, answers in the same direction as the request)
ORACLE = {
    "axi": (("awvalid", ("awready",), False), ("arvalid", ("arready",), False)),
    "axi4stream": (("tvalid", ("tready",), False), ("tvalid", ("tdata",), True)),  # see below
    "apb": (("psel", ("pready", "prdata"), False),),
    "ahblite": (("htrans", ("hready", "hreadyout", "hrdata"), False),),
    "wishbone": (("cyc", ("ack",), False),),
}


def split(name):
    bare = STRIP_SUFFIX.sub("", STRIP_PREFIX.sub("", name))
    prefix, _, word = bare.rpartition("_")
    return prefix.lower(), word.lower()


def expected_groups(ports):
    """{prefix: (protocol, role)} for the groups the oracle finds among (name, dir) ports."""
    by_prefix = {}
    for name, direction in ports:
        prefix, word = split(name)
        by_prefix.setdefault(prefix, {})[word] = direction
    groups = {}
    for prefix, words in by_prefix.items():
        for protocol, pairs in ORACLE.items():
            for request, answers, same in pairs:
                if request not in words or words[request] not in ("in", "out"):
                    continue
                if not any(a in words and (words[a] == words[request]) == same for a in answers):
                    continue
                # A stream without a ready; one whose ready has the valid's direction is watched.
                if same and "tready" in words:
                    continue
                role = "master" if words[request] == "out" else "slave"
                if protocol == "axi":
                    protocol = "axi4" if "awlen" in words or "arlen" in words else "axi4lite"
                groups[prefix] = (protocol, role)
                break
            if prefix in groups:
                break
    return groups


def run(cmd):
    p = subprocess.run(cmd, capture_output=True, text=True, errors="replace")
    return p.returncode, p.stdout + p.stderr


def modules(pinforge, path, extra):
    lang = [] if path.endswith((".vhd", ".vhdl")) else ["-lang", "sv"]
    _, out = run([pinforge, "--list", *lang, "-lib", "work", path, *extra])
    return [m.group(1) for m in re.finditer(r"^work (?:module|entity) (\S+) ", out, re.M)]


def measure(pinforge, path, module, extra, work):
    lang = [] if path.endswith((".vhd", ".vhdl")) else ["-lang", "sv"]
    template = os.path.join(work, "t.tmpl")
    with open(template, "w") as f:
        f.write("%module%\n")
    status, out = run([pinforge, *lang, "-lib", "work", path, "-module", module, "-prj", "m",
                       "-template", template, "-o", os.path.join(work, "out"), "--a", *extra])
    ports, found = [], {}
    for line in out.splitlines():
        m = PORT_LINE.match(line)
        if m:
            d = m.group(2)
            ports.append((m.group(1), "in" if d in ("input", "in") else
                          "out" if d in ("output", "out", "buffer") else "inout"))
        m = BUS_LINE.match(line)
        if m:
            found[m.group(1).lower()] = (m.group(2), m.group(3))
    return status, ports, found


def files_of(listing):
    files = []
    for part in listing.split(","):
        if os.path.isdir(part):
            files += sorted(f for f in glob.glob(os.path.join(part, "*"))
                            if f.endswith((".v", ".sv", ".vhd", ".vhdl")))
        else:
            files += sorted(glob.glob(part))
    return files


def main():
    args = sys.argv[1:]
    extra = []
    if "--" in args:
        extra = args[args.index("--") + 1:]
        args = args[:args.index("--")]
    pinforge, corpora = os.path.abspath(args[0]), args[1:]
    rows = []
    with tempfile.TemporaryDirectory() as work:
        for corpus in corpora:
            label, _, paths = corpus.partition("=")
            units = found_n = expected_n = right = false = missed = unread = 0
            for path in files_of(paths):
                for module in modules(pinforge, path, extra):
                    status, ports, found = measure(pinforge, path, module, extra, work)
                    if not ports:
                        unread += 1
                        continue
                    units += 1
                    expected = expected_groups(ports)
                    # An unprefixed bus is named after its protocol.
                    found = {("" if name == kind[0] and "" in expected else name): kind
                             for name, kind in found.items()}
                    found_n += len(found)
                    expected_n += len(expected)
                    good = {k for k in found if expected.get(k) == found[k]}
                    bad = {k for k in found if k not in good}
                    lost = {k for k in expected if k not in found}
                    right += len(good)
                    false += len(bad)
                    missed += len(lost)
                    if bad or lost:
                        print(f"{label} {os.path.basename(path)} {module}: "
                              f"found {sorted(found.items())} expected {sorted(expected.items())}")
            rows.append((label, units, found_n, expected_n, right, false, missed, unread))
    print()
    print("| IP | units | buses found | expected | found as expected | false groups | missed | not read |")
    print("|---|---|---|---|---|---|---|---|")
    for row in rows:
        print("| " + " | ".join(str(x) for x in row) + " |")


if __name__ == "__main__":
    main()
