# Writes the design unit as one JSON object, described by the JSON Schema
# docs/schema/ports-1.schema.json (its id and version open the object): the unit's name,
# library, language, context and design files, its generics (name, type, default, value,
# unpacked dimensions) and ports (name, direction, declared type, left, right, width, unpacked
# dimensions, elements), with the descriptions and section headings of the doc comments where
# there are any. A port is counted in elements (SystemVerilog unpacked ones, those of a VHDL
# array of vectors, records or integers): width and bounds describe one element. An element
# without bits to index (a single bit, a record) has null bounds; a bound that could not be
# evaluated is null, and so is a width nobody knows; elements is null when a dimension could
# not be evaluated.
source [file join [file dirname $TemplateFileName] common pinforge.tcl]

proc jsonNumber {text} {
  if {$text eq ""} { return null }
  return $text
}

proc jsonList {items} {
  set quoted {}
  foreach item $items { lappend quoted [pinforge::json $item] }
  return "\[[join $quoted {, }]\]"
}

# The `, "key": "text"` member of an optional text field; nothing when the text is empty.
proc jsonOptional {key text} {
  if {$text eq ""} { return "" }
  return ", \"$key\": [pinforge::json $text]"
}

set json pinforge::json
set out [open $OutputFileName w]
fconfigure $out -translation lf
puts $out "\{"
puts $out "  \"schema\": \"urn:pinforge:schema:ports:1\","
puts $out "  \"schemaVersion\": 1,"
puts $out "  \"unit\": [$json $ModuleName],"
puts $out "  \"library\": [$json $Library],"
puts $out "  \"language\": [$json $Language],"
puts $out "  \"context\": [$json $Context],"
if {$UnitDescription ne ""} { puts $out "  \"description\": [$json $UnitDescription]," }
puts $out "  \"files\": [jsonList $DesignFiles],"
puts $out "  \"generics\": \["
for {set i 0} {$i < $TotalGenerics} {incr i} {
  set comma [expr {$i + 1 < $TotalGenerics ? "," : ""}]
  set docs [jsonOptional description [lindex $GenericDescription $i]]
  puts $out "    \{\"name\": [$json [lindex $GenericName $i]],\
\"type\": [$json [lindex $GenericType $i]],\
\"default\": [$json [lindex $GenericDefault $i]],\
\"value\": [$json [lindex $GenericValue $i]],\
\"unpacked\": [$json [lindex $GenericUnpackedDims $i]]$docs\}$comma"
}
puts $out "  \],"
puts $out "  \"ports\": \["
for {set i 0} {$i < $TotalPorts} {incr i} {
  # One element's bits and their bounds: the schema counts the elements apart.
  set bounds [pinforge::elementBounds $i]
  lassign [expr {[llength $bounds] == 0 ? {"" ""} : $bounds}] left right
  set width [pinforge::elementWidth $i]
  if {$width eq ""} { set width null }
  set elements [pinforge::elements $i]
  if {$elements eq ""} { set elements null }
  # A null dimension leaves no element: one element of no bits, as the schema counts it.
  if {$elements == 0} {
    set elements 1
    set width 0
  }
  set comma [expr {$i + 1 < $TotalPorts ? "," : ""}]
  set docs [jsonOptional description [lindex $PortDescription $i]]
  append docs [jsonOptional section [lindex $PortSection $i]]
  puts $out "    \{\"name\": [$json [lindex $PortName $i]],\
\"direction\": [$json [pinforge::direction [lindex $PortDir $i]]],\
\"type\": [$json [lindex $PortType $i]],\
\"left\": [jsonNumber $left], \"right\": [jsonNumber $right], \"width\": $width,\
\"unpacked\": [$json [lindex $PortUnpackedDims $i]],\
\"elements\": $elements$docs\}$comma"
}
puts $out "  \]"
puts $out "\}"
close $out
