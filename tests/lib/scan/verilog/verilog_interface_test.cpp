// The flat form of interface ports: each member of the port's modport, with the modport's
// direction, its type written so that it means the same outside the interface and its range
// evaluated with the interface's parameters (defaults, the unit's -g values of the same names,
// -g <port>.<PARAM>); or why the port has none.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "verilog_read.h"

namespace {

using verilog_test::Case;

// The package and interface the cases share, modelled on a request/response bus: a type
// parameter, typedefs over a localparam, a package type imported in the body, a macro-declared
// member, and tasks in a modport.
const std::string kBus =
    "package p;\n  typedef enum logic [1:0] {A, B} op_e;\n"
    "  typedef struct packed { logic [3:0] id; logic last; } user_t;\nendpackage\n"
    "`define MEMBER(t, n) t n;\n"
    "interface BUS #(parameter int AW = 8, parameter int DW = -1, parameter type U = logic) ();\n"
    "  import p::*;\n  localparam int unsigned SW = DW / 8;\n"
    "  typedef logic [SW-1:0] strb_t;\n  logic [AW-1:0] addr;\n  strb_t strb;\n"
    "  op_e op;\n  U user;\n  `MEMBER(logic, valid)\n  logic ready;\n"
    "  task automatic wait_ready(); endtask\n"
    "  modport in (input addr, strb, op, user, valid, import wait_ready, output ready),\n"
    "          out (output addr, strb, op, user, valid, input ready);\n"
    "endinterface\n";

/// Each interface port of `m`: its fields as "dir type name[l:r]" joined by ", ", or "! " and
/// the reason it has no flat form.
std::string members(const verilog_test::Read& read) {
  std::string text;
  for (const ScanPort& port : read.unit.ports) {
    if (port.direction() != ScanPort::InterfacePort) continue;
    text += (text.empty() ? "" : "; ") + std::string(port.name()) + ":";
    if (!port.flattenProblem().empty()) text += " ! " + port.flattenProblem();
    for (const ScanField& field : port.fields())
      text += " " + std::string(verilog_test::directionName(field.leaf.direction())) + " " +
              field.leaf.declaredType() + " " + field.path.front() +
              verilog_test::bounds(field.leaf);
  }
  return text;
}

ScanSettings overrides(std::vector<std::pair<std::string, std::string>> values) {
  ScanSettings settings;
  settings.genericOverrides = std::move(values);
  return settings;
}

const Case kCases[] = {
    {"MembersOfEachModport",
     {kBus + "module m #(parameter int DW = 16) (BUS.in s, BUS.out d); endmodule\n"},
     "s: in logic [7:0] addr[7:0] in logic [1:0] strb[1:0] in p::op_e op[1:0] in logic user "
     "in logic valid out logic ready; d: out logic [7:0] addr[7:0] out logic [1:0] strb[1:0] "
     "out p::op_e op[1:0] out logic user out logic valid in logic ready",
     overrides({{"DW", "16"}})},
    {"PortParameterWinsOverTheUnits",
     {kBus + "module m #(parameter int DW = 16) (BUS.in s, BUS.out d); endmodule\n"},
     "s: in logic [31:0] addr[31:0] in logic [3:0] strb[3:0] in p::op_e op[1:0] in p::user_t "
     "user[4:0] in logic valid out logic ready; d: out logic [7:0] addr[7:0] out logic [1:0] "
     "strb[1:0] out p::op_e op[1:0] out logic user out logic valid in logic ready",
     overrides({{"s.DW", "32"}, {"DW", "16"}, {"s.AW", "32"}, {"s.U", "p::user_t"}})},
    {"NoModportAndUnknownInterface",
     {kBus + "module m (BUS s, NOBUS.in n); endmodule\n"},
     "s: ! it names no modport of interface BUS, so its members have no direction; n: ! "
     "interface NOBUS is in no design file; add the file that declares it"},
    {"MemberTheInterfaceDoesNotDeclare",
     {"interface I; logic a; modport mp(input a, b); endinterface\n"
      "module m (I.mp x); endmodule\n"},
     "x: ! modport mp names b, which interface I does not declare"},
    {"ExpressionMemberAndUnpackedMember",
     {"interface I; logic [1:0] a; logic u [2]; modport e(input .lo(a[0])); modport v(input u);\n"
      "endinterface\nmodule m (I.e x, I.v y); endmodule\n"},
     "x: ! its member lo of modport e is an expression, which no flat port carries; y: ! its "
     "member u has unpacked dimensions, which no flat port carries"},
};

class InterfaceMembers : public testing::TestWithParam<Case> {};

TEST_P(InterfaceMembers, ComeFromTheModport) {
  EXPECT_EQ(members(verilog_test::read(GetParam().input())), GetParam().outcome);
}

INSTANTIATE_TEST_SUITE_P(Cases, InterfaceMembers, testing::ValuesIn(kCases),
                         [](const auto& row) { return row.param.label; });

}  // namespace
