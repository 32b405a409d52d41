# The schematic symbol of the design unit as an SVG element: inputs on the left, outputs on
# the right, inouts at the bottom, buses as thick lines labelled with their range, the generics
# listed under the title. Text is monospaced, so the box can be sized to the longest names.
# Needs common/pinforge.tcl.
namespace eval pinforge::symbol {
  variable charWidth 7.2
  variable pitch 20
  variable pinLength 30
  variable margin 10
  variable titleHeight 24
  variable lineHeight 16
}

proc pinforge::symbol::textWidth {text} {
  variable charWidth
  return [expr {[string length [pinforge::text $text]] * $charWidth}]
}

# The label of port i's line: its range (`[7:0]`); for an array its dimensions and the range of
# one element (`[0:3][7:0]`), for a record its bits (`{7 bits}`); `[?]` when its bits are not
# known, nothing for a single bit.
proc pinforge::symbol::rangeLabel {i} {
  set layout [pinforge::layout $i]
  if {[pinforge::isComposite $layout]} {
    lassign [pinforge::element $layout] dims element
    set label ""
    foreach range $dims {
      if {$range eq ""} { return {[?]} }
      append label "\[[lindex $range 0]:[lindex $range 2]\]"
    }
    switch -- [lindex $element 0] {
      vector { append label "\[[lindex $element 1]:[lindex $element 3]\]" }
      integer { append label "\[[expr {[lindex $element 1] - 1}]:0\]" }
      record {
        set bits [pinforge::bits $element]
        if {$bits eq ""} { return {[?]} }
        append label "{$bits bits}"
      }
      unknown { return {[?]} }
    }
    return $label
  }
  if {[lindex $layout 0] eq "unknown"} { return {[?]} }
  lassign [pinforge::bounds $i] left right
  if {$left eq "" || $right eq ""} { return {[?]} }
  if {$left == -1 && $right == -1} { return "" }
  return "\[$left:$right\]"
}

proc pinforge::symbol::isBus {i} {
  return [expr {[rangeLabel $i] ne ""}]
}

proc pinforge::symbol::widest {indices} {
  set width 0
  foreach i $indices {
    set width [expr {max($width, [textWidth [lindex $::PortName $i]])}]
  }
  return $width
}

proc pinforge::symbol::pinLine {x1 y1 x2 y2 bus} {
  set stroke [expr {$bus ? 4 : 1.5}]
  return "  <line x1=\"$x1\" y1=\"$y1\" x2=\"$x2\" y2=\"$y2\" stroke=\"#000\" stroke-width=\"$stroke\"/>"
}

