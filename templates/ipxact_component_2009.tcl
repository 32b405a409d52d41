# Writes the design unit as an IEEE 1685-2009 (IP-XACT, spirit: namespace) component, the form
# FPGA packaging tools import: its VLNV, a bus interface per recognised bus with the definitions
# those tools know it by (common/buses.tcl), its role and its port map, a clock interface per
# bus clock and a reset interface per bus reset with the parameters that tie them to their
# buses, a model with a synthesis and a simulation view, every port as a wire with its
# direction and vector (a VHDL record or array as one vector of all its bits), the generics as
# model parameters, and a file set of the design files the run read. The doc comments give the
# component and its ports their descriptions. Vendor, library and version come from the
# environment as for ipxact_component.
source [file join [file dirname $TemplateFileName] common pinforge.tcl]
source [file join [file dirname $TemplateFileName] common ipxact.tcl]
source [file join [file dirname $TemplateFileName] common buses.tcl]
set pinforge::ipxact::template ipxact_component_2009
set pinforge::ipxact::prefix spirit

# Everything that can stop the run is checked before the output is written.
lassign [pinforge::ipxact::vlnv] vendor library name version
pinforge::ipxact::checkUnit
for {set i 0} {$i < $TotalPorts} {incr i} {
  set port [pinforge::text [lindex $PortName $i]]
  if {[pinforge::isComposite [pinforge::layout $i]]} {
    # Written as one vector of all its bits, which must be known.
    if {[pinforge::width $i] eq ""} {
      pinforge::fail "ipxact_component_2009: port $port\
([pinforge::text [lindex $PortType $i]]) has bits whose number is not known, and an IEEE\
1685-2009 wire needs them"
    }
  } elseif {[llength [pinforge::elementBounds $i]] == 2} {
    lassign [pinforge::elementBounds $i] left right
    if {$left < 0 || $right < 0} {
      pinforge::fail "ipxact_component_2009: port $port has the bounds $left and $right, and an\
IEEE 1685-2009 vector has none below 0; ipxact_component writes them (IEEE 1685-2022)"
    }
  }
  if {[lindex $PortUnpackedDims $i] ne ""} {
    pinforge::fail "ipxact_component_2009: port $port has unpacked dimensions, which an IEEE\
1685-2009 wire cannot describe; ipxact_component writes them (IEEE 1685-2022)"
  }
}
set language [pinforge::ipxact::language]

set x pinforge::xml
set out [open $OutputFileName w]
fconfigure $out -translation lf

# Writes the description element of `text`, indented by `indent`, when there is text.
proc description {indent text} { pinforge::ipxact::description $::out $indent $text }

# The attributes of a bus or abstraction type element naming `definition`.
proc typeAttributes {definition {name ""}} {
  lassign $definition vendor library busName version
  if {$name eq ""} { set name $busName }
  return "spirit:vendor=\"$vendor\" spirit:library=\"$library\" spirit:name=\"$name\"\
spirit:version=\"$version\""
}

# Writes one bus interface: its name, definition, role, port map and parameters ({name value}
# pairs).
proc busInterface {name definition role logicals physicals parameters} {
  set out $::out
  puts $out "    <spirit:busInterface>"
  puts $out "      <spirit:name>[pinforge::xml $name]</spirit:name>"
  puts $out "      <spirit:busType [typeAttributes $definition]/>"
  puts $out "      <spirit:abstractionType [typeAttributes $definition [lindex $definition 4]]/>"
  puts $out "      <spirit:$role/>"
  pinforge::ipxact::portMaps $out "      " $logicals $physicals
  if {[llength $parameters] > 0} {
    puts $out "      <spirit:parameters>"
    foreach {parameter value} $parameters {
      puts $out "        <spirit:parameter>"
      puts $out "          <spirit:name>$parameter</spirit:name>"
      puts $out "          <spirit:value>[pinforge::xml $value]</spirit:value>"
      puts $out "        </spirit:parameter>"
    }
    puts $out "      </spirit:parameters>"
  }
  puts $out "    </spirit:busInterface>"
}

pinforge::ipxact::componentHead $out http://www.spiritconsortium.org/XMLSchema/SPIRIT/1685-2009 \
    $vendor $library $name $version
set clocks [pinforge::bus::clocks]
set resets [pinforge::bus::resets]
if {$TotalBusIfs > 0} {
  puts $out "  <spirit:busInterfaces>"
  foreach bus $BusIfName type $BusIfType role $BusIfRole logicals $BusIfLogical \
      physicals $BusIfPorts {
    busInterface $bus [pinforge::bus::packaging $type] $role $logicals $physicals {}
  }
  foreach clock $clocks {
    lassign $clock port served theirResets
    set parameters [list ASSOCIATED_BUSIF [join $served :]]
    if {[llength $theirResets] > 0} { lappend parameters ASSOCIATED_RESET [join $theirResets :] }
    busInterface $port $pinforge::bus::clockDefinition slave CLK $port $parameters
  }
  foreach reset $resets {
    lassign $reset port polarity
    busInterface $port $pinforge::bus::resetDefinition slave RST $port \
        [list POLARITY [expr {$polarity eq "low" ? "ACTIVE_LOW" : "ACTIVE_HIGH"}]]
  }
  puts $out "  </spirit:busInterfaces>"
}
puts $out "  <spirit:model>"
puts $out "    <spirit:views>"
set views {xilinx_anylanguagesynthesis synthesis xilinx_anylanguagebehavioralsimulation simulation}
foreach {view purpose} $views {
  puts $out "      <spirit:view>"
  puts $out "        <spirit:name>$view</spirit:name>"
  puts $out "        <spirit:envIdentifier>:vivado.xilinx.com:$purpose</spirit:envIdentifier>"
  puts $out "        <spirit:language>$language</spirit:language>"
  puts $out "        <spirit:modelName>[$x $name]</spirit:modelName>"
  puts $out "        <spirit:fileSetRef>"
  puts $out "          <spirit:localName>rtl_files</spirit:localName>"
  puts $out "        </spirit:fileSetRef>"
  puts $out "      </spirit:view>"
}
puts $out "    </spirit:views>"
if {$TotalPorts > 0} {
  puts $out "    <spirit:ports>"
}
for {set i 0} {$i < $TotalPorts} {incr i} {
  puts $out "      <spirit:port>"
  pinforge::ipxact::portWire $out $i [dict keys $views]
  puts $out "      </spirit:port>"
}
if {$TotalPorts > 0} {
  puts $out "    </spirit:ports>"
}
if {$TotalGenerics > 0} {
  puts $out "    <spirit:modelParameters>"
  for {set i 0} {$i < $TotalGenerics} {incr i} {
    set type [lindex $GenericType $i]
    set typeAttribute [expr {$type eq "" ? "" : " spirit:dataType=\"[$x $type]\""}]
    puts $out "      <spirit:modelParameter$typeAttribute>"
    puts $out "        <spirit:name>[$x [lindex $GenericName $i]]</spirit:name>"
    description "        " [lindex $GenericDescription $i]
    puts $out "        <spirit:value>[$x [lindex $GenericValue $i]]</spirit:value>"
    puts $out "      </spirit:modelParameter>"
  }
  puts $out "    </spirit:modelParameters>"
}
puts $out "  </spirit:model>"
pinforge::ipxact::fileSets $out
description "  " $UnitDescription
puts $out "</spirit:component>"
close $out
