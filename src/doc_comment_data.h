// The bridge from the readers' doc comments to the design data the engine and the Tcl
// generator read.
#pragma once

#include "data/typed_lists.h"
#include "pinforge/scan.h"

/// Makes `data.loadDocs()` read the doc comments of the unit `extractor` found. The extractor
/// must outlive `data`'s use of them.
void attachDocComments(StbDataList& data, ScanExtractor& extractor);
