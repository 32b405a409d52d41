# Writes the design unit as one JSON object, described by the JSON Schema
# docs/schema/ports-2.schema.json (its id and version open the object): the unit's name,
# library, language, context and design files, its generics (name, type, default, value,
# unpacked dimensions), its ports (name, direction, declared type, left, right, width, unpacked
# dimensions, elements, signedness, the packed and unpacked dimensions as evaluated, and the
# interface and modport of an interface port) and its bus interfaces, with the descriptions and
# section headings of the doc comments where there are any. A port is counted in elements (its
# SystemVerilog unpacked ones, those of a VHDL array of vectors, records or integers, whose
# index ranges are its unpacked dimensions): width, bounds and packed dimensions describe one
# element. An element without bits to index (a single bit, a record) has null bounds; a bound
# that could not be evaluated is null, and so are a width nobody knows and its dimensions;
# elements and the unpacked dimensions are null when a dimension could not be evaluated.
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

# A JSON string, or null for empty text.
proc jsonTextOrNull {text} {
  if {$text eq ""} { return null }
  return [pinforge::json $text]
}

# A list of {left right} pairs as an array of dimension objects.
proc jsonDimensions {pairs} {
  set objects {}
  foreach pair $pairs {
    lappend objects "\{\"left\": [lindex $pair 0], \"right\": [lindex $pair 1]\}"
  }
  return "\[[join $objects {, }]\]"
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
puts $out "  \"schema\": \"urn:pinforge:schema:ports:2\","
puts $out "  \"schemaVersion\": 2,"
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
  # The dimensions of one element: those the reader gives when the bounds flatten several,
  # else the element's own bounds; a record's bits count as one dimension, as a packed
  # struct's do.
  set packed [lindex $PortPackedDims $i]
  set layout [pinforge::layout $i]
  lassign [pinforge::element $layout] dims element
  if {[llength $packed] == 0 && $left ne ""} { set packed [list [list $left $right]] }
  if {[lindex $element 0] eq "record" && $width ne "null" && $width > 0} {
    set packed [list [list [expr {$width - 1}] 0]]
  }
  set packed [expr {$width eq "null" ? "null" : [jsonDimensions $packed]}]
  if {[lindex $layout 0] eq "array"} {
    set unpacked {}
    foreach range $dims {
      if {$range eq ""} {
        set unpacked null
        break
      }
      lappend unpacked [list [lindex $range 0] [lindex $range 2]]
    }
    if {$unpacked ne "null"} { set unpacked [jsonDimensions $unpacked] }
  } else {
    set unpacked [jsonDimensions [lindex $PortUnpackedBounds $i]]
    if {[lindex $PortUnpackedDims $i] ne "" && [llength [lindex $PortUnpackedBounds $i]] == 0} {
      set unpacked null
    }
  }
  set interface ""
  set type [lindex $PortType $i]
  if {[pinforge::isInterface $i] || $type eq "interface" || [string match interface.* $type]} {
    set dot [string first . $type]
    set name [expr {$dot < 0 ? $type : [string range $type 0 [expr {$dot - 1}]]}]
    if {$name eq "interface"} { set name "" }
    set modport [expr {$dot < 0 ? "" : [string range $type [expr {$dot + 1}] end]}]
    set interface ", \"interface\": [$json $name], \"modport\": [$json $modport]"
  }
  set comma [expr {$i + 1 < $TotalPorts ? "," : ""}]
  set docs [jsonOptional description [lindex $PortDescription $i]]
  append docs [jsonOptional section [lindex $PortSection $i]]
  puts $out "    \{\"name\": [$json [lindex $PortName $i]],\
\"direction\": [$json [pinforge::direction [lindex $PortDir $i]]],\
\"type\": [$json $type],\
\"left\": [jsonNumber $left], \"right\": [jsonNumber $right], \"width\": $width,\
\"unpacked\": [$json [lindex $PortUnpackedDims $i]],\
\"elements\": $elements,\
\"signed\": [expr {[lindex $PortSigned $i] ? "true" : "false"}],\
\"packedDimensions\": $packed, \"unpackedDimensions\": $unpacked$interface$docs\}$comma"
}
puts $out "  \],"
puts $out "  \"buses\": \["
for {set b 0} {$b < $TotalBusIfs} {incr b} {
  set members {}
  foreach logical [lindex $BusIfLogical $b] physical [lindex $BusIfPorts $b] {
    lappend members "\{\"logical\": [$json $logical], \"physical\": [$json $physical]\}"
  }
  set comma [expr {$b + 1 < $TotalBusIfs ? "," : ""}]
  puts $out "    \{\"name\": [$json [lindex $BusIfName $b]],\
\"type\": [$json [lindex $BusIfType $b]], \"role\": [$json [lindex $BusIfRole $b]],\
\"clock\": [jsonTextOrNull [lindex $BusIfClock $b]],\
\"reset\": [jsonTextOrNull [lindex $BusIfReset $b]],\
\"ports\": \[[join $members {, }]\]\}$comma"
}
puts $out "  \]"
puts $out "\}"
close $out
