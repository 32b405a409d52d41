`include "defs.svh"

module top
  import cfg_pkg::*;
#(
    parameter int N = `DEPTH
) (
    input  logic                 clk,
    input  logic [cfg_pkg::W-1:0] d,
    output logic [N-1:0]         q
);
endmodule
