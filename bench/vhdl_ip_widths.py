#!/usr/bin/env python3
# Measures pinforge's VHDL port widths on real IP against GHDL: every entity of the given
# files that has integer or logic vector generics is read with user generic values (each
# positive integer default doubled, each unconstrained logic vector's literal default repeated
# twice, given bare as simulators take it) by pinforge and elaborated by GHDL with a probe
# architecture that reports each port's bounds. A generic whose doubled value is out of its
# range is left at its default. Prints one line per entity, then the entities with every
# width right and the ports compared. Ports GHDL cannot take 'left of (scalars, records) are
# not compared; entities with a generic without a value are left out, as VHDL cannot
# elaborate them.
# Usage: [LIB=<library>] [STD=08|93c] [ONLY=<entity>] python3 bench/vhdl_ip_widths.py
#        <pinforge> <work-dir> <file.vhd> ...
import json
import os
import re
import subprocess
import sys

GHDL = ["ghdl"]
TEMPLATE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "templates",
                        "ports_json.tcl")
LIBRARY = os.environ.get("LIB", "work")  # the library the IP's own packages are used from
STANDARD = os.environ.get("STD", "08")  # GHDL's --std: 93c for VHDL-93 code
FLAGS = [f"--std={STANDARD}", "-frelaxed", "-fsynopsys", f"--work={LIBRARY}"]
VECTORS = ("std_logic_vector", "std_ulogic_vector", "bit_vector", "unsigned", "signed")


def run(cmd, cwd, timeout=120):
    try:
        p = subprocess.run(cmd, cwd=cwd, capture_output=True, text=True, timeout=timeout)
        return p.returncode, p.stdout + p.stderr
    except subprocess.TimeoutExpired:
        return 1, "timeout"


def entities(files):
    found = []
    for f in files:
        text = re.sub(r"--[^\n]*", "", open(f, errors="replace").read())
        for m in re.finditer(r"(?im)^\s*entity\s+(\w+)\s+is\b", text):
            found.append((m.group(1).lower(), f))
    return found


def probe(entity, ports, dropped):
    lines = []
    for i, p in enumerate(ports):
        if i in dropped:
            continue
        n = p["name"]
        lines.append(f'    report "P|{i}|" & integer\'image({n}\'left) & "|" & '
                     f'integer\'image({n}\'right);')
    return (f"architecture pinforge_probe of {entity} is\nbegin\n  process begin\n"
            + "\n".join(lines) + "\n    wait;\n  end process;\nend architecture;\n")


def probe_ghdl(entity, ports, dropped, gs, work):
    """GHDL's bounds of each port by index with the -g words `gs`, and GHDL's last output;
    None for the bounds when it cannot elaborate the entity. Ports GHDL cannot probe are
    added to `dropped`."""
    code, text = run(GHDL + ["-m"] + FLAGS + [entity], work)  # analyses what it uses
    for _ in range(len(ports) + 1 if code == 0 else 0):
        open(os.path.join(work, "probe.vhd"), "w").write(probe(entity, ports, dropped))
        code, text = run(GHDL + ["-a"] + FLAGS + ["probe.vhd"], work)
        if code != 0:
            m = re.search(r"probe\.vhd:(\d+):", text)
            line = int(m.group(1)) if m else 0
            kept = [i for i in range(len(ports)) if i not in dropped]
            if line < 4 or line - 4 >= len(kept):
                break
            dropped.add(kept[line - 4])  # a scalar or record port: no bounds to compare
            continue
        code, text = run(GHDL + ["-m"] + FLAGS + [entity, "pinforge_probe"], work)
        if code != 0:
            break
        code, text = run(GHDL + ["-r"] + FLAGS + [entity, "pinforge_probe"] + gs +
                         ["--stop-time=1ns"], work)
        if code != 0:
            break
        return ({int(m.group(1)): (int(m.group(2)), int(m.group(3)))
                 for m in re.finditer(r"P\|(\d+)\|(-?\d+)\|(-?\d+)", text)}, text)
    return None, text


def main():
    pinforge, work = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    files = [os.path.abspath(f) for f in sys.argv[3:]]
    only = os.environ.get("ONLY")
    os.makedirs(work, exist_ok=True)
    run(GHDL + ["-i"] + FLAGS + files, work)
    total = right = ports_total = ports_right = 0
    for entity, f in entities(files):
        if only and entity != only:
            continue
        code, _ = run([pinforge, "-lib", LIBRARY] + files + ["-module", entity, "-prj", "p",
                      "-template", TEMPLATE, "-o", "d.json"], work)
        if code != 0:
            continue
        desc = json.load(open(os.path.join(work, "d.json")))
        overrides = []
        for g in desc["generics"]:
            kind, default = (g["type"].lower().split() or [""])[0], g["default"] or ""
            if kind in ("natural", "positive", "integer") and \
                    re.fullmatch(r"[1-9][0-9]{0,5}", default):
                overrides.append((g["name"], str(2 * int(default))))
            elif kind in VECTORS and re.fullmatch(r'"[01]{1,32}"', default):
                overrides.append((g["name"], default[1:-1] * 2))
        if not overrides or any(not g["default"] for g in desc["generics"]):
            continue
        ports = desc["ports"]
        dropped = set()
        theirs = None
        for _ in range(len(overrides) + 1):
            gs = [f"-g{n}={v}" for n, v in overrides]
            theirs, text = probe_ghdl(entity, ports, dropped, gs, work)
            rejected = re.search(r"value not in range for generic '(\w+)'", text)
            if theirs is not None or not rejected:
                break
            overrides = [(n, v) for n, v in overrides if n.lower() != rejected.group(1)]
        if not overrides:
            continue
        if theirs is None:
            why = [ln for ln in text.splitlines() if "error" in ln or ": " in ln][:1]
            print(f"skip  {entity}: GHDL cannot elaborate it with {' '.join(gs)}: "
                  f"{why[0][-150:] if why else ''}")
            continue
        code, out = run([pinforge, "-lib", LIBRARY] + files + ["-module", entity, "-prj", "p",
                        "-template", TEMPLATE, "-o", "u.json"] + [
                            a for n, v in overrides for a in ("-g", f"{n}={v}")], work)
        ours = json.load(open(os.path.join(work, "u.json")))["ports"] if code == 0 else None
        warning = re.search(r"warning: port '[^']*': (.*)", out)
        total += 1
        wrong = []
        compared = [i for i in range(len(ports)) if i not in dropped]
        ports_total += len(compared)
        for i in compared:
            got = (ours[i]["left"], ours[i]["right"]) if ours else (None, None)
            want = theirs.get(i, (None, None))
            if got != want:
                wrong.append(f"{ports[i]['name']} {got} vs GHDL {want}")
        ports_right += len(compared) - len(wrong)
        if not wrong and ours is not None:
            right += 1
            print(f"ok    {entity}")
        else:
            print(f"MISS  {entity} ({os.path.basename(f)}): {'; '.join(wrong)[:200]}"
                  + (f"\n      {warning.group(1)[:300]}" if warning else ""))
    print(f"{right} of {total} entities with user generic values have every port width right; "
          f"{ports_right} of {ports_total} ports equal GHDL's")


if __name__ == "__main__":
    main()
