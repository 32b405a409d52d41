// A context clause rewritten for a unit read into another library than work.
#include "data/library_context.h"

#include <gtest/gtest.h>

namespace {

// One row of the table: the library a unit is read into, its context clause as written, and the
// clause the rewrite must give back.
struct ContextCase {
  const char* library;
  const char* context;
  const char* expected;
};

// The rows set the rules. A target of "work", in any case, leaves the clause untouched. Any other
// library gets its own "library" line first, and each work prefix becomes that library in use and
// context items, even when written WORK or several to a line. Names that only contain work, such
// as "mywork" or a bare "library work;", stay as they are. An empty clause still gets the library
// line.
const ContextCase kCases[] = {
    {"work", "library ieee;\nuse work.pkg.all;", "library ieee;\nuse work.pkg.all;"},
    {"WORK", "use work.pkg.all;", "use work.pkg.all;"},
    {"lib_a", "library ieee;\nuse ieee.std_logic_1164.all;\nuse work.pkg.all;",
     "library lib_a;\nlibrary ieee;\nuse ieee.std_logic_1164.all;\nuse lib_a.pkg.all;"},
    {"lib_a", "use WORK.a.all, work.b.c;\ncontext work.ctx;",
     "library lib_a;\nuse lib_a.a.all, lib_a.b.c;\ncontext lib_a.ctx;"},
    {"lib_a", "use mywork.x.all;\nlibrary work;",
     "library lib_a;\nuse mywork.x.all;\nlibrary work;"},
    {"lib_a", "", "library lib_a;"},
};

TEST(LibraryContext, WorkBecomesTheUnitsLibrary) {
  // The library and clause streamed after a failed check tell which row broke.
  for (const ContextCase& c : kCases)
    EXPECT_EQ(contextForLibrary(c.context, c.library), c.expected)
        << c.library << ": " << c.context;
}

}  // namespace
