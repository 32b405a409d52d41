// Range evaluation walks a type down through its typedefs, collecting packed dimensions from
// the outside in, and only then decides how to report them.
#include "scan/verilog/verilog_ports.h"

#include <algorithm>
#include <cstdint>

#include "scan/common/diagnostics.h"
#include "scan/common/source_buffer.h"

namespace scan::verilog {
namespace {

// The range a port is reported with. present stays false when no range applies: a single bit, an
// integer without dimensions, or after a failure.
struct Range {
  bool present = false;
  int64_t left = 0;
  int64_t right = 0;
  bool noBits = false;  ///< a real, whose bits nobody counts
  /// The dimensions the bounds above flatten, when there are several (see setPackedDims).
  std::vector<std::pair<int64_t, int64_t>> packed;
  bool isSigned = false;
  // Setting bounds is what marks the range present.
  void set(int64_t newLeft, int64_t newRight) {
    present = true;
    left = newLeft;
    right = newRight;
  }
};

/// What a port is reported with besides its name, direction and range.
struct Written {
  std::string type;  ///< declared type, normalised
  ScanPort::Kind kind = ScanPort::Kind::Other;
  std::string expression;    ///< the text a range problem names
  std::string unpackedText;  ///< unpacked dimensions as written
  // Points into the declaration the port came from; nullptr for a selected or concatenated port,
  // which reports no unpacked dimensions.
  const std::vector<Dimension>* unpacked = nullptr;
  ScanPort::Kind elementKind = ScanPort::Kind::Other;  ///< `kind` without the unpacked dimensions
  bool packedArray = false;                            ///< kind Array, packed: one vector
};

// Left 7, right 0 gives "[7:0]"; a range not present gives an empty string.
std::string rangeText(const Range& range) {
  if (!range.present) return {};
  return "[" + std::to_string(range.left) + ":" + std::to_string(range.right) + "]";
}

// The packed dimensions of a declared type ("[W-1:0]" of "logic [W-1:0]"), or the whole
// type when it has none written.
std::string dimensionsText(const std::string& type) {
  size_t bracket = type.find('[');
  return bracket == std::string::npos ? type : type.substr(bracket);
}

// {"a"} gives "'a'", {"a", "b"} gives "'a' and 'b'", and {"a", "b", "c"} gives "'a', 'b' and 'c'".
std::string quotedList(const std::vector<std::string>& names) {
  std::string text;
  for (size_t i = 0; i < names.size(); ++i)
    text += (i == 0 ? "'" : i + 1 == names.size() ? " and '" : ", '") + names[i] + "'";
  return text;
}

struct Bounds {
  int64_t left = 0;
  int64_t right = 0;
  // The number of positions in either direction: [7:0] and [0:7] are both 8.
  int64_t size() const { return (left > right ? left - right : right - left) + 1; }
};

// Builds the ScanPorts of one unit: ANSI ports straight from their declarations, non-ANSI ports
// from the header list merged with the body's declarations. A failure is held in m_Error and
// m_Reason until rangeFailed turns it into a warning and the problem text the port carries.
class PortBuilder {
 public:
  PortBuilder(UnitModel& model, Evaluator& evaluator, const DesignIndex& index,
              Diagnostics& diagnostics, const RangeHints& hints)
      : m_Model(model),
        m_Evaluator(evaluator),
        m_Index(index),
        m_Diagnostics(diagnostics),
        m_Hints(hints) {}

  // build hands over m_Ports by moving it out.
  std::vector<ScanPort> build() {
    if (m_Model.ansi) {
      for (PortDeclaration& port : m_Model.ports) ansiPort(port);
    } else {
      for (const PortReference& ref : m_Model.headerList) listedPort(ref);
    }
    return std::move(m_Ports);
  }

