// --describe: one unit's data as a JSON document on standard output, for editors and language
// servers; no template, no output file.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

class RunContext;
class UT_CMDARGS;

/// `text` as a JSON string literal: quotes, backslashes and control characters escaped, valid
/// UTF-8 kept, and each byte that starts no valid UTF-8 sequence written as the four
/// characters \xHH, as the bundled templates write them.
std::string jsonString(std::string_view text);

/// The found unit as one JSON document (docs/schema/describe-2.schema.json): what the
/// ports_json template writes, and the file and line of the unit and of each generic and
/// port. Valid once the design data is complete.
std::string describeJson(RunContext& context);

/// The --describe run: reads the design files, finds -module's unit (or the EDAM file's top
/// unit) and writes its JSON document on standard output. The run's messages and its
/// completion line go to standard error, the usage line to `messageStream`. The exit status.
int runDescribe(RunContext& context, const UT_CMDARGS& parser, std::FILE* messageStream);
