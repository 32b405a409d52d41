// The extractor over files of both languages and over the places a missing unit is looked
// for: each file read by its own language's reader, units of both found and listed in file
// order, -y folders and -v files tried in order for the requested unit and for a package a
// Verilog unit imports, and text held in memory read under the name it was given.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "pinforge/scan.h"
#include "support/scratch_dir.h"

namespace {

using pinforge_test::ScratchDir;

/// "library kind name file:line language" per unit, the scratch folder written as "D".
std::vector<std::string> listing(const ScanExtractor& extractor, const ScratchDir& dir) {
  std::vector<std::string> lines;
  for (const ScanUnitInfo& unit : extractor.listUnits()) {
    std::string file = unit.file;
    if (file.starts_with(dir.path())) file.replace(0, dir.path().size(), "D");
    lines.push_back(unit.library + " " + unit.kind + " " + unit.name + " " + file + ":" +
                    std::to_string(unit.line) + " " + unit.language);
  }
  return lines;
}

TEST(ExtractorSources, ReadsBothLanguagesInOneRun) {
  ScratchDir dir;
  ASSERT_TRUE(dir.write("a.v", "module va(input x); endmodule\n"));
  ASSERT_TRUE(dir.write("b.vhd", "entity vb is port (y : in bit); end;\n"));
  ASSERT_TRUE(dir.write("c.sv", "module vc; endmodule\n"));
  ScanExtractor extractor;
  extractor.addDesignFile("work", dir.file("a.v").c_str(), ScanExtractor::Verilog);
  extractor.addDesignFile("work", dir.file("b.vhd").c_str(), ScanExtractor::Vhdl);
  extractor.addDesignFile("work", dir.file("c.sv").c_str(), ScanExtractor::Verilog);
  EXPECT_EQ(extractor.Parse(), 0);
  EXPECT_EQ(listing(extractor, dir), (std::vector<std::string>{"work module va D/a.v:1 verilog",
                                                               "work entity vb D/b.vhd:1 vhdl",
                                                               "work module vc D/c.sv:1 verilog"}));
  ASSERT_TRUE(extractor.selectDesignUnit("work", "VB", ScanExtractor::SearchAllLibraries));
  EXPECT_EQ(extractor.unitLanguage(), ScanExtractor::Vhdl);
  EXPECT_STREQ(extractor.getPorts()->firstPort()->name(), "y");
  ASSERT_TRUE(extractor.selectDesignUnit("work", "va", ScanExtractor::SearchAllLibraries));
  EXPECT_EQ(extractor.unitLanguage(), ScanExtractor::Verilog);
  extractor.getPorts();
  EXPECT_EQ(extractor.unitLocation(), std::make_pair(dir.file("a.v"), 1));
}

struct LookupCase {
  const char* label;
  /// (path relative to the scratch folder, text) of the files the places hold.
  std::vector<std::pair<std::string, std::string>> files;
  /// "-y DIR" or "-v FILE", in order.
  std::vector<std::string> places;
  std::vector<std::string> extensions;
  const char* unit;
  /// "none", or the file that supplied the unit and its first port's width.
  const char* outcome;
};

const char* kUsesPackage = "module top import p::*; (input logic [W-1:0] d); endmodule\n";

const LookupCase kLookups[] = {
    {"FirstFolderWithTheFile",
     {{"l1/leaf.v", "module leaf(input [1:0] a); endmodule\n"},
      {"l2/leaf.v", "module leaf(input [2:0] a); endmodule\n"}},
     {"-y l1", "-y l2"},
     {},
     "leaf",
     "l1/leaf.v 2"},
    {"ExtensionsInOrder",
     {{"l/leaf.sv", "module leaf(input [3:0] a); endmodule\n"},
      {"l/leaf.v", "module leaf(input [4:0] a); endmodule\n"}},
     {"-y l"},
     {".sv", ".v"},
     "leaf",
     "l/leaf.sv 4"},
    {"LibraryFileReadWhole",
     {{"cells.v",
       "module and2(input [5:0] a); endmodule\n"
       "module leaf(input [6:0] a); endmodule\n"}},
     {"-v cells.v"},
     {},
     "leaf",
     "cells.v 7"},
    {"FolderNotHoldingTheUnitIsPassed",
     {{"l/other.v", "module other; endmodule\n"},
      {"cells.v", "module leaf(input [7:0] a); endmodule\n"}},
     {"-y l", "-v cells.v"},
     {},
     "leaf",
     "cells.v 8"},
    {"PackageAUnitImports",
     {{"rtl/top.sv", kUsesPackage}, {"l/p.sv", "package p; localparam W = 9; endpackage\n"}},
     {"-y l"},
     {},
     "top",
     "rtl/top.sv 9"},
    {"NoPlaceHoldsIt", {{"l/other.v", "module other; endmodule\n"}}, {"-y l"}, {}, "leaf", "none"},
    {"OnlyPlainNamesAreFileNames",
     {{"l/leaf.v", "module leaf; endmodule\n"}},
     {"-y l/sub"},
     {},
     "../leaf",
     "none"},
};

class ExtractorLookups : public testing::TestWithParam<LookupCase> {};

TEST_P(ExtractorLookups, FindTheMissingUnit) {
  const LookupCase& c = GetParam();
  ScratchDir dir;
  for (const auto& [name, text] : c.files) {
    std::filesystem::create_directories(std::filesystem::path(dir.file(name)).parent_path());
    ASSERT_TRUE(dir.write(name, text));
  }
  std::filesystem::create_directories(dir.file("l/sub"));
  ScanSettings settings;
  for (const std::string& place : c.places)
    settings.librarySources.push_back({dir.file(place.substr(3)), place.starts_with("-y")});
  settings.libraryExtensions = c.extensions;
  ScanExtractor extractor;
  extractor.configure(settings);
  // The unit that imports a package is listed; every other unit is only in the places.
  if (std::string(c.unit) == "top")
    extractor.addDesignFile("work", dir.file("rtl/top.sv").c_str(), ScanExtractor::Verilog);
  extractor.Parse();
  std::string outcome = "none";
  if (extractor.selectDesignUnit("work", c.unit, ScanExtractor::SearchAllLibraries)) {
    const ScanPort* port = extractor.getPorts()->firstPort();
    int64_t left = 0;
    int64_t right = 0;
    if (port != nullptr) port->getBounds(left, right);
    outcome = extractor.unitLocation().first.substr(dir.path().size() + 1) + " " +
              std::to_string(left - right + 1);
  }
  EXPECT_EQ(outcome, c.outcome);
  EXPECT_EQ(extractor.errorCount(), 0U);
}

INSTANTIATE_TEST_SUITE_P(Places, ExtractorLookups, testing::ValuesIn(kLookups),
                         [](const testing::TestParamInfo<LookupCase>& param) {
                           return std::string(param.param.label);
                         });

TEST(ExtractorSources, TextInMemoryIsReadUnderItsName) {
  ScanExtractor extractor;
  extractor.addDesignText("work", "rtl/edited.vhd", "\nentity e is port (p : out bit); end;\n",
                          ScanExtractor::Vhdl);
  extractor.Parse();
  ASSERT_TRUE(extractor.selectDesignUnit("work", "e", ScanExtractor::SearchAllLibraries));
  EXPECT_EQ(extractor.getPorts()->size(), 1U);
  EXPECT_EQ(extractor.unitLocation(), std::make_pair(std::string("rtl/edited.vhd"), 2));
  EXPECT_TRUE(extractor.unreadableFiles().empty());
}

}  // namespace