 private:
  // Evaluates in the unit's own scope. [N] becomes [0:N-1], so [8] gives left 0 and right 7, and N
  // <= 0 is an error. An evaluator failure leaves m_Error empty, so reason() asks the evaluator
  // instead.
  bool dimension(const Dimension& dim, Bounds& bounds) {
    Scope& scope = m_Model.scope;
    if (!m_Evaluator.integer(scope, dim.left, bounds.left)) return false;
    if (dim.right == kNoExpr) {  // [N] is [0:N-1]
      if (bounds.left <= 0) {
        m_Error = "dimension size must be positive";
        return false;
      }
      bounds.right = bounds.left - 1;
      bounds.left = 0;
      return true;
    }
    return m_Evaluator.integer(scope, dim.right, bounds.right);
  }

  // Walks the typedef chain and collects packed dimensions outermost first: "typedef logic [3:0]
  // nib; nib [1:0] x" gives dims [1:0] then [3:0]. element is the base width: 1 for bit types, the
  // atom width, or a struct or enum width. One dimension over a 1-bit element is reported as
  // written; anything else is flattened. Here 2 * 4 = 8 gives [7:0] with packed {(1,0), (3,0)},
  // and "int [1:0]" gives [63:0] with packed {(1,0), (31,0)}.
  bool typeRange(const TypeSpec& type, Range& range) {
    std::vector<Bounds> dims;
    int64_t element = 1;
    bool noBits = false;
    int signing = 0;
    const TypeSpec* current = &type;
    Scope* scope = &m_Model.scope;
    for (int depth = 0;; ++depth) {
      // The depth cap stops a typedef chain that loops back on itself.
      if (depth > 32) return setError("type definitions nested too deeply");
      // The outermost `signed` or `unsigned` written decides; a typedef's counts below it.
      if (signing == 0) signing = current->signing;
      for (const Dimension& dim : current->packed) {
        Bounds bounds;
        // Only a failure at depth 0 is on the port's own brackets, so rangeFailed can quote just
        // the bracket text.
        m_OwnDimension = depth == 0;
        // A typedef found in another scope, such as a package, has its dimensions evaluated in
        // that scope.
        if (scope == &m_Model.scope ? !dimension(dim, bounds)
                                    : !foreignDimension(dim, *scope, bounds))
          return false;
        dims.push_back(bounds);
      }
      m_OwnDimension = false;
      if (current->base == TypeSpec::Base::Named) {
        Scope* owner = nullptr;
        const TypeSpec* found = m_Evaluator.findType(current->scope, current->name, *scope, owner);
        if (!found) return unknownType(*current);
        current = found;
        scope = owner;
        continue;
      }
      if (current->base == TypeSpec::Base::Real) {
        noBits = true;
      } else if (current->base == TypeSpec::Base::Atom) {
        element = current->atomWidth;
        // The integer atoms are signed unless written otherwise; time is not.
        if (signing == 0 && current->written != "time") signing = 1;
      } else if (current->base == TypeSpec::Base::Struct || current->base == TypeSpec::Base::Enum) {
        // The struct or enum width comes from the evaluator with the dimensions stripped, since
        // they were already collected above.
        TypeSpec bare = *current;
        bare.packed.clear();
        bare.unpacked.clear();
        if (!m_Evaluator.typeWidth(bare, *scope, element)) return setError(m_Evaluator.reason());
      }
      break;
    }
    range.noBits = noBits;
    range.isSigned = signing > 0;
    // An integer written without dimensions gets no range here; packedLayout reports it as a
    // 32-bit integer.
    if (noBits || (type.written == "integer" && type.packed.empty())) return true;
    if (dims.size() > 1 || (!dims.empty() && element > 1)) {
      for (const Bounds& bounds : dims) range.packed.emplace_back(bounds.left, bounds.right);
      if (element > 1) range.packed.emplace_back(element - 1, 0);
    }
    if (dims.empty()) {
      if (element > 1) {
        range.set(element - 1, 0);
      }
      return true;
    }
    if (dims.size() == 1 && element == 1) {
      range.set(dims[0].left, dims[0].right);
      return true;
    }
    int64_t total = element;
    for (const Bounds& bounds : dims)
      if (!checkedMul(total, bounds.size(), total)) return setError("range too wide");
    range.set(total - 1, 0);
    return true;
  }

