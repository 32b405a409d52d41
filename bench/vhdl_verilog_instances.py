#!/usr/bin/env python3
"""VHDL entities -> Verilog instance that lints.

For each entity: GHDL elaborates a probe architecture of it that reports each array port's
bounds and each integer generic's value; pinforge writes verilog_instance and verilog_stub;
a top declares one net per port (as wide as GHDL says, else as the stub declares it) around the
instance and Verilator lints it against the stub; the instance's integer values must be GHDL's.
Usage: bench/vhdl_verilog_instances.py PINFORGE OUTDIR
"""
import os, re, subprocess, sys, glob, shutil, json

PINFORGE, OUT = sys.argv[1], sys.argv[2]
VALUES = []
VX = '/work/ip/vhdl-extras/rtl'
libs = [('extras', sorted(f for f in glob.glob(VX + '/extras/*.vhdl') if 'xilinx' not in f)),
        ('extras_2008', sorted(glob.glob(VX + '/extras_2008/*.vhdl')))]
OSVVM = '/work/ip/OSVVM'


def run(argv, cwd, timeout=300):
    try:
        p = subprocess.run(argv, cwd=cwd, capture_output=True, text=True, timeout=timeout)
        return p.returncode, p.stdout + p.stderr
    except subprocess.TimeoutExpired:
        return -1, 'timeout'


def strip(text):
    return re.sub(r'--[^\n]*', '', text)


def entities_of(path):
    return re.findall(r'^\s*entity\s+(\w+)\s+is', strip(open(path, errors='replace').read()),
                      flags=re.M | re.I)


STD = {'extras': '--std=93c', 'extras_2008': '--std=08'}
FILE_STD = {}
VECTORS = ('std_ulogic_vector', 'std_logic_vector', 'unsigned', 'signed', 'bit_vector',
           'u_unsigned', 'u_signed', 'unresolved_unsigned', 'unresolved_signed')


def compile_library(work, name, files, std):
    # Analysis order by trial: a file that needs another is retried after it.
    left = list(files)
    for _ in range(len(files) + 1):
        failed = []
        for f in left:
            code, _ = run(['ghdl', '-a', std, '-frelaxed', '--work=' + name, f], work)
            if code != 0:
                failed.append(f)
        if len(failed) == len(left):
            break
        left = failed
        if not left:
            break
    return left


def entity_header(path, entity):
    text = strip(open(path, errors='replace').read())
    m = re.search(r'^\s*entity\s+' + entity + r'\s+is(.*?)\bend\b', text, flags=re.S | re.M | re.I)
    return m.group(1) if m else ''


def declarations_in(clause_kw, header):
    # (name, type and default text) of each entry of a generic or port clause (best effort).
    m = re.search(clause_kw + r'\s*\((.*)', header, flags=re.S | re.I)
    if not m:
        return []
    body, depth, out = m.group(1), 1, ''
    for c in body:
        depth += (c == '(') - (c == ')')
        if depth == 0:
            break
        out += c
    found = []
    for decl in re.split(r';', out):
        if ':' not in decl:
            continue
        names, rest = decl.split(':', 1)
        for n in names.split(','):
            n = n.strip().split()[-1] if n.strip() else ''
            if re.match(r'^\w+$', n):
                found.append((n, ' '.join(rest.split())))
    return found


def names_in(clause_kw, header):
    return [n for n, _ in declarations_in(clause_kw, header)]


def needed_values(header):
    # -g values for the generics without a default that an integer can give; None when one
    # without a default takes another kind of value, which nothing can guess.
    values = []
    for name, rest in declarations_in(r'\bgeneric', header):
        if ':=' in rest:
            continue
        kind = rest.split()[0].lower() if rest.split() else ''
        guess = {'natural': '8', 'positive': '8', 'integer': '8', 'real': '1.0e8',
                 'frequency': '100 MHz', 'time': '10 ns', 'delay_length': '10 ns'}.get(kind)
        if guess is None:
            return None
        values.append((name, guess))
    return values


def probe(work, lib, entity, ports, generics, std):
    # One report line per port and generic; lines GHDL refuses are dropped one by one.
    lines = [f'    report "P {p} " & integer\'image({p}\'left) & " " & integer\'image({p}\'right);' for p in ports]
    lines += [f'    report "G {g} " & integer\'image({g});' for g in generics]
    for _ in range(len(lines) + 1):
        arch = (f'library {lib};\narchitecture xprobe of {lib}.{entity} is\nbegin\n  process\n  begin\n' +
                '\n'.join(lines) + '\n    wait;\n  end process;\nend architecture;\n')
        # The probe goes into the entity's library, as a second architecture.
        open(os.path.join(work, 'probe.vhd'), 'w').write(arch.replace(f'of {lib}.{entity}', f'of {entity}'))
        code, out = run(['ghdl', '-a', std, '-frelaxed', '--work=' + lib, 'probe.vhd'], work)
        if code == 0:
            break
        bad = sorted({int(n) for n in re.findall(r'probe\.vhd:(\d+):', out)})
        if not bad:
            return None, out
        drop = bad[0] - 6  # the first line of the process body is line 6
        if drop < 0 or drop >= len(lines):
            return None, out
        del lines[drop]
    code, out = run(['ghdl', '--elab-run', std, '-frelaxed', '--work=' + lib, entity, 'xprobe']
                    + [f'-g{n}={v}' for n, v in VALUES], work, 60)
    bounds, values = {}, {}
    for m in re.finditer(r'\(report note\): P (\w+) (-?\d+) (-?\d+)', out):
        bounds[m.group(1).lower()] = (int(m.group(2)), int(m.group(3)))
    for m in re.finditer(r'\(report note\): G (\w+) (-?\d+)', out):
        values[m.group(1).lower()] = int(m.group(2))
    if code != 0 and not bounds and not values:
        return None, out
    return (bounds, values), ''


