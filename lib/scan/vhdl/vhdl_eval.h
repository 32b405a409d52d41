// Constant evaluation of VHDL bounds: expressions over generics, package constants (array
// and record ones too), types' attributes, predefined and math_real functions, and user
// functions run by a small interpreter with a step limit. Failures are values, with a reason
// for the message.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "scan/vhdl/vhdl_design.h"

namespace scan::vhdl {

struct RangeValue {
  /// The index range of an array value (a composite without fields, or a string); a string
  /// without bounds of its own is indexed from `stringLeft`. False for other values.
  static bool ofArray(const Value& v, RangeValue& out, int64_t stringLeft = 1);
  int64_t left = 0;
  int64_t right = 0;
  bool ascending = false;
  int64_t low() const { return ascending ? left : right; }
  int64_t high() const { return ascending ? right : left; }
  /// Number of elements; 0 for a null range.
  int64_t length() const;
};

/// `v` as a condition: a boolean, or a bit or logic value as the condition operator `??`
/// reads it ('1' and 'H' are true); nothing for other values.
std::optional<bool> conditionOf(const Value& v);

/// Whether `kind` declares a type or a subtype.
bool isTypeDecl(DeclKind kind);

/// The running state of one user function call.
struct Frame {
  const FunctionBody* function = nullptr;
  std::vector<Value> parameters;
  std::vector<Value> locals;
  std::vector<std::pair<std::string, Value>> loopVariables;
};

/// Where names are looked up: a unit's declarations and uses, and a call's frame.
struct EvalContext {
  UnitScope* unit = nullptr;
  Frame* frame = nullptr;
};

/// Expression `e` of `context.unit` as written, for messages.
inline std::string_view sourceText(const EvalContext& context, const Expr& e) {
  return context.unit->source->text().substr(e.begin, e.end - e.begin);
}

/// Whether `v` can be the index of an array element: indices are 32-bit like port bounds.
inline bool fitsIndex(int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; }

class Evaluator {
 public:
  /// Elements an array or string value may have: (0 to 2**30 => 0) or a string doubled in a
  /// loop would otherwise allocate without bound.
  static constexpr int64_t kMaxElements = 1 << 20;

  explicit Evaluator(Design& design) : m_Design(design) {}

  enum class Shape { Scalar, Array, Unconstrained, Unknown, Failed };
  /// What a port of this subtype is: a scalar, an array with `out` as its (first) index
  /// range, an unconstrained array, or of a type nobody declared. On Failed, `failed` is the
  /// range expression that could not be evaluated and reason() says why.
  [[nodiscard]] Shape portShape(const EvalContext& context, const SubtypeIndication& subtype,
                                RangeValue& out, const Expr*& failed);

  /// The discrete range `id` of `context.unit` (`0 to N - 1`, `T'range`, a type's name);
  /// false with reason() set.
  bool discreteRange(const EvalContext& context, ExprId id, RangeValue& out);

  /// `v` as a value of `subtype`: a string takes the bounds of a constrained subtype, or the
  /// index subtype's left bound when it has none of its own; false on a length mismatch.
  [[nodiscard]] bool conform(UnitScope* unit, const SubtypeIndication& subtype, Value& v,
                             Frame* frame = nullptr);
  /// Why the last evaluation failed.
  const std::string& reason() const { return m_Reason; }

  /// The value of generic or constant `decl` of `unit`, evaluated once and cached; false
  /// with reason() set when it has none.
  [[nodiscard]] bool constant(UnitScope* unit, Decl& decl, Value& out);
  /// The value of expression `id` of `context.unit`; false with reason() set.
  [[nodiscard]] bool evaluate(const EvalContext& context, ExprId id, Value& out);
  /// As evaluate, as a value of `subtype` written in `typeUnit`: an aggregate takes its
  /// field names and bounds from it.
  [[nodiscard]] bool evaluateAs(const EvalContext& context, ExprId id, UnitScope* typeUnit,
                                const SubtypeIndication& subtype, Value& out);
  /// The generics whose value failed that evaluations asked for since the last
  /// forgetFailedReads, each once, in the order first asked.
  const std::vector<const Decl*>& failedGenericsRead() const { return m_FailedReads; }
  void forgetFailedReads() { m_FailedReads.clear(); }
  /// The declaration `typeMark` names as seen from `context`, and its unit; a null
  /// declaration for predefined and undeclared types.
  [[nodiscard]] std::pair<UnitScope*, Decl*> declarationOf(
      const EvalContext& context, const std::vector<std::string_view>& typeMark);