  // The same [N]-to-[0:N-1] conversion as dimension, but in the scope that owns a foreign typedef.
  bool foreignDimension(const Dimension& dim, Scope& scope, Bounds& bounds) {
    if (!m_Evaluator.integer(scope, dim.left, bounds.left)) return false;
    if (dim.right == kNoExpr) {
      bounds.right = bounds.left - 1;
      bounds.left = 0;
      return true;
    }
    return m_Evaluator.integer(scope, dim.right, bounds.right);
  }

  bool setError(std::string text) {
    m_Error = std::move(text);
    return false;
  }

  // Always sets m_Error. m_Reason gets the fix when the type's package is not in the index;
  // otherwise, when the hints list missing packages, it gets the error with that list added.
  bool unknownType(const TypeSpec& type) {
    m_Error = "unknown type '" + type.name + "'";
    if (!type.scope.empty() && !m_Index.findPackage(type.scope))
      m_Reason = missingPackageText(type.scope);
    else if (!m_Hints.missingPackages.empty())
      m_Reason = m_Error + "; " + missingPackagesText();
    return false;
  }

  static std::string missingPackageText(const std::string& name) {
    return "package '" + name + "' is not in any design file; add the file that declares it";
  }

  std::string missingPackagesText() const {
    const std::vector<std::string>& names = m_Hints.missingPackages;
    if (names.size() == 1) return missingPackageText(names[0]);
    return "packages " + quotedList(names) +
           " are not in any design file; add the files that declare them";
  }

  // The reason a range failed, with the fix when one is known. The evaluator's record of the
  // name it stopped at is only current when the evaluator itself failed last.
  std::string reason() {
    // An error set by the builder wins and is cleared on read, with m_Reason preferred. Otherwise
    // the evaluator's reason is used: a parameter without value that is among the generics gains a
    // -g hint, and an unknown package absent from the index is replaced by the missing-package
    // text.
    if (!m_Error.empty()) {
      std::string text = m_Reason.empty() ? m_Error : m_Reason;
      m_Reason.clear();
      m_Error.clear();
      return text;
    }
    std::string text = m_Evaluator.reason();
    const Evaluator::Unresolved& at = m_Evaluator.unresolved();
    using Kind = Evaluator::Unresolved::Kind;
    if (at.kind == Kind::ParameterWithoutValue &&
        std::find(m_Hints.generics.begin(), m_Hints.generics.end(), at.name) !=
            m_Hints.generics.end())
      text += "; give one with -g " + at.name + "=VALUE";
    if (at.kind == Kind::UnknownPackage && !m_Index.findPackage(at.name))
      return missingPackageText(at.name);
    if (at.kind == Kind::UnknownName && !m_Hints.missingPackages.empty())
      text += "; " + missingPackagesText();
    return text;
  }

  void emit(const std::string& name, const std::string& typeName, int direction,
            const SourceBuffer* source, size_t offset, const Range& range, const Written& written,
            const std::string& problem) {
    // The line number is derived from the offset; without a source it stays 0 and no file is set.
    size_t line = source ? source->lineOf(offset) : 0;
    ScanPort port(name, typeName, direction, static_cast<int>(line));
    if (source) port.setSourceFile(source->path());
    port.setDeclaredType(written.type);
    port.setKind(written.kind);
    if (written.kind == ScanPort::Kind::Array && written.packedArray) port.setPackedArray();
    // The packed layout describes one element; when unpacked dimensions exist it is wrapped as the
    // only part of an Array layout.
    ScanLayout layout =
        packedLayout(range, written.unpacked ? written.elementKind : written.kind, problem);
    if (written.unpacked && !written.unpacked->empty()) {
      port.setUnpackedDims(written.unpackedText);
      ScanLayout array;
      array.kind = ScanLayout::Kind::Array;
      port.setUnpackedCount(unpackedDimensions(*written.unpacked, array.ranges));
      port.setUnpackedBounds(knownBounds(array.ranges));
      array.parts.push_back(std::move(layout));
      layout = std::move(array);
    }
    if (!problem.empty()) port.setRangeUnknown(problem);
    // The third argument marks an ascending range such as [0:7].
    if (range.present) port.setRange(range.left, range.right, range.left < range.right);
    port.setLayout(std::move(layout));
    port.setPackedDims(range.packed);
    port.setSigned(range.isSigned);
    m_Ports.push_back(std::move(port));
  }

