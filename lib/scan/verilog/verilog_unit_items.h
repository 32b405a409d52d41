// The scope items a unit, a package and the compilation-unit scope all read: imports,
// parameter lists, typedefs and functions; and the direction keywords of ports and modports.
// Internal to verilog_unit*.cpp and verilog_interface.cpp.
#pragma once

#include <string>
#include <vector>

#include "scan/verilog/verilog_keywords.h"
#include "scan/verilog/verilog_unit.h"

namespace scan::verilog {

class Parser;

/// `import a::*, b::x;` (the keyword already taken). With `written`, the statement is also
/// written back in one canonical spelling, which holds no macro uses.
void readImports(Parser& parser, Scope& scope, std::vector<std::string>* written = nullptr);
/// A type written as a value (`parameter type T = word_t`, `-g T=...`): a bare type name is
/// no declaration here, so nothing follows it.
bool typeValue(Parser& parser, TypeSpec& type);
/// A parameter list, up to (not including) the closing ')' or ';'. `local` says whether
/// entries before any keyword are localparams; the overridable ones go to `declared` when it
/// is given, the localparams to `locals`.
void readParameters(Parser& parser, Scope& scope, bool local = false,
                    std::vector<ParameterDeclaration>* declared = nullptr,
                    std::vector<ParameterDeclaration>* locals = nullptr);
/// Declares the enumerators of `type`, and of the enum types of its members, in `scope`.
void addEnumerators(const TypeSpec& type, Scope& scope);
/// The declarations any scope may hold; false when the statement is something else.
bool readScopeItem(Parser& parser, Scope& scope);
/// The ScanPort direction code of a direction keyword (input, output, inout, ref); 0 for any
/// other word.
int directionOf(Word word);

}  // namespace scan::verilog