 private:
  struct Found {
    UnitScope* unit = nullptr;
    Decl* decl = nullptr;
    Value* local = nullptr;
    const Decl* localDecl = nullptr;
    Frame* frame = nullptr;  ///< for a type declared in a function: the call running it
    explicit operator bool() const { return decl != nullptr || local != nullptr; }
  };
  static constexpr size_t kAnyArity = static_cast<size_t>(-1);

  /// What an aggregate's target type tells about its elements and bounds.
  struct TargetType {
    const Decl* record = nullptr;  ///< a record type: its fields
    UnitScope* recordUnit = nullptr;
    bool constrained = false;  ///< an array with known bounds
    RangeValue bounds;
    bool indexed = false;  ///< an unconstrained array with a known index subtype
    RangeValue index;
    const SubtypeIndication* element = nullptr;  ///< array element subtype, when known
    UnitScope* elementUnit = nullptr;
  };

  bool failWith(std::string reason);
  /// Evaluates `id` as a value of `subtype` (written in `typeUnit`): aggregates take their
  /// bounds and field names from it. A null subtype evaluates without a target.
  [[nodiscard]] bool evalAs(const EvalContext& c, ExprId id, UnitScope* typeUnit,
                            const SubtypeIndication* subtype, Value& out);
  /// What `subtype` (written in `unit`, inside the call `frame` if any) is.
  [[nodiscard]] bool describeType(UnitScope* unit, const SubtypeIndication& subtype,
                                  TargetType& out, int depth, Frame* frame = nullptr);
  [[nodiscard]] bool evalAggregate(const EvalContext& c, const Expr& e, const TargetType* type,
                                   Value& out);
  [[nodiscard]] bool evalRecordAggregate(const EvalContext& c, const Expr& e,
                                         const TargetType& type, Value& out);
  [[nodiscard]] bool evalElement(const EvalContext& c, ExprId id, const TargetType* type,
                                 Value& out);
  /// `array(i)` or the slice `array(a to b)` of a composite or a string.
  [[nodiscard]] bool indexValue(const EvalContext& c, const Expr& call, const Value& array,
                                Value& out);
  /// Where `call`'s index or slice lies in `array`: the first element's position and the
  /// count (1 for an index); `slice` holds the bounds of a slice.
  [[nodiscard]] bool locate(const EvalContext& c, const Expr& call, const Value& array,
                            int64_t& position, int64_t& count, RangeValue* slice);
  /// The value a variable of `subtype` starts with: its type's left bound, element-wise.
  [[nodiscard]] bool defaultValue(UnitScope* unit, const SubtypeIndication& subtype, Value& out,
                                  int depth, Frame* frame = nullptr);
  /// Whether the call `call` slices its prefix (`s(a to b)`, `s(r'range)`).
  bool isSlice(const EvalContext& c, const Expr& call) const;
  /// Runs `target := expr` of statement `s`.
  [[nodiscard]] bool assign(const EvalContext& c, const Stmt& s);
  [[nodiscard]] bool storeInto(const EvalContext& c, const std::vector<const Expr*>& path,
                               size_t step, Value& slot, Value value);
  /// True when `prefix` names a value (an object, a call or a field of one) rather than a
  /// package, so `prefix.name` selects a record field.
  bool isValuePrefix(const EvalContext& c, const Expr& prefix);
  [[nodiscard]] bool selectField(const EvalContext& c, const Expr& e, Value& out);
  [[nodiscard]] bool evalImage(const EvalContext& c, const Expr& e, Value& out);
  /// `T'(x)`: an aggregate shaped by T, a string with T's index bounds.
  [[nodiscard]] bool evalQualified(const EvalContext& c, const Expr& e, Value& out);
  [[nodiscard]] bool eval(const EvalContext& c, ExprId id, Value& out);
  [[nodiscard]] bool evalName(const EvalContext& c, const Expr& e, Value& out);
  [[nodiscard]] bool evalCall(const EvalContext& c, const Expr& e, Value& out);
  [[nodiscard]] bool evalAttribute(const EvalContext& c, const Expr& e, Value& out);
  [[nodiscard]] bool evalUnary(const EvalContext& c, const Expr& e, Value& out);
  [[nodiscard]] bool evalBinary(const EvalContext& c, const Expr& e, Value& out);
  /// `a op e.b` for the binary expression `e`, its left operand already evaluated to `a`.
  [[nodiscard]] bool applyBinary(const EvalContext& c, const Expr& e, const Value& a, Value& out);
  [[nodiscard]] bool evalRange(const EvalContext& c, ExprId id, RangeValue& out);
  [[nodiscard]] bool constantValue(UnitScope* unit, Decl& decl, Value& out);
  [[nodiscard]] bool foundValue(const Found& f, std::string_view name, Value& out);

