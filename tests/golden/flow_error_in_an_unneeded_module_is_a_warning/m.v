module other (input wire a);
  initial $display("unterminated);
endmodule
module m (input wire a);
endmodule