# The <svg> element, one list item per line.
proc pinforge::symbol::lines {} {
  variable pitch
  variable pinLength
  variable margin
  variable titleHeight
  variable lineHeight
  global TotalPorts PortDir PortName TotalGenerics GenericName GenericValue ModuleName
  set x pinforge::xml

  # Splits the ports by side, keeping declaration order within each.
  array set sides {I {} O {} B {}}
  for {set i 0} {$i < $TotalPorts} {incr i} {
    set dir [lindex $PortDir $i]
    if {$dir ne "I" && $dir ne "B"} { set dir O }
    lappend sides($dir) $i
  }
  set genericLines {}
  for {set g 0} {$g < $TotalGenerics} {incr g} {
    set value [lindex $GenericValue $g]
    set line [lindex $GenericName $g]
    if {$value ne ""} { append line " = $value" }
    lappend genericLines $line
  }

  # The box: wide enough for the title, every generic line, the widest input and output label
  # side by side, and the inout pins along the bottom edge.
  set headerWidth [textWidth $ModuleName]
  foreach line $genericLines {
    set headerWidth [expr {max($headerWidth, [textWidth $line])}]
  }
  set sideWidth [expr {[widest $sides(I)] + [widest $sides(O)] + 3 * $margin}]
  set bottomWidth [expr {([llength $sides(B)] + 1) * $pitch}]
  set boxWidth [expr {max($headerWidth + 2 * $margin, $sideWidth, $bottomWidth, 80)}]
  set headerHeight [expr {$titleHeight + [llength $genericLines] * $lineHeight + $margin}]
  set rows [expr {max([llength $sides(I)], [llength $sides(O)], 1)}]
  set bottomLabel [widest $sides(B)]
  set boxHeight [expr {$headerHeight + $rows * $pitch + $bottomLabel + $margin}]

  # Room outside the box for the pins and the range labels above them.
  set rangeRoom 0
  for {set i 0} {$i < $TotalPorts} {incr i} {
    set rangeRoom [expr {max($rangeRoom, [textWidth [rangeLabel $i]])}]
  }
  set outside [expr {max($pinLength, $rangeRoom + 4)}]
  set boxX [expr {$margin + $outside}]
  set boxY $margin
  set width [expr {int(ceil($boxX + $boxWidth + $outside + $margin))}]
  set height [expr {int(ceil($boxY + $boxHeight + $outside + $margin))}]

  set svg {}
  lappend svg "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"$width\" height=\"$height\"\
viewBox=\"0 0 $width $height\" font-family=\"monospace\" font-size=\"12\">"
  lappend svg "  <title>[$x $ModuleName]</title>"
  lappend svg "  <rect x=\"$boxX\" y=\"$boxY\" width=\"$boxWidth\" height=\"$boxHeight\"\
fill=\"#fffbe6\" stroke=\"#000\" stroke-width=\"2\"/>"
  set centre [expr {$boxX + $boxWidth / 2.0}]
  lappend svg "  <text x=\"$centre\" y=\"[expr {$boxY + 17}]\" text-anchor=\"middle\"\
font-weight=\"bold\" font-size=\"14\">[$x $ModuleName]</text>"
  set y [expr {$boxY + $titleHeight + 8}]
  foreach line $genericLines {
    lappend svg "  <text x=\"$centre\" y=\"$y\" text-anchor=\"middle\" fill=\"#555\">[$x $line]</text>"
    set y [expr {$y + $lineHeight}]
  }

  set row 0
  foreach i $sides(I) {
    set py [expr {$boxY + $headerHeight + $row * $pitch + $pitch / 2.0}]
    lappend svg [pinLine [expr {$boxX - $outside}] $py $boxX $py [isBus $i]]
    lappend svg "  <text x=\"[expr {$boxX + 6}]\" y=\"[expr {$py + 4}]\">[$x [lindex $PortName $i]]</text>"
    if {[isBus $i]} {
      lappend svg "  <text x=\"[expr {$boxX - 4}]\" y=\"[expr {$py - 5}]\" text-anchor=\"end\"\
font-size=\"10\">[$x [rangeLabel $i]]</text>"
    }
    incr row
  }
  set row 0
  set right [expr {$boxX + $boxWidth}]
  foreach i $sides(O) {
    set py [expr {$boxY + $headerHeight + $row * $pitch + $pitch / 2.0}]
    lappend svg [pinLine $right $py [expr {$right + $outside}] $py [isBus $i]]
    lappend svg "  <text x=\"[expr {$right - 6}]\" y=\"[expr {$py + 4}]\"\
text-anchor=\"end\">[$x [lindex $PortName $i]]</text>"
    if {[isBus $i]} {
      lappend svg "  <text x=\"[expr {$right + 4}]\" y=\"[expr {$py - 5}]\"\
font-size=\"10\">[$x [rangeLabel $i]]</text>"
    }
    incr row
  }
  set column 1
  set bottom [expr {$boxY + $boxHeight}]
  foreach i $sides(B) {
    set px [expr {$boxX + $column * $boxWidth / ([llength $sides(B)] + 1.0)}]
    lappend svg [pinLine $px $bottom $px [expr {$bottom + $outside}] [isBus $i]]
    lappend svg "  <text x=\"[expr {$px + 4}]\" y=\"[expr {$bottom - 6}]\"\
transform=\"rotate(-90 [expr {$px + 4}] [expr {$bottom - 6}])\">[$x [lindex $PortName $i]]</text>"
    if {[isBus $i]} {
      lappend svg "  <text x=\"[expr {$px + 5}]\" y=\"[expr {$bottom + $outside - 2}]\"\
font-size=\"10\">[$x [rangeLabel $i]]</text>"
    }
    incr column
  }
  lappend svg "</svg>"
  return $svg
}
