# The bounds and widths of ports past 32 bits, as Tcl reads them back.
set out [open $OutputFileName w]
foreach list {PortName LeftRange RightRange PortWidth} {
  puts $out "$list [set $list]"
}
puts $out "total [expr {[lindex $PortWidth 0] + [lindex $PortWidth 1]}]"
close $out