  /// The layout of one element: a packed range is a vector (a packed struct or enum too).
  static ScanLayout packedLayout(const Range& range, ScanPort::Kind kind,
                                 const std::string& problem) {
    ScanLayout layout;
    // The checks run in a fixed order: a given problem, an interface, a type without bits, a
    // present range, an integer, and otherwise one bit.
    if (!problem.empty()) {
      layout.problem = problem;
    } else if (kind == ScanPort::Kind::Interface) {
      layout.problem = "an interface port has no bits of its own";
    } else if (range.noBits) {
      layout.problem = "its type has no bits";
    } else if (range.present) {
      layout.kind = ScanLayout::Kind::Vector;
      layout.ranges.push_back({range.left, range.right, range.left < range.right});
    } else if (kind == ScanPort::Kind::Integer) {
      // A Verilog integer without a range: 32 bits, signed.
      layout.kind = ScanLayout::Kind::Integer;
      layout.bits = 32;
      // These are the value bounds of a 32-bit signed integer, marked ascending.
      layout.ranges.push_back({INT32_MIN, INT32_MAX, true});
    } else {
      layout.kind = ScanLayout::Kind::Bit;
    }
    return layout;
  }

  // Each unpacked dimension as a range, one that cannot be evaluated marked unknown; returns
  // the number of elements, 0 when a dimension cannot be evaluated.
  uint64_t unpackedDimensions(const std::vector<Dimension>& dims,
                              std::vector<ScanLayout::Range>& ranges) {
    // The count is the product of the dimension sizes: [4][0:2] gives 4 * 3 = 12. A dimension that
    // fails is recorded unknown and sets the count to 0, as does an overflowing product. m_Error
    // is cleared so the failure does not surface later as the port's range problem.
    int64_t count = 1;
    for (const Dimension& dim : dims) {
      Bounds bounds;
      if (!dimension(dim, bounds)) {
        m_Error.clear();
        ranges.push_back({0, 0, false, false});
        count = 0;
        continue;
      }
      ranges.push_back({bounds.left, bounds.right, bounds.left < bounds.right});
      if (count != 0 && !checkedMul(count, bounds.size(), count)) count = 0;
    }
    return static_cast<uint64_t>(count);
  }

  // The bounds of each unpacked dimension ({0, N - 1} for [N]); empty when one could not be
  // evaluated.
  static std::vector<std::pair<int64_t, int64_t>> knownBounds(
      const std::vector<ScanLayout::Range>& ranges) {
    // All or nothing: a single unknown dimension empties the whole list.
    std::vector<std::pair<int64_t, int64_t>> result;
    for (const ScanLayout::Range& range : ranges) {
      if (!range.known) return {};
      result.emplace_back(range.left, range.right);
    }
    return result;
  }

  void warn(const SourceBuffer* source, size_t offset, const std::string& text) {
    if (source) m_Diagnostics.warning(*source, offset, text);
  }

