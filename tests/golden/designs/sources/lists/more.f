# VHDL lives beside the Verilog
-timescale 1ns/1ps
../rtl/alu.vhd
