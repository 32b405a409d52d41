// Keywords grouped by length and first letter, so an identifier is compared with at most a
// few words.
#include "scan/verilog/verilog_keywords.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <utility>

namespace scan::verilog {
namespace {

// Pairs a keyword's spelling with the Word that classify returns for it. Several spellings may
// share one Word, as the net kinds and atom types do.
struct Entry {
  std::string_view text;
  Word word;
};

// Order here does not matter, since kSorted reorders it. A spelling listed twice would land in one
// span, and classify would return whichever copy sorts first.
constexpr Entry kEntries[] = {
    {"if", Word::If},
    {"ref", Word::Ref},
    {"tri", Word::NetKind},
    {"reg", Word::VariableType},
    {"bit", Word::VariableType},
    {"int", Word::AtomType},
    {"end", Word::OtherEnd},
    {"var", Word::Var},
    {"for", Word::For},
    {"wor", Word::NetKind},
    {"task", Word::Task},
    {"wire", Word::NetKind},
    {"wand", Word::NetKind},
    {"tri0", Word::NetKind},
    {"tri1", Word::NetKind},
    {"byte", Word::AtomType},
    {"time", Word::AtomType},
    {"real", Word::RealType},
    {"join", Word::OtherEnd},
    {"type", Word::Type},
    {"else", Word::Else},
    {"case", Word::Case},
    {"enum", Word::Enum},
    {"class", Word::Class},
    {"input", Word::Input},
    {"inout", Word::Inout},
    {"logic", Word::VariableType},
    {"uwire", Word::NetKind},
    {"trior", Word::NetKind},
    {"begin", Word::Begin},
    {"while", Word::While},
    {"event", Word::RealType},
    {"union", Word::Union},
    {"cover", Word::Assertion},
    {"module", Word::Module},
    {"output", Word::Output},
    {"config", Word::Config},
    {"import", Word::Import},
    {"export", Word::Export},
    {"extern", Word::Extern},
    {"signed", Word::Signed},
    {"static", Word::Static},
    {"triand", Word::NetKind},
    {"trireg", Word::NetKind},
    {"string", Word::RealType},
    {"repeat", Word::Repeat},
    {"return", Word::Return},
    {"struct", Word::Struct},
    {"packed", Word::Packed},
    {"global", Word::Global},
    {"genvar", Word::Genvar},
    {"assert", Word::Assertion},
    {"assume", Word::Assertion},
    {"expect", Word::Assertion},
    {"endtask", Word::Endtask},
    {"modport", Word::Modport},
    {"program", Word::Program},
    {"package", Word::Package},
    {"checker", Word::Checker},
    {"typedef", Word::Typedef},
    {"library", Word::Library},
    {"specify", Word::Specify},
    {"integer", Word::AtomType},
    {"supply0", Word::NetKind},
    {"supply1", Word::NetKind},
    {"default", Word::Default},
    {"virtual", Word::Virtual},
    {"chandle", Word::RealType},
    {"longint", Word::AtomType},
    {"endcase", Word::Endcase},
    {"join_any", Word::OtherEnd},
    {"endclass", Word::Endclass},
    {"function", Word::Function},
    {"clocking", Word::Clocking},
    {"property", Word::Property},
    {"sequence", Word::Sequence},
    {"endgroup", Word::Endgroup},
    {"generate", Word::Generate},
    {"shortint", Word::AtomType},
    {"unsigned", Word::Unsigned},
    {"realtime", Word::RealType},
    {"restrict", Word::Assertion},
    {"endmodule", Word::Endmodule},
    {"interface", Word::Interface},
    {"primitive", Word::Primitive},
    {"endconfig", Word::Endconfig},
    {"parameter", Word::Parameter},
    {"automatic", Word::Automatic},
    {"shortreal", Word::RealType},
    {"join_none", Word::OtherEnd},
    {"localparam", Word::Localparam},
    {"endprogram", Word::Endprogram},
    {"endpackage", Word::Endpackage},
    {"endchecker", Word::Endchecker},
    {"covergroup", Word::Covergroup},
    {"endspecify", Word::Endspecify},
    {"macromodule", Word::Macromodule},
    {"endfunction", Word::Endfunction},
    {"endclocking", Word::Endclocking},
    {"endproperty", Word::Endproperty},
    {"endsequence", Word::Endsequence},
    {"endgenerate", Word::OtherEnd},
    {"endinterface", Word::Endinterface},
    {"endprimitive", Word::Endprimitive},
};

// The longest spellings, endinterface and endprimitive, have 12 letters. kSpans has one row per
// length up to this.
constexpr size_t kMaxLength = 12;
// Gives 23 columns, one per first letter from a to w. No entry starts with x, y or z, and the
// static_assert below checks that.
constexpr size_t kFirstLetters = 'w' - 'a' + 1;

// Checked at compile time, so an added keyword outside these bounds fails the build instead of
// indexing kSpans out of range.
static_assert(std::all_of(std::begin(kEntries), std::end(kEntries),
                          [](const Entry& entry) {
                            return entry.text.size() >= 2 && entry.text.size() <= kMaxLength &&
                                   entry.text[0] >= 'a' && entry.text[0] <= 'w';
                          }),
              "classify looks up words of 2 to 12 letters that start with a-w only");

// The entries ordered by length, then text: the words of one length and first letter are
// neighbours.
constexpr auto kSorted = [] {
  std::array<Entry, std::size(kEntries)> sorted{};
  std::copy(std::begin(kEntries), std::end(kEntries), sorted.begin());
  // Sorting by length first keeps all words of one length together, and sorting by text within a
  // length puts those sharing a first letter side by side. Each (length, letter) group is
  // therefore one contiguous run.
  std::sort(sorted.begin(), sorted.end(), [](const Entry& a, const Entry& b) {
    return a.text.size() != b.text.size() ? a.text.size() < b.text.size() : a.text < b.text;
  });
  return sorted;
}();

// Where the words of one length and first letter lie in kSorted, as [first, second).
constexpr auto kSpans = [] {
  // Rows are indexed by length directly, so rows 0 and 1 stay empty. Each pair holds kSorted
  // indices as uint8_t, which fits while there are at most 255 entries. An empty group keeps {0,
  // 0}, so classify's loop makes no rounds for it.
  std::array<std::array<std::pair<uint8_t, uint8_t>, kFirstLetters>, kMaxLength + 1> spans{};
  for (size_t i = 0; i < kSorted.size(); ++i) {
    auto& span = spans[kSorted[i].text.size()][static_cast<size_t>(kSorted[i].text[0] - 'a')];
    // second is still 0 only until the group's first entry is met, so first records where the run
    // starts. second then advances past each later entry; for length 4 and 'w', the pair covers
    // both wand and wire.
    if (span.second == 0) span.first = static_cast<uint8_t>(i);
    span.second = static_cast<uint8_t>(i + 1);
  }
  return spans;
}();

}  // namespace

// Returns None for any text not spelled exactly as in kEntries. An uppercase first letter fails
// the a-to-w check, so "Wire" gives None.
Word classify(std::string_view word) {
  if (word.size() < 2 || word.size() > kMaxLength) return Word::None;
  const char first = word.front();
  if (first < 'a' || first > 'w') return Word::None;
  // The span narrows the search to words of this exact length and first letter, which here is
  // never more than a few.
  const auto [begin, end] = kSpans[word.size()][static_cast<size_t>(first - 'a')];
  for (size_t i = begin; i < end; ++i) {
    const std::string_view text = kSorted[i].text;
    // The first letter already matches by choice of span and the lengths are equal, so comparing
    // from index 1 to the end decides equality. For "wire" against "wand", at stays 1 and the loop
    // moves on to the next entry.
    size_t at = 1;
    while (at < word.size() && word[at] == text[at]) ++at;
    if (at == word.size()) return kSorted[i].word;
  }
  return Word::None;
}

// Maps each unit or block keyword to the keyword that ends it. Macromodule shares Endmodule and
// Covergroup ends with Endgroup. Any other Word, Begin and Generate included, gives None.
Word closingWord(Word opening) {
  switch (opening) {
    case Word::Module:
    case Word::Macromodule:
      return Word::Endmodule;
    case Word::Interface:
      return Word::Endinterface;
    case Word::Program:
      return Word::Endprogram;
    case Word::Package:
      return Word::Endpackage;
    case Word::Primitive:
      return Word::Endprimitive;
    case Word::Class:
      return Word::Endclass;
    case Word::Checker:
      return Word::Endchecker;
    case Word::Config:
      return Word::Endconfig;
    case Word::Function:
      return Word::Endfunction;
    case Word::Task:
      return Word::Endtask;
    case Word::Clocking:
      return Word::Endclocking;
    case Word::Covergroup:
      return Word::Endgroup;
    case Word::Property:
      return Word::Endproperty;
    case Word::Sequence:
      return Word::Endsequence;
    case Word::Specify:
      return Word::Endspecify;
    default:
      return Word::None;
  }
}

}  // namespace scan::verilog
