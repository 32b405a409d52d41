# Shared by the bundled templates that describe a unit's bus interfaces (ipxact_component,
# ipxact_component_2009, verilog_ip_wrapper, vhdl_ip_wrapper): which bus definition names each
# protocol, and which clock and reset serve which buses. A template loads it from the common/
# folder beside itself, after pinforge.tcl.
namespace eval pinforge::bus {
  # The protocols' own bus and abstraction definitions (IEEE 1685): vendor, library, name and
  # version of the bus definition, and the name of its RTL abstraction definition, which has
  # the same vendor, library and version. Logical names are those of BusIfLogical; each AMBA
  # definition also has the clock and active-low reset listed after it, Wishbone an
  # active-high reset.
  variable standard {
    axi4 {amba.com AMBA4 AXI4 r0p0_0 AXI4_rtl ACLK ARESETn}
    axi4lite {amba.com AMBA4 AXI4-Lite r0p0_0 AXI4-Lite_rtl ACLK ARESETn}
    axi4stream {amba.com AMBA4 AXI4Stream r0p0_1 AXI4Stream_rtl ACLK ARESETn}
    apb {amba.com AMBA4 APB4 r0p0_0 APB4_rtl PCLK PRESETn}
    ahblite {amba.com AMBA3 AHBLite r2p0_0 AHBLite_rtl HCLK HRESETn}
    wishbone {opencores.org interface wishbone b4 wishbone.absDef clk rst}
  }
  # The definitions FPGA packaging tools (Vivado's IP catalog) know the protocols by, with the
  # same logical names; a protocol they have none for keeps its own.
  variable packaging {
    axi4 {xilinx.com interface aximm 1.0 aximm_rtl}
    axi4lite {xilinx.com interface aximm 1.0 aximm_rtl}
    axi4stream {xilinx.com interface axis 1.0 axis_rtl}
    apb {xilinx.com interface apb 1.0 apb_rtl}
  }
  variable clockDefinition {xilinx.com signal clock 1.0 clock_rtl}
  variable resetDefinition {xilinx.com signal reset 1.0 reset_rtl}
}

# The standard definition of protocol `type`: {vendor library name version abstraction clock
# reset}.
proc pinforge::bus::standard {type} {
  variable standard
  return [dict get $standard $type]
}

# The definition packaging tools know protocol `type` by: {vendor library name version
# abstraction}.
proc pinforge::bus::packaging {type} {
  variable packaging
  if {[dict exists $packaging $type]} { return [dict get $packaging $type] }
  return [lrange [standard $type] 0 4]
}

# "vendor:library:name:version" of a definition.
proc pinforge::bus::vlnv {definition} {
  return [join [lrange $definition 0 3] :]
}

# The clock ports of the bus interfaces, in port order, each as {port buses resets}: the buses
# it clocks and the resets of those buses, without repeats.
proc pinforge::bus::clocks {} {
  upvar #0 PortName names BusIfName buses BusIfClock clocks BusIfReset resets
  set served [dict create]
  foreach bus $buses clock $clocks reset $resets {
    if {$clock eq ""} { continue }
    dict lappend served $clock $bus
    if {![dict exists $served "$clock reset"]} { dict set served "$clock reset" {} }
    if {$reset ne "" && $reset ni [dict get $served "$clock reset"]} {
      dict lappend served "$clock reset" $reset
    }
  }
  set result {}
  foreach clock [lsort -unique $clocks] {
    if {$clock eq ""} { continue }
    lappend result [list [lsearch -exact $names $clock] $clock [dict get $served $clock] \
                        [dict get $served "$clock reset"]]
  }
  set ordered {}
  foreach clock [lsort -integer -index 0 $result] { lappend ordered [lrange $clock 1 end] }
  return $ordered
}

# The reset ports of the bus interfaces, in port order, each as {port polarity}: low or high.
proc pinforge::bus::resets {} {
  upvar #0 PortName names BusIfReset resets BusIfResetPolarity polarities
  set result {}
  foreach reset $resets polarity $polarities {
    if {$reset eq "" || [lsearch -exact -index 1 $result $reset] >= 0} { continue }
    lappend result [list [lsearch -exact $names $reset] $reset $polarity]
  }
  set ordered {}
  foreach reset [lsort -integer -index 0 $result] { lappend ordered [lrange $reset 1 end] }
  return $ordered
}

# The attributes FPGA packaging tools read from port i of the unit's HDL, as {name value}
# pairs: X_INTERFACE_INFO for a member of a bus interface (and X_INTERFACE_PARAMETER naming the
# interface and its protocol on its first member), a clock (with the buses and resets it
# serves) and a reset (with its polarity); none for any other port.
proc pinforge::bus::attributes {i} {
  variable clockDefinition
  variable resetDefinition
  variable roles
  upvar #0 PortName names PortBusIf portBuses PortLogical logicals BusIfName buses \
      BusIfType types BusIfPorts members
  if {![info exists roles]} {
    set roles [dict create]
    foreach clock [clocks] { dict set roles [lindex $clock 0] [list clock {*}[lrange $clock 1 end]] }
    foreach reset [resets] { dict set roles [lindex $reset 0] [list reset [lindex $reset 1]] }
  }
  set port [lindex $names $i]
  set bus [lindex $portBuses $i]
  if {$bus ne ""} {
    set b [lsearch -exact $buses $bus]
    set type [lindex $types $b]
    set result [list X_INTERFACE_INFO "[vlnv [packaging $type]] $bus [lindex $logicals $i]"]
    if {[lindex $members $b 0] eq $port} {
      set parameter "XIL_INTERFACENAME $bus"
      switch -- $type {
        axi4 { append parameter ", PROTOCOL AXI4" }
        axi4lite { append parameter ", PROTOCOL AXI4LITE" }
      }
      lappend result X_INTERFACE_PARAMETER $parameter
    }
    return $result
  }
  if {![dict exists $roles $port]} { return {} }
  lassign [dict get $roles $port] role detail theirResets
  if {$role eq "clock"} {
    set parameter "XIL_INTERFACENAME $port, ASSOCIATED_BUSIF [join $detail :]"
    if {[llength $theirResets] > 0} { append parameter ", ASSOCIATED_RESET [join $theirResets :]" }
    return [list X_INTERFACE_INFO "[vlnv $clockDefinition] $port CLK" \
                X_INTERFACE_PARAMETER $parameter]
  }
  set polarity [expr {$detail eq "low" ? "ACTIVE_LOW" : "ACTIVE_HIGH"}]
  return [list X_INTERFACE_INFO "[vlnv $resetDefinition] $port RST" \
              X_INTERFACE_PARAMETER "XIL_INTERFACENAME $port, POLARITY $polarity"]
}
