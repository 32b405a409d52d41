// The doc comment words over a design whose comments are given here: where they may occur,
// doclinebreak, and which ports open a section (bus bits only once). The comments are read
// when a word first asks, never for a template without them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/handlers_fixture.h"

namespace {

using handlers_test::Design;
using handlers_test::errorAt;

// Three ports in walk order: clk and q are plain bits (bounds -1, -1) and d is the bus 1 downto 0;
// W is the one generic.
const Design kDesign{{{"clk", -1, -1, 'I'}, {"d", 1, 0, 'I'}, {"q", -1, -1, 'O'}},
                     {{"W", "natural", "2", "2"}}};

struct Result {
  handlers_test::Run run;
  // How many times the doc reader ran during one expansion; the reader counts itself.
  int reads = 0;
};

Result expand(const std::string& templateText) {
  Result result;
  result.run = handlers_test::runOn(templateText, kDesign, false, [&result](StbDataList& data) {
    data.m_DocReader = [&result](StbDataList& design) {
      ++result.reads;
      design.m_Description = "Counts.\nUp.";
      design.m_GenericDocs = {{"width", "", false}};
      // One doc per port in walk order; q repeats d's section "Data", so q opens no new section
      // and its empty description gives "q=".
      design.m_PortDocs = {{"clock", "Clocking", true}, {"data\nin", "Data", true}, {"", "Data"}};
      size_t index = 0;
      // Binds each port to its doc by position, so this relies on the walk visiting clk, d, q in
      // that order.
      for (PortRecord* port = design.first(); design.hasCurrent(); port = design.next())
        port->m_Doc = &design.m_PortDocs[index++];
    };
  });
  return result;
}

TEST(DocWords, WrittenWhereTheyMayOccur) {
  const struct {
    const char* templateText;
    const char* output;
    const char* message;
  } rows[] = {
      {"%description%", "Counts.\nUp.", ""},
      {"@SET doclinebreak=\n-- @-- %description%", "-- Counts.\n-- Up.", ""},
      {"@SET sigdelim=@@ITERATE@%GENERIC%@ITERATOR@:@DESCRIPTION@@ENDITERATE@", "W:width", ""},
      {"@SET sigdelim=;@@ITERATE@%PORT%@IFNEWSECTION@[@SECTION@]@ENDIF@@ITERATOR@=@DESCRIPTION@"
       "@ENDITERATE@",
       "[Clocking]clk=clock;[Data]d=data\nin;q=", ""},
      {"@EXPANDBUS@@ITERATE@%IPORT%@IFNEWSECTION@[@SECTION@]@ENDIF@@ITERATOR@@ENDITERATE@",
       "[Clocking]clk, [Data]d_1_, d_0_", ""},
      {"@IFHAS PORT=none@@IFNEWSECTION@x@ENDIF@y@ENDIF@z", "z", ""},
      {"@DESCRIPTION@", "",
       "@DESCRIPTION@ may only occur inside an @ITERATE@ over ports or generics."},
      {"@SECTION@", "", "@SECTION@ may only occur inside an @ITERATE@ over ports or generics."},
      {"@IFNEWSECTION@@ENDIF@", "",
       "@IFNEWSECTION@ may only occur inside an @ITERATE@ over ports or generics."},
  };
  // Each row runs on a fresh processor, so reads never carry over between rows.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.templateText);
    const Result result = expand(row.templateText);
    EXPECT_EQ(result.run.output, row.output);
    EXPECT_EQ(result.run.message,
              *row.message == '\0' ? handlers_test::kNoError : errorAt(1, row.message));
  }
}

TEST(DocWords, CommentsAreReadOnceAndOnlyWhenAsked) {
  // Neither word needs comments, so the reader must not run.
  EXPECT_EQ(expand("%module% %port%").reads, 0);
  // The module description and the per-port descriptions share a single read.
  EXPECT_EQ(expand("%description%@ITERATE@%PORT%@DESCRIPTION@@ENDITERATE@").reads, 1);
}

}  // namespace
