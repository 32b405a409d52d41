# Shared by the bundled IP-XACT templates (ipxact_component for IEEE 1685-2022,
# ipxact_component_2009 for IEEE 1685-2009): the names IP-XACT accepts, the component's VLNV
# from the environment, the file types and language of the design files, and the checks that
# stop the run before anything is written, and the writers of the elements both standards
# share. A template loads it from the common/ folder beside itself, after pinforge.tcl, and sets
# pinforge::ipxact::template to its own name for messages and pinforge::ipxact::prefix to its
# namespace prefix (ipxact or spirit).
namespace eval pinforge::ipxact {
  variable template ipxact_component
  variable prefix ipxact
  variable xmlName {^[A-Za-z_:][A-Za-z0-9_.:-]*$}
  variable token {^[A-Za-z0-9_.:-]+$}
}

# Stops the run with a message when `text` is not a name the schema's `pattern` accepts.
proc pinforge::ipxact::checkName {what text {pattern ""}} {
  variable template
  variable xmlName
  if {$pattern eq ""} { set pattern $xmlName }
  if {![regexp -- $pattern $text]} {
    pinforge::fail "$template: $what \"[pinforge::text $text]\" is not a valid IP-XACT\
name (letters, digits, '_', '.', '-' and ':', beginning with a letter or '_')"
  }
  return $text
}

proc pinforge::ipxact::setting {variable default} {
  if {[info exists ::env($variable)] && $::env($variable) ne ""} { return $::env($variable) }
  return $default
}

# The IP-XACT file type of a design file, by its extension.
proc pinforge::ipxact::fileType {path} {
  switch -- [string tolower [file extension $path]] {
    .vhd - .vhdl { return vhdlSource }
    .sv - .svh { return systemVerilogSource }
    .v - .vh { return verilogSource }
  }
  return [expr {$::Language eq "vhdl" ? "vhdlSource" : "systemVerilogSource"}]
}

# The unit's language as IP-XACT names it: VHDL, Verilog, or SystemVerilog when any design
# file is.
proc pinforge::ipxact::language {} {
  if {$::Language eq "vhdl"} { return VHDL }
  foreach file $::DesignFiles {
    if {[fileType $file] eq "systemVerilogSource"} { return SystemVerilog }
  }
  return Verilog
}

# {vendor library name version} of the component: from PINFORGE_IPXACT_VENDOR,
# PINFORGE_IPXACT_LIBRARY and PINFORGE_IPXACT_VERSION, else "local", the unit's library and
# "1.0"; each checked.
proc pinforge::ipxact::vlnv {} {
  variable token
  return [list [checkName vendor [setting PINFORGE_IPXACT_VENDOR local]] \
              [checkName library [setting PINFORGE_IPXACT_LIBRARY $::Library]] \
              [checkName "unit name" $::ModuleName] \
              [checkName version [setting PINFORGE_IPXACT_VERSION 1.0] $token]]
}

# Stops the run when a generic or port has no IP-XACT name or a port's bounds are not known.
proc pinforge::ipxact::checkUnit {} {
  variable template
  for {set i 0} {$i < $::TotalGenerics} {incr i} {
    checkName generic [lindex $::GenericName $i]
  }
  for {set i 0} {$i < $::TotalPorts} {incr i} {
    set port [checkName port [lindex $::PortName $i] {^[A-Za-z_][A-Za-z0-9_.:-]*$}]
    if {[lindex [pinforge::bounds $i] 0] eq ""} {
      pinforge::fail "$template: the range of port $port\
([pinforge::text [lindex $::PortType $i]]) could not be evaluated, and an IP-XACT wire needs its\
bounds; give the generics it depends on with -g NAME=VALUE"
    }
    checkDimensions $i
  }
}

# Stops the run when a dimension of port i could not be evaluated, naming it as written.
proc pinforge::ipxact::checkDimensions {i} {
  variable template
  set written [regexp -all -inline {\[[^\]]*\]} [lindex $::PortUnpackedDims $i]]
  set at 0
  foreach range [lindex [pinforge::element [pinforge::layout $i]] 0] {
    if {$range eq ""} {
      pinforge::fail "$template: the unpacked dimension [pinforge::text [lindex $written $at]]\
of port [pinforge::text [lindex $::PortName $i]] could not be evaluated; give its parameters\
with -g"
    }
    incr at
  }
}

