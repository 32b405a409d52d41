// Reading the -bus switch. The role may be given in AMBA's older words (master, slave) or in
// IP-XACT's newer ones (initiator, target); they mean the same.
#include "bus_choices.h"

#include <utility>
#include <vector>

#include "bus_protocols.h"
#include "pinforge/ascii.h"
#include "run_context.h"

// Every path that returns empty leaves `error` holding this usage text; only a well-formed choice
// clears it, just before returning.
std::optional<BusOverride> parseBusChoice(std::string_view text, std::string& error) {
  error = "-bus " + std::string(text) +
          ": a bus is chosen as NAME=PROTOCOL or NAME=PROTOCOL:ROLE, with PROTOCOL one of axi4, "
          "axi4lite, axi4stream, apb, ahblite and wishbone and ROLE master or slave, or "
          "suppressed as NAME=none; for example -bus s_axi=axi4lite:slave.";
  const size_t equals = text.find('=');
  // An '=' at position 0 would give an empty NAME, and a value with no '=' names no bus, so both
  // are rejected.
  if (equals == 0 || equals == std::string_view::npos) return std::nullopt;
  BusOverride choice;
  choice.name = std::string(text.substr(0, equals));
  std::string_view value = text.substr(equals + 1);
  // The role is whatever follows the first ':'; for "s_axi=axi4lite:slave" the role is "slave" and
  // `value` is cut back to "axi4lite".
  const size_t colon = value.find(':');
  if (colon != std::string_view::npos) {
    const std::string_view role = value.substr(colon + 1);
    if (equalsIgnoringCase(role, "master") || equalsIgnoringCase(role, "initiator"))
      choice.role = BusRole::Master;
    else if (equalsIgnoringCase(role, "slave") || equalsIgnoringCase(role, "target"))
      choice.role = BusRole::Slave;
    else
      return std::nullopt;
    value = value.substr(0, colon);
  }
  if (equalsIgnoringCase(value, "none")) {
    // A suppression takes no role, so "NAME=none:master" is rejected rather than ignored.
    if (choice.role) return std::nullopt;
  } else {
    choice.type = busTypeNamed(value);
    if (!choice.type) return std::nullopt;
  }
  error.clear();
  return choice;
}

bool readBusChoices(RunContext& context, const UT_CMDARGS& parser) {
  bool wellFormed = true;
  std::vector<BusOverride> choices;
  // The index advances until getsw yields null, so every occurrence of -bus is read in order.
  for (uint16_t index = 0; const UT_CMDSWINFO* occurrence = parser.getsw("-bus", index); ++index) {
    std::string error;
    if (std::optional<BusOverride> choice = parseBusChoice(occurrence->getargtxt(0), error)) {
      choices.push_back(std::move(*choice));
    } else {
      // A malformed choice is reported and skipped, but the loop goes on, so every bad one is
      // reported and the good ones still reach the context.
      context.reportMessage(error, RunContext::Severity::Error);
      wellFormed = false;
    }
  }
  context.setBusChoices(std::move(choices));
  return wellFormed;
}
