// A VHDL unit's context clause made to compile from another library: the unit's own library
// named where its sources said `work`.
#pragma once

#include <string>
#include <string_view>

/// The context clause `context` (one clause per line) as a unit read into `library` needs it
/// when the text that copies it is analysed into some other library: every `work.` prefix of
/// a `use` or `context` name becomes `library.`, and a `library <library>;` line comes first so
/// that the library's name is visible (also to `entity <library>.<unit>`). A unit read into
/// `work` keeps its context as it is.
std::string contextForLibrary(std::string_view context, std::string_view library);

/// True when `a` and `b` are the same VHDL simple name (ASCII letters compared without case).
bool sameVhdlName(std::string_view a, std::string_view b);
