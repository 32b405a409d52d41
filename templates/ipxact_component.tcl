# Writes the design unit as an IEEE 1685-2022 (IP-XACT) component: its VLNV, a model with one
# RTL view, the component instantiation with the generics as module parameters, every port as
# a wire with its direction and vector (an array's dimensions as arrays, a record as a
# structured port of sub-ports), and a file set of the design files the run read. The
# doc comments give the component, its ports and its module parameters their descriptions.
# Vendor, library and version come from PINFORGE_IPXACT_VENDOR, PINFORGE_IPXACT_LIBRARY and
# PINFORGE_IPXACT_VERSION; without them they are "local", the unit's library and "1.0".
source [file join [file dirname $TemplateFileName] common pinforge.tcl]

# Stops the run with a message when `text` is not a name the schema's `pattern` accepts.
proc checkName {what text pattern} {
  if {![regexp -- $pattern $text]} {
    pinforge::fail "ipxact_component: $what \"[pinforge::text $text]\" is not a valid IP-XACT\
name (letters, digits, '_', '.', '-' and ':', beginning with a letter or '_')"
  }
  return $text
}
set xmlName {^[A-Za-z_:][A-Za-z0-9_.:-]*$}
set token {^[A-Za-z0-9_.:-]+$}

proc setting {variable default} {
  if {[info exists ::env($variable)] && $::env($variable) ne ""} { return $::env($variable) }
  return $default
}

# The IP-XACT file type of a design file, by its extension.
proc fileType {path} {
  switch -- [string tolower [file extension $path]] {
    .vhd - .vhdl { return vhdlSource }
    .sv - .svh { return systemVerilogSource }
    .v - .vh { return verilogSource }
  }
  return [expr {$::Language eq "vhdl" ? "vhdlSource" : "systemVerilogSource"}]
}

# Stops the run when a dimension of port i could not be evaluated, naming it as written.
proc checkDimensions {i} {
  global PortUnpackedDims PortName
  set written [regexp -all -inline {\[[^\]]*\]} [lindex $PortUnpackedDims $i]]
  set at 0
  foreach range [lindex [pinforge::element [pinforge::layout $i]] 0] {
    if {$range eq ""} {
      pinforge::fail "ipxact_component: the unpacked dimension [pinforge::text [lindex $written $at]]\
of port [pinforge::text [lindex $PortName $i]] could not be evaluated; give its parameters with -g"
    }
    incr at
  }
}

# Stops the run when a field of the record parts of `layout`, in port `port`, has a name IP-XACT
# cannot carry.
proc checkFields {port layout} {
  set element [lindex [pinforge::element $layout] 1]
  if {[lindex $element 0] ne "record"} { return }
  foreach field [lindex $element 2] {
    checkName "field of port $port" [lindex $field 0] {^[A-Za-z_][A-Za-z0-9_.:-]*$}
    checkFields $port [lindex $field 2]
  }
}

