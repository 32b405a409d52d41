# Writes a datasheet of the design unit in Markdown, for wikis and READMEs: the title, the
# unit's description, the library, language and design files, and tables of the generics and
# ports with their descriptions and the ports' section headings. The symbol is drawn by
# symbol_svg; link it beside this page. No text from the design can add markup: HTML in it is
# escaped, control characters are written as \xHH.
source [file join [file dirname $TemplateFileName] common pinforge.tcl]

# A table cell in code type, where no markup takes effect; a "|" cannot split the cell, a line
# break cannot end the row.
proc cell {text} {
  if {$text eq ""} { return "" }
  return "`[string map {| \\| ` ' \n " " \r ""} [pinforge::visible $text]]`"
}

# A table cell in plain type: a "|" cannot split it, no HTML in it takes effect, and its line
# breaks are kept as <br>.
proc prose {text} {
  return [string map {| \\| \n <br> \r ""} [pinforge::markdown $text]]
}

# True when any item of `texts` is not empty: a table has a description column only then.
proc anyText {texts} {
  return [expr {[lsearch -not -exact $texts ""] >= 0}]
}

set out [open $OutputFileName w]
fconfigure $out -translation lf
puts $out "# [string map {\n " " \r ""} [pinforge::markdown $ModuleName]]"
puts $out ""
if {$UnitDescription ne ""} {
  # Indented lines would turn into code blocks.
  puts $out [join [lmap line [split [pinforge::markdown $UnitDescription] \n] {
    string trimleft $line}] \n]
  puts $out ""
}
puts $out "[expr {$Language eq "vhdl" ? "VHDL entity" : "Verilog module"}] in library\
[cell $Library], from [join [lmap file $DesignFiles {cell $file}] {, }]."
puts $out ""
puts $out "## Generics"
puts $out ""
if {$TotalGenerics == 0} {
  puts $out "None."
} else {
  set described [anyText $GenericDescription]
  puts $out "| Name | Type | Default | Value |[expr {$described ? " Description |" : ""}]"
  puts $out "|---|---|---|---|[expr {$described ? "---|" : ""}]"
  foreach name $GenericName type $GenericType default $GenericDefault value $GenericValue \
          description $GenericDescription {
    puts $out "| [cell $name] | [cell $type] | [cell $default] | [cell $value]\
|[expr {$described ? " [prose $description] |" : ""}]"
  }
}
puts $out ""
puts $out "## Ports"
puts $out ""
if {$TotalPorts == 0} {
  puts $out "None."
} else {
  set described [anyText $PortDescription]
  puts $out "| Name | Direction | Type | Width |[expr {$described ? " Description |" : ""}]"
  puts $out "|---|---|---|---:|[expr {$described ? "---|" : ""}]"
  set section ""
  for {set i 0} {$i < $TotalPorts} {incr i} {
    # A row in bold opens each group of ports the sources set apart with a comment.
    if {[lindex $PortSection $i] ne $section} {
      set section [lindex $PortSection $i]
      puts $out "| **[prose $section]** | | | |[expr {$described ? " |" : ""}]"
    }
    set width [pinforge::elementWidth $i]
    if {$width eq "" && ![pinforge::isInterface $i]} { set width unknown }
    if {[llength [lindex [pinforge::element [pinforge::layout $i]] 0]] > 0} {
      set elements [pinforge::elements $i]
      append width " x [expr {$elements eq "" ? "?" : $elements}]"
    }
    set dims [lindex $PortUnpackedDims $i]
    puts $out "| [cell [lindex $PortName $i]] | [pinforge::direction [lindex $PortDir $i]]\
| [cell "[lindex $PortType $i]$dims"] | $width\
|[expr {$described ? " [prose [lindex $PortDescription $i]] |" : ""}]"
  }
}
close $out
