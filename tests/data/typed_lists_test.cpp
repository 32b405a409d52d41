// Typed lists and records: header values, port records in append order, token texts.
#include "data/typed_lists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(TypedLists, HeaderValuesAreCopiedAndPortsComeBackInAppendOrder) {
  std::string project = "proj";
  StbDataList data(project.c_str(), nullptr, "out.vhd", nullptr, "pinforge", nullptr, "out",
                   nullptr);
  // The string that supplied the project name is changed after construction. Reading "proj" below
  // shows the header kept its own copy.
  project = "changed";
  const std::vector<std::string> values = {data.m_Project, data.m_Module, data.m_FileName,
                                           data.m_Ext,     data.m_Tool,   data.m_Ver,
                                           data.m_Title,   data.m_Date};
  // Each null header argument reads back as an empty string, not as a null.
  EXPECT_EQ(values,
            (std::vector<std::string>{"proj", "", "out.vhd", "", "pinforge", "", "out", ""}));
  EXPECT_EQ(data.first(), nullptr);

  // -1 for both bounds marks a port without a range, such as a single-bit clock.
  data.append(PortRecord("clk", -1, -1, 'I'));
  data.append(PortRecord("q", 7, 0, 'O'));
  data.append(PortRecord("io", 0, 1, 'B'));
  std::vector<std::string> names;
  // first() and next() on the data list yield port records, in the order they were appended.
  for (PortRecord* port = data.first(); port != nullptr; port = data.next())
    names.push_back(port->m_Name);
  EXPECT_EQ(names, (std::vector<std::string>{"clk", "q", "io"}));

  TokList tokens;
  // The text holds an embedded NUL. Getting all 3 bytes back shows the entry keeps the whole
  // string by length.
  tokens.append(TokEntry(std::string("a\0b", 3)));
  EXPECT_EQ(tokens.first()->m_Text, std::string("a\0b", 3));
}

TEST(PortRecord, UnknownRangeKeepsItsProblemTextEvenWhenEmpty) {
  PortRecord port("d", -1, -1, 'I');
  // A new port starts with a known range and an empty problem text.
  EXPECT_FALSE(port.isRangeUnknown());
  EXPECT_EQ(port.rangeProblem(), "");
  // The problem text holds a NUL, and it must survive unshortened.
  port.setRangeUnknown(std::string("W\0x", 3));
  EXPECT_TRUE(port.isRangeUnknown());
  EXPECT_EQ(port.rangeProblem(), std::string("W\0x", 3));
  PortRecord silent("e", -1, -1, 'I');
  silent.setRangeUnknown("");
  // Unknown-ness is a separate flag. An empty problem text still marks the range unknown.
  EXPECT_TRUE(silent.isRangeUnknown()) << "the state does not hang on the text";
}

}  // namespace