def ghdl_interface(work, lib, path, entity, std):
    # GHDL's own port list (name, mode, type mark, constrained) and generic names, lower case.
    code, out = run(['ghdl', '--file-to-xml', std, '-frelaxed', '--work=' + lib, path], work, 120)
    import xml.etree.ElementTree as ET
    try:
        root = ET.fromstring(out[out.index('<'):] if '<' in out else '<x/>')
    except ET.ParseError:
        return [], []
    for unit in root.iter('library_unit'):
        if unit.attrib.get('kind') != 'entity_declaration' or unit.attrib.get('identifier') != entity.lower():
            continue
        ports = []
        for el in (unit.find('port_chain') if unit.find('port_chain') is not None else []):
            st = el.find('subtype_indication')
            if st is None:
                mark, constrained = ports[-1][2], ports[-1][3]
            elif st.attrib.get('kind') == 'simple_name':
                mark, constrained = st.attrib.get('identifier', ''), False
            else:
                tm = st.find('.//subtype_type_mark')
                mark = tm.attrib.get('identifier', '') if tm is not None else st.attrib.get('kind', '')
                constrained = True
            ports.append((el.attrib['identifier'], el.attrib.get('mode', 'in'), mark, constrained))
        generics = [g.attrib['identifier'] for g in
                    (unit.find('generic_chain') if unit.find('generic_chain') is not None else [])]
        return ports, generics
    return [], []


