# Writes a datasheet of the design unit as one self-contained HTML page: the title, the unit's
# description, the library, language and design files, the symbol as inline SVG, and tables of
# the generics and ports with their descriptions and the ports' section headings. Nothing is
# fetched from elsewhere, and the page prints on paper as it shows on screen.
source [file join [file dirname $TemplateFileName] common pinforge.tcl]
source [file join [file dirname $TemplateFileName] common symbol.tcl]

set x pinforge::xml

# One table row of `cells`; the first is a header cell, cells in `code` are set in code type,
# the cell at `number` is aligned as a number and given as HTML, and the cell at `prose` keeps
# its line breaks.
proc row {cells {code {}} {number -1} {prose -1}} {
  set html "      <tr>"
  set index 0
  foreach cell $cells {
    set text [expr {$index == $number ? $cell : [pinforge::xml $cell]}]
    set class ""
    if {$index == $number} { set class " class=\"number\"" }
    if {$index == $prose} { set class " class=\"prose\"" }
    if {$index in $code && $text ne ""} { set text "<code>$text</code>" }
    append html [expr {$index == 0 ? "<th scope=\"row\">$text</th>" : "<td$class>$text</td>"}]
    incr index
  }
  return "$html</tr>"
}

# True when any item of `texts` is not empty: a table has a description column only then.
proc anyText {texts} {
  return [expr {[lsearch -not -exact $texts ""] >= 0}]
}

# The opening of a table with the column headings `names`, up to its first body row.
proc tableHead {names} {
  set cells ""
  foreach name $names { append cells "<th scope=\"col\">$name</th>" }
  return "  <table>\n    <thead>\n      <tr>$cells</tr>\n    </thead>\n    <tbody>"
}

set out [open $OutputFileName w]
fconfigure $out -translation lf
puts $out "<!DOCTYPE html>
<html lang=\"en\">
<head>
  <meta charset=\"utf-8\">
  <meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">
  <title>[$x $ModuleName] datasheet</title>
  <style>
    body { font-family: sans-serif; color: #111; background: #fff; margin: 2em auto;
           max-width: 60em; padding: 0 1em; line-height: 1.4; }
    h1 { border-bottom: 2px solid #333; padding-bottom: 0.2em; }
    h2 { margin-top: 1.5em; }
    table { border-collapse: collapse; width: 100%; }
    th, td { border: 1px solid #999; padding: 0.25em 0.5em; text-align: left;
             vertical-align: top; }
    thead th { background: #eee; }
    tbody th { font-weight: normal; }
    td.number { text-align: right; }
    .prose { white-space: pre-line; }
    tr.section th { background: #f6f6f6; font-weight: bold; }
    code { font-family: monospace; overflow-wrap: anywhere; }
    figure { margin: 1em 0; }
    figure svg { max-width: 100%; height: auto; }
    @media print {
      body { margin: 0; max-width: none; font-size: 10pt; }
      h2 { break-after: avoid; }
      tr, figure { break-inside: avoid; }
      thead th { background: none; }
    }
  </style>
</head>
<body>
  <h1>[$x $ModuleName]</h1>[expr {$UnitDescription eq "" ? "" : "
  <p class=\"prose\">[$x $UnitDescription]</p>"}]
  <p>[expr {$Language eq "vhdl" ? "VHDL entity" : "Verilog module"}] in library\
<code>[$x $Library]</code>, from [join [lmap file $DesignFiles {
    string cat "<code>" [$x $file] "</code>"}] {, }].</p>
  <h2>Symbol</h2>
  <figure>"
foreach line [pinforge::symbol::lines] { puts $out "  $line" }
puts $out "  </figure>"

puts $out "  <h2>Generics</h2>"
if {$TotalGenerics == 0} {
  puts $out "  <p>None.</p>"
} else {
  set described [anyText $GenericDescription]
  puts $out [tableHead [concat {Name Type Default Value} [expr {$described ? "Description" : ""}]]]
  foreach name $GenericName type $GenericType default $GenericDefault value $GenericValue \
          description $GenericDescription {
    set cells [list $name $type $default $value]
    if {$described} { lappend cells $description }
    puts $out [row $cells {0 1 2 3} -1 4]
  }
  puts $out "    </tbody>
  </table>"
}

puts $out "  <h2>Ports</h2>"
if {$TotalPorts == 0} {
  puts $out "  <p>None.</p>"
} else {
  set described [anyText $PortDescription]
  set columns [concat {Name Direction Type Width} [expr {$described ? "Description" : ""}]]
  puts $out [tableHead $columns]
  set section ""
  for {set i 0} {$i < $TotalPorts} {incr i} {
    # A heading row opens each group of ports the sources set apart with a comment.
    if {[lindex $PortSection $i] ne $section} {
      set section [lindex $PortSection $i]
      puts $out "      <tr class=\"section\"><th colspan=\"[llength $columns]\"\
scope=\"colgroup\">[$x $section]</th></tr>"
    }
    set width [pinforge::elementWidth $i]
    if {$width eq "" && ![pinforge::isInterface $i]} { set width "unknown" }
    if {[llength [lindex [pinforge::element [pinforge::layout $i]] 0]] > 0} {
      set elements [pinforge::elements $i]
      append width " &times; [expr {$elements eq "" ? "?" : $elements}]"
    }
    set dims [lindex $PortUnpackedDims $i]
    set cells [list [lindex $PortName $i] [pinforge::direction [lindex $PortDir $i]] \
                   "[lindex $PortType $i]$dims" $width]
    if {$described} { lappend cells [lindex $PortDescription $i] }
    puts $out [row $cells {0 2} 3 4]
  }
  puts $out "    </tbody>
  </table>"
}
puts $out "  <footer><p>Generated by pinforge from the design sources.</p></footer>
</body>
</html>"
close $out
