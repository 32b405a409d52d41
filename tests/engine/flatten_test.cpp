// Port walks while flatten is on: a VHDL record port's fields stand in its place in lists and
// iterations (with the kinds' width filters and bus expansion), @PORT_FORMAL@ names the field
// as the unit's port map does, %context% adds what the fields' types need, and a record
// without a flat form stops the walks that select it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/handlers_fixture.h"

namespace {

using K = PortTypeKind;

PortRecord field(const std::string& port, const std::string& path, int64_t left, int64_t right,
                 char dir, const std::string& type, K kind) {
  std::string name = port + "_" + path;
  for (char& c : name)
    if (c == '.') c = '_';
  PortRecord record(name, left, right, dir);
  record.m_Formal = port + "." + path;
  record.m_DeclaredType = type;
  record.m_Kind = kind;
  record.m_FieldContext = "library ieee;\nuse ieee.numeric_std.all;\nuse work.bus_pkg.all;";
  return record;
}

// clk, the records req (in) and rsp (out), bad (in, without a flat form) and q.
const handlers_test::Design kDesign{
    {{"clk", -1, -1, 'I', "std_logic", K::Bit},
     {"req", -1, -1, 'I', "req_t(data(7 downto 0))", K::Record},
     {"rsp", -1, -1, 'O', "rsp_t", K::Record},
     {"bad", -1, -1, 'I', "link_t", K::Record},
     {"q", -1, -1, 'O', "std_logic", K::Bit}},
    {},
    "library ieee;\nuse ieee.std_logic_1164.all;\nuse work.bus_pkg.all;"};

// Gives the record ports their fields, or the reason they have none; `badDir` is bad's
// direction.
std::function<void(StbDataList&)> withFields(char badDir = 'I') {
  return [badDir](StbDataList& data) {
    for (PortRecord* port = data.first(); data.hasCurrent(); port = data.next()) {
      if (port->m_Name == "req")
        port->m_Fields = {
            field("req", "valid", -1, -1, 'I', "std_logic", K::Bit),
            field("req", "data", 7, 0, 'I', "std_logic_vector(7 downto 0)", K::BitVector),
            field("req", "user.len", 1, 0, 'I', "unsigned(1 downto 0)", K::BitVector)};
      if (port->m_Name == "rsp")
        port->m_Fields = {field("rsp", "ready", -1, -1, 'O', "std_logic", K::Bit)};
      if (port->m_Name == "bad") {
        port->m_FlattenProblem = "its field state has the type state_t, which no flat port carries";
        port->m_Dir = badDir;
      }
    }
  };
}

struct FlatCase {
  const char* label;
  const char* templateText;
  std::string output;
  std::string message = {};
  char badDir = 'I';  // 'N': without the port that has no flat form
};

const std::string kBad = handlers_test::errorAt(
    1,
    "Port bad cannot be flattened: its field state has the type state_t, which no flat port "
    "carries");

const FlatCase kCases[] = {
    {"OffKeepsTheRecords", "@SET flatten=on@@SET flatten=off@%signal%", "clk, req, rsp, bad, q"},
    {"OutputsOnly", "@SET flatten=on@%oport%", "rsp_ready, q"},
    {"FormalBesideName", "@SET flatten=on@@ITERATE@%OPORT%@PORT_FORMAL@ => @ITERATOR@@ENDITERATE@",
     "rsp.ready => rsp_ready, q => q"},
    {"CaseModeOnTheFormal", "@SET flatten=on@@UPCASE@@ITERATE@%OPORT%@PORT_FORMAL@@ENDITERATE@",
     "RSP.READY, Q"},
    {"RefusedWhereSelected", "@SET flatten=on@%iport%", "clk, req_valid, req_data, req_user_len",
     kBad},
    {"ContextAddsTheFieldsClauses", "@SET flatten=on@%context%",
     "library ieee;\nuse ieee.std_logic_1164.all;\nuse work.bus_pkg.all;\nuse "
     "ieee.numeric_std.all;"},
    {"ContextWithoutFlatten", "%context%",
     "library ieee;\nuse ieee.std_logic_1164.all;\nuse work.bus_pkg.all;"},
    {"IfFieldTellsFieldsFromPorts",
     "@SET flatten=on@@ITERATE@%OPORT%@IFFIELD@f:@ENDIF@@IFNFIELD@p:@ENDIF@@ITERATOR@@ENDITERATE@",
     "f:rsp_ready, p:q"},
    {"IfFieldOutsideAPortIteration", "@IFFIELD@", "",
     handlers_test::errorAt(1,
                            "@IFFIELD@ and @IFNFIELD@ may only occur inside an @ITERATE@ "
                            "over ports.")},
    // Without the port that has no flat form, the input walks give the fields, bits included.
    {"InputBusesAreFields", "@SET flatten=on@%ibusport%", "req_data, req_user_len", "", 'N'},
    {"InputBitsOfTheFields", "@SET flatten=on@@EXPANDBUS@%iport%",
     "clk, req_valid, req_data_7_, req_data_6_, req_data_5_, req_data_4_, req_data_3_, "
     "req_data_2_, req_data_1_, req_data_0_, req_user_len_1_, req_user_len_0_",
     "", 'N'},
};

class Flatten : public testing::TestWithParam<FlatCase> {};

TEST_P(Flatten, WalksTheFlatPorts) {
  const FlatCase& c = GetParam();
  const handlers_test::Run run =
      handlers_test::runOn(c.templateText, kDesign, false, withFields(c.badDir));
  EXPECT_EQ(run.output, c.output);
  EXPECT_EQ(run.message, c.message.empty() ? handlers_test::kNoError : c.message);
}

INSTANTIATE_TEST_SUITE_P(Cases, Flatten, testing::ValuesIn(kCases),
                         [](const auto& row) { return std::string(row.param.label); });

}  // namespace
