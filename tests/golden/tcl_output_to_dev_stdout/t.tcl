set f [open $OutputFileName w]
puts $f $ModuleName
close $f
