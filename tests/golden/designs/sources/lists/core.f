// The core: its include folder and library first, then its files.
+incdir+../inc
-y ../lib +libext+.sv+.v
../rtl/top.sv
-F more.f
