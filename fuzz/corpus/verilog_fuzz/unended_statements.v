package p; localparam X = 1; endpackage
typedef (;
typedef (;
localparam Z = (;
import `PKG::*;
`define PKG p
module m(a); input a;
  typedef (; wire (; int x = (;
  typedef (; wire (; int y = (;
endmodule
