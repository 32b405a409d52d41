// Whether a name of the unit can stand as it is in text of the other language: a Verilog name
// that is a VHDL reserved word or no VHDL basic identifier (`next`, `data__x`, `q_`), or a VHDL
// name that is a Verilog keyword (`reg`, `logic`), would write a declaration that looks right
// and does not compile.
#include <algorithm>
#include <array>
#include <string>

#include "engine/language_printer.h"

namespace {

// VHDL-2008 reserved words, sorted.
constexpr std::array<std::string_view, 115> kVhdlReserved = {
    "abs",          "access",     "after",     "alias",      "all",       "and",
    "architecture", "array",      "assert",    "assume",     "assume_guarantee",
    "attribute",    "begin",      "block",     "body",       "buffer",    "bus",
    "case",         "component",  "configuration", "constant", "context", "cover",
    "default",      "disconnect", "downto",    "else",       "elsif",     "end",
    "entity",       "exit",       "fairness",  "file",       "for",       "force",
    "function",     "generate",   "generic",   "group",      "guarded",   "if",
    "impure",       "in",         "inertial",  "inout",      "is",        "label",
    "library",      "linkage",    "literal",   "loop",       "map",       "mod",
    "nand",         "new",        "next",      "nor",        "not",       "null",
    "of",           "on",         "open",      "or",         "others",    "out",
    "package",      "parameter",  "port",      "postponed",  "procedure", "process",
    "property",     "protected",  "pure",      "range",      "record",    "register",
    "reject",       "release",    "rem",       "report",     "restrict",  "restrict_guarantee",
    "return",       "rol",        "ror",       "select",     "sequence",  "severity",
    "shared",       "signal",     "sla",       "sll",        "sra",       "srl",
    "strong",       "subtype",    "then",      "to",         "transport", "type",
    "unaffected",   "units",      "until",     "use",        "variable",  "vmode",
    "vprop",        "vunit",      "wait",      "when",       "while",     "with",
    "xnor",         "xor",
};

// SystemVerilog-2017 keywords, sorted.
constexpr std::array<std::string_view, 248> kVerilogReserved = {
    "accept_on", "alias", "always", "always_comb", "always_ff", "always_latch", "and", "assert",
    "assign", "assume", "automatic", "before", "begin", "bind", "bins", "binsof", "bit",
    "break", "buf", "bufif0", "bufif1", "byte", "case", "casex", "casez", "cell", "chandle",
    "checker", "class", "clocking", "cmos", "config", "const", "constraint", "context",
    "continue", "cover", "covergroup", "coverpoint", "cross", "deassign", "default", "defparam",
    "design", "disable", "dist", "do", "edge", "else", "end", "endcase", "endchecker",
    "endclass", "endclocking", "endconfig", "endfunction", "endgenerate", "endgroup",
    "endinterface", "endmodule", "endpackage", "endprimitive", "endprogram", "endproperty",
    "endsequence", "endspecify", "endtable", "endtask", "enum", "event", "eventually",
    "expect", "export", "extends", "extern", "final", "first_match", "for", "force",
    "foreach", "forever", "fork", "forkjoin", "function", "generate", "genvar", "global",
    "highz0", "highz1", "if", "iff", "ifnone", "ignore_bins", "illegal_bins", "implements",
    "implies", "import", "incdir", "include", "initial", "inout", "input", "inside",
    "instance", "int", "integer", "interconnect", "interface", "intersect", "join",
    "join_any", "join_none", "large", "let", "liblist", "library", "local", "localparam",
    "logic", "longint", "macromodule", "matches", "medium", "modport", "module", "nand",
    "negedge", "nettype", "new", "nexttime", "nmos", "nor", "noshowcancelled", "not",
    "notif0", "notif1", "null", "or", "output", "package", "packed", "parameter", "pmos",
    "posedge", "primitive", "priority", "program", "property", "protected", "pull0", "pull1",
    "pulldown", "pullup", "pulsestyle_ondetect", "pulsestyle_onevent", "pure", "rand",
    "randc", "randcase", "randsequence", "rcmos", "real", "realtime", "ref", "reg",
    "reject_on", "release", "repeat", "restrict", "return", "rnmos", "rpmos", "rtran",
    "rtranif0", "rtranif1", "s_always", "s_eventually", "s_nexttime", "s_until",
    "s_until_with", "scalared", "sequence", "shortint", "shortreal", "showcancelled",
    "signed", "small", "soft", "solve", "specify", "specparam", "static", "string", "strong",
    "strong0", "strong1", "struct", "super", "supply0", "supply1", "sync_accept_on",
    "sync_reject_on", "table", "tagged", "task", "this", "throughout", "time", "timeprecision",
    "timeunit", "tran", "tranif0", "tranif1", "tri", "tri0", "tri1", "triand", "trior",
    "trireg", "type", "typedef", "union", "unique", "unique0", "unsigned", "until",
    "until_with", "untyped", "use", "uwire", "var", "vectored", "virtual", "void", "wait",
    "wait_order", "wand", "weak", "weak0", "weak1", "while", "wildcard", "wire", "with",
    "within", "wor", "xnor", "xor",
};

// Only the ASCII letters count, so a name with any other byte, such as an accented letter, fails
// both identifier checks below.
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// VHDL reserved words ignore letter case and the table holds them in lower case, so the name is
// folded before the search; only ASCII capitals change, e.g. "NeXt" becomes "next" and is then
// found.
std::string lowered(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

/// A VHDL basic identifier: a letter, then letters, digits and single underscores, not ending
/// in one.
bool isVhdlBasicIdentifier(std::string_view name) {
  // An empty name, a name that starts with a digit or underscore, and a name that ends in an
  // underscore fail at once; "q_" stops here.
  if (name.empty() || !isLetter(name.front()) || name.back() == '_') return false;
  // The scan starts at 1 because the first character is already known to be a letter, which also
  // keeps name[i - 1] in range.
  for (size_t i = 1; i < name.size(); ++i) {
    const char c = name[i];
    // Two underscores in a row are refused: in "data__x", i = 5 finds name[4] also '_'.
    if (c == '_' && name[i - 1] == '_') return false;
    if (!isLetter(c) && !isDigit(c) && c != '_') return false;
  }
  return true;
}

/// A Verilog simple identifier: a letter or underscore, then letters, digits, `_` and `$`.
bool isVerilogSimpleIdentifier(std::string_view name) {
  // Unlike the VHDL rule, a leading or trailing underscore is allowed here, so "q_" and "_q" pass;
  // '$' is allowed after the first character only.
  if (name.empty() || !(isLetter(name.front()) || name.front() == '_')) return false;
  return std::all_of(name.begin(), name.end(),
                     [](char c) { return isLetter(c) || isDigit(c) || c == '_' || c == '$'; });
}

}  // namespace

// Returns a short phrase naming why the name cannot stand as it is in the given language, or an
// empty string when it can. The shape is checked before the reserved words, so a malformed name
// reports the shape. Every language other than Vhdl is checked against the Verilog rules.
std::string identifierProblem(std::string_view name, OutputLanguage language) {
  if (language == OutputLanguage::Vhdl) {
    if (!isVhdlBasicIdentifier(name)) return "no VHDL identifier";
    // binary_search needs kVhdlReserved kept in sorted byte order; a word added out of order may
    // never be found.
    if (std::binary_search(kVhdlReserved.begin(), kVhdlReserved.end(), lowered(name)))
      return "a VHDL reserved word";
    return {};
  }
  if (!isVerilogSimpleIdentifier(name)) return "no Verilog identifier";
  // Verilog keywords are case sensitive, so the name is compared as written: "reg" is a keyword,
  // "REG" passes. This table must also stay sorted for binary_search.
  if (std::binary_search(kVerilogReserved.begin(), kVerilogReserved.end(), std::string(name)))
    return "a Verilog keyword";
  return {};
}
