#!/usr/bin/env python3
"""SV units -> VHDL component that elaborates in GHDL against an equivalent entity.

For each module: Verilator elaborates the real unit (--xml-only) and gives its ports (names,
directions, widths) and parameter values; pinforge writes vhdl_component, vhdl_signals and
vhdl_component_instance (with the template's flatten setting); an entity is written from
Verilator's ports, with the component's generic clause, asserting every integer or vector
generic equals Verilator's value; GHDL analyses, elaborates and runs the lot.
Usage: bench/sv_vhdl_components.py PINFORGE OUTDIR [--flatten] [--limit N] [--only REGEX]
"""
import os, re, subprocess, sys, glob, shutil, xml.etree.ElementTree as ET, json

IP = '/work/ip'
PINFORGE = sys.argv[1]
OUT = sys.argv[2]
FLATTEN = '--flatten' in sys.argv
LIMIT = int(sys.argv[sys.argv.index('--limit') + 1]) if '--limit' in sys.argv else None
ONLY = re.compile(sys.argv[sys.argv.index('--only') + 1]) if '--only' in sys.argv else None

OT = IP + '/opentitan'
corpora = []
# OpenTitan hw/ip: a fixed set of blocks, every module file of their rtl folders.
OT_IPS = ['uart', 'i2c', 'spi_host', 'rv_timer', 'aon_timer', 'pattgen', 'adc_ctrl', 'sysrst_ctrl',
          'hmac', 'tlul', 'prim']
ot_dirs = sorted(glob.glob(OT + '/hw/ip/*/rtl')) + [OT + '/hw/top_earlgrey/rtl',
                                                     OT + '/hw/top_earlgrey/rtl/autogen']
ot_dirs += sorted(glob.glob(OT + '/hw/top_earlgrey/ip_autogen/*/rtl'))
ot_dirs += [OT + '/hw/top_earlgrey/ip/ast/rtl', OT + '/hw/vendor/pulp_riscv_dbg/src']
ot_pkgs = []
for d in ot_dirs:
    ot_pkgs += sorted(glob.glob(d + '/*_pkg.sv'))
ot_pkgs = [p for p in ot_pkgs if '/top_darjeeling' not in p]


def package_order(files):
    # Each package once (the first file that declares it), after the packages it names.
    decl, deps = {}, {}
    for f in files:
        text = re.sub(r'//[^\n]*|/\*.*?\*/', ' ', open(f, errors='replace').read(), flags=re.S)
        for name in re.findall(r'^\s*package\s+(\w+)', text, flags=re.M):
            if name not in decl:
                decl[name] = f
                deps[name] = set(re.findall(r'\b(\w+)::', text))
    # A package that names one no file declares cannot be compiled: leave it out, and those
    # that need it.
    changed = True
    while changed:
        changed = False
        for name in list(decl):
            if any(d not in decl and d.endswith('_pkg') for d in deps[name]):
                del decl[name]
                changed = True
    out, done = [], set()
    def visit(name, depth=0):
        if name in done or name not in decl or depth > 100:
            return
        done.add(name)
        for d in sorted(deps[name]):
            visit(d, depth + 1)
        out.append(decl[name])
    for name in sorted(decl):
        visit(name)
    seen = []
    for f in out:
        if f not in seen:
            seen.append(f)
    return seen


ot_pkgs = package_order(ot_pkgs)
# packages in dependency order is Verilator's business; pinforge does not care
ot_inc = [OT + '/hw/ip/prim/rtl']
for ip in OT_IPS:
    for f in sorted(glob.glob(f'{OT}/hw/ip/{ip}/rtl/*.sv')):
        if f.endswith('_pkg.sv'):
            continue
        corpora.append(('opentitan', f, ot_pkgs, ot_inc, [d for d in ot_dirs if 'prim_xilinx' not in d and 'prim_asap7' not in d]))

