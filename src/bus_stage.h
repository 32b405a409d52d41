// The stage of a run that finds the unit's bus interfaces in the finished port list.
#pragma once

class RunContext;

/// Recognises the unit's bus interfaces in the finished port list, applies the run's -bus
/// choices and stores the result in the design data; in debug mode prints one line per bus and
/// per group that stayed plain ports. False when a -bus choice could not be applied.
[[nodiscard]] bool attachBusInterfaces(RunContext& context);
