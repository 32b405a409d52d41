# Draws the design unit's schematic symbol as SVG (common/symbol.tcl says how it looks).
source [file join [file dirname $TemplateFileName] common pinforge.tcl]
source [file join [file dirname $TemplateFileName] common symbol.tcl]

set out [open $OutputFileName w]
fconfigure $out -translation lf
puts $out "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
puts $out [join [pinforge::symbol::lines] \n]
close $out