# Writes the description element of `text` to `out`, indented by `indent`, when there is text.
proc pinforge::ipxact::description {out indent text} {
  variable prefix
  if {$text eq ""} { return }
  puts $out "$indent<$prefix:description>[pinforge::xml $text]</$prefix:description>"
}

# Writes a port map from each of `logicals` to the port of the same place in `physicals`.
proc pinforge::ipxact::portMaps {out indent logicals physicals} {
  variable prefix
  set x $prefix
  puts $out "$indent<$x:portMaps>"
  foreach logical $logicals physical $physicals {
    puts $out "$indent  <$x:portMap>"
    puts $out "$indent    <$x:logicalPort>"
    puts $out "$indent      <$x:name>[pinforge::xml $logical]</$x:name>"
    puts $out "$indent    </$x:logicalPort>"
    puts $out "$indent    <$x:physicalPort>"
    puts $out "$indent      <$x:name>[pinforge::xml $physical]</$x:name>"
    puts $out "$indent    </$x:physicalPort>"
    puts $out "$indent  </$x:portMap>"
  }
  puts $out "$indent</$x:portMaps>"
}

# Writes the file set rtl_files of the design files the run read, with their types and, for
# VHDL, their libraries.
proc pinforge::ipxact::fileSets {out} {
  variable prefix
  set x $prefix
  puts $out "  <$x:fileSets>"
  puts $out "    <$x:fileSet>"
  puts $out "      <$x:name>rtl_files</$x:name>"
  foreach file $::DesignFiles fileLibrary $::DesignFileLibraries {
    set type [fileType $file]
    puts $out "      <$x:file>"
    puts $out "        <$x:name>[pinforge::xml $file]</$x:name>"
    puts $out "        <$x:fileType>$type</$x:fileType>"
    if {$type eq "vhdlSource"} {
      puts $out "        <$x:logicalName>[pinforge::xml $fileLibrary]</$x:logicalName>"
    }
    puts $out "      </$x:file>"
  }
  puts $out "    </$x:fileSet>"
  puts $out "  </$x:fileSets>"
}

# Writes port i from its name to its wire: direction, vector and declared type, the type's
# references naming `views`. IEEE 1685-2022 lists the vectors, gives an array's dimensions
# (SystemVerilog unpacked, VHDL array) as arrays around the vector of one element and a VHDL
# record as a structured port of sub-ports; IEEE 1685-2009 has neither, so a record or a VHDL
# array is one vector of all its bits there, its declared type saying what they are.
proc pinforge::ipxact::portWire {out i views} {
  variable prefix
  puts $out "        <$prefix:name>[pinforge::xml [lindex $::PortName $i]]</$prefix:name>"
  description $out "        " [lindex $::PortDescription $i]
  set layout [pinforge::layout $i]
  set bounds [pinforge::elementBounds $i]
  if {$prefix ne "ipxact" && [pinforge::isComposite $layout]} {
    set layout bit
    set width [pinforge::width $i]
    if {$width > 0} { set bounds [list [expr {$width - 1}] 0] }
  }
  set direction [pinforge::direction [lindex $::PortDir $i]]
  foreach line [portBody "        " $layout $direction [lindex $::PortType $i] $bounds $views] {
    puts $out $line
  }
}

# The bounds of the bits of a value of `layout` as {left right}; {} for none to index.
proc pinforge::ipxact::layoutBounds {layout} {
  set element [lindex [pinforge::element $layout] 1]
  switch -- [lindex $element 0] {
    vector { return [list [lindex $element 1] [lindex $element 3]] }
    integer { return [list [expr {[lindex $element 1] - 1}] 0] }
  }
  return {}
}