CV = IP + '/cv32e40p/rtl'
cv_pkgs = package_order(sorted(glob.glob(CV + '/include/*_pkg.sv')) + sorted(glob.glob(CV + '/vendor/pulp_platform_fpnew/src/*pkg*.sv'))
                        + [CV + '/vendor/pulp_platform_common_cells/src/cf_math_pkg.sv'])
# Modules whose file is named otherwise: the clock gate of simulation and the flip-flop register file.
cv_vendor = [IP + '/cv32e40p/bhv/cv32e40p_sim_clock_gate.sv', CV + '/cv32e40p_register_file_ff.sv']
for f in sorted(glob.glob(CV + '/*.sv')):
    corpora.append(('cv32e40p', f, cv_pkgs + [v for v in cv_vendor if v != f], [CV + '/include', CV + '/vendor/pulp_platform_common_cells/include'],
                    [CV, CV + '/vendor/pulp_platform_fpnew/src', CV + '/vendor/pulp_platform_common_cells/src']))
CVE = IP + '/cve2/rtl'
LR = IP + '/cve2/vendor/lowrisc_ip'
prim_dirs = [LR + '/ip/prim/rtl', LR + '/ip/prim_generic/rtl']
cve_pkgs = package_order([CVE + '/cve2_pkg.sv', CVE + '/cve2_tracer_pkg.sv'] + sorted(glob.glob(LR + '/ip/prim/rtl/*_pkg.sv')))
for f in sorted(glob.glob(CVE + '/*.sv')):
    if f.endswith('_pkg.sv'):
        continue
    corpora.append(('cve2', f, cve_pkgs, [CVE, LR + '/dv/sv/dv_utils'] + prim_dirs, [CVE] + prim_dirs))


def modules_of(path):
    text = open(path, errors='replace').read()
    text = re.sub(r'//[^\n]*|/\*.*?\*/', ' ', text, flags=re.S)
    return re.findall(r'^\s*module\s+(?:automatic\s+|static\s+)?(\w+)', text, flags=re.M)


def run(argv, cwd, timeout=300):
    try:
        p = subprocess.run(argv, cwd=cwd, capture_output=True, text=True, timeout=timeout)
        return p.returncode, p.stdout + p.stderr
    except subprocess.TimeoutExpired:
        return -1, 'timeout'


def dtype_width(types, tid, seen=0):
    d = types[tid]
    if seen > 40:
        return None
    if d.tag in ('basicdtype',):
        if 'left' in d.attrib:
            return (int(d.attrib['left']), int(d.attrib['right']))
        return None  # one bit
    if d.tag in ('refdtype', 'enumdtype', 'paramtypedtype'):
        return dtype_width(types, d.attrib['sub_dtype_id'], seen + 1)
    if d.tag in ('structdtype', 'uniondtype'):
        total = 0
        widths = []
        for m in d:
            w = dtype_width(types, m.attrib['sub_dtype_id'], seen + 1)
            n = 1 if w is None else abs(w[0] - w[1]) + 1
            widths.append(n)
        total = max(widths) if d.tag == 'uniondtype' else sum(widths)
        return (total - 1, 0) if total > 1 else None
    if d.tag == 'packarraydtype':
        sub = dtype_width(types, d.attrib['sub_dtype_id'], seen + 1)
        n = 1 if sub is None else abs(sub[0] - sub[1]) + 1
        rng = d.find('range')
        cnt = [const_value(c.attrib['name'])[1] if "'" in c.attrib['name'] else int(c.attrib['name']) for c in rng.findall('const')]
        total = (abs(cnt[0] - cnt[1]) + 1) * n
        return (total - 1, 0)
    if d.tag == 'unpackarraydtype':
        return 'unpacked'
    raise ValueError('dtype ' + d.tag)


def const_value(name):
    m = re.match(r"^(\d+)'(s?)([hbd])([0-9a-fA-F_xz]+)$", name)
    if not m:
        return None
    width, signed, base, digits = int(m.group(1)), m.group(2), m.group(3), m.group(4)
    if 'x' in digits or 'z' in digits:
        return None
    v = int(digits, {'h': 16, 'b': 2, 'd': 10}[base])
    if signed and v >= 1 << (width - 1):
        v -= 1 << width
    return width, v


