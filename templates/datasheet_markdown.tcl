# Writes a datasheet of the design unit in Markdown, for wikis and READMEs: the title, the
# library, language and design files, and tables of the generics and ports. The symbol is
# drawn by symbol_svg; link it beside this page.
source [file join [file dirname $TemplateFileName] common pinforge.tcl]

# A table cell in code type; a "|" cannot split the cell, a line break cannot end the row.
proc cell {text} {
  if {$text eq ""} { return "" }
  return "`[string map {| \\| ` ' \n " " \r ""} [pinforge::text $text]]`"
}

set out [open $OutputFileName w]
fconfigure $out -translation lf
puts $out "# [pinforge::text $ModuleName]"
puts $out ""
puts $out "[expr {$Language eq "vhdl" ? "VHDL entity" : "Verilog module"}] in library\
[cell $Library], from [join [lmap file $DesignFiles {cell $file}] {, }]."
puts $out ""
puts $out "## Generics"
puts $out ""
if {$TotalGenerics == 0} {
  puts $out "None."
} else {
  puts $out "| Name | Type | Default | Value |"
  puts $out "|---|---|---|---|"
  foreach name $GenericName type $GenericType default $GenericDefault value $GenericValue {
    puts $out "| [cell $name] | [cell $type] | [cell $default] | [cell $value] |"
  }
}
puts $out ""
puts $out "## Ports"
puts $out ""
if {$TotalPorts == 0} {
  puts $out "None."
} else {
  puts $out "| Name | Direction | Type | Width |"
  puts $out "|---|---|---|---:|"
  for {set i 0} {$i < $TotalPorts} {incr i} {
    set width [pinforge::width $i]
    if {$width eq ""} { set width unknown }
    set dims [lindex $PortUnpackedDims $i]
    if {$dims ne ""} {
      set elements [lindex $PortUnpackedCount $i]
      append width " x [expr {$elements == 0 ? "?" : $elements}]"
    }
    puts $out "| [cell [lindex $PortName $i]] | [pinforge::direction [lindex $PortDir $i]]\
| [cell "[lindex $PortType $i]$dims"] | $width |"
  }
}
close $out
