# Writes a Markdown section documenting the design unit: its generics and its ports as tables.
# A "|" in a name or type is escaped so that it cannot split a table cell; names and types are
# set as code, where no markup takes effect, and HTML in the heading is escaped. Control
# characters are written as \xHH.
source [file join [file dirname $TemplateFileName] common pinforge.tcl]

proc cell {text} {
  if {$text eq ""} { return "" }
  return "`[string map {| \\| ` ' \n " " \r ""} [pinforge::visible $text]]`"
}

set out [open $OutputFileName w]
fconfigure $out -translation lf
puts $out "# [string map {\n " " \r ""} [pinforge::markdown $ModuleName]]"
puts $out ""
if {$TotalGenerics > 0} {
  puts $out "## Generics"
  puts $out ""
  puts $out "| Name | Type | Default | Value |"
  puts $out "|---|---|---|---|"
  for {set i 0} {$i < $TotalGenerics} {incr i} {
    puts $out "| [cell [lindex $GenericName $i]] | [cell [lindex $GenericType $i]]\
| [cell [lindex $GenericDefault $i]] | [cell [lindex $GenericValue $i]] |"
  }
  puts $out ""
}
puts $out "## Ports"
puts $out ""
puts $out "| Name | Direction | Type | Width |"
puts $out "|---|---|---|---:|"
for {set i 0} {$i < $TotalPorts} {incr i} {
  set width [pinforge::width $i]
  if {$width eq "" && ![pinforge::isInterface $i]} { set width "?" }
  puts $out "| [cell [lindex $PortName $i]] | [pinforge::direction [lindex $PortDir $i]]\
| [cell [lindex $PortType $i]] | $width |"
}
close $out
