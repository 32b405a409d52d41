`include "missing.vh"
module top(input a);
endmodule