# The lines of a port's or sub-port's wire or structured element and its arrays, for a value of
# `layout` in direction `direction`: an array's dimensions become arrays, a record a structured
# port of sub-ports, anything else a wire with the bounds `bounds` of its bits ({} for none) and
# the type `type`.
proc portBody {indent layout direction type bounds} {
  set x pinforge::xml
  lassign [pinforge::element $layout] dims element
  set lines {}
  if {[lindex $element 0] eq "record"} {
    lappend lines "$indent<ipxact:structured packed=\"false\">"
    lappend lines "$indent  <ipxact:struct direction=\"$direction\"/>"
    lappend lines "$indent  <ipxact:subPorts>"
    foreach field [lindex $element 2] {
      lassign $field name fieldType fieldLayout
      set fieldElement [lindex [pinforge::element $fieldLayout] 1]
      set fieldBounds {}
      switch -- [lindex $fieldElement 0] {
        vector { set fieldBounds [list [lindex $fieldElement 1] [lindex $fieldElement 3]] }
        integer { set fieldBounds [list [expr {[lindex $fieldElement 1] - 1}] 0] }
      }
      lappend lines "$indent    <ipxact:subPort>"
      lappend lines "$indent      <ipxact:name>[$x $name]</ipxact:name>"
      lappend lines {*}[portBody "$indent      " $fieldLayout $direction $fieldType $fieldBounds]
      lappend lines "$indent    </ipxact:subPort>"
    }
    lappend lines "$indent  </ipxact:subPorts>"
    lappend lines "$indent  <ipxact:structPortTypeDefs>"
    lappend lines "$indent    <ipxact:structPortTypeDef>"
    lappend lines "$indent      <ipxact:typeName>[$x [lindex $element 1]]</ipxact:typeName>"
    lappend lines "$indent      <ipxact:viewRef>rtl</ipxact:viewRef>"
    lappend lines "$indent    </ipxact:structPortTypeDef>"
    lappend lines "$indent  </ipxact:structPortTypeDefs>"
    lappend lines "$indent</ipxact:structured>"
  } else {
    lappend lines "$indent<ipxact:wire>"
    lappend lines "$indent  <ipxact:direction>$direction</ipxact:direction>"
    if {[llength $bounds] > 0} {
      lappend lines "$indent  <ipxact:vectors>"
      lappend lines "$indent    <ipxact:vector>"
      lappend lines "$indent      <ipxact:left>[lindex $bounds 0]</ipxact:left>"
      lappend lines "$indent      <ipxact:right>[lindex $bounds 1]</ipxact:right>"
      lappend lines "$indent    </ipxact:vector>"
      lappend lines "$indent  </ipxact:vectors>"
    }
    if {$type ne ""} {
      lappend lines "$indent  <ipxact:wireTypeDefs>"
      lappend lines "$indent    <ipxact:wireTypeDef>"
      lappend lines "$indent      <ipxact:typeName>[$x $type]</ipxact:typeName>"
      lappend lines "$indent      <ipxact:viewRef>rtl</ipxact:viewRef>"
      lappend lines "$indent    </ipxact:wireTypeDef>"
      lappend lines "$indent  </ipxact:wireTypeDefs>"
    }
    lappend lines "$indent</ipxact:wire>"
  }
  if {[llength $dims] > 0} {
    lappend lines "$indent<ipxact:arrays>"
    foreach range $dims {
      lappend lines "$indent  <ipxact:array>"
      lappend lines "$indent    <ipxact:left>[lindex $range 0]</ipxact:left>"
      lappend lines "$indent    <ipxact:right>[lindex $range 2]</ipxact:right>"
      lappend lines "$indent  </ipxact:array>"
    }
    lappend lines "$indent</ipxact:arrays>"
  }
  return $lines
}

set vendor [checkName vendor [setting PINFORGE_IPXACT_VENDOR local] $xmlName]
set library [checkName library [setting PINFORGE_IPXACT_LIBRARY $Library] $xmlName]
set name [checkName "unit name" $ModuleName $xmlName]
set version [checkName version [setting PINFORGE_IPXACT_VERSION 1.0] $token]
set language VHDL
if {$Language eq "verilog"} {
  set language Verilog
  foreach file $DesignFiles {
    if {[fileType $file] eq "systemVerilogSource"} { set language SystemVerilog }
  }
}

# Everything that can stop the run is checked before the output is written.
for {set i 0} {$i < $TotalGenerics} {incr i} {
  checkName generic [lindex $GenericName $i] $xmlName
}
for {set i 0} {$i < $TotalPorts} {incr i} {
  set port [checkName port [lindex $PortName $i] {^[A-Za-z_][A-Za-z0-9_.:-]*$}]
  if {[lindex [pinforge::bounds $i] 0] eq ""} {
    pinforge::fail "ipxact_component: the range of port $port\
([pinforge::text [lindex $PortType $i]]) could not be evaluated, and an IP-XACT wire needs its\
bounds; give the generics it depends on with -g NAME=VALUE"
  }
  checkDimensions $i
  checkFields $port [pinforge::layout $i]
}

set x pinforge::xml

# Writes the description element of `text`, indented by `indent`, when there is text.
proc description {indent text} {
  if {$text eq ""} { return }
  puts $::out "$indent<ipxact:description>[pinforge::xml $text]</ipxact:description>"
}

