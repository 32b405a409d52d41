`include "defs.vh"
module m (input wire a);
endmodule