  // Warns as before, and returns the problem the port carries. `expression` is the declared
  // type when `isType`, else the header entry.
  std::string rangeFailed(const std::string& name, const std::string& expression, bool isType,
                          const SourceBuffer* source, size_t offset) {
    // plain must be read before reason(), which clears m_Error. With "logic [W-1:0]" and W unknown
    // on the port itself, the problem is "port 'q': cannot evaluate [W-1:0]: ..."; otherwise the
    // whole expression is quoted.
    bool own = isType && m_OwnDimension;
    m_OwnDimension = false;
    std::string plain = m_Error.empty() ? m_Evaluator.reason() : m_Error;
    std::string why = reason();
    warn(source, offset, "cannot evaluate the range of port '" + name + "': " + plain);
    std::string what = own ? dimensionsText(expression) : expression;
    return "port '" + name + "': cannot evaluate " + (what.empty() ? "its range" : what) + ": " +
           why;
  }

  /// Sets the kinds `written` reports for `type`: with its unpacked dimensions, and of one
  /// element without them.
  void classify(const TypeSpec& type, bool unpacked, Written& written) {
    // The element kind is computed as if no unpacked dimensions were present; its packed flag is
    // not kept.
    bool elementPacked = false;
    written.elementKind = kindOf(type, false, elementPacked);
    written.kind = kindOf(type, unpacked, written.packedArray);
  }

  /// The kind of `type`; `packedArray` is set for a packed array of atoms, structs or enums,
  /// which is one vector where an unpacked array is none.
  ScanPort::Kind kindOf(const TypeSpec& type, bool unpacked, bool& packedArray) {
    using Kind = ScanPort::Kind;
    // Packed dimensions are counted along the whole typedef chain. A typedef the owning scope
    // lists as unpacked makes the kind an Array, and a chain deeper than 32 gives Other.
    packedArray = false;
    // An array of interfaces is still connected by name, as an interface.
    if (type.isInterface) return Kind::Interface;
    if (unpacked) return Kind::Array;
    size_t dims = 0;
    const TypeSpec* current = &type;
    Scope* scope = &m_Model.scope;
    for (int depth = 0; current->base == TypeSpec::Base::Named; ++depth) {
      dims += current->packed.size();
      Scope* owner = nullptr;
      const TypeSpec* found =
          depth > 32 ? nullptr : m_Evaluator.findType(current->scope, current->name, *scope, owner);
      if (!found) return Kind::Other;
      if (owner->unpackedTypedefs.count(current->name)) return Kind::Array;
      current = found;
      scope = owner;
    }
    dims += current->packed.size();
    packedArray = dims > 0;
    switch (current->base) {
      case TypeSpec::Base::Implicit:
      case TypeSpec::Base::Bit:
        // logic gives Bit and logic [7:0] gives BitVector; int gives Integer, while int [1:0]
        // gives Array with packedArray set.
        return dims == 0 ? Kind::Bit : Kind::BitVector;
      case TypeSpec::Base::Atom:
        return dims == 0 ? Kind::Integer : Kind::Array;
      case TypeSpec::Base::Struct:
        return dims == 0 ? Kind::Record : Kind::Array;
      case TypeSpec::Base::Enum:
        return dims == 0 ? Kind::Enum : Kind::Array;
      default:
        return Kind::Other;
    }
  }

  void ansiPort(PortDeclaration& port) {
    // A port type that names no typedef is taken as an interface when the index has no unit of
    // that name, or has an interface unit of that name; interface ports skip range evaluation.
    if (port.maybeInterface) {
      Scope* owner = nullptr;
      bool isType = m_Evaluator.findType("", port.type.name, m_Model.scope, owner) != nullptr;
      if (!isType) {
        const UnitRecord* unit = m_Index.find(port.type.name);
        if (unit == nullptr || unit->kind == UnitKind::Interface) {
          port.direction = ScanPort::InterfacePort;
          port.type.isInterface = true;
        }
      }
    }
    Written written{port.typeText, ScanPort::Kind::Other, port.typeText, port.unpackedText,
                    &port.unpackedDims};
    classify(port.type, port.unpacked, written);
    Range range;
    std::string problem;
    if (!port.type.isInterface && !typeRange(port.type, range)) {
      problem = rangeFailed(port.name, written.expression, true, port.source, port.offset);
      // After a failure the range is reset, so no partial bounds are reported next to the problem.
      range = {};
    }
    emit(port.name, port.type.written, port.direction, port.source, port.offset, range, written,
         problem);
    // back() is the port that emit just pushed.
    m_Ports.back().setDefaultText(port.defaultText);
  }