def main():
    shutil.rmtree(OUT, ignore_errors=True)
    os.makedirs(OUT)
    base = os.path.join(OUT, 'lib')
    os.makedirs(base)
    # extras is VHDL-93 (and some of it is no VHDL-2008), extras_2008 needs extras in 2008 too.
    refused = {'extras': compile_library(base, 'extras', libs[0][1], '--std=93c')}
    left08 = compile_library(base, 'extras', libs[0][1], '--std=08')
    for f in refused['extras']:
        if f not in left08:
            FILE_STD[f] = '--std=08'
    refused['extras'] = [f for f in refused['extras'] if f in left08]
    refused['extras_2008'] = compile_library(base, 'extras_2008', libs[1][1], '--std=08')
    # OSVVM's own entities are its portless demo testbenches: nothing for GHDL to probe.
    libs.append(('osvvm', sorted(glob.glob(OSVVM + '/demo/*.vhd'))))
    STD['osvvm'] = '--std=08'
    refused['osvvm'] = []
    results = []
    all_files = libs[0][1] + libs[1][1]
    for lib, files in libs:
        for path in files:
            if path in refused[lib]:
                continue
            for entity in entities_of(path):
                work = os.path.join(OUT, 'w', lib + '_' + entity)
                shutil.copytree(base, work)
                res = {'lib': lib, 'entity': entity, 'file': path}
                header = entity_header(path, entity)
                global VALUES
                VALUES = needed_values(header)
                if VALUES is None:
                    res['status'] = 'needs-g'
                    results.append(res)
                    print(entity, res['status'], flush=True)
                    continue
                ports = names_in(r'\bport', header)
                generics = names_in(r'\bgeneric', header)
                std = FILE_STD.get(path, STD[lib])
                if ports or generics:
                    view, why = probe(work, lib, entity, ports, generics, std)
                else:
                    view, why = ({}, {}), ''
                # GHDL takes no physical value on its command line (a frequency without
                # default): such an entity is checked against pinforge's widths, as one with an
                # unconstrained port is.
                unconstrained = view is None and ('is unconstrained and has no default' in why or
                                                  'has no default value' in why)
                if view is None and not unconstrained:
                    res['status'] = 'ghdl-probe'
                    res['why'] = [l for l in why.strip().splitlines() if 'error' in l or '(' in l][:1]
                    res['why'] = res['why'][0] if res['why'] else why.strip()[-150:]
                    results.append(res)
                    print(entity, res['status'], res['why'][:150], flush=True)
                    continue
                bounds, values = view if view else ({}, {})
                res['unconstrained'] = unconstrained
                args = ['-lib', 'extras'] + libs[0][1] + ['-lib', 'extras_2008'] + libs[1][1]
                if lib == 'osvvm':
                    args += ['-lib', 'osvvm', path]
                args += ['-module', entity]
                for n, v in VALUES:
                    args += ['-g', f'{n}={v}']
                code, text = run([PINFORGE] + args + ['-prj', 'x', '-template', 'verilog_instance', '-o', 'instance.sv'], work, 120)
                if code != 0:
                    failed = ([l for l in text.splitlines() if 'cannot be' in l or 'needs the range' in l][-1:]
                              or [text.strip()[-200:]])
                    res['status'] = 'pinforge'
                    res['why'] = failed[0]
                    results.append(res)
                    print(entity, 'pinforge', failed[0][:150], flush=True)
                    continue
                instance = open(os.path.join(work, 'instance.sv')).read()
                # pinforge's widths only where GHDL cannot elaborate the entity on its own.
                open(os.path.join(work, 'w.tmpl'), 'w').write(
                    '@SET evaluate=on@@SET sigdelim=\n@@ITERATE@%SIGNAL%@ITERATOR@=@PORT_TYPE@@ENDITERATE@\n')
                run([PINFORGE] + args + ['-prj', 'x', '-template', 'w.tmpl', '-o', 'w.txt'], work, 120)
                own = {}
                if os.path.exists(os.path.join(work, 'w.txt')):
                    for line in open(os.path.join(work, 'w.txt')):
                        m = re.match(r'(\w+)=.*\((-?\d+) (?:down)?to (-?\d+)\)\s*$', line.strip())
                        if m:
                            own[m.group(1).lower()] = (int(m.group(2)), int(m.group(3)))
                ghdl_ports, ghdl_generics = ghdl_interface(work, lib, path, entity, std)
                spelled = {w.lower(): w for w in re.findall(r'\.(\w+)\(', instance)}
                params = [f'parameter {spelled.get(g, g)} = 0' for g in ghdl_generics]
                decls, mports, bad = [], [], None
                for name, mode, mark, constrained in ghdl_ports:
                    n = spelled.get(name, name)
                    mark = mark.lower()
                    if mark in ('std_ulogic', 'std_logic', 'bit', 'boolean'):
                        rng = ''
                    elif mark in ('integer', 'natural', 'positive'):
                        rng = ' signed [31:0]'
                    elif name in bounds:
                        rng = ' [%d:%d]' % bounds[name]
                    elif constrained and name in own:
                        rng = ' [%d:%d]' % own[name]
                    elif not constrained and mark in VECTORS:
                        rng = ' [7:0]'
                    else:
                        bad = f'port {name} of type {mark}'
                        break
                    net = 'wire' if mode == 'inout' else 'logic'
                    d = {'in': 'input', 'out': 'output', 'buffer': 'output', 'inout': 'inout'}[mode]
                    decls.append(f'  {net}{rng} {n};')
                    mports.append(f'  {d} {net}{rng} {n}')
                if bad:
                    res['status'] = 'no-module'
                    res['why'] = bad
                    results.append(res)
                    print(entity, res['status'], bad, flush=True)
                    continue
                mism = []
                for m in re.finditer(r'^  \.(\w+)\((-?\d+)\)', instance, flags=re.M):
                    g, v = m.group(1).lower(), int(m.group(2))
                    if g in values and values[g] != v:
                        mism.append(f'{g}: {v} vs GHDL {values[g]}')
                res['leftout'] = instance.count('is left out')
                open(os.path.join(work, 'module.sv'), 'w').write(
                    f'module {entity} ' + (f'#(\n  ' + ',\n  '.join(params) + '\n) ' if params else '') +
                    '(\n' + ',\n'.join(mports) + '\n);\nendmodule\n')
                open(os.path.join(work, 'xtop.sv'), 'w').write(
                    'module xtop;\n' + '\n'.join(decls) + '\n' + instance + 'endmodule\n')
                code, out = run(['verilator', '--lint-only', '-Wno-LITENDIAN', '--top-module', 'xtop',
                                 'module.sv', 'xtop.sv'], work)
                if code != 0 or mism:
                    res['status'] = 'lint' if code != 0 else 'value'
                    res['why'] = (mism[0] if mism else
                                  [l for l in out.splitlines() if l.startswith('%')][0])
                else:
                    res['status'] = 'ok'
                    res['probed'] = len(bounds) + len(values)
                results.append(res)
                print(entity, res['status'], res.get('why', '')[:150], flush=True)
                shutil.rmtree(work, ignore_errors=True)
    json.dump(results, open(os.path.join(OUT, 'results.json'), 'w'), indent=1)
    ok = [r for r in results if r['status'] == 'ok']
    print(f'entities {len(results)} (files GHDL could not analyse: '
          f'{sum(len(v) for v in refused.values())}); Verilog instance lints: {len(ok)} of '
          f'{len(results)} ({100.0 * len(ok) / max(1, len(results)):.1f}%); with generics left out: '
          f'{sum(1 for r in ok if r.get("leftout"))}')


main()
