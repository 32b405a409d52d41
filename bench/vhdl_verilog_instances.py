#!/usr/bin/env python3
"""VHDL entities -> Verilog instance that lints.

For each entity: GHDL elaborates a probe architecture of it that reports each array port's
bounds and each integer generic's value; pinforge writes verilog_instance and verilog_stub;
a top declares one net per port (as wide as GHDL says, else as the stub declares it) around the
instance and Verilator lints it against the stub; the instance's integer values must be GHDL's.
A generic without a default gets the -g value a user would give (8 for an integer, false,
'0', "1011" for an unconstrained vector, "x" for a string, the first literal of an
enumeration, std_ulogic_vector(7 downto 0) for a generic type), which the instance must pass
in its Verilog form; an enumeration port is as wide as the positions of its literals.
Usage: bench/vhdl_verilog_instances.py PINFORGE OUTDIR [--sample N] [LIB:STD:SOURCES ...]
  LIB:STD:SOURCES is one corpus: GHDL library name, its --std (93c, 08, ...; further GHDL options
  follow after commas: 08,-fsynopsys) and a folder (every
  *.vhd and *.vhdl below it) or a file that lists one source per line. Corpora are analysed in
  the order given, so a later one may use an earlier one. Without corpora: vhdl-extras and
  OSVVM's demo. --sample N tries N entities spread evenly over all of them.
"""
import os, re, subprocess, sys, glob, shutil, json

VALUES = []
SUBTYPES = {}
ENUM_LITERALS = {}
VX = '/work/ip/vhdl-extras/rtl'
OSVVM = '/work/ip/OSVVM'


def run(argv, cwd, timeout=300):
    try:
        p = subprocess.run(argv, cwd=cwd, capture_output=True, text=True, timeout=timeout)
        return p.returncode, p.stdout + p.stderr
    except subprocess.TimeoutExpired:
        return -1, 'timeout'


def strip(text):
    # Comments out, string literals ("--------" is a vector of don't-cares) kept.
    return re.sub(r'("[^"\n]*")|--[^\n]*', lambda m: m.group(1) or '', text)


def entities_of(path):
    return re.findall(r'^\s*entity\s+(\w+)\s+is', strip(open(path, errors='replace').read()),
                      flags=re.M | re.I)


FILE_STD = {}
VECTORS = ('std_ulogic_vector', 'std_logic_vector', 'unsigned', 'signed', 'bit_vector',
           'u_unsigned', 'u_signed', 'unresolved_unsigned', 'unresolved_signed', 'sfixed',
           'ufixed', 'u_sfixed', 'u_ufixed', 'unresolved_sfixed', 'unresolved_ufixed')


def compile_library(work, name, files, std):
    # Analysis order by trial: a file that needs another is retried after it.
    left = list(files)
    for _ in range(len(files) + 1):
        failed = []
        for f in left:
            code, _ = run(['ghdl', '-a'] + std.split() + ['-frelaxed', '--work=' + name, f], work)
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


# What the instance must pass for each guess that is no integer.
VERILOG_FORM = {'false': "1'b0", "'0'": "1'b0", '"1011"': "4'b1011", '"x"': '"x"',
                'std_ulogic_vector(7 downto 0)': 'logic [7:0]', '1.0e8': '1.0e8'}
GUESSES = {'natural': '8', 'positive': '8', 'integer': '8', 'real': '1.0e8',
           'frequency': '100 MHz', 'time': '10 ns', 'delay_length': '10 ns',
           'boolean': 'false', 'std_logic': "'0'", 'std_ulogic': "'0'", 'bit': "'0'",
           'string': '"x"'}


