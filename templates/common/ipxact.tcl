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

# Writes port i from its name to its wire: direction, vector (IEEE 1685-2022 puts it in a
# list of vectors) and declared type, the type's references naming `views`.
proc pinforge::ipxact::portWire {out i views} {
  variable prefix
  set x $prefix
  lassign [pinforge::bounds $i] left right
  puts $out "        <$x:name>[pinforge::xml [lindex $::PortName $i]]</$x:name>"
  description $out "        " [lindex $::PortDescription $i]
  puts $out "        <$x:wire>"
  puts $out "          <$x:direction>[pinforge::direction [lindex $::PortDir $i]]</$x:direction>"
  if {$left != -1 || $right != -1} {
    set indent [expr {$x eq "ipxact" ? "            " : "          "}]
    if {$x eq "ipxact"} { puts $out "          <$x:vectors>" }
    puts $out "$indent<$x:vector>"
    puts $out "$indent  <$x:left>$left</$x:left>"
    puts $out "$indent  <$x:right>$right</$x:right>"
    puts $out "$indent</$x:vector>"
    if {$x eq "ipxact"} { puts $out "          </$x:vectors>" }
  }
  set type [lindex $::PortType $i]
  if {$type ne ""} {
    set reference [expr {$x eq "ipxact" ? "viewRef" : "viewNameRef"}]
    puts $out "          <$x:wireTypeDefs>"
    puts $out "            <$x:wireTypeDef>"
    puts $out "              <$x:typeName>[pinforge::xml $type]</$x:typeName>"
    foreach view $views { puts $out "              <$x:$reference>$view</$x:$reference>" }
    puts $out "            </$x:wireTypeDef>"
    puts $out "          </$x:wireTypeDefs>"
  }
  puts $out "        </$x:wire>"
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
