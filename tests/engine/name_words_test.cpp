// Escaped (Verilog) and extended (VHDL) names in generated text: the blank that ends an
// escaped name, names built from template text and a design name, and names written for
// Python. Plain designs keep their output byte for byte; the template suites show that.
#include <gtest/gtest.h>

#include <vector>

#include "engine/handlers_fixture.h"

namespace {

using handlers_test::Design;
using handlers_test::Row;
using handlers_test::rowName;
using handlers_test::TemplateTest;

const Design kVerilog{{{"\\a+b", -1, -1, 'I'}, {"\\d-x", 1, 0, 'O'}, {"q", -1, -1, 'O'}},
                      {{"\\W+", "", "4", "4"}},
                      "",
                      DesignLanguage::Verilog,
                      {},
                      "\\m+1"};

// VHDL extended names close with a backslash instead of a blank, so added text goes inside them:
// tb_%module% gives "\tb_my ent\" and %module%_wrapper gives "\my ent_wrapper\".
const Design kVhdl{{{"\\a b\\", -1, -1, 'I'}, {"q", -1, -1, 'O'}},
                   {{"\\Ext\\", "natural", "1", "1"}},
                   "",
                   DesignLanguage::Vhdl,
                   {},
                   "\\my ent\\"};

// A plain unit whose only extended name is a port.
const Design kVhdlPort{{{"\\a b\\", -1, -1, 'I'}}};

// Each row holds its name, design, template and expected output, plus the message for a failing
// template. In the Python rows a name inside quotes has its backslashes doubled, while one outside
// quotes becomes a plain identifier, so "\my ent\" becomes my_ent and "\m+1" becomes m_1. @UPCASE@
// changes q to Q but leaves escaped names as written.
INSTANTIATE_TEST_SUITE_P(
    NameWords, TemplateTest,
    ::testing::ValuesIn(std::vector<Row>{
        {"VerilogKeepsTheEndingBlank", kVerilog,
         "@ITERATE@%PORT%.@ITERATOR@(@ITERATOR@)@ENDITERATE@",
         ".\\a+b (\\a+b ), .\\d-x (\\d-x ), .q(q)"},
        {"VerilogBlankAtTheEnd", kVerilog, "%module%", "\\m+1 "},
        {"VerilogWhiteSpaceEndsIt", kVerilog, "%module% x\n%module%\n", "\\m+1 x\n\\m+1\n"},
        {"VerilogDroppedLineBreakDoesNot", kVerilog, "@SUPPRESNEWLINE@%module%\n;", "\\m+1 ;"},
        {"VerilogDerivedNames", kVerilog, "u_%module% (%module%_wrapper)",
         "\\u_m+1 (\\m+1_wrapper )"},
        {"VerilogNamesGlued", kVerilog, "@ITERATE@%GENERIC%p_%module%_@ITERATOR@;@ENDITERATE@",
         "\\p_m+1_W+ ;"},
        {"VerilogBusBits", kVerilog, "@EXPANDBUS@%OPORT%", "\\d-x_1_ , \\d-x_0_ , q"},
        {"VerilogRangeAfter", kVerilog, "@SET SHOWRANGE=AsPostfix@%OPORT%", "\\d-x [1:0], q"},
        {"VerilogDollarContinuesIt", kVerilog, "%module%$x", "\\m+1$x "},
        {"VhdlDerivedNames", kVhdl, "entity tb_%module% is -- %module%_wrapper, work.%module%;",
         "entity \\tb_my ent\\ is -- \\my ent_wrapper\\, work.\\my ent\\;"},
        {"VhdlGenericList", kVhdl, "%generic% g_@ITERATE@%GENERIC%@ITERATOR@@ENDITERATE@",
         "\\Ext\\ \\g_Ext\\"},
        {"CaseModeLeavesEscapedNames", kVhdl,
         "@UPCASE@%module% @ITERATE@%PORT%@ITERATOR@ @ENDITERATE@", "\\my ent\\ \\a b\\ , Q "},
        {"VhdlPortInPlainUnit", kVhdlPort,
         "tb_%module% @ITERATE@%PORT%clock_@ITERATOR@ : @ITERATOR@;@ENDITERATE@",
         "tb_top \\clock_a b\\ : \\a b\\;"},
        {"PythonStringAndName", kVhdl,
         "@SET names=python@@ITERATE@%PORT%\"@ITERATOR@\" @ENDITERATE@def test_%module%(",
         "\"\\\\a b\\\\\" , \"q\" def test_my_ent("},
        {"PythonVerilogName", kVerilog, "@SET NAMES=Python@'%module%' %module%_x",
         "'\\\\m+1' m_1_x"},
        {"PythonBackToDesign", kVerilog, "@SET names=python@%module%@SET names=design@ %module%",
         "\\\\m+1 \\m+1 "},
        {"NamesNeedsAStyle", kVerilog, "@SET names=vhdl@", "",
         handlers_test::errorAt(
             1,
             "Invalid syntax for @SET directive, NAMES must be assigned the value DESIGN or "
             "PYTHON")},
    }),
    rowName);

}  // namespace
