# Shared by the bundled Tcl templates: text escaping that keeps every output valid UTF-8 (and
# valid JSON, XML or Markdown), the bounds of a port with the integer rule, its widths and the
# layout of its bits, and the direction words.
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

# The value as text that shows every character: the control characters but tab, line feed and
# carriage return, DEL, U+FFFE and U+FFFF (which XML cannot carry) are written as \xHH, one per
# byte, as invalid UTF-8 is.
proc pinforge::visible {value} {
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
  return $value
}

# The value as XML (or HTML) character data or an attribute value, every character shown (see
# visible).
proc pinforge::xml {value} {
  return [string map {& &amp; < &lt; > &gt; \" &quot; ' &apos;} [visible $value]]
}

# The value as Markdown text outside code: HTML's special characters as character references,
# so that no markup in it reaches a viewer that renders HTML, every character shown (see
# visible).
proc pinforge::markdown {value} {
  return [string map {& &amp; < &lt; > &gt;} [visible $value]]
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
# range or an unpacked dimension could not be evaluated, for a type whose bits nobody can count
# (an enumeration, a real), and for an interface port. An unranged integer port, which PortWidth
# counts as one bit, is as wide as its type (see bounds).
proc pinforge::width {i} {
  upvar #0 PortWidth widths LeftRange lefts
  set width [lindex $widths $i]
  lassign [bounds $i] left right
  if {$width ne "" && [lindex [layout $i] 0] eq "integer" && [lindex $lefts $i] eq "-1" &&
      $left ne "-1"} {
    set width [expr {$width * (abs($left - $right) + 1)}]
  }
  return $width
}

# The bits of one element of port i: of one unpacked element, of one element of a VHDL array
# (of the record, vector or integer it holds), or all of a port that is neither.
proc pinforge::elementWidth {i} {
  set layout [layout $i]
  if {![isComposite $layout]} { return [width $i] }
  return [bits [lindex [element $layout] 1]]
}

# The number of elements port i is counted in (PortElements): 1 for a port that is no array;
# "" when a dimension could not be evaluated.
proc pinforge::elements {i} {
  upvar #0 PortElements counts
  return [lindex $counts $i]
}

# The layout of port i (PortLayout): `bit`, `integer BITS`, `vector RANGE`, `array {{RANGE}
# ...} ELEMENT`, `record TYPE {{FIELD TYPE LAYOUT} ...}`, `unknown REASON` or `interface`, where
# a RANGE is `LEFT to RIGHT` or `LEFT downto RIGHT`, empty when it could not be evaluated.
proc pinforge::layout {i} {
  upvar #0 PortLayout layouts
  return [lindex $layouts $i]
}

# True for an array or a record layout: bits that no single range of the port describes.
proc pinforge::isComposite {layout} {
  return [expr {[lindex $layout 0] in {array record}}]
}

# {DIMS ELEMENT}: the ranges of the arrays `layout` is made of, one inside the next, first
# dimension first, and the layout of what they hold.
proc pinforge::element {layout} {
  set dims {}
  while {[lindex $layout 0] eq "array"} {
    lappend dims {*}[lindex $layout 1]
    set layout [lindex $layout 2]
  }
  return [list $dims $layout]
}

# The indices of a RANGE: 0 for a null range.
proc pinforge::length {range} {
  lassign $range left direction right
  return [expr {max($direction eq "to" ? $right - $left + 1 : $left - $right + 1, 0)}]
}

# The indices of a RANGE in order, from its left bound to its right bound.
proc pinforge::indices {range} {
  lassign $range left direction right
  set step [expr {$direction eq "to" ? 1 : -1}]
  set indices {}
  for {set n [length $range]; set index $left} {$n > 0} {incr n -1; incr index $step} {
    lappend indices $index
  }
  return $indices
}

# The bits of a value of `layout`; "" when a part has no bits anyone can count.
proc pinforge::bits {layout} {
  switch -- [lindex $layout 0] {
    bit { return 1 }
    integer { return [lindex $layout 1] }
    vector { return [length [lrange $layout 1 end]] }
    array {
      set total [bits [lindex $layout 2]]
      foreach range [lindex $layout 1] {
        if {$total eq "" || $range eq ""} { return "" }
        set total [expr {$total * [length $range]}]
      }
      return $total
    }
    record {
      set total 0
      foreach field [lindex $layout 2] {
        set part [bits [lindex $field 2]]
        if {$part eq ""} { return "" }
        set total [expr {$total + $part}]
      }
      return $total
    }
  }
  return ""
}

# The bounds of the bits of one element of port i as {left right}: a vector's bounds (also
# -1 and -1 for a one-bit range at index -1), an integer's as pinforge::bounds gives them; {}
# for an element without bits to index (a single bit, a record, a type without known bits) and
# {"" ""} when the range could not be evaluated.
proc pinforge::elementBounds {i} {
  upvar #0 LeftRange lefts
  set layout [layout $i]
  if {[lindex $layout 0] eq "integer"} { return [bounds $i] }
  if {[lindex $layout 0] eq "unknown" && [lindex $lefts $i] eq ""} { return {"" ""} }
  set element [lindex [element $layout] 1]
  switch -- [lindex $element 0] {
    vector { return [list [lindex $element 1] [lindex $element 3]] }
    integer { return [list [expr {[lindex $element 1] - 1}] 0] }
  }
  return {}
}

# The first part of `layout` whose bits are not known, in declaration order: `unknown REASON`
# or `interface`; {} when every bit is known.
proc pinforge::unknownPart {layout} {
  switch -- [lindex $layout 0] {
    unknown - interface { return $layout }
    array {
      if {"" in [lindex $layout 1]} { return {unknown {a dimension could not be evaluated}} }
      return [unknownPart [lindex $layout 2]]
    }
    record {
      foreach field [lindex $layout 2] {
        set part [unknownPart [lindex $field 2]]
        if {[llength $part] > 0} { return $part }
      }
    }
  }
  return {}
}

# The pins of a value of `layout` named `name`, one per bit, in declaration order: `name` for a
# single bit, `name[7]` for a bit of a vector or an integer, `name[0][7]` for a bit of an array
# element, `name[data][3]` for a bit of a record field. Empty when a part has no known bits.
proc pinforge::pins {name layout} {
  switch -- [lindex $layout 0] {
    bit { return [list $name] }
    integer {
      set pins {}
      for {set b [expr {[lindex $layout 1] - 1}]} {$b >= 0} {incr b -1} { lappend pins "$name\[$b\]" }
      return $pins
    }
    vector {
      set pins {}
      foreach b [indices [lrange $layout 1 end]] { lappend pins "$name\[$b\]" }
      return $pins
    }
    array {
      set prefixes [list $name]
      foreach range [lindex $layout 1] {
        if {$range eq ""} { return {} }
        set longer {}
        foreach prefix $prefixes {
          foreach index [indices $range] { lappend longer "$prefix\[$index\]" }
        }
        set prefixes $longer
      }
      set pins {}
      foreach prefix $prefixes {
        set part [pins $prefix [lindex $layout 2]]
        if {[llength $part] == 0} { return {} }
        lappend pins {*}$part
      }
      return $pins
    }
    record {
      set pins {}
      foreach field [lindex $layout 2] {
        set part [pins "$name\[[lindex $field 0]\]" [lindex $field 2]]
        if {[llength $part] == 0} { return {} }
        lappend pins {*}$part
      }
      return $pins
    }
  }
  return {}
}

# True when port i is an interface port, which has no bits of its own.
proc pinforge::isInterface {i} {
  upvar #0 PortInterface interfaces
  return [expr {[lindex $interfaces $i] ne ""}]
}
