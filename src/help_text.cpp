// The help is assembled at run time because the template list is whatever the search folders
// hold on this machine.
#include "help_text.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "template_search.h"

#ifndef PINFORGE_VERSION
// Without a version from the build, versionText prints "pinforge unknown" rather than failing to
// compile.
#define PINFORGE_VERSION "unknown"
#endif

namespace {

// The fixed part of the help; its last sentence introduces the folder list, so helpText appends
// the search folders directly after it, one indented line each.
constexpr std::string_view kSwitches =
    "\n"
    "Switches:\n"
    "  -lib <libname> {<file>}   register design files under a library; repeatable; - is "
    "standard input\n"
    "  -lang <language>          vhdl, verilog, systemverilog or sv, for the design files "
    "named after it\n"
    "                            (default: by extension, .vhd/.vhdl VHDL, .v/.sv/.vh/.svh "
    "Verilog)\n"
    "  -module <module_name>     the entity or module to generate for; with * or ? in it, every\n"
    "                            matching unit, each to the -o name with %module% (and\n"
    "                            %library%) replaced\n"
    "  -prj <project>            the project name the template writes\n"
    "  -template <template>      a template file, or the name of one in the folders below\n"
    "  -o <file>                 the output file; - writes it to standard output\n"
    "  -err <file>               write the usage and FATAL ERROR lines to this file\n"
    "  -deleteonerror            leave no output of the run's own when it fails\n"
    "  -g <name>=<value>         set a generic or parameter of the unit; repeatable\n"
    "  -D <name>[=<text>]        define a Verilog macro; repeatable; also -D<name>[=<text>]\n"
    "  -I <folder>               add a Verilog include folder; repeatable; also -I<folder>\n"
    "  --list                    list the design units of the files instead of generating\n"
    "  -bus <name>=<protocol>[:<role>]\n"
    "                            force or name the bus interface <name> (axi4, axi4lite,\n"
    "                            axi4stream, apb, ahblite, wishbone; role master or slave);\n"
    "                            <name>=none suppresses one; repeatable\n"
    "  -f <filelist>             read a filelist (design files, nested lists, +incdir+, "
    "+define+, -y);\n"
    "                            its names are relative to the current folder; repeatable\n"
    "  -F <filelist>             the same, with names relative to the list's own folder\n"
    "  -toml [<file>]            read a vhdl_ls.toml library map; without a file, "
    "./vhdl_ls.toml,\n"
    "                            else ~/.vhdl_ls.toml\n"
    "  -edam <file>              read an EDAM file (YAML or JSON): files, toplevel, "
    "parameters\n"
    "  --describe                write the unit's data as JSON on standard output; no "
    "template\n"
    "  -stdin-name <path>        the name standard input (the design file -) goes by\n"
    "  --a                       debug mode: trace file forge.deb and one line per port\n"
    "  --nodelist                accepted; changes nothing\n"
    "  --inc                     accepted; changes nothing\n"
    "  --help                    this text\n"
    "  --version                 the version\n"
    "  -h, -help, -?             the usage line only\n"
    "  @<file>                   take the arguments from a response file\n"
    "\n"
    "Examples:\n"
    "  pinforge -lib work rtl/fifo.vhd -module fifo -prj demo -template vhdl_instance -o "
    "fifo_inst.vhd\n"
    "  pinforge -lang sv -lib work rtl/top.sv -module top -prj demo -g WIDTH=16 -template "
    "verilog_instance -o top_inst.sv\n"
    "  pinforge -lib work rtl/*.vhd -module '*' -prj demo -template ports_markdown -o "
    "'docs/%module%.md'\n"
    "  pinforge -F rtl/core.f -module '*' -prj demo -template ports_markdown -o "
    "'docs/%module%.md'\n"
    "\n"
    "A -template that names no file is looked up as <name>, <name>.tmpl and <name>.tcl in these\n"
    "folders, in order (the folders of PINFORGE_TEMPLATE_PATH, separated by ':', come first):\n";

/// The source languages a bundled template accepts; other templates are not described.
struct TemplateLanguages {
  // Compared exactly, letter case included, with each name availableTemplates returns.
  std::string_view name;
  // Written after the name, in the column that templateLine pads to.
  std::string_view languages;
};

// Entries share these three texts instead of spelling out their languages one by one.
constexpr std::string_view kBoth = "VHDL and Verilog/SV units";
constexpr std::string_view kVhdl = "VHDL units";
constexpr std::string_view kVerilog = "Verilog/SV units";

// A template whose name is not in this table is listed by name alone, with no language column;
// this covers templates found in the search folders that are not bundled.
constexpr TemplateLanguages kBundled[] = {
    {"cocotb_test", kBoth},
    {"pins", kBoth},
    {"port_table", kBoth},
    {"ports_csv", kBoth},
    {"ports_json", kBoth},
    {"ports_markdown", kBoth},
    {"sv_flat_wrapper", kVerilog},
    {"sv_testbench", kBoth},
    {"symbol_svg", kBoth},
    {"verilog_flat_instance", kBoth},
    {"verilog_flat_stub", kBoth},
    {"verilog_instance", kBoth},
    {"verilog_ip_wrapper", kBoth},
    {"verilog_stub", kBoth},
    {"verilog_wrapper", kBoth},
    {"vhdl_component", kBoth},
    {"vhdl_component_instance", kBoth},
    {"vhdl_flat_wrapper", kVhdl},
    {"vhdl_instance", kBoth},
    {"vhdl_ip_wrapper", kBoth},
    {"vhdl_signals", kBoth},
    {"vhdl_testbench", kBoth},
    {"vhdl_wrapper", kBoth},
    {"xdc_pins", kBoth},
};

/// One line of the template list: the name, and the languages of a bundled one.
std::string templateLine(const std::string& name) {
  // The two-blank indent matches the folder lines that helpText writes.
  std::string line = "  " + name;
  // A linear scan over the table; a name with no entry leaves the line as just the name.
  for (const TemplateLanguages& entry : kBundled) {
    if (entry.name != name) continue;
    // Pads to column 28 so the language texts line up, with at least one blank after a long name:
    // "  vhdl_component_instance" is 25 characters and grows to 28, while a 30-character line
    // grows to 31.
    line.resize(std::max<size_t>(line.size() + 1, 28), ' ');
    line += entry.languages;
  }
  // Each line ends in its own newline, so helpText can join them as they are.
  return line + "\n";
}

}  // namespace

// The trailing newline lets --version write this text unchanged as a whole line.
std::string versionText() { return std::string("pinforge ") + PINFORGE_VERSION + "\n"; }

// Built in order: switches and examples, the search folders, then the "Templates:" heading and one
// line per template.
std::string helpText() {
  std::string text(kSwitches);
  // The folders appear in templateFolders' order, which the text above gives as the search order.
  for (const std::string& folder : templateFolders()) text += "  " + folder + "\n";
  text += "\nTemplates:\n";
  const std::vector<std::string> names = availableTemplates();
  // An empty search still prints a line under the heading, so the section never ends bare.
  if (names.empty()) text += "  (none found)\n";
  // Names come in the order availableTemplates returns them; the table above only adds the
  // language column and does not reorder them.
  for (const std::string& name : names) text += templateLine(name);
  return text;
}