def needed_values(header):
    # The -g values a user must give, one for each generic without a default: what a user
    # would give for the common kinds, a subtype for a generic type; the generic's type text
    # when one without a default takes another kind of value (a record, an enumeration).
    values = []
    for m in re.finditer(r'\b(function|procedure)\s+(\w+)([^;]*)', header, flags=re.I):
        if not re.search(r'\bis\b', m.group(3), flags=re.I):
            return 'subprogram ' + m.group(2)
    for name, rest in declarations_in(r'\bgeneric', header):
        if ':=' in rest:
            continue
        kind = rest.split()[0].lower() if rest.split() else ''
        kind = SUBTYPES.get(kind, kind)
        if kind in VECTORS and '(' not in rest:
            guess = '"1011"'
        elif kind in ENUM_LITERALS:
            guess = ENUM_LITERALS[kind][0]
        else:
            guess = GUESSES.get(kind)
        if guess is None:
            return rest
        values.append((name, guess))
    for name in re.findall(r'\btype\s+(\w+)\s*[;)]', header, flags=re.I):
        values.append((name, 'std_ulogic_vector(7 downto 0)'))
    return values


def ghdl_value(value):
    # GHDL takes a string or vector bare on its command line, and no subtype or physical value.
    if value.startswith('"') and value.endswith('"'):
        return value[1:-1]
    return None if '(' in value or ' ' in value else value


def probe(work, lib, entity, ports, generics, std):
    # One report line per port and generic; lines GHDL refuses are dropped one by one.
    lines = [f'    report "P {p} " & integer\'image({p}\'left) & " " & integer\'image({p}\'right);' for p in ports]
    lines += [f'    report "G {g} " & integer\'image({g});' for g in generics]
    for _ in range(len(lines) + 1):
        arch = (f'library {lib};\narchitecture xprobe of {lib}.{entity} is\nbegin\n  process\n  begin\n' +
                '\n'.join(lines) + '\n    wait;\n  end process;\nend architecture;\n')
        # The probe goes into the entity's library, as a second architecture.
        open(os.path.join(work, 'probe.vhd'), 'w').write(arch.replace(f'of {lib}.{entity}', f'of {entity}'))
        code, out = run(['ghdl', '-a'] + std.split() + ['-frelaxed', '--work=' + lib, 'probe.vhd'], work)
        if code == 0:
            break
        bad = sorted({int(n) for n in re.findall(r'probe\.vhd:(\d+):', out)})
        if not bad:
            return None, out
        drop = bad[0] - 6  # the first line of the process body is line 6
        if drop < 0 or drop >= len(lines):
            return None, out
        del lines[drop]
    code, out = run(['ghdl', '--elab-run'] + std.split() + ['-frelaxed', '--work=' + lib, entity, 'xprobe']
                    + [f'-g{n}={ghdl_value(v)}' for n, v in VALUES if ghdl_value(v) is not None],
                    work, 60)
    bounds, values = {}, {}
    for m in re.finditer(r'\(report note\): P (\w+) (-?\d+) (-?\d+)', out):
        bounds[m.group(1).lower()] = (int(m.group(2)), int(m.group(3)))
    for m in re.finditer(r'\(report note\): G (\w+) (-?\d+)', out):
        values[m.group(1).lower()] = int(m.group(2))
    if code != 0 and not bounds and not values:
        return None, out
    return (bounds, values), ''


def xml_units(work, lib, path, std):
    # The library units of GHDL's dump of `path` analysed into `lib`, which holds the units of
    # the library analysed before too; those GHDL dumped whole before any internal error.
    code, out = run(['ghdl', '--file-to-xml'] + std.split() + ['-frelaxed', '--work=' + lib, path], work, 120)
    import xml.etree.ElementTree as ET
    parser, units = ET.XMLPullParser(events=('end',)), []
    try:
        for line in (out[out.index('<'):] if '<' in out else '<x/>').splitlines(True):
            parser.feed(line)
            units += [el for _, el in parser.read_events() if el.tag == 'library_unit']
    except ET.ParseError:
        pass
    return units


def ghdl_interface(work, lib, path, entity, std):
    # GHDL's own port list (name, mode, type mark, constrained) and generic names, lower case.
    # GHDL may fail part way through dumping the other units of the library; a scratch library
    # holds the file's own units alone.
    units = xml_units(work, lib, path, std)
    if not any(u.attrib.get('identifier') == entity.lower() for u in units):
        units = xml_units(work, 'xdump', path, std)
    for unit in units:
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


