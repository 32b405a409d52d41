// What the selected entity means beyond its port ranges: the generics' values after
// command-line overrides, what kind of type each port has, and what to do about a range
// that could not be evaluated.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "pinforge/scan.h"
#include "scan/common/source_buffer.h"
#include "scan/vhdl/vhdl_eval.h"

namespace scan::vhdl {

class Describer {
 public:
  Describer(Design& design, Evaluator& evaluator, Diagnostics& diagnostics)
      : m_Design(design), m_Evaluator(evaluator), m_Diagnostics(diagnostics) {}

  /// Gives each constant generic of `entity` named in `overrides` (names ignore case) the
  /// value of its VHDL expression before anything reads it; the expression sees the entity's
  /// use clauses and the generics' values as they stand at that point, in command-line
  /// order. A generic type takes a subtype (`-g T=std_ulogic_vector(7 downto 0)`). Names that
  /// match no generic of `texts` are left to the caller; naming a package or subprogram
  /// generic is an error. A value that cannot be evaluated is reported
  /// as an error, and the generic then fails every evaluation with that reason instead of
  /// falling back to its default.
  void applyOverrides(UnitScope& entity, const std::vector<InterfaceText>& texts,
                      const std::vector<std::pair<std::string, std::string>>& overrides);

  /// Reports each `-g` value applyOverrides could not evaluate: as an error when `widthReads`
  /// (the generics whose failed values the evaluation of the entity's port widths asked for)
  /// holds its generic, else as a warning, since the value's text is all a template writes.
  void reportUnevaluated(const std::vector<const Decl*>& widthReads);
  /// Whether applyOverrides left values for reportUnevaluated.
  bool hasUnevaluated() const { return !m_Unevaluated.empty(); }

  /// The generics of `entity` in declaration order, from their texts; source lines are
  /// left to the caller.
  std::vector<ScanGeneric> generics(UnitScope& entity, const std::vector<InterfaceText>& texts);

  /// The kind of a port of `subtype`, declared in `entity`.
  ScanPort::Kind portKind(UnitScope& entity, const SubtypeIndication& subtype);

  /// Whether the values of a port or field of `subtype`, declared in `unit`, are signed: a
  /// vector whose subtypes lead to `signed` or `sfixed` (isSignedVhdlArrayName), or an integer
  /// whose nearest range constraint reaches below 0 (one that cannot be evaluated is passed
  /// over), `integer` itself when there is none.
  bool isSigned(UnitScope& unit, const SubtypeIndication& subtype);

  /// The unit whose expressions hold `failed`, an expression the evaluator named for a
  /// port of `subtype`: the entity, or a package along the type's subtypes. Null when it is
  /// none of those.
  UnitScope* ownerOf(UnitScope& entity, const SubtypeIndication& subtype, const Expr& failed);

  /// Why a port range failed and how to fix it: a generic without a value (and the `-g` to
  /// give), a package no design file declares, else the evaluator's `reason`. `failed` is
  /// the expression that could not be evaluated when it is one of the entity's (null
  /// otherwise); `typeMark` the port's type.
  std::string failureHint(UnitScope& entity, const Expr* failed,
                          const std::vector<std::string_view>& typeMark, const std::string& reason);

 private:
  enum class TypeClass {
    Bit,
    BitVector,
    Integer,
    Real,
    Boolean,
    Character,
    String,
    Enum,
    Record,
    Array,
    Other
  };
  struct TypeInfo {
    TypeClass type = TypeClass::Other;
    UnitScope* unit = nullptr;   ///< for Enum: where the type is declared
    const Decl* decl = nullptr;  ///< for Enum: the type, its literals follow it
  };

  TypeInfo classify(UnitScope* unit, const SubtypeIndication& subtype, int depth);
  /// What became of a `-g` value: a value, one the evaluator could not compute, or one that
  /// does not fit its generic.
  enum class Outcome { Evaluated, Unevaluated, Wrong };
  /// The value of the `-g` expression `id` (of `scope`) for `generic`; `why` unless Evaluated.
  Outcome overrideValue(UnitScope& entity, const Decl& generic, UnitScope& scope, ExprId id,
                        Value& out, std::string& why);
  /// Makes the generic type `declared` of `entity` stand for the subtype `-g name` gives in
  /// `source`; reports a value that is no subtype.
  void overrideType(UnitScope& entity, const InterfaceText& declared, const std::string& name,
                    const SourceBuffer& source);
  /// Whether `text` is a logic vector written bare, as simulators take it on their command
  /// line (logic letters only), for a generic of a logic vector type.
  bool isBareVector(UnitScope& entity, const Decl& generic, const std::string& text);
  std::optional<std::string> literalText(const TypeInfo& type, const Value& value) const;
  const Decl* genericWithoutValue(UnitScope& entity, const Expr& failed) const;
  std::string missingPackage(UnitScope& entity, const Expr* failed,
                             const std::vector<std::string_view>& typeMark);

  Design& m_Design;
  Evaluator& m_Evaluator;
  Diagnostics& m_Diagnostics;
  // The text and expressions of each override stay alive with the values taken from them.
  std::vector<std::unique_ptr<SourceBuffer>> m_OverrideSources;
  std::vector<std::unique_ptr<UnitScope>> m_OverrideScopes;
  std::vector<const Decl*> m_Overridden;
  /// The VHDL text of a -g value given as a bare logic vector, for the generic it sets.
  std::vector<std::pair<const Decl*, std::string>> m_BareVectors;
  struct Unevaluated {
    const Decl* generic;
    const SourceBuffer* source;
    std::string message;
  };
  std::vector<Unevaluated> m_Unevaluated;
};

}  // namespace scan::vhdl
