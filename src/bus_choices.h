// The -bus switch: NAME=PROTOCOL[:ROLE] forces or names a bus interface, NAME=none suppresses
// one. Its values are read once per run and applied to every unit the run reads.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "bus_recognition.h"

class RunContext;
class UT_CMDARGS;

/// The choice `text` (the switch's value) states; empty, with the message in `error`, when it
/// is not of the form NAME=PROTOCOL[:ROLE] or NAME=none.
[[nodiscard]] std::optional<BusOverride> parseBusChoice(std::string_view text, std::string& error);

/// Reads every -bus into the context, in command-line order, reporting each malformed one as
/// an error; true when all were well formed.
[[nodiscard]] bool readBusChoices(RunContext& context, const UT_CMDARGS& parser);
