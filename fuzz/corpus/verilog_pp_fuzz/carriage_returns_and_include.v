`define W 2`include "defs.vh"module top(input [`W:0] a, input [`X:0] b);endmodule//--- defs.vh
`define X 5