# The lines of a port's or sub-port's wire or structured element and its arrays, for a value of
# `layout` in direction `direction`: an array's dimensions become arrays, a record a structured
# port of sub-ports, anything else a wire with the bounds `bounds` of its bits ({} for none) and
# the type `type`, whose references name `views`.
proc pinforge::ipxact::portBody {indent layout direction type bounds views} {
  variable prefix
  set x $prefix
  set xml pinforge::xml
  set reference [expr {$x eq "ipxact" ? "viewRef" : "viewNameRef"}]
  lassign [pinforge::element $layout] dims element
  set lines {}
  if {[lindex $element 0] eq "record"} {
    lappend lines "$indent<$x:structured packed=\"false\">"
    lappend lines "$indent  <$x:struct direction=\"$direction\"/>"
    lappend lines "$indent  <$x:subPorts>"
    foreach field [lindex $element 2] {
      lassign $field name fieldType fieldLayout
      lappend lines "$indent    <$x:subPort>"
      lappend lines "$indent      <$x:name>[$xml $name]</$x:name>"
      lappend lines {*}[portBody "$indent      " $fieldLayout $direction $fieldType \
                            [layoutBounds $fieldLayout] $views]
      lappend lines "$indent    </$x:subPort>"
    }
    lappend lines "$indent  </$x:subPorts>"
    lappend lines "$indent  <$x:structPortTypeDefs>"
    lappend lines "$indent    <$x:structPortTypeDef>"
    lappend lines "$indent      <$x:typeName>[$xml [lindex $element 1]]</$x:typeName>"
    foreach view $views { lappend lines "$indent      <$x:$reference>$view</$x:$reference>" }
    lappend lines "$indent    </$x:structPortTypeDef>"
    lappend lines "$indent  </$x:structPortTypeDefs>"
    lappend lines "$indent</$x:structured>"
  } else {
    lappend lines "$indent<$x:wire>"
    lappend lines "$indent  <$x:direction>$direction</$x:direction>"
    if {[llength $bounds] > 0} {
      set inner [expr {$x eq "ipxact" ? "$indent    " : "$indent  "}]
      if {$x eq "ipxact"} { lappend lines "$indent  <$x:vectors>" }
      lappend lines "$inner<$x:vector>"
      lappend lines "$inner  <$x:left>[lindex $bounds 0]</$x:left>"
      lappend lines "$inner  <$x:right>[lindex $bounds 1]</$x:right>"
      lappend lines "$inner</$x:vector>"
      if {$x eq "ipxact"} { lappend lines "$indent  </$x:vectors>" }
    }
    if {$type ne ""} {
      lappend lines "$indent  <$x:wireTypeDefs>"
      lappend lines "$indent    <$x:wireTypeDef>"
      lappend lines "$indent      <$x:typeName>[$xml $type]</$x:typeName>"
      foreach view $views { lappend lines "$indent      <$x:$reference>$view</$x:$reference>" }
      lappend lines "$indent    </$x:wireTypeDef>"
      lappend lines "$indent  </$x:wireTypeDefs>"
    }
    lappend lines "$indent</$x:wire>"
  }
  if {[llength $dims] > 0} {
    lappend lines "$indent<$x:arrays>"
    foreach range $dims {
      lappend lines "$indent  <$x:array>"
      lappend lines "$indent    <$x:left>[lindex $range 0]</$x:left>"
      lappend lines "$indent    <$x:right>[lindex $range 2]</$x:right>"
      lappend lines "$indent  </$x:array>"
    }
    lappend lines "$indent</$x:arrays>"
  }
  return $lines
}

# Writes the XML declaration, the opening component element with its namespace `uri` and its
# schema's location, and the component's VLNV.
proc pinforge::ipxact::componentHead {out uri vendor library name version} {
  variable prefix
  set x $prefix
  puts $out {<?xml version="1.0" encoding="UTF-8"?>}
  puts $out "<$x:component xmlns:$x=\"$uri\""
  puts $out {    xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"}
  puts $out "    xsi:schemaLocation=\"$uri $uri/index.xsd\">"
  foreach element {vendor library name version} value [list $vendor $library $name $version] {
    puts $out "  <$x:$element>[pinforge::xml $value]</$x:$element>"
  }
}