class Corpus:
    def __init__(self, lib, std, files, analysed=True):
        # std is the --std value, then any further GHDL options after commas (-fsynopsys).
        flags = std.split(',')
        self.lib, self.files, self.analysed = lib, files, analysed
        self.std = ' '.join(['--std=' + flags[0]] + flags[1:])
        self.flags = ' '.join(flags[1:])
        self.refused, self.duplicates = [], []


def sources(where):
    if os.path.isdir(where):
        return sorted(glob.glob(where + '/**/*.vhd', recursive=True) +
                      glob.glob(where + '/**/*.vhdl', recursive=True))
    return [l.strip() for l in open(where) if l.strip() and not l.startswith('#')]


def corpora_of(args):
    if not args:
        # OSVVM's own entities are its portless demo testbenches: nothing for GHDL to probe.
        return [Corpus('extras', '93c', sorted(f for f in glob.glob(VX + '/extras/*.vhdl')
                                               if 'xilinx' not in f)),
                Corpus('extras_2008', '08', sorted(glob.glob(VX + '/extras_2008/*.vhdl'))),
                Corpus('osvvm', '08', sorted(glob.glob(OSVVM + '/demo/*.vhd')), analysed=False)]
    out = []
    for a in args:
        lib, std, where = a.split(':', 2)
        out.append(Corpus(lib, std, [os.path.abspath(f) for f in sources(where)]))
    return out


def drop_duplicates(corpus):
    # A library holds one entity of a name (vendor variants of one block share it): GHDL keeps
    # the last one analysed and pinforge the first, so a file that only repeats names is out.
    seen = set()
    for f in list(corpus.files):
        names = {e.lower() for e in entities_of(f)}
        if names and names <= seen:
            corpus.files.remove(f)
            corpus.duplicates.append(f)
        seen |= names


def in_dependency_order(files):
    # Units a file declares before the files that name them, so that most files analyse on the
    # first try; cycles and names the regex misses are left to compile_library's retries.
    declared, uses = {}, {}
    for f in files:
        text = strip(open(f, errors='replace').read()).lower()
        for name in re.findall(r'^\s*(?:package|entity)\s+(\w+)\s+is', text, flags=re.M):
            declared.setdefault(name, f)
        uses[f] = set(re.findall(r'\b\w+\.(\w+)\b', text))
    done, order = set(), []

    def visit(f, depth):
        if f in done or depth > len(files):
            return
        done.add(f)
        for name in sorted(uses[f]):
            if declared.get(name, f) != f:
                visit(declared[name], depth + 1)
        order.append(f)
    for f in files:
        visit(f, 0)
    return order


def analyse(base, corpus):
    if not corpus.analysed:
        return
    corpus.files = in_dependency_order(corpus.files)
    corpus.refused = compile_library(base, corpus.lib, corpus.files, corpus.std)
    if not corpus.std.startswith('--std=08'):
        # A later VHDL-2008 corpus needs this one in 2008 too; a file that is no older VHDL
        # but is VHDL-2008 is taken as such.
        std08 = ' '.join(['--std=08', corpus.flags])
        left08 = compile_library(base, corpus.lib, corpus.files, std08)
        for f in corpus.refused:
            if f not in left08:
                FILE_STD[f] = std08
        corpus.refused = [f for f in corpus.refused if f in left08]


def failure_class(res):
    # Names and numbers out, so that one rule met by many entities counts once.
    why = re.sub(r'\b(generic|port|entity)\s+\w+', r'\1 _', res.get('why', ''), flags=re.I)
    why = re.sub(r'^[^:]*:\d+:\d+:\s*', '', why)
    return res['status'] + ': ' + re.sub(r'(?<![\w-])\d+', 'N', why)[:140]


