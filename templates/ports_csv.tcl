# Writes one CSV row per port after a header row; the width counts all of a port's bits,
# unpacked elements included. Fields are quoted as RFC 4180 asks: a field holding a comma, a
# quote or a line break is enclosed in quotes, its quotes doubled. Lines end in CRLF, as the
# RFC says, so spreadsheet programs read the file on every system.
source [file join [file dirname $TemplateFileName] common pinforge.tcl]

proc csvField {text} {
  set text [pinforge::text $text]
  if {[regexp {[",\r\n]} $text]} {
    return "\"[string map {"\"" "\"\""} $text]\""
  }
  return $text
}

set out [open $OutputFileName w]
fconfigure $out -translation crlf
puts $out "name,direction,type,left,right,width"
for {set i 0} {$i < $TotalPorts} {incr i} {
  lassign [pinforge::bounds $i] left right
  set width [pinforge::width $i]
  if {$left == -1 && $right == -1} {
    set left ""
    set right ""
  }
  set row {}
  foreach field [list [lindex $PortName $i] [pinforge::direction [lindex $PortDir $i]] \
                     [lindex $PortType $i] $left $right $width] {
    lappend row [csvField $field]
  }
  puts $out [join $row ,]
}
close $out
