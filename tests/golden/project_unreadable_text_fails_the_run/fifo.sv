module fifo #(parameter W = 8) (input clk);
endmodule
