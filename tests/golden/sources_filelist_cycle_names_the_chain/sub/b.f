// back to the start
-F ../a.f
