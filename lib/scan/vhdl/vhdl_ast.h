// The few trees the VHDL reader builds: expressions, subtype indications, declarations,
// subprogram bodies, and where an entity header's texts are. Nodes live in per-unit arenas
// addressed by index, so deep or huge inputs never recurse on destruction.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "scan/common/expr_arena.h"
#include "scan/common/value.h"

namespace scan::vhdl {

using scan::ExprId;
using scan::kNoExpr;

struct UnitScope;

enum class ExprKind : uint8_t {
  Literal,    ///< value holds the number, string or character
  Name,       ///< text is the identifier
  Selected,   ///< a.text
  Call,       ///< a(args): call, conversion, index or slice
  Attribute,  ///< a'text, args holds an optional parameter
  Qualified,  ///< a'(b)
  Unary,      ///< op a
  Binary,     ///< a op b
  Range,      ///< a to|downto b
  Box,        ///< <> of an unconstrained index; a is the index subtype
  Open,       ///< open
  Others,     ///< others
  Aggregate,  ///< (args): the elements in order, each an expression or a Named
  Named,      ///< choices => a, the choices in args; in a call, formal => a, the formal in key
};

enum class Op : uint8_t {
  None,
  Add,
  Sub,
  Mul,
  Div,
  Mod,
  Rem,
  Pow,
  Abs,
  Not,
  Neg,
  Plus,
  Concat,
  Eq,
  Ne,
  Lt,
  Le,
  Gt,
  Ge,
  And,
  Or,
  Nand,
  Nor,
  Xor,
  Xnor,
  To,
  Downto,
  Condition,  ///< ?? a
};

struct Expr;
/// Expressions of one unit; functions are parsed lazily into the same arena.
using ExprArena = scan::ExprArena<Expr>;

struct Expr {
  ExprKind kind = ExprKind::Literal;
  Op op = Op::None;
  uint16_t depth = 1;
  ExprId a = kNoExpr;
  ExprId b = kNoExpr;
  std::string_view text;
  std::string key;   ///< normalized text of names, selected suffixes and attributes
  size_t begin = 0;  ///< first byte of the expression's source text
  size_t end = 0;    ///< one past its last byte
  std::vector<ExprId> args;
  Value value;
};

/// `[resolution] type_mark [constraint]`.
struct SubtypeIndication {
  std::vector<std::string_view> typeMark;  ///< components of the (selected) type mark
  size_t offset = 0;
  size_t end = 0;                       ///< one past the last token of the indication
  ExprId rangeConstraint = kNoExpr;     ///< `range ...`
  std::vector<ExprId> indexConstraint;  ///< `(r1, r2, ...)`, first dimension first
  /// The parentheses after the first (`(0 to 3)(7 downto 0)`): one group per element level.
  std::vector<std::vector<ExprId>> elementConstraints;
  bool valid() const { return !typeMark.empty(); }
};

enum class Mode : uint8_t { In = 1, Out = 2, Inout = 3, Buffer = 4, Linkage = 5 };

enum class DeclKind : uint8_t {
  Constant,
  Generic,
  Port,
  Variable,
  Subtype,
  ArrayType,
  RangeType,
  EnumType,
  EnumLiteral,
  RecordType,
  OtherType,
  Function,
  Alias,
};

/// One named declaration of a package, entity header or subprogram.
struct Decl {
  DeclKind kind = DeclKind::Constant;
  std::string key;        ///< normalized name used for lookup
  std::string_view name;  ///< as written
  size_t offset = 0;
  Mode mode = Mode::In;
  SubtypeIndication subtype;           ///< objects, subtypes; element type of arrays
  ExprId init = kNoExpr;               ///< default or initial value; the aliased name of an alias
  std::vector<ExprId> indexRanges;     ///< array types: one discrete range per dimension
  ExprId range = kNoExpr;              ///< range types
  std::vector<std::string> fieldKeys;  ///< record types: normalized field names
  std::vector<std::string_view> fieldNames;   ///< record types: field names as written
  std::vector<SubtypeIndication> fieldTypes;  ///< record types: one per field
  int64_t position = 0;                       ///< enumeration literals; literal count of enum types
  size_t parameterCount = 0;                  ///< functions
  std::vector<SubtypeIndication> parameterTypes;  ///< functions: one per parameter
  std::vector<std::string> parameterKeys;         ///< functions: normalized parameter names
  std::vector<bool> parameterDefaults;            ///< functions: whether each has a default
  size_t bodyOffset = 0;                          ///< functions with a body: offset of `function`
  bool hasBody = false;
  /// A generic type given by -g: the unit whose first declaration is the subtype it stands
  /// for; names of the type resolve to that subtype.
  UnitScope* actual = nullptr;
  // Evaluation cache for constants and generics.
  enum class State : uint8_t { Fresh, Busy, Done, Failed } state = State::Fresh;
  Value cached;
  std::string failure;  ///< why evaluation failed, when state is Failed
};

/// Source text [begin, end); empty when begin is not below end.
struct TextSpan {
  size_t begin = 0;
  size_t end = 0;
};

/// One name of an entity's generic or port list, with where the texts of its interface
/// declaration are, for templates to write back (see normalizedText).
struct InterfaceText {
  enum class Kind : uint8_t { Object, Type, Package, Subprogram };
  Kind kind = Kind::Object;
  std::string_view name;  ///< as written; a subprogram's designator
  size_t offset = 0;      ///< of the name
  /// Objects: the subtype indication. Packages: what follows `is` ("new work.p generic map
  /// (<>)"). Subprograms: the whole specification ("function f (x : T) return T"). Types:
  /// what follows the name, normally nothing.
  TextSpan type;
  /// Objects: the expression after `:=`. Subprograms: what follows `is` ("<>"). Otherwise
  /// empty.
  TextSpan value;
};

/// The generic and port lists of an entity header, one entry per name, in source order.
struct HeaderText {
  std::vector<InterfaceText> generics;
  std::vector<InterfaceText> ports;
};

/// A sequential statement of a subprogram body.
enum class StmtKind : uint8_t { Assign, If, For, While, Loop, Exit, Next, Return, Null, Case };

struct Stmt {
  StmtKind kind = StmtKind::Null;
  size_t offset = 0;
  std::string_view name;           ///< loop variable; variable an assignment changes
  std::string key;                 ///< normalized name
  ExprId target = kNoExpr;         ///< assignment target: the variable, or a field or element of it
  std::string_view label;          ///< loop label, exit/next target label
  ExprId expr = kNoExpr;           ///< value, condition, range or selector
  std::vector<ExprId> conditions;  ///< if/elsif conditions, one per branch
  std::vector<std::vector<ExprId>> choices;    ///< case choices, one list per branch
  std::vector<std::vector<int32_t>> branches;  ///< statement lists; an else branch is last
  bool matching = false;                       ///< case?: a '-' in a choice matches any value
};

/// A parsed subprogram: its parameters and variables are Decls, its statements Stmts.
struct FunctionBody {
  std::string_view name;
  SubtypeIndication result;  ///< the return type
  std::vector<Decl> parameters;
  std::vector<Decl> locals;
  std::vector<Stmt> statements;
  std::vector<int32_t> top;  ///< the body's statement list
};

}  // namespace scan::vhdl
