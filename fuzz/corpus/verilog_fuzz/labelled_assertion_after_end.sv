module m(input clk, input a);
  initial begin
  end
  A_A: assert property (@(posedge clk) a) else begin $error("a"); end
  if (1) begin : g
  end : g
  assert property (@(posedge clk) a);
endmodule
