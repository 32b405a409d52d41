module unused (input a);
endmodule
