# Writes the port table of the design unit to the output file: one row per port with its
# direction, width (all its bits, unpacked elements included) and range, then the totals. A
# port whose width is not known (an unevaluated range, an interface) is counted apart.
source [file join [file dirname $TemplateFileName] common pinforge.tcl]
set out [open $OutputFileName w]
puts $out "Port table of [pinforge::text $ModuleName] (project [pinforge::text $ProjectName])"
puts $out [format "%-12s %-6s %5s  %s" Port Dir Width Range]
set pins 0
set unknown 0
for {set i 0} {$i < $TotalPorts} {incr i} {
  lassign [pinforge::bounds $i] left right
  set range [expr {$left > $right ? "$left downto $right" : "$left to $right"}]
  if {$left eq "" || $left == -1 && $right == -1} { set range "-" }
  set width [pinforge::width $i]
  if {$width eq "0"} { set range null }
  if {$width eq ""} {
    set width [expr {[pinforge::isInterface $i] ? "-" : "?"}]
    incr unknown
  } else {
    incr pins $width
  }
  set dir [pinforge::direction [lindex $PortDir $i]]
  puts $out [format "%-12s %-6s %5s  %s" [pinforge::text [lindex $PortName $i]] $dir $width $range]
}
puts $out "$TotalPorts ports, $pins pins[expr {$unknown > 0 ? ", $unknown of no known width" : ""}]"
close $out
