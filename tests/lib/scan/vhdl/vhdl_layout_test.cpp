// The layout of VHDL port types as the reader evaluates it (the cases of layout_cases.txt):
// arrays with every dimension and their element, records with every field, the constraints of
// the port, its subtypes and VHDL-2008 element constraints, and what has no bits anyone can
// count; then the layout of the fixture held against GHDL, bound by bound.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "support/diff_tools.h"
#include "vhdl_read.h"

namespace {

std::string rangeText(const ScanLayout::Range& range) {
  return std::to_string(range.left) + (range.ascending ? " to " : " downto ") +
         std::to_string(range.right);
}

/// `bit`, `boolean`, `integer BITS (RANGE)`, `vector RANGE`, `array (RANGE, ...) of ELEMENT`,
/// `record TYPE (FIELD: LAYOUT; ...)` or `? REASON`.
std::string layoutText(const ScanLayout& layout) {
  switch (layout.kind) {
    case ScanLayout::Kind::Bit:
      return "bit";
    case ScanLayout::Kind::Boolean:
      return "boolean";
    case ScanLayout::Kind::Integer:
      return "integer " + std::to_string(layout.bits) + " (" + rangeText(layout.ranges[0]) + ")";
    case ScanLayout::Kind::Vector:
      return "vector " + rangeText(layout.ranges[0]);
    case ScanLayout::Kind::Array: {
      std::string text = "array (";
      for (size_t i = 0; i < layout.ranges.size(); ++i)
        text += (i == 0 ? "" : ", ") + rangeText(layout.ranges[i]);
      return text + ") of " + layoutText(layout.parts.at(0));
    }
    case ScanLayout::Kind::Record: {
      std::string text = "record " + layout.type + " (";
      for (size_t i = 0; i < layout.parts.size(); ++i)
        text += (i == 0 ? "" : "; ") + layout.parts[i].name + " '" + layout.parts[i].type +
                "': " + layoutText(layout.parts[i]);
      return text + ")";
    }
    case ScanLayout::Kind::Unknown:
      break;
  }
  return "? " + layout.problem;
}

/// The port's layout; the one its range says when the reader kept none.
ScanLayout layoutOf(const ScanPort& port) {
  if (port.layout()) return *port.layout();
  ScanLayout layout;
  layout.kind = port.hasRange() ? ScanLayout::Kind::Vector : ScanLayout::Kind::Bit;
  if (port.hasRange()) {
    int64_t left = 0;
    int64_t right = 0;
    port.getBounds(left, right);
    layout.ranges.push_back({left, right, port.isAscending() != 0});
  }
  return layout;
}

/// One line per port: "NAME LAYOUT".
std::string layouts(const vhdl_test::Read& read) {
  std::string out;
  for (const ScanPort& port : read.unit.ports)
    out += (out.empty() ? "" : "\n") + std::string(port.name()) + " " + layoutText(layoutOf(port));
  return out;
}

class PortLayouts : public testing::TestWithParam<vhdl_test::Case> {};

TEST_P(PortLayouts, FollowTheTypeToEveryBit) {
  const vhdl_test::Read read = vhdl_test::read(GetParam().input);
  ASSERT_TRUE(read.found);
  EXPECT_EQ(layouts(read), GetParam().outcome);
}

INSTANTIATE_TEST_SUITE_P(Cases, PortLayouts,
                         testing::ValuesIn(vhdl_test::casesFromFile("layout_cases.txt")),
                         vhdl_test::Label());

// ---- Against GHDL ----------------------------------------------------------------------

/// Probe lines that report, for the value `path` of `layout`, every range GHDL gives each level
/// (of an array through its first element, of a record through each field), as layoutText
/// writes them; `expected` gets the reader's side in the same order.
void probe(const std::string& path, const ScanLayout& layout, std::string& lines,
           std::vector<std::string>& expected) {
  auto report = [&](const std::string& what, const std::string& image, const std::string& ours) {
    lines +=
        "    report \"L|" + std::to_string(expected.size()) + "|" + what + "|\" & " + image + ";\n";
    expected.push_back(what + "|" + ours);
  };
  auto range = [&](const std::string& attribute) {
    return "integer'image(" + path + "'left" + attribute + ") & \" \" & boolean'image(" + path +
           "'ascending" + attribute + ") & \" \" & integer'image(" + path + "'right" + attribute +
           ")";
  };
  auto ours = [](const ScanLayout::Range& r) {
    return std::to_string(r.left) + (r.ascending ? " true " : " false ") + std::to_string(r.right);
  };
  switch (layout.kind) {
    case ScanLayout::Kind::Vector:
      report(path, range(""), ours(layout.ranges[0]));
      break;
    case ScanLayout::Kind::Integer:
      report(path,
             "integer'image(" + path + "'subtype'left) & \" \" & integer'image(" + path +
                 "'subtype'right)",
             std::to_string(layout.ranges[0].left) + " " + std::to_string(layout.ranges[0].right));
      break;
    case ScanLayout::Kind::Array: {
      std::string first = path + "(";
      for (size_t d = 0; d < layout.ranges.size(); ++d) {
        const std::string dimension = "(" + std::to_string(d + 1) + ")";
        report(path + dimension, range(dimension), ours(layout.ranges[d]));
        first += (d == 0 ? "" : ", ") + path + "'left" + dimension;
      }
      probe(first + ")", layout.parts[0], lines, expected);
      break;
    }
    case ScanLayout::Kind::Record:
      for (const ScanLayout& field : layout.parts)
        probe(path + "." + field.name, field, lines, expected);
      break;
    default:
      break;
  }
}

TEST(PortLayoutsGhdl, EveryRangeMatchesGhdl) {
  const std::string ghdl = difftest::findTool("ghdl");
  DIFFTEST_REQUIRE_TOOL(ghdl, "ghdl");
  for (const std::vector<std::pair<std::string, std::string>>& overrides :
       {std::vector<std::pair<std::string, std::string>>{},
        {{"ROWS", "3"}, {"COLS", "1"}, {"DEPTH", "1"}}}) {
    vhdl_test::Input input{{{"work", "layout_types.vhd", true}}, "layout_top"};
    input.settings.genericOverrides = overrides;
    const vhdl_test::Read read = vhdl_test::read(input);
    ASSERT_TRUE(read.found);
    std::string lines;
    std::vector<std::string> ours;
    for (const ScanPort& port : read.unit.ports) probe(port.name(), layoutOf(port), lines, ours);
    ASSERT_GT(ours.size(), 15u);

    difftest::ScratchDir dir;
    ASSERT_TRUE(dir.write("probe.vhd",
                          "architecture probe of layout_top is\nbegin\n  process\n"
                          "  begin\n" +
                              lines + "    wait;\n  end process;\nend architecture;\n"));
    auto run = [&](const std::vector<std::string>& rest) {
      std::vector<std::string> args{ghdl, rest[0], "--std=08", "--workdir=" + dir.path()};
      args.insert(args.end(), rest.begin() + 1, rest.end());
      return difftest::runTool(args, dir.path());
    };
    for (const std::string& file :
         {vhdl_test::fixture("layout_types.vhd"), dir.file("probe.vhd")}) {
      const difftest::ToolRun analysis = run({"-a", file});
      ASSERT_EQ(analysis.status, 0) << analysis.output << lines;
    }
    std::vector<std::string> elaborate{"--elab-run", "layout_top", "probe"};
    for (const auto& [name, value] : overrides) elaborate.push_back("-g" + name + "=" + value);
    const difftest::ToolRun elaboration = run(elaborate);
    ASSERT_EQ(elaboration.status, 0) << elaboration.output;
    std::vector<std::string> theirs(ours.size(), "nothing reported");
    static const std::regex line(R"(\(report note\): L\|([0-9]+)\|([^\n]*))");
    for (std::sregex_iterator it(elaboration.output.begin(), elaboration.output.end(), line), end;
         it != end; ++it) {
      const size_t index = std::stoul((*it)[1]);
      if (index < theirs.size()) theirs[index] = (*it)[2];
    }
    EXPECT_EQ(ours, theirs);
  }
}

}  // namespace
