// Constant evaluation: parameters on demand (each once, in the scope that declares it),
// operators with checked arithmetic, the system functions bounds use, and constant functions
// run by a small interpreter with a step limit.
#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "scan/verilog/verilog_scope.h"

namespace scan::verilog {

class Evaluator {
 public:
  explicit Evaluator(ScopeProvider& scopes) : m_Scopes(scopes) {}

  /// A dimension's bounds: [l:r] as written, [N] as [0:N-1].
  struct Bounds {
    int64_t left = 0;
    int64_t right = 0;
    int64_t size() const { return (left > right ? left - right : right - left) + 1; }
  };

  /// A data type followed through its typedefs: every dimension, the unpacked ones first and
  /// each outside in, then the element, which is a bit, an atom, a real, a struct or an enum.
  /// A value of a shape with arrays() or of a struct element is a Composite; of any other, a
  /// number (or a real or string).
  struct Shape {
    std::vector<Bounds> dims;
    size_t unpacked = 0;  ///< how many of `dims` are unpacked
    const TypeSpec* element = nullptr;
    Scope* scope = nullptr;  ///< where the element's members and dimensions are declared
    bool vector = false;     ///< the element is a bit and the last of `dims` its bit range
    int signing = 0;         ///< as TypeSpec::signing, the first one written along the way
    size_t arrays() const { return dims.size() - (vector ? 1 : 0); }
    bool isStruct() const { return element->base == TypeSpec::Base::Struct; }
    /// Whether a value at `level` (a number of dimensions already indexed) is a Composite.
    bool composite(size_t level) const { return level < arrays() || isStruct(); }
  };

  /// Evaluates `expr` of `scope`'s arena in `scope`; on failure reason() says why.
  [[nodiscard]] bool evaluate(Scope& scope, ExprId expr, Value& out);
  /// Like evaluate, then converts to an integer (reals round to nearest).
  [[nodiscard]] bool integer(Scope& scope, ExprId expr, int64_t& out);
  /// The number of bits of `type` declared in `scope`.
  [[nodiscard]] bool typeWidth(const TypeSpec& type, Scope& scope, int64_t& width);
  /// The number of bits of one element of `type`: its dimensions left out.
  [[nodiscard]] bool elementWidth(const TypeSpec& type, Scope& scope, int64_t& width);
  /// The typedef or type parameter `name` (in `package` when set) seen from `scope`.
  [[nodiscard]] const TypeSpec* findType(const std::string& package, const std::string& name,
                                         Scope& scope, Scope*& owner);

  /// The parameter `name` seen from `scope` (the scope itself, its imports, the compilation
  /// unit), with the scope that declares it.
  [[nodiscard]] Parameter* findParameter(const std::string& name, Scope& scope, Scope*& owner);
  /// The parameter the Name expression `name` refers to: `pkg::P` in that package only.
  [[nodiscard]] Parameter* findNamed(const Expr& name, Scope& scope, Scope*& owner);

  /// The shape of `type` declared in `scope`, with the `unpacked` dimensions of a declaration
  /// around it; every dimension evaluated.
  [[nodiscard]] bool shapeOf(const TypeSpec& type, Scope& scope, Shape& shape,
                             const std::vector<Dimension>* unpacked = nullptr);
  /// Whether values of `type` (with `unpacked` around it) are Composites: a struct, or an
  /// array of anything but bits. Only names are followed; nothing is evaluated.
  bool isShaped(const TypeSpec& type, Scope& scope,
                const std::vector<Dimension>* unpacked = nullptr);
  /// The shape of member `index` of the struct element of `shape`.
  [[nodiscard]] bool memberShape(const Shape& shape, size_t index, Shape& member);
  /// The number of bits of a value of `shape` at `level`.
  [[nodiscard]] bool shapeWidth(const Shape& shape, size_t level, int64_t& width);
  /// `value` as a value of `shape` at `level`, as Verilog assignment converts it.
  [[nodiscard]] bool conform(const Shape& shape, size_t level, Value& value);
  /// Sets member `path` ({"bus", "id"} of cfg.bus.id) of `value`, a value of `shape`, to
  /// `member`, read from `scope`'s arena.
  [[nodiscard]] bool setMember(const Shape& shape, Value& value,
                               const std::vector<std::string>& path, ExprId member, Scope& scope);

