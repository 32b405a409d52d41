`define W 3
module m #(parameter P = `W'h5, parameter logic [7:0] M = '1,
  parameter int D =
`ifdef DEEP
    64,
`else
    16,
`endif
  localparam int L = $clog2(D)) (input [L-1:0] a [P], input [M-1:0] b);
endmodule