def verilator_view(work, unit, path, pkgs, incs, ydirs):
    xml = os.path.join(work, 'v.xml')
    argv = ['verilator', '--xml-only', '-Wno-fatal', '-Wno-lint', '-Wno-style', '--top-module', unit,
            '--xml-output', xml, '-DSYNTHESIS', '-DVERILATOR']
    for d in incs:
        argv.append('+incdir+' + d)
    for d in ydirs:
        argv += ['-y', d]
    argv += pkgs + [path]
    code, out = run(argv, work)
    if code != 0:
        return None, out
    root = ET.parse(xml).getroot()
    types = {d.attrib['id']: d for d in root.find('.//typetable')}
    top = [m for m in root.iter('module') if m.attrib.get('topModule') == '1'][0]
    ports, params = [], {}
    for v in top.findall('var'):
        if v.attrib.get('param') == 'true':
            c = v.find('const')
            params[v.attrib['name']] = c.attrib['name'] if c is not None else None
        elif 'dir' in v.attrib:
            d = types[v.attrib['dtype_id']]
            kind = d.tag
            ports.append((v.attrib['name'], v.attrib['dir'], dtype_width(types, v.attrib['dtype_id']), kind))
    return (ports, params), ''


def pinforge(work, args, template, out):
    code, text = run([PINFORGE] + args + ['-prj', 'x', '-template', template, '-o', out], work, 120)
    return code, text


def first_error(text):
    for line in text.splitlines():
        if 'cannot' in line or 'Error' in line or 'error' in line:
            if not line.startswith('pinforge:FATAL'):
                return line.strip()
    return text.strip().splitlines()[-1] if text.strip() else ''