  /// Why the last evaluation failed.
  const std::string& reason() const { return m_Reason; }

  /// What the last failed evaluate or integer call stopped at, when it was a name: a
  /// parameter without value, or a package or name declared nowhere. Messages use it to say
  /// how to fix the failure.
  struct Unresolved {
    enum class Kind { None, ParameterWithoutValue, UnknownPackage, UnknownName };
    Kind kind = Kind::None;
    std::string name;
  };
  const Unresolved& unresolved() const { return m_Unresolved; }

 private:
  /// A variable of a constant function; its type, when written, is declared in the scope the
  /// function runs in.
  struct Local {
    Value value;
    const TypeSpec* type = nullptr;
    /// The width and signedness a value assigned to it takes (assignedWidth), found on the
    /// first assignment; -1 until then.
    int64_t width = -1;
    bool isSigned = false;
  };
  using Locals = std::unordered_map<std::string, Local>;
  enum class Flow { Normal, Return };
  /// One step of the way into a value: a member, an element, or a bit or part select.
  struct PlaceStep {
    const std::string* member = nullptr;  ///< set for a member; else an index
    int64_t index = 0;
    int64_t indexEnd = 0;
    Op op = Op::None;
    bool part = false;
  };
  /// Makes the new value of a place: for `shape` at `level`, or for a bit or part select
  /// (null shape) a plain value sized by the select's width, `level` bits.
  using MakeValue = std::function<bool(const Shape* shape, size_t level, Value& out)>;