def main():
    argv = sys.argv[1:]
    sample = None
    if '--sample' in argv:
        i = argv.index('--sample')
        sample = int(argv[i + 1])
        del argv[i:i + 2]
    global PINFORGE
    PINFORGE, out_dir = argv[0], argv[1]
    corpora = corpora_of(argv[2:])
    shutil.rmtree(out_dir, ignore_errors=True)
    os.makedirs(out_dir)
    base = os.path.join(out_dir, 'lib')
    os.makedirs(base)
    for c in corpora:
        drop_duplicates(c)
        # Libraries name their own short subtypes (sl, slv) of the standard types.
        for f in c.files:
            SUBTYPES.update((a.lower(), b.lower()) for a, b in re.findall(
                r'^\s*subtype\s+(\w+)\s+is\s+(\w+)\s*;', strip(open(f, errors='replace').read()),
                flags=re.M | re.I))
            # An enumeration port crosses as the position of its literal.
            for name, literals in re.findall(r'\btype\s+(\w+)\s+is\s*\(([^()]*)\)\s*;',
                                             strip(open(f, errors='replace').read()), flags=re.I):
                ENUM_LITERALS[name.lower()] = [l.strip() for l in literals.split(',')]
        analyse(base, c)
    lib_args = []
    for c in corpora:
        if c.analysed:
            lib_args += ['-lib', c.lib] + [f for f in c.files if f not in c.refused]
    todo = [(c, path, e) for c in corpora for path in c.files if path not in c.refused
            for e in entities_of(path)]
    if sample and sample < len(todo):
        todo = [todo[i * len(todo) // sample] for i in range(sample)]
    results = [try_entity(out_dir, base, c, path, entity, lib_args) for c, path, entity in todo]
    json.dump(results, open(os.path.join(out_dir, 'results.json'), 'w'), indent=1)
    classes = {}
    for r in results:
        if r['status'] != 'ok':
            classes[failure_class(r)] = classes.get(failure_class(r), 0) + 1
    for why, n in sorted(classes.items(), key=lambda kv: (-kv[1], kv[0])):
        print(f'{n:4d}  {why}')
    for c in corpora:
        print(f'{c.lib}: {len(c.files) + len(c.duplicates)} files, GHDL could not analyse '
              f'{len(c.refused)}, repeating an entity name {len(c.duplicates)}')
    ok = [r for r in results if r['status'] == 'ok']
    print(f'entities {len(results)} (files GHDL could not analyse: '
          f'{sum(len(c.refused) for c in corpora)}); Verilog instance lints: {len(ok)} of '
          f'{len(results)} ({100.0 * len(ok) / max(1, len(results)):.1f}%); with generics left out: '
          f'{sum(1 for r in ok if r.get("leftout"))}')


def try_entity(out_dir, base, corpus, path, entity, lib_args):
    lib = corpus.lib
    work = os.path.join(out_dir, 'w', lib + '_' + entity)
    shutil.copytree(base, work)
    res = {'lib': lib, 'entity': entity, 'file': path}

    def done(status, why=''):
        res['status'] = status
        if why:
            res['why'] = why
        print(entity, status, why[:150], flush=True)
        return res
    header = entity_header(path, entity)
    global VALUES
    VALUES = needed_values(header)
    if isinstance(VALUES, str) and VALUES.startswith('subprogram '):
        return done('needs-g', 'no default for a subprogram generic, which -g cannot give')
    if isinstance(VALUES, str):
        return done('needs-g', 'no default and no guess for a value of type ' + re.split(r'[\s(]', VALUES)[0])
    ports = names_in(r'\bport', header)
    generics = names_in(r'\bgeneric', header)
    std = FILE_STD.get(path, corpus.std)
    if ports or generics:
        view, why = probe(work, lib, entity, ports, generics, std)
    else:
        view, why = ({}, {}), ''
    # GHDL takes no physical value on its command line (a frequency without
    # default): such an entity is checked against pinforge's widths, as one with an
    # unconstrained port is.
    unconstrained = view is None and ('is unconstrained and has no default' in why or
                                      'has no default value' in why or
                                      'is a type generic' in why)
    if view is None and not unconstrained:
        first = [l for l in why.strip().splitlines() if 'error' in l or '(' in l][:1]
        return done('ghdl-probe', first[0] if first else why.strip()[-150:])
    bounds, values = view if view else ({}, {})
    res['unconstrained'] = unconstrained
    args = lib_args + ([] if corpus.analysed else ['-lib', lib, path])
    args += ['-module', entity]
    for n, v in VALUES:
        args += ['-g', f'{n}={v}']
    code, text = run([PINFORGE] + args + ['-prj', 'x', '-template', 'verilog_instance', '-o', 'instance.sv'], work, 120)
    if code != 0:
        failed = ([l for l in text.splitlines() if 'cannot be' in l or 'needs the range' in l][-1:]
                  or [text.strip()[-200:]])
        return done('pinforge', failed[0])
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
    if ports and not ghdl_ports:
        return done('ghdl-xml', 'GHDL --file-to-xml fails: nothing to build the module from')
    spelled = {w.lower(): w for w in re.findall(r'\.(\w+)\(', instance)}
    subtypes = {n.lower(): v for n, v in VALUES if '(' in v}
    params = [f'parameter {"type " if g in subtypes else ""}{spelled.get(g, g)} = 0'
              .replace('= 0', '= logic' if g in subtypes else '= 0') for g in ghdl_generics]
    decls, mports = [], []
    for name, mode, mark, constrained in ghdl_ports:
        n = spelled.get(name, name)
        mark = mark.lower()
        for _ in range(len(SUBTYPES)):
            mark = SUBTYPES.get(mark, mark)
        if mark in ('std_ulogic', 'std_logic', 'bit', 'boolean'):
            rng = ''
        elif mark in subtypes:
            rng = ' [%s:%s]' % re.search(r'(\d+) downto (\d+)', subtypes[mark]).groups()
        elif mark in ENUM_LITERALS:
            rng = ' [%d:0]' % max(0, (len(ENUM_LITERALS[mark]) - 1).bit_length() - 1)
        elif mark in ('integer', 'natural', 'positive'):
            rng = ' signed [31:0]'
        elif name in bounds:
            rng = ' [%d:%d]' % bounds[name]
        elif constrained and name in own:
            rng = ' [%d:%d]' % own[name]
        elif not constrained and mark in VECTORS:
            rng = ' [7:0]'
        else:
            return done('no-module', f'port {name} of type {mark}')
        net = 'wire' if mode == 'inout' else 'logic'
        d = {'in': 'input', 'out': 'output', 'buffer': 'output', 'inout': 'inout'}[mode]
        decls.append(f'  {net}{rng} {n};')
        mports.append(f'  {d} {net}{rng} {n}')
    mism = []
    for m in re.finditer(r'^  \.(\w+)\((-?\d+)\)', instance, flags=re.M):
        g, v = m.group(1).lower(), int(m.group(2))
        if g in values and values[g] != v:
            mism.append(f'{g}: {v} vs GHDL {values[g]}')
    for n, v in VALUES:
        form = VERILOG_FORM.get(v)
        if form and f'.{n}({form})' not in instance:
            mism.append(f'{n}: {v} not written as {form}')
    res['leftout'] = instance.count('is left out')
    open(os.path.join(work, 'module.sv'), 'w').write(
        f'module {entity} ' + (f'#(\n  ' + ',\n  '.join(params) + '\n) ' if params else '') +
        '(\n' + ',\n'.join(mports) + '\n);\nendmodule\n')
    open(os.path.join(work, 'xtop.sv'), 'w').write(
        'module xtop;\n' + '\n'.join(decls) + '\n' + instance + 'endmodule\n')
    code, out = run(['verilator', '--lint-only', '-Wno-LITENDIAN', '--top-module', 'xtop',
                     'module.sv', 'xtop.sv'], work)
    if code != 0 or mism:
        return done('lint' if code != 0 else 'value',
                    mism[0] if mism else [l for l in out.splitlines() if l.startswith('%')][0])
    res['probed'] = len(bounds) + len(values)
    shutil.rmtree(work, ignore_errors=True)
    return done('ok')

main()