  // Name lookup (vhdl_eval_lookup.cpp). `arity` prefers a function taking that many
  // arguments among declarations of one name; kAnyArity takes the first declaration.

  /// The simple name `key` (normalized) as `c` sees it: the frame, the unit, then its uses.
  [[nodiscard]] Found lookup(const EvalContext& c, const std::string& key, size_t arity);
  /// The declaration of `key` in `unit` itself, aliases followed.
  [[nodiscard]] Found pick(UnitScope* unit, const std::string& key, size_t arity);
  /// A simple name, or a selected one naming a package (`pkg.name`, `lib.pkg.name`).
  [[nodiscard]] Found resolve(const EvalContext& c, const Expr& nameExpr, size_t arity);
  [[nodiscard]] Found followAlias(Found f, size_t arity);
  /// Among the functions named as `f` in its unit, the one whose parameters `args` fit,
  /// `formals` naming the parameters of named ones as callFunction takes them.
  [[nodiscard]] Found overloadFor(Found f, const std::vector<Value>& args,
                                  const std::vector<std::string>& formals);
  [[nodiscard]] Found resolveMark(const EvalContext& c,
                                  const std::vector<std::string_view>& typeMark);

  [[nodiscard]] bool typeRange(const EvalContext& c, const std::vector<std::string_view>& typeMark,
                               RangeValue& out);
  [[nodiscard]] bool declRange(UnitScope* unit, Decl& decl, RangeValue& out,
                               Frame* frame = nullptr);
  [[nodiscard]] bool subtypeRange(const EvalContext& c, const SubtypeIndication& s,
                                  RangeValue& out);
  [[nodiscard]] bool prefixRange(const EvalContext& c, const Expr& prefix, RangeValue& out);
  [[nodiscard]] bool compositeRange(const Value& array, std::string_view name, RangeValue& out);
  [[nodiscard]] Shape shapeOfDecl(UnitScope* unit, const Decl& decl, RangeValue& out,
                                  const Expr*& failed, int depth);

  /// Calls user function `decl` of `unit`: `args` in order, then the ones `formals` names
  /// (normalized; empty for a positional argument).
  [[nodiscard]] bool callFunction(UnitScope* unit, Decl& decl, const std::vector<Value>& args,
                                  Value& out, const std::vector<std::string>& formals = {});
  enum class Flow { Normal, Return, Exit, Next, Failed };
  [[nodiscard]] Flow execute(const EvalContext& c, const std::vector<int32_t>& list, Value& result,
                             std::string_view& label);
  [[nodiscard]] Flow executeOne(const EvalContext& c, const Stmt& s, Value& result,
                                std::string_view& label);
  [[nodiscard]] Flow loopBody(const EvalContext& c, const Stmt& s, Value& result,
                              std::string_view& label, bool& stop);
  bool step();

  Design& m_Design;
  std::string m_Reason;
  int m_Depth = 0;
  int m_Calls = 0;
  int m_AliasHops = 0;
  uint64_t m_Steps = 0;
  std::vector<const Decl*> m_FailedReads;
};

}  // namespace scan::vhdl
