// -lib names: what stands in VHDL text as a library name, and what the message says of a name
// that cannot.
#include <gtest/gtest.h>

#include <string>

#include "library_name.h"

namespace {

// A name is accepted when libraryNameProblem returns an empty string; extended identifiers between
// backslashes pass, reserved words match whatever their case, and an empty name is shown as ''.
TEST(LibraryName, OnlyVhdlIdentifiersNameALibrary) {
  const struct {
    std::string name;
    std::string problem;  ///< empty when the name is good
  } cases[] = {
      {"work", ""},
      {"IEEE", ""},
      {"lib_2", ""},
      {"\\my lib\\", ""},
      {"\\a\\\\b\\", ""},
      {"\\entity\\", ""},
      {"my lib",
       "-lib my lib: a library name is a VHDL identifier; for example -lib work or "
       "-lib \\my lib\\."},
      {"", "-lib '': a library name is a VHDL identifier; for example -lib work."},
      {"entity",
       "-lib entity: a library name is a VHDL identifier, and entity is a reserved word; for "
       "example -lib work or -lib \\entity\\."},
      {"Signal",
       "-lib Signal: a library name is a VHDL identifier, and Signal is a reserved word; for "
       "example -lib work or -lib \\Signal\\."},
      {"a\\b",
       "-lib a\\b: a library name is a VHDL identifier; for example -lib work or -lib "
       "\\a\\\\b\\."},
      {"\\a\\b\\", "-lib \\a\\b\\: a library name is a VHDL identifier; for example -lib work."},
      {"\\", "-lib \\: a library name is a VHDL identifier; for example -lib work."},
      {"a__b",
       "-lib a__b: a library name is a VHDL identifier; for example -lib work or -lib \\a__b\\."},
      {"_a", "-lib _a: a library name is a VHDL identifier; for example -lib work or -lib \\_a\\."},
      {"2a", "-lib 2a: a library name is a VHDL identifier; for example -lib work or -lib \\2a\\."},
      {"a\tb", "-lib a\tb: a library name is a VHDL identifier; for example -lib work."},
  };
  // The suggested escaped form doubles each inner backslash, as a\b becomes \a\\b\, and it is left
  // out for an empty name, a tab, a lone backslash or a name already between backslashes.
  for (const auto& c : cases) EXPECT_EQ(libraryNameProblem(c.name), c.problem) << c.name;
}

}  // namespace