  [[nodiscard]] bool eval(ExprId id, Scope& scope, Locals* locals, Value& out);
  /// The operands of one context-determined expression, as sized evaluates it.
  struct Sized;
  /// Evaluates `id` as the right-hand side of an assignment to `context` bits (0: none):
  /// operators whose operands take the expression's width compute at the widest of their
  /// operands and the context, signed only when every operand is.
  [[nodiscard]] bool sized(ExprId id, Scope& scope, Locals* locals, int64_t context, Value& out);
  /// sized for an operator or conditional `id` whose evaluation step is counted: eval's
  /// operators and comparisons.
  [[nodiscard]] bool region(ExprId id, Scope& scope, Locals* locals, int64_t context, Value& out);
  /// Evaluates the operands of the context-determined expression `id` (the expression itself
  /// when `root`), noting their widths.
  [[nodiscard]] bool gather(ExprId id, Scope& scope, Locals* locals, Sized& operands,
                            bool root = false);
  /// Computes `id` from the operands gather noted, at their width and signedness.
  [[nodiscard]] bool compute(ExprId id, Scope& scope, Sized& operands, Value& out);
  /// Notes the width and signedness of the operands of `id` without evaluating calls: the arm
  /// of a conditional that is not taken still sizes the expression.
  void probe(ExprId id, Scope& scope, Locals* locals, Sized& operands, int depth = 0);
  /// The width and signedness a value assigned to `type` takes; width 0 for a type that
  /// gives none (no range, a real, a type not found).
  [[nodiscard]] bool assignedWidth(const TypeSpec& type, Scope& scope, int64_t& width,
                                   bool& isSigned);
  /// Evaluates `id` as assigned to a variable of `width` bits (0: of its value's own width):
  /// sized by it, then truncated and sign-extended or kept unsigned.
  [[nodiscard]] bool assign(ExprId id, Scope& scope, Locals* locals, int64_t width, bool isSigned,
                            Value& out);
  /// The width a value for `shape` at `level` is assigned at; 0 where none applies.
  int64_t contextWidth(const Shape& shape, size_t level);
  /// assignedWidth of a local variable's type, found once.
  [[nodiscard]] bool localWidth(Local& local, Scope& scope);
  /// Evaluates `id` as a value of `shape` at `level`: assignment patterns and fill literals
  /// take their structure from the shape.
  [[nodiscard]] bool typed(ExprId id, Scope& scope, Locals* locals, const Shape& shape,
                           size_t level, Value& out);
  [[nodiscard]] bool pattern(const Expr& expr, Scope& scope, Locals* locals, const Shape& shape,
                             size_t level, Value& out);
  [[nodiscard]] bool fill(const Shape& shape, size_t level, const Value& leaf, Value& out);
  [[nodiscard]] bool unpack(const Shape& shape, size_t level, const Value& source, int64_t low,
                            Value& out);
  [[nodiscard]] bool leaf(const Shape& shape, Value& value);
  [[nodiscard]] bool structWidths(const Shape& shape, std::vector<Shape>& members,
                                  std::vector<int64_t>* widths);
  /// A packed Composite as the number its bits make; any other value unchanged.
  [[nodiscard]] bool packed(Value& value);
  [[nodiscard]] bool evalMember(const Expr& expr, Scope& scope, Locals* locals, Value& out);
  [[nodiscard]] bool evalCast(const Expr& expr, Scope& scope, Locals* locals, Value& out);
  [[nodiscard]] bool selectElement(const Expr& expr, const Value& base, Scope& scope,
                                   Locals* locals, Value& out);
  /// The shape and level of the value `id` names (a name, member or element), for $bits.
  [[nodiscard]] bool placeShape(ExprId id, Scope& scope, Locals* locals, Shape& shape,
                                size_t& level);
  [[nodiscard]] bool setPlace(Value& node, const Shape& shape, size_t level,
                              const std::vector<PlaceStep>& steps, size_t at,
                              const MakeValue& make);
  [[nodiscard]] bool assignPlace(const Stmt& stmt, Scope& scope, Locals& locals);
  /// Stores the value of `expr` in `local` as an assignment to its type does.
  [[nodiscard]] bool store(Local& local, ExprId expr, Scope& scope, Locals& locals);
  /// Gives a local declared without a value the zero of its type.
  [[nodiscard]] bool clear(Local& local, Scope& scope);
  /// Applies the logical operator `expr` (&& or ||) to the value `a` of its left operand; the
  /// right one is evaluated only when it decides.
  [[nodiscard]] bool logical(const Expr& expr, const Value& a, Scope& scope, Locals* locals,
                             Value& out);
  /// Applies the binary operator `op` to the operand values `a` and `b`.
  [[nodiscard]] bool combine(Op op, Value a, Value b, Value& out);
  /// Applies the unary operator `op` to the operand value `a`.
  [[nodiscard]] bool unary(Op op, Value a, Value& out);
  [[nodiscard]] bool unsignedBinary(Op op, const Value& a, const Value& b, int64_t x, int64_t y,
                                    Value& out);
  [[nodiscard]] bool dimension(const Dimension& dim, Scope& scope, Bounds& bounds);
  [[nodiscard]] bool evalElement(const Expr& select, const std::string& name, Parameter& parameter,
                                 Scope& owner, Scope& scope, Locals* locals, Value& out);
  [[nodiscard]] bool evalName(const Expr& expr, Scope& scope, Locals* locals, Value& out);
  [[nodiscard]] bool evalParameter(const std::string& name, Parameter& parameter, Scope& owner,
                                   Value& out);
  [[nodiscard]] bool evalSystem(const Expr& expr, Scope& scope, Locals* locals, Value& out);
  [[nodiscard]] bool evalCall(const Expr& expr, Scope& scope, Locals* locals, Value& out);
  [[nodiscard]] bool evalBits(ExprId id, Scope& scope, Locals* locals, int64_t& width);
  [[nodiscard]] bool sizedValue(ExprId id, Scope& scope, Locals* locals, int64_t& value,
                                int64_t& width);
  [[nodiscard]] bool run(const std::vector<Stmt>& body, Scope& scope, Locals& locals, Flow& flow);
  [[nodiscard]] bool runOne(const Stmt& stmt, Scope& scope, Locals& locals, Flow& flow);
  [[nodiscard]] bool toInteger(const Value& value, int64_t& out);
  bool fail(std::string text);
  bool failAt(Unresolved::Kind kind, const std::string& name, std::string text);

  [[nodiscard]] Function* findFunction(const std::string& name, Scope& scope, Scope*& owner);
  template <typename Map>
  typename Map::mapped_type* findInScopes(const std::string& name, Scope& scope,
                                          Map Scope::*members, Scope*& owner, int depth = 0);

  ScopeProvider& m_Scopes;
  std::string m_Reason;
  Unresolved m_Unresolved;
  size_t m_Steps = 0;
  int m_Depth = 0;
  int m_Nesting = 0;
  std::string m_ReturnName;
};

}  // namespace scan::verilog
