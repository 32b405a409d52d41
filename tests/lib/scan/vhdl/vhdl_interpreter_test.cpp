// What user functions that compute bounds may do: records, strings and characters, arrays,
// math_real and numeric_std, and the limits that stop a runaway function cleanly. Each row
// is a package with one function per behaviour and an entity whose ports show the results.
#include <gtest/gtest.h>

#include <string>

#include "vhdl_test_support.h"

namespace {

// One row of the table: a package split into its declarations and its body, the port list of an
// entity that uses the package, and what the reader must make of the ports. The test puts each
// text into one generated design file, so the package, the functions and the ports can only see
// each other through that file.
struct InterpreterCase {
  const char* label;
  const char* body;          ///< declarations and bodies inside `package body p`
  const char* specs;         ///< declarations of `package p`
  const char* ports;         ///< the entity's port list
  // Port results are joined by single spaces in port order. A port whose bound could not be
  // computed shows its bare name with no range. For example, the rows that hit a limit expect just
  // "a".
  const char* want;          ///< "name(range)" per port
  // Only a substring of the messages is checked. The default empty text is found in any messages,
  // so rows without one check only the ranges. In the named-association row, f(c => 3, a => 2)
  // gives 2*100 + 1*10 + 3 = 213 and f(1, c => 2) gives 112. The call f(d => 1) leaves b without a
  // range and must report "'d' is not a parameter of 'f'".
  const char* message = "";  ///< a text the messages must contain
};

const InterpreterCase kCases[] = {
    {"record_variables_fields_nested_and_aggregates",
     "function f(n : natural) return natural is variable v : pair_t; variable w : wrap_t;\n"
     "  constant k : pair_t := (b => 3, others => 1);\n"
     "begin v.a := n; v.b := v.a * 2; w.inner := v; w.inner.a := w.inner.a + 1;\n"
     "  w.tag := k.a + k.b; v := (others => 7); return w.inner.a + w.inner.b + w.tag + v.a; end;\n"
     "function mk(n : natural) return pair_t is begin return (a => n, b => n + 1); end;\n"
     "function sum(x : pair_t) return natural is begin return x.a + x.b; end;",
     "type pair_t is record a, b : natural; end record;\n"
     "type wrap_t is record inner : pair_t; tag : natural; end record;\n"
     "function f(n : natural) return natural; function mk(n : natural) return pair_t;\n"
     "function sum(x : pair_t) return natural;",
     "a : in bit_vector(f(2) downto 0); b : in bit_vector(mk(4).b downto sum(mk(1)))",
     "a(18 downto 0) b(5 downto 3)"},
    {"strings_index_slice_concat_attributes",
     "function f(s : string) return natural is constant t : string := s(s'low + 1 to s'high);\n"
     "begin return t'left * 100 + t'length * 10 + character'pos(t(t'high)) - "
     "character'pos('0'); end;\n"
     "function g(s : string) return natural is variable r : string(1 to 3) := \"abc\";\n"
     "  variable rs : string(1 to 5);\n"
     "begin r(2) := s(s'right); r(3 to 3) := \"z\"; if r & \"!\" = \"a9z!\" and r < \"b\" "
     "then\n"
     "  rs := r & s; return rs'length + character'pos(rs(4)) - character'pos('x'); end if;\n"
     "  return 0; end;",
     "function f(s : string) return natural; function g(s : string) return natural;",
     "a : in bit_vector(f(\"1234\") downto 0); b : in bit_vector(g(\"x9\") downto 0);\n"
     "c : in bit_vector(string'(\"abc\")'left downto bit_vector'(\"01\")'left)",
     "a(234 downto 0) b(5 downto 0) c(1 downto 0)"},
    {"characters_image_value_and_loops",
     "function f(s : string) return natural is variable n : natural := 0; variable i : "
     "natural;\n"
     "begin i := s'low; while i <= s'high loop exit when s(i) = ';';\n"
     "  if s(i) >= 'A' and s(i) <= 'Z' then n := n + 1; end if; i := i + 1; end loop;\n"
     "  return n + integer'value(\" 1_0 \") + integer'image(-42)'length +\n"
     "    boolean'image(n > 1)'length + character'pos(character'val(65)); end;\n"
     "function g(s : string) return natural is variable n : natural := 0;\n"
     "begin for i in s'range loop next when s(i) /= 'x'; n := n + i; end loop; return n; end;",
     "function f(s : string) return natural; function g(s : string) return natural;",
     "a : in bit_vector(f(\"AbCD;EF\") downto 0); b : in bit_vector(g(\"axxa\") downto 0)",
     "a(85 downto 0) b(5 downto 0)"},
    {"arrays_of_records_element_assignment_and_others",
     "function f(k : natural) return natural is variable t : tab_t(0 to 3) := (others => (0, "
     "0));\n"
     "  variable v : int_vec(1 to 4) := (others => 5);\n"
     "begin for i in t'range loop t(i).a := i * k; t(i).b := i; end loop; v(2) := 9;\n"
     "  return t(3).a + t(2).b + v(2) + v(4) + G_TAB(1).b; end;",
     "type pair_t is record a, b : natural; end record;\n"
     "type tab_t is array (natural range <>) of pair_t;\n"
     "type int_vec is array (positive range <>) of integer;\n"
     "constant G_TAB : tab_t := ((1, 2), (3, 4)); function f(k : natural) return natural;",
     "a : in bit_vector(f(10) downto 0); b : in bit_vector(G_TAB'length downto G_TAB(0).a)",
     "a(50 downto 0) b(2 downto 1)"},
    {"types_declared_in_the_function",
     "function f(n : natural) return natural is type arr_t is array (0 to n - 1) of natural;\n"
     "  subtype idx_t is natural range 1 to n; type rec_t is record x : idx_t; s : string(1 to "
     "2); end record;\n"
     "  type recs_t is array (natural range <>) of rec_t; variable a : arr_t; variable r : "
     "recs_t(0 to 1);\n"
     "begin a(n - 1) := 7; r(1).s(2) := 'q'; return a'length * 100 + a(n - 1) * 10 + r(0).x +\n"
     "  character'pos(r(1).s(2)) - character'pos('q'); end;",
     "function f(n : natural) return natural;", "a : in bit_vector(f(3) downto 0)",
     "a(371 downto 0)"},
    {"math_real_rounding_and_numeric_std",
     "function f return natural is begin\n"
     "  return to_integer(unsigned'(\"1010\")) + to_integer(to_signed(-3, 4)) +\n"
     "    to_integer(resize(to_signed(-2, 3), 8)) + to_unsigned(5, 7)'length +\n"
     "    to_integer(unsigned(std_logic_vector(to_unsigned(200, 8)))); end;",
     "function f return natural;",
     "a : in bit_vector(integer(2.5) downto integer(-0.5) + 1);\n"
     "b : in bit_vector(integer(ceil(log2(real(1025)))) downto integer(floor(-1.5)) + 2);\n"
     "c : in bit_vector(integer(realmax(2.0, 3.5) ** 2.0) downto integer(realmin(1.0, 2.0)));\n"
     "d : in bit_vector(f downto 0)",
     "a(3 downto 0) b(11 downto 0) c(12 downto 1) d(212 downto 0)"},
    {"overloads_chosen_by_argument_kind",
     "function pow2(n : natural) return boolean is begin return pow2(to_unsigned(n, 32)); end;\n"
     "function pow2(v : unsigned) return boolean is begin\n"
     "  return v /= 0 and (unsigned(v and (v - 1)) = 0); end;\n"
     "function w(s : string) return natural is begin return s'length; end;\n"
     "function w(n : integer) return natural is begin return n * 2; end;",
     "function pow2(n : natural) return boolean; function pow2(v : unsigned) return boolean;\n"
     "function w(s : string) return natural; function w(n : integer) return natural;",
     "a : in bit_vector(w(5) downto w(\"abc\"));\n"
     "b : in bit_vector(boolean'pos(pow2(8)) * 2 + boolean'pos(pow2(7)) downto 0)",
     "a(10 downto 3) b(2 downto 0)"},
    {"named_associations_by_formal",
     "function f(a : natural; b : natural := 1; c : natural := 0) return natural is\n"
     "begin return a * 100 + b * 10 + c; end;",
     "function f(a : natural; b : natural := 1; c : natural := 0) return natural;",
     "a : in bit_vector(f(c => 3, a => 2) downto f(1, c => 2)); b : in bit_vector(f(d => 1) "
     "downto 0)",
     "a(213 downto 112) b", "'d' is not a parameter of 'f'"},
    {"an_endless_loop_stops_at_the_step_limit",
     "function f return natural is variable n : natural := 0;\n"
     "begin loop n := n + 0; end loop; end;",
     "function f return natural;", "a : in bit_vector(f downto 0)", "a",
     "did not finish within 1000000 steps"},
    {"a_string_doubled_without_end_stops_at_the_size_limit",
     "function f(s : string) return natural is begin return f(s & s & s); end;",
     "function f(s : string) return natural;", "a : in bit_vector(f(\"x\") downto 0)", "a",
     "is too long"},
    {"deep_recursion_stops_at_the_call_limit",
     "function f(n : natural) return natural is begin return f(n + 1); end;",
     "function f(n : natural) return natural;", "a : in bit_vector(f(0) downto 0)", "a",
     "function calls are nested too deeply"},
    {"an_unsupported_statement_names_itself",
     "function f return natural is variable n : natural := 0; begin proc(n); return n; end;",
     "function f return natural;", "a : in bit_vector(f downto 0)", "a",
     "unsupported statement in a function used for a bound, found 'proc'"},
    {"a_length_mismatch_is_not_a_width",
     "function f return natural is variable s : string(1 to 3); begin s := \"ab\"; return 1; "
     "end;",
     "function f return natural;", "a : in bit_vector(f downto 0)", "a",
     "a value of 2 elements does not fit"},
};

// Parameterised only by the row; the fixture holds no state of its own.
class Interpreter : public testing::TestWithParam<InterpreterCase> {};

TEST_P(Interpreter, EvaluatesWhatPackagesCompute) {
  const InterpreterCase& row = GetParam();
  // The entity repeats the context clause, because a VHDL context clause covers only the library
  // unit it precedes and that unit's secondary units. Without the clause, port bounds that call
  // ceil, to_unsigned or the package's functions directly would name unknown subprograms. The
  // package body needs none, since it inherits the clause of package p.
  const std::string text =
      std::string("library ieee; use ieee.numeric_std.all; use ieee.math_real.all;\n") +
      "package p is\n" + row.specs + "\nend;\npackage body p is\n" + row.body +
      "\nend;\nlibrary ieee; use ieee.numeric_std.all; use ieee.math_real.all; use "
      "work.p.all;\nentity e is port (" +
      row.ports + "); end;\n";
  // The single text goes into library work, and entity e is the unit whose ports are read.
  vhdl_test::Read read = vhdl_test::read({{"work", text}}, "e");
  // On a mismatch the reader's messages are printed, so a wrong range shows the diagnostic that
  // explains it. The limit rows depend on the reader stopping the function and leaving the port
  // without a range, rather than hanging or failing the whole read.
  EXPECT_EQ(read.ranges(), row.want) << read.messages;
  // Checked independently of the ranges, so a row can fail on either the width or the missing
  // diagnostic.
  EXPECT_NE(read.messages.find(row.message), std::string::npos) << read.messages;
}

// The fourth argument gives each instance its name suffix. GoogleTest requires those names to be
// unique and made only of letters, digits and underscores, which is why every label is written in
// that form.
INSTANTIATE_TEST_SUITE_P(Vhdl, Interpreter, testing::ValuesIn(kCases), vhdl_test::ByLabel());

}  // namespace
