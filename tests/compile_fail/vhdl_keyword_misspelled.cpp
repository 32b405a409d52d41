// A parser keyword misspelled ("entitiy") is no VHDL reserved word: the reader must not build.
#include "scan/vhdl/vhdl_keyword.h"

constexpr scan::vhdl::Keyword kMisspelled = "entitiy";
