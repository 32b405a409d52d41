# Writes the design unit as an IEEE 1685-2022 (IP-XACT) component: its VLNV, a bus interface
# per recognised bus with its protocol's standard bus and abstraction definitions
# (common/buses.tcl), its initiator or target mode and its port map, a model with one RTL view,
# the component instantiation with the generics as module parameters, every port as a wire with
# its direction and vector (an array's dimensions as arrays, a record as a structured port of
# sub-ports), and a file set of the design files the run read. The doc comments give the
# component, its ports and its module parameters their descriptions. Vendor, library and
# version come from PINFORGE_IPXACT_VENDOR, PINFORGE_IPXACT_LIBRARY and PINFORGE_IPXACT_VERSION; without them they are "local", the unit's library and "1.0".
source [file join [file dirname $TemplateFileName] common pinforge.tcl]
source [file join [file dirname $TemplateFileName] common ipxact.tcl]
source [file join [file dirname $TemplateFileName] common buses.tcl]

# Stops the run when a field of the record parts of `layout`, in port `port`, has a name IP-XACT
# cannot carry.
proc checkFields {port layout} {
  set element [lindex [pinforge::element $layout] 1]
  if {[lindex $element 0] ne "record"} { return }
  foreach field [lindex $element 2] {
    pinforge::ipxact::checkName "field of port $port" [lindex $field 0] \
        {^[A-Za-z_][A-Za-z0-9_.:-]*$}
    checkFields $port [lindex $field 2]
  }
}

# Everything that can stop the run is checked before the output is written.
lassign [pinforge::ipxact::vlnv] vendor library name version
set language [pinforge::ipxact::language]
pinforge::ipxact::checkUnit
for {set i 0} {$i < $TotalPorts} {incr i} {
  checkFields [lindex $PortName $i] [pinforge::layout $i]
}

set x pinforge::xml

# Writes the description element of `text`, indented by `indent`, when there is text.
proc description {indent text} { pinforge::ipxact::description $::out $indent $text }

set out [open $OutputFileName w]
fconfigure $out -translation lf
pinforge::ipxact::componentHead $out http://www.accellera.org/XMLSchema/IPXACT/1685-2022 \
    $vendor $library $name $version
description "  " $UnitDescription
if {$TotalBusIfs > 0} {
  puts $out "  <ipxact:busInterfaces>"
  foreach bus $BusIfName type $BusIfType role $BusIfRole clock $BusIfClock reset $BusIfReset \
      polarity $BusIfResetPolarity logicals $BusIfLogical physicals $BusIfPorts {
    lassign [pinforge::bus::standard $type] busVendor busLibrary busName busVersion abstraction \
        clockSignal resetSignal
    # The definition's own clock and reset, the reset when its polarity is the definition's.
    if {$clock ne ""} {
      lappend logicals $clockSignal
      lappend physicals $clock
    }
    set definitionLow [expr {$type ne "wishbone"}]
    if {$reset ne "" && ($polarity eq "low") == $definitionLow} {
      lappend logicals $resetSignal
      lappend physicals $reset
    }
    puts $out "    <ipxact:busInterface>"
    puts $out "      <ipxact:name>[$x $bus]</ipxact:name>"
    puts $out "      <ipxact:busType vendor=\"$busVendor\" library=\"$busLibrary\"\
name=\"$busName\" version=\"$busVersion\"/>"
    puts $out "      <ipxact:abstractionTypes>"
    puts $out "        <ipxact:abstractionType>"
    puts $out "          <ipxact:abstractionRef vendor=\"$busVendor\" library=\"$busLibrary\"\
name=\"$abstraction\" version=\"$busVersion\"/>"
    pinforge::ipxact::portMaps $out "          " $logicals $physicals
    puts $out "        </ipxact:abstractionType>"
    puts $out "      </ipxact:abstractionTypes>"
    puts $out "      <ipxact:[expr {$role eq "master" ? "initiator" : "target"}]/>"
    puts $out "    </ipxact:busInterface>"
  }
  puts $out "  </ipxact:busInterfaces>"
}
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
  puts $out "      <ipxact:port>"
  pinforge::ipxact::portWire $out $i rtl
  puts $out "      </ipxact:port>"
}
if {$TotalPorts > 0} {
  puts $out "    </ipxact:ports>"
}
puts $out "  </ipxact:model>"
pinforge::ipxact::fileSets $out
puts $out "</ipxact:component>"
close $out
