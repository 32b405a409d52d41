// Hostkit's small helpers: the string's comparison modes, ASCII-only case conversion,
// formatting, replacement and assignment (texts that hold NUL bytes included), the parts of a
// file name written with either separator, and when the debug stub's text reaches standard
// error.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "pinforge/hostkit.h"

namespace {

using namespace std::string_literals;

// Reduces a comparison result to -1, 0 or 1, whatever magnitude Compare returns.
int sign(int value) { return (value > 0) - (value < 0); }

// Mode 0 compares bytes exactly: "verilog" sorts after "VERILOG", an embedded NUL counts as
// content, and "\xff" sorts above "a", so bytes compare unsigned. Mode 1 ignores only ASCII case,
// so the two bytes above 127 still differ.
TEST(StringBase, Compare) {
  const struct {
    std::string left;
    std::string right;
    int mode;
    int expected;
  } cases[] = {{"verilog", "VERILOG", 0, 1},
               {"VeRiLoG", "verilog", 1, 0},
               {"abd", "abc", 1, 1},
               {"ab", "abc", 0, -1},
               {"", "", 0, 0},
               {"a\0b"s, "a\0c"s, 0, -1},
               {"a\0b"s, "a"s, 0, 1},
               {"\xe9", "\xc9", 1, 1},
               {"\xff", "a", 0, 1},
               {"[", "{", 1, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.left + " vs " + c.right + " mode " + std::to_string(c.mode));
    EXPECT_EQ(sign(Host::StringBase(c.left).Compare(c.right, c.mode)), c.expected);
  }
}

TEST(StringBase, EditsAndAssignment) {
  // The s literal keeps the embedded NUL and the bytes after it. Case changes touch only A–Z and
  // a–z; '@', '[', '`' and '{' sit beside the letter ranges and must stay as they are.
  Host::StringBase text("aZ09_\xe9\xc9\0@[`{~"s);
  text.MakeLower();
  EXPECT_EQ(text.str(), "az09_\xe9\xc9\0@[`{~"s);
  text.MakeUpper();
  EXPECT_EQ(text.str(), "AZ09_\xe9\xc9\0@[`{~"s);
  // The 303-character result must come out whole.
  text.Format("%s=%d", std::string(300, 'x').c_str(), -7);
  EXPECT_EQ(text.str(), std::string(300, 'x') + "=-7");

  // Left to right, replaced text never matched again; no match leaves the text as it was.
  const struct {
    std::string text, from, to;
    int mode;
    std::string expected;
    int count;
  } replacements[] = {{"top.VHD.vhd", ".vhd", "", 1, "top", 2},
                      {"top.VHD.vhd", ".vhd", "", 0, "top.VHD", 1},
                      {"aaaa", "aa", "a", 0, "aa", 2},
                      {"a\0b\0"s, "\0"s, "--", 0, "a--b--", 2},
                      {"abc", "", "x", 0, "abc", 0},
                      {"ab", "abc", "x", 1, "ab", 0}};
  for (const auto& c : replacements) {
    Host::StringBase replaced(c.text);
    // Traced: "aaaa" with "aa" to "a" gives "aa" in two replacements, because the output "a" is
    // not searched again. An empty from replaces nothing.
    EXPECT_EQ(replaced.Replace(c.from, c.to, c.mode), c.count) << c.text << " " << c.from;
    EXPECT_EQ(replaced.str(), c.expected) << c.text << " " << c.from;
  }

  // A null pointer, whether constructed from or assigned, gives an empty string.
  EXPECT_TRUE(Host::StringBase(static_cast<const char*>(nullptr)).IsEmpty());
  text = static_cast<const char*>(nullptr);
  EXPECT_TRUE(text.IsEmpty());
  text = "abc";
  // Assigning a std::string keeps its NUL, and += appends after it, giving "ab\0cd".
  text = std::string("ab\0c"s);
  text += "d";
  EXPECT_EQ(text.view(), "ab\0cd"s);
  text.Empty();
  EXPECT_STREQ(text.c_str(), "");
}

// Either separator splits a path. The extension starts at the last dot of the tail, but a tail
// starting with its only dot, or "..", has none, and a trailing dot gives ".". Doubled separators
// are dropped from the directory, and "/" is kept as the directory of "/top".
TEST(FileName, Parts) {
  const struct {
    const char* path;
    const char* extension;
    const char* tail;
    const char* directory;
  } cases[] = {{"templates/gen.TCL", ".TCL", "gen.TCL", "templates"},
               {"C:\\work\\ent.vhd", ".vhd", "ent.vhd", "C:\\work"},
               {"mixed/dir\\name.tar.gz", ".gz", "name.tar.gz", "mixed/dir"},
               {"dir.d/noext", "", "noext", "dir.d"},
               {"trailing.", ".", "trailing.", ""},
               {".profile", "", ".profile", ""},
               {"dir/..", "", "..", "dir"},
               {"dir/.hidden.tcl", ".tcl", ".hidden.tcl", "dir"},
               {"dir/", "", "", "dir"},
               {"dir//x.y", ".y", "x.y", "dir"},
               {"/top", "", "top", "/"},
               {"", "", "", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const Host::FileName name(c.path);
    EXPECT_EQ(name.GetExtension().str(), c.extension);
    EXPECT_EQ(name.GetTail().str(), c.tail);
    EXPECT_EQ(name.GetDirectory().str(), c.directory);
  }
}

// Text reaches standard error only when PINFORGE_DEBUG_STUB is set, and the "%s" in it must appear
// literally.
TEST(MessageManager, DebugStubTextOnlyWhenAskedFor) {
  for (const bool asked : {false, true}) {
    asked ? ::setenv("PINFORGE_DEBUG_STUB", "1", 1) : ::unsetenv("PINFORGE_DEBUG_STUB");
    testing::internal::CaptureStderr();
    Host_MsgManData::debugStub("Command line is: runscr %s\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), asked ? "Command line is: runscr %s\n" : "");
  }
  ::unsetenv("PINFORGE_DEBUG_STUB");
}

}  // namespace
