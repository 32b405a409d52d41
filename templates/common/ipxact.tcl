# Shared by the bundled IP-XACT templates (ipxact_component for IEEE 1685-2022,
# ipxact_component_2009 for IEEE 1685-2009): the names IP-XACT accepts, the component's VLNV
# from the environment, the file types and language of the design files, and the checks that
# stop the run before anything is written. A template loads it from the common/ folder beside
# itself, after pinforge.tcl, and sets pinforge::ipxact::template to its own name for messages.
namespace eval pinforge::ipxact {
  variable template ipxact_component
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
