module m #(parameter int N = `WIDTH) (input logic [N-1:0] a);
endmodule
