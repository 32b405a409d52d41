// Bus recognition over port lists written in bus_recognition_cases.txt: every protocol and
// naming style, groups that stay plain ports and why, clock and reset association, and the
// -bus choices; and the reading of -bus values.
#include "bus_recognition.h"

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "bus_choices.h"
#include "support/case_file.h"

namespace {

// One case of the case file: its label, the port lines, the -bus lines, the expected findings
// text, and the reader's complaint about the case, which must be empty for the case to run.
struct Case {
  std::string label;
  std::string ports;
  std::string choices;
  std::string expected;
  std::string failure;
};

// gtest prints a parameter through PrintTo, so a failing case is shown by its label rather than as
// raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.label; }

std::vector<Case> cases() {
  return pinforge_test::casesOf<Case>(
      "tests/bus_recognition_cases.txt", &Case::failure,
      [](Case& c, const std::string& directive, std::string*) -> std::string* {
        // The text under a line with no directive holds the ports; any directive other than these
        // two is given no field.
        if (directive.empty()) return &c.ports;
        if (directive == "choices") return &c.choices;
        if (directive == "found") return &c.expected;
        return nullptr;
      });
}

/// The ports of the case text: a line is a direction (in, out, inout; "in:record" for a port
/// of no bits) and names, each a vector when it ends in "[]".
std::vector<BusPortInfo> portsOf(const std::string& text, std::vector<std::string>& names) {
  std::istringstream lines(text);
  std::string line;
  std::vector<std::pair<size_t, BusPortInfo>> ports;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string direction;
    words >> direction;
    const bool bits = direction.find(":record") == std::string::npos;
    // "inout" is tested before "in" because it starts with "in"; every other word, "out" included,
    // makes an output.
    const char dir = direction.starts_with("inout") ? 'B' : direction.starts_with("in") ? 'I' : 'O';
    for (std::string name; words >> name;) {
      const bool vector = name.ends_with("[]");
      if (vector) name.resize(name.size() - 2);
      names.push_back(name);
      // The port's name stays empty here; the third value is true for a name without "[]", the
      // fourth false under ":record".
      ports.push_back({names.size() - 1, {{}, dir, !vector, bits}});
    }
  }
  std::vector<BusPortInfo> result;
  // Names are filled in from indexes only once `names` has stopped growing, so nothing taken from
  // it while reading points into storage a later push_back moved.
  for (auto& [index, port] : ports) {
    port.name = names[index];
    result.push_back(port);
  }
  return result;
}

class BusRecognition : public testing::TestWithParam<Case> {};

TEST_P(BusRecognition, FindsTheBusesTheNamesMake) {
  const Case& c = GetParam();
  ASSERT_EQ(c.failure, "");
  std::vector<std::string> names;
  const std::vector<BusPortInfo> ports = portsOf(c.ports, names);
  std::vector<BusOverride> choices;
  std::istringstream lines(c.choices);
  for (std::string line; std::getline(lines, line);) {
    std::string error;
    const std::optional<BusOverride> choice = parseBusChoice(line, error);
    // Every -bus line of a case must be accepted; a refused one ends the case with the parser's
    // message.
    ASSERT_TRUE(choice) << error;
    choices.push_back(*choice);
  }
  const BusFindings findings = findBusInterfaces(ports, choices, "top");
  // Each bus makes a summary line and a line of logical=port pairs led by two spaces, then come
  // notes, warnings and errors in that order; the expected text must match byte for byte.
  std::string actual;
  for (const BusInterface& bus : findings.buses) {
    actual += busSummary(bus) + "\n ";
    for (const BusMember& member : bus.members) actual += " " + member.logical + "=" + member.port;
    actual += "\n";
  }
  for (const std::string& note : findings.notes) actual += "note: " + note + "\n";
  for (const std::string& warning : findings.warnings) actual += "warning: " + warning + "\n";
  for (const std::string& error : findings.errors) actual += "error: " + error + "\n";
  EXPECT_EQ(actual, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, BusRecognition, testing::ValuesIn(cases()),
                         pinforge_test::CaseLabel());

TEST(BusChoice, ReadsNameProtocolAndRoleOrNone) {
  // A null name marks a row that must be refused. Protocol and role words are read in any letter
  // case, target as Slave and initiator as Master, and none as no protocol, which takes no role.
  const struct {
    const char* text;
    const char* name;  ///< null: refused
    std::optional<BusType> type = std::nullopt;
    std::optional<BusRole> role = std::nullopt;
  } rows[] = {
      {"s_axi=axi4lite", "s_axi", BusType::Axi4Lite, std::nullopt},
      {"M_AXIS=AXI4Stream:Master", "M_AXIS", BusType::Axi4Stream, BusRole::Master},
      {"wb=wishbone:target", "wb", BusType::Wishbone, BusRole::Slave},
      {"h=ahblite:initiator", "h", BusType::AhbLite, BusRole::Master},
      {"p=apb", "p", BusType::Apb, std::nullopt},
      {"x=axi4", "x", BusType::Axi4, std::nullopt},
      {"x=None", "x", std::nullopt, std::nullopt},
      {"x=none:slave", nullptr},
      {"=axi4", nullptr},
      {"x", nullptr},
      {"x=", nullptr},
      {"x=axi5", nullptr},
      {"x=axi4:peer", nullptr},
  };
  for (const auto& row : rows) {
    std::string error;
    const std::optional<BusOverride> choice = parseBusChoice(row.text, error);
    ASSERT_EQ(choice.has_value(), row.name != nullptr) << row.text;
    if (!choice) {
      // Every refusal, whatever is wrong, gives this one message quoting the text after -bus.
      EXPECT_EQ(error, std::string("-bus ") + row.text +
                           ": a bus is chosen as NAME=PROTOCOL or NAME=PROTOCOL:ROLE, with "
                           "PROTOCOL one of axi4, axi4lite, axi4stream, apb, ahblite and wishbone "
                           "and ROLE master or slave, or suppressed as NAME=none; for example "
                           "-bus s_axi=axi4lite:slave.");
      continue;
    }
    EXPECT_EQ(choice->name, row.name);
    EXPECT_EQ(choice->type, row.type) << row.text;
    EXPECT_EQ(choice->role, row.role) << row.text;
  }
}

}  // namespace
