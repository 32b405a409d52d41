// The signals and modports of an interface body, read for the flat form of an interface port:
// each member of the port's modport becomes a port of its own, with the modport's direction
// and the type the interface declares for the member.
#pragma once

#include <string>
#include <vector>

#include "scan/verilog/verilog_unit.h"

namespace scan::verilog {

class Parser;

struct InterfaceBody {
  struct Member {
    std::string name;
    int direction = 0;        ///< a ScanPort direction code; 0 before any direction keyword
    bool expression = false;  ///< `.name(expression)`: a member that is no signal of its own
  };
  struct Modport {
    std::string name;
    std::vector<Member> members;  ///< the signal members in order; tasks and functions left out
  };
  /// The net and variable declarations of the body, one per declared name.
  std::vector<PortDeclaration> signals;
  std::vector<Modport> modports;
};

/// Reads one statement of an interface body into `body` when it declares nets, variables or
/// modports; skips it otherwise.
void readInterfaceItem(Parser& parser, InterfaceBody& body);

}  // namespace scan::verilog