  // The declaration of a listed signal, merged with its net or variable declaration.
  const PortDeclaration* declaration(const std::string& signal, TypeSpec& type,
                                     const PortReference& ref, Written* written = nullptr) {
    // Looks up the direction declaration of a listed signal; a signal without one is an error, and
    // nullptr is returned.
    auto found = m_Model.declared.find(signal);
    if (found == m_Model.declared.end()) {
      if (ref.source)
        m_Diagnostics.error(*ref.source, ref.offset,
                            "port '" + signal + "' has no input, output or inout declaration");
      return nullptr;
    }
    type = found->second.type;
    std::string text = found->second.typeText;
    bool unpacked = found->second.unpacked;
    const std::string* unpackedText = &found->second.unpackedText;
    const std::vector<Dimension>* unpackedDims = &found->second.unpackedDims;
    auto net = m_Model.netTypes.find(signal);
    if (net != m_Model.netTypes.end()) {
      // `output [7:0] q; reg [7:0] q;` is declared `reg [7:0]`, and `output [7:0] q; reg q;`
      // too; a direction declaration that names a data type keeps it.
      bool directionTyped = type.base != TypeSpec::Base::Implicit || !type.written.empty();
      // When the direction declaration names no type, the text comes from the net: "output [7:0]
      // q; reg q;" gives "reg [7:0]". A net text with its own brackets replaces the direction's
      // text, so "output q; reg [3:0] q;" gives "reg [3:0]".
      if (!directionTyped) {
        const std::string& netText = net->second.typeText;
        if (text.empty() || netText.find('[') != std::string::npos)
          text = netText;
        else if (!netText.empty())
          text = netText + " " + text;
      }
      // The net's unpacked dimensions are used only when the direction declaration has none.
      if (!unpacked && net->second.unpacked) {
        unpackedText = &net->second.unpackedText;
        unpackedDims = &net->second.unpackedDims;
      }
      unpacked = unpacked || net->second.unpacked;
      const TypeSpec& other = net->second.type;
      if (type.written.empty()) type.written = other.written;
      // Base type fields are copied only onto an implicit type, while packed dimensions and
      // signing fill in only what is missing, so "output [7:0] q; reg q;" keeps [7:0].
      if (type.base == TypeSpec::Base::Implicit && other.base != TypeSpec::Base::Implicit) {
        type.base = other.base;
        type.name = other.name;
        type.scope = other.scope;
        type.atomWidth = other.atomWidth;
        type.members = other.members;
        type.isUnion = other.isUnion;
      }
      if (type.packed.empty()) type.packed = other.packed;
      if (type.signing == 0) type.signing = other.signing;
    }
    if (written) {
      *written = {text, ScanPort::Kind::Other, text, *unpackedText, unpackedDims};
      classify(type, unpacked, *written);
    }
    return &found->second;
  }

  // Range of one member: its select when written, else its declared type.
  bool memberRange(const PortReference::Member& member, const TypeSpec& type, Range& range) {
    // With no select the declared type decides. A single index returns an empty range, meaning one
    // bit. [4 +: 3] gives [6:4], [6 -: 3] gives [6:4], and a select one bit wide is cleared to no
    // range.
    if (member.left == kNoExpr) return typeRange(type, range);
    Scope& scope = m_Model.scope;
    int64_t first = 0, second = 0;
    if (!m_Evaluator.integer(scope, member.left, first)) return false;
    if (member.right == kNoExpr) return true;  // one bit
    if (!m_Evaluator.integer(scope, member.right, second)) return false;
    if (member.op == Op::RangeSelect) {
      range.set(first, second);
    } else if (second <= 0) {
      return setError("part-select width must be positive");
    } else if (member.op == Op::PlusSelect) {
      range.set(first + second - 1, first);
    } else {
      range.set(first, first - second + 1);
    }
    if (range.left == range.right) range = {};
    return true;
  }

