# Shared by the bundled Tcl templates: text escaping that keeps every output valid UTF-8 (and
# valid JSON or XML), the bounds of a port with the integer rule, and the direction words.
# A template loads it from the common/ folder beside itself.
namespace eval pinforge {
  # One valid UTF-8 sequence: no overlong forms, no surrogates, nothing above U+10FFFF.
  variable validRun {(?:[\x00-\x7f]|[\xc2-\xdf][\x80-\xbf]|\xe0[\xa0-\xbf][\x80-\xbf]|[\xe1-\xec\xee\xef][\x80-\xbf]{2}|\xed[\x80-\x9f][\x80-\xbf]|\xf0[\x90-\xbf][\x80-\xbf]{2}|[\xf1-\xf3][\x80-\xbf]{3}|\xf4[\x80-\x8f][\x80-\xbf]{2})+}
}

# The value as bytes (one character per byte) with every byte that starts no valid UTF-8
# sequence written as the four characters \xHH.
proc pinforge::validBytes {value} {
  variable validRun
  set bytes [encoding convertto [encoding system] $value]
  set result ""
  foreach piece [regexp -all -inline -- "$validRun|\[\\x00-\\xff\]" $bytes] {
    if {[string length $piece] == 1 && [scan $piece %c] > 0x7f} {
      append result [format "\\x%02X" [scan $piece %c]]
    } else {
      append result $piece
    }
  }
  return $result
}

# The value as text that writes as valid UTF-8; text that already is stays as it is.
proc pinforge::text {value} {
  if {![regexp {[^\x00-\x7f]} $value]} { return $value }
  return [encoding convertfrom [encoding system] [validBytes $value]]
}

# The value as a JSON string literal: quotes, backslashes and control characters escaped.
proc pinforge::json {value} {
  set result "\""
  foreach ch [split [text $value] ""] {
    switch -- $ch {
      "\"" { append result "\\\"" }
      "\\" { append result "\\\\" }
      default {
        scan $ch %c code
        if {$code < 0x20 || $code == 0x7f} {
          append result [format "\\u%04x" $code]
        } else {
          append result $ch
        }
      }
    }
  }
  return "$result\""
}

# The value as XML (or HTML) character data or an attribute value. Characters XML cannot
# carry (the control characters but tab, line feed and carriage return, and U+FFFE, U+FFFF)
# and DEL, which HTML refuses, are written as \xHH, one per byte, as invalid UTF-8 is.
proc pinforge::xml {value} {
  if {[regexp {[^\x09\x0a\x0d\x20-\x7e]} $value]} {
    set bytes [validBytes $value]
    set escaped ""
    foreach ch [split $bytes ""] {
      scan $ch %c code
      if {($code < 0x20 && $code != 0x09 && $code != 0x0a && $code != 0x0d) || $code == 0x7f} {
        append escaped [format "\\x%02X" $code]
      } else {
        append escaped $ch
      }
    }
    set escaped [string map {"\xef\xbf\xbe" "\\xEF\\xBF\\xBE" "\xef\xbf\xbf" "\\xEF\\xBF\\xBF"} \
                     $escaped]
    set value [encoding convertfrom [encoding system] $escaped]
  }
  return [string map {& &amp; < &lt; > &gt; \" &quot; ' &apos;} $value]
}

# Stops the run with `message` on standard error, which pinforge shows with its own error.
proc pinforge::fail {message} {
  puts stderr $message
  exit 1
}

# The direction word of a PortDir letter.
proc pinforge::direction {letter} {
  switch -- $letter {
    I { return in }
    B { return inout }
    default { return out }
  }
}

# The bounds of port i as {left right}: {-1 -1} for a single bit, {"" ""} when they could not
# be evaluated. A VHDL integer, natural or positive port (a Verilog integer) without a range
# is as wide as the type: 31 downto 0 for integer, 30 downto 0 for the non-negative subtypes.
proc pinforge::bounds {i} {
  upvar #0 LeftRange lefts RightRange rights PortType types Language language
  set left [lindex $lefts $i]
  set right [lindex $rights $i]
  if {$left eq "-1" && $right eq "-1"} {
    set type [lindex $types $i]
    if {$language eq "vhdl"} { set type [string tolower $type] }
    switch -- $type {
      integer { return {31 0} }
      natural - positive { if {$language eq "vhdl"} { return {30 0} } }
    }
  }
  return [list $left $right]
}

# The bits of port i, its unpacked elements included (PortWidth): 0 for a null range; "" when a
# range or an unpacked dimension could not be evaluated, and for an interface port. An unranged
# integer port, which PortWidth counts as one bit, is as wide as its type (see bounds).
proc pinforge::width {i} {
  upvar #0 PortWidth widths LeftRange lefts
  set width [lindex $widths $i]
  lassign [bounds $i] left right
  if {$width ne "" && [lindex $lefts $i] eq "-1" && $left ne "-1"} {
    set width [expr {$width * (abs($left - $right) + 1)}]
  }
  return $width
}

# The bits of one unpacked element of port i (all of it when it has no unpacked dimensions).
# When an unpacked dimension could not be evaluated, the bounds still give an element's bits.
proc pinforge::elementWidth {i} {
  upvar #0 PortUnpackedCount counts
  set width [width $i]
  set elements [lindex $counts $i]
  if {$width ne "" && $elements > 0} { return [expr {$width / $elements}] }
  lassign [bounds $i] left right
  if {$elements != 0 || $left eq "" || [isInterface $i]} { return "" }
  if {$left == -1 && $right == -1} { return 1 }
  return [expr {abs($left - $right) + 1}]
}

# True when port i is an interface port, which has no bits of its own.
proc pinforge::isInterface {i} {
  upvar #0 PortInterface interfaces
  return [expr {[lindex $interfaces $i] ne ""}]
}