set out [open $OutputFileName w]
fconfigure $out -translation lf
puts $out {<?xml version="1.0" encoding="UTF-8"?>}
puts $out {<ipxact:component xmlns:ipxact="http://www.accellera.org/XMLSchema/IPXACT/1685-2022"}
puts $out {    xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"}
puts $out {    xsi:schemaLocation="http://www.accellera.org/XMLSchema/IPXACT/1685-2022\
 http://www.accellera.org/XMLSchema/IPXACT/1685-2022/index.xsd">}
puts $out "  <ipxact:vendor>[$x $vendor]</ipxact:vendor>"
puts $out "  <ipxact:library>[$x $library]</ipxact:library>"
puts $out "  <ipxact:name>[$x $name]</ipxact:name>"
puts $out "  <ipxact:version>[$x $version]</ipxact:version>"
description "  " $UnitDescription
puts $out "  <ipxact:model>"
puts $out "    <ipxact:views>"
puts $out "      <ipxact:view>"
puts $out "        <ipxact:name>rtl</ipxact:name>"
puts $out "        <ipxact:componentInstantiationRef>rtl_implementation</ipxact:componentInstantiationRef>"
puts $out "      </ipxact:view>"
puts $out "    </ipxact:views>"
puts $out "    <ipxact:instantiations>"
puts $out "      <ipxact:componentInstantiation>"
puts $out "        <ipxact:name>rtl_implementation</ipxact:name>"
puts $out "        <ipxact:language>$language</ipxact:language>"
if {$Language eq "vhdl"} {
  puts $out "        <ipxact:libraryName>[$x $Library]</ipxact:libraryName>"
}
puts $out "        <ipxact:moduleName>[$x $name]</ipxact:moduleName>"
if {$TotalGenerics > 0} {
  puts $out "        <ipxact:moduleParameters>"
  for {set i 0} {$i < $TotalGenerics} {incr i} {
    set generic [lindex $GenericName $i]
    set type [lindex $GenericType $i]
    set typeAttribute [expr {$type eq "" ? "" : " dataType=\"[$x $type]\""}]
    puts $out "          <ipxact:moduleParameter parameterId=\"[$x $generic]\"$typeAttribute>"
    puts $out "            <ipxact:name>[$x $generic]</ipxact:name>"
    description "            " [lindex $GenericDescription $i]
    puts $out "            <ipxact:value>[$x [lindex $GenericValue $i]]</ipxact:value>"
    puts $out "          </ipxact:moduleParameter>"
  }
  puts $out "        </ipxact:moduleParameters>"
}
puts $out "        <ipxact:fileSetRef>"
puts $out "          <ipxact:localName>rtl_files</ipxact:localName>"
puts $out "        </ipxact:fileSetRef>"
puts $out "      </ipxact:componentInstantiation>"
puts $out "    </ipxact:instantiations>"
if {$TotalPorts > 0} {
  puts $out "    <ipxact:ports>"
}
for {set i 0} {$i < $TotalPorts} {incr i} {
  set port [lindex $PortName $i]
  puts $out "      <ipxact:port>"
  puts $out "        <ipxact:name>[$x $port]</ipxact:name>"
  description "        " [lindex $PortDescription $i]
  foreach line [portBody "        " [pinforge::layout $i] [pinforge::direction [lindex $PortDir $i]]\
                    [lindex $PortType $i] [pinforge::elementBounds $i]] {
    puts $out $line
  }
  puts $out "      </ipxact:port>"
}
if {$TotalPorts > 0} {
  puts $out "    </ipxact:ports>"
}
puts $out "  </ipxact:model>"
puts $out "  <ipxact:fileSets>"
puts $out "    <ipxact:fileSet>"
puts $out "      <ipxact:name>rtl_files</ipxact:name>"
foreach file $DesignFiles fileLibrary $DesignFileLibraries {
  puts $out "      <ipxact:file>"
  puts $out "        <ipxact:name>[$x $file]</ipxact:name>"
  puts $out "        <ipxact:fileType>[fileType $file]</ipxact:fileType>"
  if {[fileType $file] eq "vhdlSource"} {
    puts $out "        <ipxact:logicalName>[$x $fileLibrary]</ipxact:logicalName>"
  }
  puts $out "      </ipxact:file>"
}
puts $out "    </ipxact:fileSet>"
puts $out "  </ipxact:fileSets>"
puts $out "</ipxact:component>"
close $out