def main():
    os.makedirs(OUT, exist_ok=True)
    tmpl_dir = os.path.join(OUT, 'templates')
    os.makedirs(tmpl_dir, exist_ok=True)
    src = os.path.join(os.path.dirname(os.path.dirname(PINFORGE)), 'templates')
    names = {}
    for t in ('vhdl_component', 'vhdl_signals', 'vhdl_component_instance'):
        text = open(os.path.join(src, t + '.tmpl')).read()
        if FLATTEN:
            text = text.replace('@SET lang=vhdl@', '@SET lang=vhdl@@SET flatten=on@', 1)
        p = os.path.join(tmpl_dir, t + '.tmpl')
        open(p, 'w').write(text)
        names[t] = p
    results = []
    units = []
    for corpus, path, pkgs, incs, ydirs in corpora:
        for unit in modules_of(path):
            units.append((corpus, path, pkgs, incs, ydirs, unit))
    if ONLY:
        units = [u for u in units if ONLY.search(u[5])]
    if LIMIT:
        units = units[:LIMIT]
    for n, (corpus, path, pkgs, incs, ydirs, unit) in enumerate(units):
        work = os.path.join(OUT, 'w', unit)
        shutil.rmtree(work, ignore_errors=True)
        os.makedirs(work)
        res = {'corpus': corpus, 'unit': unit, 'file': path}
        view, why = verilator_view(work, unit, path, pkgs, incs, ydirs)
        if view is None:
            res['status'] = 'verilator'
            res['why'] = first_error(why)
            results.append(res)
            print(n, unit, 'verilator', res['why'][:150], flush=True)
            continue
        ports, params = view
        args = ['-lang', 'sv', '-lib', 'work'] + pkgs + [path] + ['-module', unit, '-DSYNTHESIS', '-DVERILATOR']
        for d in incs:
            args += ['-I', d]
        texts = {}
        failed = None
        for t in ('vhdl_component', 'vhdl_signals', 'vhdl_component_instance'):
            code, text = pinforge(work, args, names[t], t + '.txt')
            if code != 0:
                failed = first_error(text)
                break
            texts[t] = open(os.path.join(work, t + '.txt')).read()
        if failed is not None:
            res['status'] = 'pinforge'
            res['why'] = failed
            results.append(res)
            print(n, unit, 'pinforge', failed[:150], flush=True)
            continue
        comp = texts['vhdl_component']
        res['leftout'] = len(re.findall(r'^-- Parameter .* is left out', comp, flags=re.M))
        gm = re.search(r'^  generic \(\n(.*?)\n  \);', comp, flags=re.S | re.M)
        generics = gm.group(1) if gm else ''
        checks = []
        for line in generics.splitlines():
            m = re.match(r'\s*(\w+) : (integer|std_logic_vector\((\d+) downto 0\)|std_logic)', line)
            if not m or m.group(1) not in params or params[m.group(1)] is None:
                continue
            cv = const_value(params[m.group(1)])
            if cv is None:
                continue
            width, value = cv
            if m.group(2) == 'integer':
                checks.append(f'{m.group(1)} = {value}')
            else:
                bits = int(m.group(3)) + 1 if m.group(3) else 1
                b = format(value & ((1 << bits) - 1), '0{}b'.format(bits))
                checks.append(f"{m.group(1)} = " + (f'"{b}"' if m.group(3) else f"'{b}'"))
        portdecl = []
        for name, d, w, kind in ports:
            mode = {'input': 'in', 'output': 'out', 'inout': 'inout'}.get(d, 'inout')
            if w == 'unpacked':
                t = 'std_logic_vector(0 downto 0)'  # no VHDL form without a named array type
            elif w is None:
                t = 'std_logic'
            else:
                t = f'std_logic_vector({w[0]} {"to" if w[0] < w[1] else "downto"} {w[1]})'
            portdecl.append(f'    {name} : {mode} {t}')
        entity = ('library ieee;\nuse ieee.std_logic_1164.all;\n\nentity ' + unit + ' is\n' +
                  (f'  generic (\n{generics}\n  );\n' if generics else '') +
                  ('  port (\n' + ';\n'.join(portdecl) + '\n  );\n' if portdecl else '') +
                  'end entity;\n\narchitecture stub of ' + unit + ' is\nbegin\n' +
                  (f'  assert {" and ".join(checks)} report "generic differs" severity failure;\n' if checks else '') +
                  'end architecture;\n')
        top = ('library ieee;\nuse ieee.std_logic_1164.all;\n\nentity xtop is\nend entity;\n\narchitecture a of xtop is\n' +
               comp + texts['vhdl_signals'] + 'begin\n' + texts['vhdl_component_instance'] + 'end architecture;\n')
        open(os.path.join(work, 'entity.vhd'), 'w').write(entity)
        open(os.path.join(work, 'top.vhd'), 'w').write(top)
        ok = True
        for argv in (['ghdl', '-a', '--std=08', 'entity.vhd', 'top.vhd'], ['ghdl', '-e', '--std=08', 'xtop'],
                     ['ghdl', '-r', '--std=08', 'xtop', '--stop-time=1ns']):
            code, text = run(argv, work)
            if code != 0:
                ok = False
                res['status'] = 'ghdl'
                res['why'] = first_error(text)
                break
        if ok:
            res['status'] = 'ok'
            res['checked'] = len(checks)
        results.append(res)
        print(n, unit, res['status'], res.get('why', '')[:150], flush=True)
    json.dump(results, open(os.path.join(OUT, 'results.json'), 'w'), indent=1)
    tried = [r for r in results if r['status'] != 'verilator']
    ok = [r for r in tried if r['status'] == 'ok']
    print(f'units {len(results)}; Verilator elaborates {len(tried)}; '
          f'VHDL component elaborates {len(ok)} of {len(tried)}'
          f' ({100.0 * len(ok) / max(1, len(tried)):.1f}%); with generics left out: '
          f'{sum(1 for r in ok if r.get("leftout"))}')


main()
