// The words that describe the current port of an iteration in the design's own terms: its
// declared type, its direction word, its default, the name the unit's port map gives it, and a
// value that clears it.
#include <string_view>

#include "engine/forge.h"
#include "engine/language_printer.h"

std::string_view declaredModeWord(const PortRecord& port, DesignLanguage language) {
  const bool vhdl = language == DesignLanguage::Vhdl;
  if (port.m_Kind == PortTypeKind::Interface) return {};
  switch (port.m_Mode) {
    case PortMode::Buffer:
      return vhdl ? "buffer" : "output";
    case PortMode::Linkage:
      return vhdl ? "linkage" : "inout";
    case PortMode::Ref:
      return vhdl ? "inout" : "ref";
    case PortMode::FromLetter:
      break;
  }
  switch (port.m_Dir) {
    case 'I':
      return vhdl ? "in" : "input";
    case 'O':
      return vhdl ? "out" : "output";
    case 'B':
      return "inout";
    default:
      return {};
  }
}

bool Forge::writePortType(const PortRecord& port) {
  if (translating() || m_EvaluateTypes) return writeTranslatedPortType(port);
  return writeText(port.m_DeclaredType, false);
}

bool Forge::writePortMode(const PortRecord& port) {
  if (translating()) return writeTranslatedPortMode(port);
  return writeText(declaredModeWord(port, m_DataList->m_Language), false);
}

bool Forge::writePortDefault(const PortRecord& port) {
  return writeText(translating() ? std::string_view() : std::string_view(port.m_Default), false);
}

bool Forge::writePortFormal(const PortRecord& port) {
  return writeName(nameInCase(port.m_Formal.empty() ? port.m_Name : port.m_Formal));
}

bool Forge::writePortZero(const PortRecord& port) {
  return writeText(zeroValue(port, m_DataList->m_Language, m_OutputLanguage), false);
}