  void listedPort(const PortReference& ref) {
    // A header entry with no name is split: each member becomes a port of its own, named after its
    // signal.
    if (ref.name.empty()) {
      for (const PortReference::Member& member : ref.members) {
        PortReference single = ref;
        single.name = member.signal;
        single.members = {member};
        listedPort(single);
      }
      return;
    }
    // A named entry with nothing inside, such as ".p()", is warned about and not emitted.
    if (ref.members.empty()) {
      if (ref.source)
        m_Diagnostics.warning(*ref.source, ref.offset,
                              "port '" + ref.name + "' is not connected inside the module");
      return;
    }
    TypeSpec type;
    Written written;
    const PortDeclaration* first = declaration(ref.members[0].signal, type, ref, &written);
    if (!first) return;
    if (ref.members.size() == 1) {
      const PortReference::Member& member = ref.members[0];
      bool selected = member.left != kNoExpr;
      if (selected) written.expression = ref.text;
      Range range;
      std::string problem;
      if (!memberRange(member, type, range)) {
        problem =
            rangeFailed(ref.name, written.expression, !selected, first->source, first->offset);
        range = {};
      }
      // A selected member reports its select as the type text and drops unpacked dimensions.
      if (selected) {
        written.type = rangeText(range);
        written.kind = range.present ? ScanPort::Kind::BitVector : ScanPort::Kind::Bit;
        written.unpacked = nullptr;
      }
      emit(ref.name, type.written, first->direction, first->source, first->offset, range, written,
           problem);
      return;
    }
    // A concatenation's width is the sum of its members: {a[3:0], b} gives 4 + 1 = 5, so [4:0]. A
    // member without a declaration ends the port without emitting it.
    int64_t total = 0;
    bool ok = true;
    for (const PortReference::Member& member : ref.members) {
      TypeSpec memberType;
      if (!declaration(member.signal, memberType, ref)) return;
      Range range;
      if (!memberRange(member, memberType, range)) {
        ok = false;
        break;
      }
      int64_t width = range.present ? Bounds{range.left, range.right}.size() : 1;
      if (!checkedAdd(total, width, total)) {
        ok = setError("range too wide");
        break;
      }
    }
    Range range;
    // A total of 1 leaves no range, so the port is a single Bit.
    if (ok && total > 1) range.set(total - 1, 0);
    std::string problem;
    if (!ok) problem = rangeFailed(ref.name, ref.text, false, first->source, first->offset);
    const ScanPort::Kind kind = range.present ? ScanPort::Kind::BitVector : ScanPort::Kind::Bit;
    // The concatenation has no unpacked dimensions, and its element kind is its own kind.
    Written whole{rangeText(range), kind, ref.text, "", nullptr, kind};
    emit(ref.name, "", first->direction, first->source, first->offset, range, whole, problem);
  }

  UnitModel& m_Model;
  Evaluator& m_Evaluator;
  const DesignIndex& m_Index;
  Diagnostics& m_Diagnostics;
  const RangeHints& m_Hints;
  std::vector<ScanPort> m_Ports;
  // The message of the builder's own last failure; empty when the evaluator failed instead.
  std::string m_Error;
  std::string m_Reason;         ///< m_Error with its fix, when one is known
  bool m_OwnDimension = false;  ///< the failed dimension is one written on the port itself
};

}  // namespace

// Each call uses a fresh builder, so no error state carries over between units.
std::vector<ScanPort> buildPorts(UnitModel& model, Evaluator& evaluator, const DesignIndex& index,
                                 Diagnostics& diagnostics, const RangeHints& hints) {
  return PortBuilder(model, evaluator, index, diagnostics, hints).build();
}

}  // namespace scan::verilog
