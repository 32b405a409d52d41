# Writes the design unit as one JSON object, described by the JSON Schema
# docs/schema/ports-1.schema.json (its id and version open the object): the unit's name,
# library, language, context and design files, its generics (name, type, default, value,
# unpacked dimensions) and ports (name, direction, declared type, left, right, width, unpacked
# dimensions, elements), with the descriptions and section headings of the doc comments where
# there are any. A single-bit port has null bounds; a bound that could not be evaluated is
# null, and so is its width; elements is null when an unpacked dimension could not be evaluated.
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
  lassign [pinforge::bounds $i] left right
  # Bits per element: the schema counts the elements apart.
  set width [pinforge::elementWidth $i]
  if {$width eq ""} { set width null }
  if {$left == -1 && $right == -1} {
    set left ""
    set right ""
  }
  set elements [lindex $PortUnpackedCount $i]
  if {$elements == 0} { set elements null }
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
