set out [open $OutputFileName w]
foreach name $GenericName value $GenericValue { puts $out "$name = $value" }
close $out
