// The typed lists of the program: the run's design data and the tokens of one @ITERATE@ body.
// Each holds its records as values.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "data/bus_interface.h"
#include "data/list.h"
#include "data/port_record.h"
#include "pinforge/design_kinds.h"

/// The language the design unit is written in; it decides the words a template writes for it.
enum class DesignLanguage { Vhdl, Verilog };

/// One generic (VHDL) or parameter (Verilog/SV) of the design unit, or one localparam of its
/// SystemVerilog header.
struct GenericRecord {
  std::string m_Name;
  /// Declared type as written; empty for an untyped parameter.
  std::string m_Type;
  /// Default expression as written; empty when there is none.
  std::string m_Default;
  /// The value a template writes for it; empty when there is none.
  std::string m_Value;
  GenericKind m_Kind = GenericKind::Constant;
  /// SystemVerilog unpacked dimensions of a parameter array as written ("[4]"); empty when
  /// none.
  std::string m_Unpacked = {};
  /// Why the value cannot be written, when `m_Value` is empty for a reason other than a
  /// missing default ("its value was set member by member ...").
  std::string m_ValueProblem = {};
  /// The run gives the value with `-g`, of the whole or of a member: m_Value is the user's
  /// text, or the value the reader wrote after setting the member.
  bool m_Overridden = false;
};

/// The design data of one run: the ports in extraction order, eight header values, and the
/// unit's language, generics and context.
class StbDataList : public Object_list<PortRecord> {
 public:
  /// Copies the eight header values; a null value is stored as empty text.
  StbDataList(const char* project, const char* module, const char* fileName, const char* ext,
              const char* tool, const char* ver, const char* title, const char* date);

  std::string m_Project;
  std::string m_Module;
  std::string m_FileName;
  std::string m_Ext;
  std::string m_Tool;
  std::string m_Ver;
  std::string m_Title;
  std::string m_Date;

  DesignLanguage m_Language = DesignLanguage::Vhdl;
  /// In declaration order.
  std::vector<GenericRecord> m_Generics;
  /// The unit's context clause or package imports, one per line; empty when there is none.
  std::string m_Context;
  /// The library the unit was read into ("work" when the user named none other).
  std::string m_Library = "work";

  /// Reads the doc comments into the fields below, once; they cost a pass over the unit's
  /// source, so only runs whose template uses them call this.
  void loadDocs() {
    if (!m_DocReader) return;
    const std::function<void(StbDataList&)> reader = std::move(m_DocReader);
    m_DocReader = nullptr;
    reader(*this);
  }
  /// Set by the run: fills m_Description and m_GenericDocs, and m_Doc of every port.
  std::function<void(StbDataList&)> m_DocReader;
  std::string m_Description;
  /// Parallel to m_Generics once loaded.
  std::vector<DocText> m_GenericDocs;
  /// What the ports' m_Doc point into, in port order.
  std::vector<DocText> m_PortDocs;

  /// SystemVerilog: the localparams of the unit's `#( )` header, in declaration order (port
  /// ranges may use them).
  std::vector<GenericRecord> m_Localparams;

  /// The bus interfaces recognised among the ports (and chosen with -bus), in the order of
  /// their first member port; each member's record names its bus and logical signal.
  std::vector<BusInterface> m_BusInterfaces;
};

/// The tokens of one @ITERATE@ body, in template order.
class TokList : public Object_list<TokEntry> {};
